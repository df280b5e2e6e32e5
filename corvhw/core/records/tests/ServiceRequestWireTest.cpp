// A service request's record on the wire against bytes written out by hand from its
// layout: the enable bytes, the length byte and the text area in both directions, the texts
// the switcher could not read back as they are sent, and upload records cut short.
#include "corvhw/core/records/ServiceRequestWire.h"

#include "shared/StatusCodes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The plain form of an action, compared member by member so that whole lists can be checked in one
// expectation.
struct SAction {
    LONG enable;
    std::string activation;
    std::string deactivation;

    bool operator==(const SAction&) const = default;
};

// The length is passed explicitly, because a text with a zero byte inside would otherwise end
// there and the "HoldingAnEnd" case would test nothing.
CString Text(const std::string& text)
{
    return CString(text.data(), static_cast<int>(text.size()));
}

// The record is resized to the list, so a test can give it fewer or more actions than the codec
// was built for.
void Fill(CServiceRequestRecord& record, const std::vector<SAction>& actions)
{
    record.actions.resize(actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        record.actions[i].number = static_cast<LONG>(i + 1);
        record.actions[i].enableAction = actions[i].enable;
        record.actions[i].activationAction = Text(actions[i].activation);
        record.actions[i].deactivationAction = Text(actions[i].deactivation);
    }
}

// The texts are copied by their stored length, so a zero byte wrongly left in one shows up as a
// difference.
std::vector<SAction> Actions(const CServiceRequestRecord& record)
{
    std::vector<SAction> actions;
    for (const SServiceRequestAction& a : record.actions)
        actions.push_back(
            {a.enableAction,
             {a.activationAction.GetString(), static_cast<std::size_t>(a.activationAction.GetLength())},
             {a.deactivationAction.GetString(), static_cast<std::size_t>(a.deactivationAction.GetLength())}});
    return actions;
}

// Two actions of 6 characters together.
const CServiceRequestWire kCodec(2, 6);

Bytes Encoded(const CServiceRequestWire& codec, const std::vector<SAction>& actions)
{
    CServiceRequestRecord record;
    Fill(record, actions);
    Bytes wire;
    CWireWriter out(wire);
    codec.Encode(record, out);
    return wire;
}

// One enable byte per action, a length byte, then the activation and deactivation texts in turn
// with 0x00 between them. Ends after the last non-empty text are dropped: "AB" as the fourth text
// needs the three ends before it, so the length is 5. Enable 0x101 keeps its low byte 0x01. A
// missing action is sent as zero and empty, and a surplus one isn't sent.
TEST(ServiceRequestWireTest, TheTextsTravelInOneAreaWithoutTrailingEnds)
{
    const struct {
        const char* name;
        std::vector<SAction> actions;
        Bytes wire;
    } cases[] = {
        {"AllEmpty", {{1, "", ""}, {0, "", ""}}, {0x01, 0x00, 0x00}},
        {"OnlyTheLastText", {{0, "", ""}, {1, "", "AB"}}, {0x00, 0x01, 0x05, 0x00, 0x00, 0x00, 'A', 'B'}},
        {"OnlyTheFirstText", {{1, "XYZ", ""}, {0, "", ""}}, {0x01, 0x00, 0x03, 'X', 'Y', 'Z'}},
        {"EveryTextAtTheLimit",
         {{1, "AB", "C"}, {0x101, "D", "EF"}},
         {0x01, 0x01, 0x09, 'A', 'B', 0x00, 'C', 0x00, 'D', 0x00, 'E', 'F'}},
        {"AnActionMissing", {{1, "A", "B"}}, {0x01, 0x00, 0x03, 'A', 0x00, 'B'}},
        {"AnActionTooMany", {{1, "", ""}, {1, "", ""}, {1, "C", ""}}, {0x01, 0x01, 0x00}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encoded(kCodec, c.actions), c.wire) << c.name;
}

// The characters of all texts count together, so "ABCD" and "EFG" make 7 and exceed 6. A zero byte
// inside "A\0B" would be taken for an end and shift the texts after it.
TEST(ServiceRequestWireTest, TextsTheSwitcherWouldReadOtherwiseAreRefused)
{
    const struct {
        const char* name;
        // The last row needs a limit of 300, so that its 255 characters pass that check and the
        // one-byte area length is what refuses them.
        std::size_t textLimit;
        std::vector<SAction> actions;
    } cases[] = {
        {"LongerThanTheLimit", 6, {{1, "ABCD", "EFG"}, {0, "", ""}}},
        {"TheFirstTextAloneTooLong", 6, {{1, "ABCDEFGH", ""}, {0, "", ""}}},
        {"HoldingAnEnd", 6, {{1, std::string("A\0B", 3), ""}, {0, "", ""}}},
        // 255 characters fit the limit, yet with their ends take 258 bytes.
        {"AreaLongerThanItsLength", 300, {{1, std::string(254, 'A'), ""}, {0, "", "B"}}},
    };
    for (const auto& c : cases) {
        const CServiceRequestWire codec(2, c.textLimit);
        EXPECT_THROW(Encoded(codec, c.actions), std::invalid_argument) << c.name;
    }
}

// Decoding tolerates a short record. An area length of 9 with three bytes left takes those three,
// and a missing enable byte reads as 0xFF. With one action in the record, the second enable byte
// is still consumed, which keeps the length byte in its place.
TEST(ServiceRequestWireTest, TheAreaIsReadBackTextByText)
{
    const struct {
        const char* name;
        Bytes wire;
        std::size_t actions;  // in the record read into
        std::vector<SAction> read;
        std::size_t rest;
    } cases[] = {
        {"OnlyTheLastText", {0x00, 0x01, 0x05, 0x00, 0x00, 0x00, 'A', 'B', 0x00}, 2, {{0, "", ""}, {1, "", "AB"}}, 1},
        {"TrailingTextsEmpty", {0x01, 0x01, 0x02, 'A', 'B', 0x00}, 2, {{1, "AB", ""}, {1, "", ""}}, 1},
        {"AreaPastTheEnd", {0x01, 0x01, 0x09, 'A', 0x00, 'B'}, 2, {{1, "A", "B"}, {1, "", ""}}, 0},
        {"EnablesCutShort", {0x07}, 2, {{7, "", ""}, {0xFF, "", ""}}, 0},
        {"AnActionMissing", {0x01, 0x01, 0x03, 'A', 0x00, 'B', 0x00}, 1, {{1, "A", "B"}}, 1},
    };
    for (const auto& c : cases) {
        CServiceRequestRecord record;
        // Each field starts with a value no row expects, so a field the decoder skips shows up as
        // 9 or "old".
        Fill(record, std::vector<SAction>(c.actions, SAction{9, "old", "old"}));
        CWireReader in(c.wire);
        kCodec.Decode(in, record);
        EXPECT_EQ(Actions(record), c.read) << c.name;
        // The byte left over is the reply's closing zero, which Decode leaves to its caller.
        EXPECT_EQ(in.GetRest().size(), c.rest) << c.name;
    }
}

TEST(ServiceRequestWireTest, AReplyWithoutTheRecordIsIllegal)
{
    CServiceRequestRecord record;
    CWireReader in(std::span<const std::uint8_t>{});
    // The code is thrown as an HRESULT and its value matters, so it is caught by hand. One enable
    // byte is enough to decode; with no bytes at all there is no record.
    try {
        kCodec.Decode(in, record);
        ADD_FAILURE();
    } catch (HRESULT code) {
        EXPECT_EQ(code, kIllegalData);
    }
}

// Two enable bytes, the length byte, three ends between four texts and 6 characters make 12. For
// five actions it is 5 + 1 + 9 + 110 = 125.
TEST(ServiceRequestWireTest, TheLargestRecordHoldsEveryEndAndTheLimitsCharacters)
{
    EXPECT_EQ(kCodec.GetRecordSize(), 12u);
    EXPECT_EQ(CServiceRequestWire(5, 110).GetRecordSize(), 125u);
}

}  // namespace

}  // namespace corvane::corvhw
