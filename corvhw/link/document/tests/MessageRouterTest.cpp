/*
 * Feeds byte messages to the router of a fake document and compares the calls, reports and sent
 * messages it records. One message can hold several sub-messages; each target says how much it
 * used and the router goes on behind that, so many cases append a known table message to show
 * where reading resumed. The further tests cover status blocks, whose effect depends on the link
 * that delivered them, and the copying of messages from the mirroring source to the mirror link.
 */
#include "corvhw/link/document/tests/FakeDocument.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

// A message and all that the document must have recorded after it. Fields left out of a row expect
// no object messages and no status calls.
struct RouteCase {
    const char* name;
    Bytes message;
    std::vector<SHandlerCall> calls;
    std::vector<std::pair<LONG, Bytes>> objectMessages = {};
    int resetStatus = 0;
    int secondStatus = 0;
};

void PrintTo(const RouteCase& c, std::ostream* os)
{
    *os << c.name;
}

// Gives the rows below their own parameterised suite.
class MessageRouting : public ::testing::TestWithParam<RouteCase> {};

// Each handler uses one byte of the body it is given; the document's own entry is nibble 0.
TEST_P(MessageRouting, HandsEachSubMessageToItsTarget)
{
    const RouteCase& c = GetParam();
    CFakeDocument document;
    document.documentNibble = kMessageHandlerCount;
    // Handler 6 takes no part, so a message for nibble 6 finds no target and the rest of the
    // message is dropped.
    document.silent[6] = true;
    document.queue.GetRouter().ProcessMessages(nullptr, c.message, nullptr, 4, FALSE);
    EXPECT_EQ(document.calls, c.calls);
    EXPECT_EQ(document.objectMessages, c.objectMessages);
    EXPECT_EQ(document.resetStatus, c.resetStatus);
    EXPECT_EQ(document.secondStatus, c.secondStatus);
}

// In TableMessage, 0x25 splits into handler 2 and code 5. In the escaped form, 0xF7 0x32 gives
// handler 3 from the second byte and code 0x72 from the two low nibbles. An object message carries
// a four-byte number, here 0x0102, high byte first. After 0x0D come two length bytes and the
// block: length 2 skips 0xEE 0xEE and the table message behind it is routed, while length 9
// exceeds what is left and nothing more is routed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageRouting,
    ::testing::Values(
        RouteCase{"TableMessage", {0x00, 0x25, 0x10, 0x11}, {{'T', 2, 5, {0x10, 0x11}, 4, 0}}},
        RouteCase{"TableMessageKind1ThenNext",
                  {0x01, 0x25, 0x10, 0x01, 0x3A, 0x20},
                  {{'T', 2, 5, {0x10, 0x01, 0x3A, 0x20}, 4, 1}, {'T', 3, 0x0A, {0x20}, 4, 1}}},
        RouteCase{"EscapedTableCode", {0x00, 0xF7, 0x32, 0x44}, {{'T', 3, 0x72, {0x44}, 4, 0}}},
        RouteCase{"DeviceData", {0x04, 0x51, 0x01}, {{'D', 5, -1, {0x01}, 0, -1}}},
        RouteCase{"StatusMessage", {0x07, 0x93, 0x01}, {{'S', 9, 0x73, {0x01}, 4, -1}}},
        RouteCase{"ObjectMessage",
                  {0x09, 0x00, 0x00, 0x01, 0x02, 0x55, 0x00, 0x41, 0x07},
                  {{'T', 4, 1, {0x07}, 4, 0}},
                  {{0x0102, {0x55, 0x00, 0x41, 0x07}}}},
        RouteCase{"SkippedBlock", {0x0D, 0x00, 0x02, 0xEE, 0xEE, 0x00, 0x41, 0x07}, {{'T', 4, 1, {0x07}, 4, 0}}},
        RouteCase{"SkippedBlockLongerThanMessage", {0x0D, 0x00, 0x09, 0x00, 0x41}, {}},
        RouteCase{
            "StatusBlockWithoutLink", {0x0B, 0x00, 0x02, 0x01, 0x00, 0x00, 0x41, 0x07}, {{'T', 4, 1, {0x07}, 4, 0}}},
        RouteCase{"ResetAndSecondStatus", {0x0E, 0x0F, 0x0E}, {}, {}, 2, 1},
        RouteCase{"UnknownCodeUsesTheRest", {0x05, 0x00, 0x41, 0x07}, {}},
        RouteCase{"NibbleWithoutHandlerUsesTheRest", {0x00, 0x61, 0x00, 0x41, 0x07}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The high nibble 0xC picks the handler and is cleared from the code, so 7 arrives. The result 1
// is the one byte the handler used, not the length of the body.
TEST(MessageRouting, RouteByNibbleClearsTheHandlersBits)
{
    CFakeDocument document;
    document.documentNibble = kMessageHandlerCount;
    const Bytes body = {0x01, 0x02};
    EXPECT_EQ(document.queue.GetRouter().RouteByNibble(0xC7, body, nullptr, 2, 1), 1u);
    EXPECT_EQ(document.calls, (std::vector<SHandlerCall>{{'T', 0xC, 7, body, 2, 1}}));
}

// The link that delivers the block, seen from the document: its primary, its back-up, a stranger,
// the active link, or no link at all.
enum class From { Primary, BackUp, Other, Active, None };

// The block starts with a two-byte length, high byte first, followed by a type byte and its data;
// the length counts the type byte. The expected calls are kept apart by controller, so a value
// applied to the wrong one shows up.
struct StatusBlockCase {
    const char* name;
    From from;
    Bytes block;  // after 0xFB
    std::vector<std::pair<std::string, long>> primary;
    std::vector<std::pair<std::string, long>> backUp;
    std::vector<Bytes> videoBays = {};
    // The table message behind the block reached its handler with this body.
    Bytes next = {0x07};
};

void PrintTo(const StatusBlockCase& c, std::ostream* os)
{
    *os << c.name;
}

class ControllerStatusBlock : public ::testing::TestWithParam<StatusBlockCase> {};

TEST_P(ControllerStatusBlock, AppliesToTheDeliveringLinksController)
{
    const StatusBlockCase& c = GetParam();
    CFakeDocument document;
    CFakeLink other(document.stub);
    document.documentNibble = kMessageHandlerCount;
    document.primary = &document.link1;
    document.backUp = &document.link2;
    // The active link differs from both controllers' links, so bays sent by the back-up link have
    // to be ignored.
    document.active = &other;
    CControllerLink* from = nullptr;
    switch (c.from) {
    case From::Primary:
        from = &document.link1;
        break;
    case From::BackUp:
        from = &document.link2;
        break;
    case From::Other:
        from = &other;
        // Without this the link would count as the active one, which is the case of From::Active.
        document.active = nullptr;
        break;
    case From::Active:
        from = &other;
        break;
    case From::None:
        break;
    }
    Bytes message = {0xFB};
    message.insert(message.end(), c.block.begin(), c.block.end());
    // A table message for handler 4 with code 1 and body 0x07. If the block is stepped over
    // correctly, its handler gets exactly that body.
    message.insert(message.end(), {0x00, 0x41, 0x07});
    document.queue.GetRouter().ProcessMessages(from, message, nullptr, 0, FALSE);
    EXPECT_EQ(document.primaryDiagnostics.calls, c.primary);
    EXPECT_EQ(document.backUpDiagnostics.calls, c.backUp);
    EXPECT_EQ(document.videoBays, c.videoBays);
    // Stops here when nothing was routed, since back() on an empty vector is undefined.
    ASSERT_FALSE(document.calls.empty());
    EXPECT_EQ(document.calls.back().body, c.next);
}

// Temperature reads 0x01 0x2C as 300 and the byte after it as the status.
// TruncatedBlockUsesItsLength claims 9 bytes where 4 are left: just the length field is used up,
// reading resumes at 0x01 0x00 as a table message, and its body is 0x41 0x07.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerStatusBlock,
    ::testing::Values(
        StatusBlockCase{"LanCarrierSeen", From::Primary, {0x00, 0x02, 0x01, 0x00}, {{"LanCarrier", TRUE}}, {}},
        StatusBlockCase{"LanCarrierLost", From::BackUp, {0x00, 0x02, 0x01, 0x03}, {}, {{"LanCarrier", FALSE}}},
        StatusBlockCase{"Battery", From::Primary, {0x00, 0x02, 0x03, 0x01}, {{"BatteryFailed", 1}}, {}},
        StatusBlockCase{"Temperature",
                        From::BackUp,
                        {0x00, 0x04, 0x04, 0x01, 0x2C, 0x02},
                        {},
                        {{"Temperature", 300}, {"TemperatureStatus", 2}}},
        StatusBlockCase{"FromAnotherLink", From::Other, {0x00, 0x02, 0x01, 0x00}, {}, {}},
        StatusBlockCase{"WithoutLink", From::None, {0x00, 0x02, 0x01, 0x00}, {}, {}},
        StatusBlockCase{"BaysFromActiveLink", From::Active, {0x00, 0x03, 0x02, 0x11, 0x22}, {}, {}, {{0x11, 0x22}}},
        StatusBlockCase{"BaysFromBackUpNotActive", From::BackUp, {0x00, 0x03, 0x02, 0x11, 0x22}, {}, {}},
        StatusBlockCase{"EmptyBlockUsesItsLength", From::Primary, {0x00, 0x00}, {}, {}},
        StatusBlockCase{"TruncatedBlockUsesItsLength", From::Primary, {0x00, 0x09, 0x01}, {}, {}, {}, {0x41, 0x07}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second block has length 1, its type byte alone. The empty list still reaches the document,
// so two entries are stored, but only the first block causes a report.
TEST(ControllerStatusBlock, BaysAreReportedAsByteArrayWhenNotEmpty)
{
    CFakeDocument document;
    document.active = &document.link1;
    const Bytes withBays = {0xFB, 0x00, 0x03, 0x02, 0x11, 0x22};
    const Bytes withoutBays = {0xFB, 0x00, 0x01, 0x02};
    document.queue.GetRouter().ProcessMessages(&document.link1, withBays, nullptr, 0, FALSE);
    document.queue.GetRouter().ProcessMessages(&document.link1, withoutBays, nullptr, 0, FALSE);
    EXPECT_EQ(document.videoBays, (std::vector<Bytes>{{0x11, 0x22}, {}}));
    EXPECT_EQ(document.reports,
              (std::vector<SReport>{{0, HardwareDocumentDispid::VideoBaysAndCardsStatus, S_OK, VT_ARRAY | VT_UI1, 0}}));
}

// The delivering link and the document's state for one message, and whether a copy is sent or an
// update is left due.
struct MirrorCase {
    const char* name;
    Bytes message;
    bool fromSource;
    bool busy;
    bool restricted;
    bool mirrored;
    bool updateDue;
};

TEST(Mirroring, MessagesFromTheSourceGoToTheMirrorLink)
{
    const MirrorCase cases[] = {
        {"Mirrored", {0x01, 0x21, 0x00}, true, false, false, true, false},
        {"ZeroFirstByte", {0x00, 0x21, 0x00}, true, false, false, false, false},
        {"UnrelayedReply", {0xF9, 0x00}, true, false, false, false, false},
        {"NotFromSource", {0x01, 0x21, 0x00}, false, false, false, false, false},
        {"BusyMarksUpdateDue", {0x01, 0x21, 0x00}, true, true, false, false, true},
        {"RestrictedNeverMirrored", {0xFB, 0x00, 0x02, 0x01, 0x00}, true, false, true, false, false},
    };
    // Each case gets a new document, so nothing sent or marked by one can show in the next.
    for (const MirrorCase& c : cases) {
        CFakeDocument document;
        document.documentNibble = kMessageHandlerCount;
        document.enabled = TRUE;
        document.active = &document.link1;
        document.mirror = &document.link2;
        document.mirrorSource = &document.link1;
        document.busy = c.busy;
        // When the message is not from the source it comes from the mirror link itself, which must
        // not get its own message back.
        CControllerLink* from = c.fromSource ? &document.link1 : &document.link2;
        document.queue.GetRouter().ProcessMessages(from, c.message, nullptr, 0, c.restricted);
        // Ends the test on a mismatch, because SentMessage(0) below needs a sent message.
        ASSERT_EQ(document.link2.sent.size(), c.mirrored ? 1u : 0u) << c.name;
        EXPECT_TRUE(document.link1.sent.empty()) << c.name;
        EXPECT_EQ(document.mirroringUpdateDue, c.updateDue) << c.name;
        if (!c.mirrored)
            continue;
        // The copy is wrapped: a header whose last byte is the message's size, then the message
        // unchanged. For 0x01 0x21 0x00 that byte is 3. The cast to one byte holds for messages of
        // up to 255 bytes.
        Bytes expected = {0xFC, 0x02, 0x34, 0x00, static_cast<std::uint8_t>(c.message.size())};
        expected.insert(expected.end(), c.message.begin(), c.message.end());
        EXPECT_EQ(document.link2.SentMessage(0), expected) << c.name;
    }
}

}  // namespace

}  // namespace corvane::corvhw
