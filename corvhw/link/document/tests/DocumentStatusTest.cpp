/*
 * Feeds the bytes of status messages to document.status and checks what comes out of them.
 * HandleStatus takes the message type, the body, a sink and an id; it returns how many bytes it
 * used and calls back into the fake document, which records property reports, texts, codes and
 * object bits. Numbers in the bodies have their high byte first. The last test goes through the
 * queue's router instead, which depends on the returned byte count to find the next message.
 */
#include "corvhw/link/document/tests/FakeDocument.h"

#include "corvhw/link/base/TextConversions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace corvane::corvhw {

namespace {

// One message and its whole effect: reports lists everything reported, so an empty list means
// silence, and used is the count HandleStatus must return.
struct StatusCase {
    const char* name;
    BYTE type;
    Bytes body;
    bool withSink;
    std::vector<SReport> reports;
    std::size_t used;
};

// GoogleTest finds this by argument lookup and prints the name in place of a dump of the struct's
// bytes.
void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fake records a date as the raw 64 bits of the variant's union, so an expected date must be
// turned into the same bits. Dates are thus compared exactly and not within a tolerance.
LONGLONG DateBits(DATE date)
{
    LONGLONG bits = 0;
    std::memcpy(&bits, &date, sizeof date);
    return bits;
}

DATE Date(const SDateFields& fields)
{
    DATE date = 0;
    EXPECT_TRUE(MakeOleDate(fields, date));
    return date;
}

// The time the document held before each case.
const DATE kCachedDate = Date({2025, 1, 2, 3, 4, 5});

class DocumentStatusMessage : public ::testing::TestWithParam<StatusCase> {};

TEST_P(DocumentStatusMessage, ReportsWhatTheSwitcherSent)
{
    const StatusCase& c = GetParam();
    CFakeDocument document;
    // A time message that can't be read must report this date again with E_FAIL, so it has to
    // differ from the date in the messages.
    document.systemTime = kCachedDate;
    // Stands for some sink that is not null. The address is no real IDispatch and must not be
    // called through; the fake ignores it when it records a report.
    IDispatch* sink = c.withSink ? reinterpret_cast<IDispatch*>(&document) : nullptr;
    EXPECT_EQ(document.status.HandleStatus(c.type, c.body, sink, 6), c.used);
    EXPECT_EQ(document.reports, c.reports);
}

// In the messages the bytes 0x07 0xEA are the year, 7 * 256 + 234 = 2026, followed by month, day,
// hour, minute and second.
const DATE kStatusDate = Date({2026, 12, 19, 7, 30, 5});

// A time with only its year uses 2 bytes, while 30 February uses all 7; both fail and report the
// kept date. The digests follow a four-byte number: type 8 reads 0x12345678 from the last four
// bytes and reports -1 when they are cut short. Type 9 has a table byte in between, and 0xE0 or
// 0x0F there is used up without a report. Type 10 has a two-byte sequence number there, so its
// digest starts at the seventh byte. An unknown type uses the whole body, because its length can't
// be told.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentStatusMessage,
    ::testing::Values(
        StatusCase{"SystemTimeUnsolicited",
                   3,
                   {0x07, 0xEA, 12, 19, 7, 30, 5},
                   false,
                   {{6, HardwareDocumentDispid::SystemTime, S_OK, VT_DATE, DateBits(kStatusDate)}},
                   7},
        StatusCase{"SystemTimeRequested",
                   0x73,
                   {0x07, 0xEA, 12, 19, 7, 30, 5},
                   true,
                   {{6, HardwareDocumentDispid::SystemTime, kPropertyResent, VT_DATE, DateBits(kStatusDate)}},
                   7},
        StatusCase{"SystemTimeOnlyYear",
                   3,
                   {0x07, 0xEA},
                   false,
                   {{6, HardwareDocumentDispid::SystemTime, E_FAIL, VT_DATE, DateBits(kCachedDate)}},
                   2},
        StatusCase{"SystemTimeInvalidDay",
                   3,
                   {0x07, 0xEA, 2, 30, 0, 0, 0},
                   false,
                   {{6, HardwareDocumentDispid::SystemTime, E_FAIL, VT_DATE, DateBits(kCachedDate)}},
                   7},
        StatusCase{"SystemTimeInvalidDayRequested",
                   0x73,
                   {0x07, 0xEA, 2, 31, 0, 0, 0},
                   true,
                   {{6, HardwareDocumentDispid::SystemTime, E_FAIL, VT_DATE, DateBits(kCachedDate)}},
                   7},
        StatusCase{"ConfigurationDigest",
                   8,
                   {0, 0, 0, 1, 0x12, 0x34, 0x56, 0x78},
                   true,
                   {{6, DiagnosticInformationDispid::TableConfigurationDigest, kPropertyResent, VT_I4, 0x12345678}},
                   8},
        StatusCase{"ConfigurationDigestShort",
                   8,
                   {0, 0, 0, 1, 0x12},
                   true,
                   {{6, DiagnosticInformationDispid::TableConfigurationDigest, kPropertyResent, VT_I4, -1}},
                   5},
        StatusCase{"TableDigest",
                   9,
                   {0, 0, 0, 1, 0x35, 0, 0, 0x01, 0x02},
                   true,
                   {{6, DiagnosticInformationDispid::CamerasDigest, kPropertyResent, VT_I4, 0x0102}},
                   9},
        StatusCase{"TableDigestAboveTheTables", 9, {0, 0, 0, 1, 0xE0, 0, 0, 0x01, 0x02}, true, {}, 9},
        StatusCase{"TableDigestBelowTheTables", 9, {0, 0, 0, 1, 0x0F, 0, 0, 0x01, 0x02}, true, {}, 9},
        StatusCase{"SequenceDigest",
                   10,
                   {0, 0, 0, 1, 0x00, 0x07, 0, 0, 0, 0x09},
                   true,
                   {{6, DiagnosticInformationDispid::SequenceDigest, kPropertyResent, VT_I4, 9}},
                   10},
        StatusCase{"UnknownTypeUsesEverything", 5, {1, 2, 3}, false, {}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The document asks for 3 codes but the body holds 2, read as 0x0041 and 0x0100. The third is
// filled with 0xFFFF, and the return value counts the 4 bytes there were, not the 6 wanted.
TEST(DocumentStatus, BroadcastMessageCodesFillMissingPositions)
{
    CFakeDocument document;
    document.broadcastLength = 3;
    const Bytes body = {0x00, 0x41, 0x01, 0x00};
    EXPECT_EQ(document.status.HandleStatus(2, body, nullptr, 0), 4u);
    EXPECT_EQ(document.broadcastCodes, (std::vector<std::uint16_t>{0x0041, 0x0100, 0xFFFF}));
}

// The status is S_OK even though a sink is given, unlike the requested system time, which comes as
// resent.
TEST(DocumentStatus, BroadcastMessageIsReportedToEverybodyAndShownWhenNotEmpty)
{
    struct Case {
        const char* name;
        Bytes body;
        std::u16string text;
        BOOL shown;
    };
    // Of the four codes, 0x0048 and 0x00E9 become characters, while 0x0000 and 0x0100 each become
    // a dot. When all codes are 0 the text is empty and the monitors are told not to show a
    // message.
    const Case cases[] = {
        {"Text", {0x00, 'H', 0x00, 0xE9, 0x00, 0x00, 0x01, 0x00}, u"H\u00E9..", TRUE},
        {"AllZeros", {0, 0, 0, 0, 0, 0, 0, 0}, u"", FALSE},
    };
    for (const Case& c : cases) {
        CFakeDocument document;
        document.broadcastLength = 4;
        document.status.HandleStatus(0x72, c.body, reinterpret_cast<IDispatch*>(&document), 6);
        EXPECT_EQ(document.reports,
                  (std::vector<SReport>{{6, HardwareDocumentDispid::MonitorBroadcastMessage, S_OK, VT_BSTR, 0}}))
            << c.name;
        EXPECT_EQ(document.reportedTexts, std::vector<std::u16string>{c.text}) << c.name;
        EXPECT_EQ(document.messageShown, std::vector<BOOL>{c.shown}) << c.name;
    }
}

// The high four bits of the table byte pick the property, from 1 to 13. The low bits vary across
// the cases, as in 0x2F and 0x30, to show that they don't matter.
TEST(DocumentStatus, TableDigestsAreReportedUnderTheirTablesProperty)
{
    namespace D = DiagnosticInformationDispid;
    const struct {
        BYTE table;
        DISPID dispid;
    } cases[] = {
        {0x10, D::CommunicationPortDigest},
        {0x2F, D::MiscellaneousDigest},
        {0x30, D::CamerasDigest},
        {0x41, D::MonitorsDigest},
        {0x55, D::SequencesDigest},
        {0x66, D::KeyboardsDigest},
        {0x77, D::UsersDigest},
        {0x88, D::MonitorGroupsDigest},
        {0x99, D::AlarmsDigest},
        {0xAA, D::TimeEventsDigest},
        {0xBB, D::QSLScriptDigest},
        {0xCC, D::AudioGroupsDigest},
        {0xDF, D::ServiceRequestsDigest},
    };
    for (const auto& c : cases) {
        CFakeDocument document;
        // The last four bytes are the digest, 0x2A. No sink is passed, yet the report still has
        // the resent status.
        const Bytes body = {0, 0, 0, 1, c.table, 0, 0, 0, 0x2A};
        document.status.HandleStatus(9, body, nullptr, 3);
        EXPECT_EQ(document.reports, (std::vector<SReport>{{3, c.dispid, kPropertyResent, VT_I4, 0x2A}}))
            << std::hex << int(c.table);
    }
}

// The first four bytes name the object; 0 and all ones stand for none. Bits that are cut short are
// dropped whole, not delivered in part.
TEST(DocumentStatus, SequenceBitsGoToTheObjectUnlessItHasNone)
{
    struct Case {
        const char* name;
        Bytes body;
        std::vector<std::pair<LONG, Bytes>> delivered;
    };
    // A sequence limit of 10 takes two bytes of bits.
    const Case cases[] = {
        {"Delivered", {0, 0, 0, 5, 0xAB, 0xCD}, {{5, {0xAB, 0xCD}}}},
        {"ShortBody", {0, 0, 0, 5, 0xAB}, {}},
        {"NoObject", {0, 0, 0, 0, 0xAB, 0xCD}, {}},
        {"NoObjectAllOnes", {0xFF, 0xFF, 0xFF, 0xFF, 0xAB, 0xCD}, {}},
    };
    for (const Case& c : cases) {
        CFakeDocument document;
        document.sequenceLimit = 10;
        // The object throws after the fake has recorded its bits. HandleStatus must keep that to
        // itself and still return the full size, or the messages behind this one would be lost.
        document.throwOnObjectBits = TRUE;
        EXPECT_EQ(document.status.HandleStatus(11, c.body, nullptr, 0), c.body.size()) << c.name;
        EXPECT_EQ(document.objectBits, c.delivered) << c.name;
    }
}

// The date message is followed by one for handler 4. The router finds it only if the status
// handler reports exactly the seven date bytes as used; then handler 4 records code 1 with the
// body 0x07.
TEST(DocumentStatus, StatusMessagesReachTheDocumentThroughItsHandlerEntry)
{
    CFakeDocument document;
    // GetHandler returns the real status object for this nibble, so the 0x03 in the message
    // reaches it and not a recording handler.
    document.documentNibble = 0;
    const Bytes message = {0x07, 0x03, 0x07, 0xEA, 12, 19, 7, 30, 5, 0x00, 0x41, 0x07};
    document.queue.GetRouter().ProcessMessages(nullptr, message, nullptr, 0, FALSE);
    EXPECT_EQ(document.systemTime, kStatusDate);
    EXPECT_EQ(document.calls, (std::vector<SHandlerCall>{{'T', 4, 1, {0x07}, 0, 0}}));
}

}  // namespace

}  // namespace corvane::corvhw
