// An alarm's commands and the table's reset against the simulated switcher, its status
// records and replay; the alarm record by type against bytes written out by hand, with the
// action texts the switcher cannot take refused; the table downloaded and uploaded back, and
// a download of such texts refused before anything is sent; the live state written for the
// partner server.
#include "corvhw/tables/Alarm.h"
#include "corvhw/tables/tests/SimulatedDocumentFixture.h"

#include "shared/AlarmDispids.h"
#include "shared/TableDispids.h"

#include "platform/ole/testsupport/VariantMakers.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using namespace simulated_document;
using object_test::Call;
using object_test::Dispatch;
using object_test::Long;
using object_test::RecordingSink;
using ole_test::Bool;
using Calls = std::vector<std::string>;
using switchersim::StatusTiming;
using L = CAlarmTransferLayout;

namespace A = AlarmDispid;

// The ids differ so that a report shows whom it was meant for: I4 5 goes with the requester's own
// calls, I4 8 with the advised sink.
constexpr LONG kId = 5;
constexpr LONG kOtherId = 8;

// Drives alarm 2 of the simulated switcher with two clients: requester passes itself along with
// its commands and is not advised, while other is advised and sends no command. In the message
// bytes alarm 2 is 0x01, as numbers travel counted from zero.
class AlarmTest : public ::testing::Test {
protected:
    AlarmTest()
    {
        VARIANT result;
        EXPECT_EQ(Call(Alarm(), ObjectDispid::Advise, DISPATCH_METHOD, {Dispatch(&other), Long(kOtherId)}, result),
                  S_OK);
        // Whatever Advise itself reported is dropped, so that the tests compare only the calls
        // they caused.
        other.calls.clear();
    }

    CAlarm& Alarm() { return static_cast<CAlarm&>(*document.alarms->GetItem(2)); }
    // The sink and the id go ahead of the value, as arguments of a property put. A failed
    // ASSERT_EQ leaves only this helper, and the test that called it goes on.
    void SetActive(BOOL value)
    {
        VARIANT result;
        ASSERT_EQ(
            Call(Alarm(), A::Active, DISPATCH_PROPERTYPUT, {Dispatch(&requester), Long(kId), Bool(value)}, result),
            S_OK);
    }
    void Method(CCmdTarget& target, DISPID dispid)
    {
        VARIANT result;
        ASSERT_EQ(Call(target, dispid, DISPATCH_METHOD, {Dispatch(&requester), Long(kId)}, result), S_OK);
    }

    // The sinks outlive the document, whose objects hold them.
    RecordingSink requester;
    RecordingSink other;
    CSwitcherDocument document{SmallSwitcher()};
};

TEST_F(AlarmTest, EachCommandAnswersOnceAndWhatTheSwitcherReportsReachesTheOthers)
{
    // The switcher's status comes once within the reply and once after it; in both cases the
    // requester must hear a single answer.
    for (const StatusTiming timing : {StatusTiming::InReply, StatusTiming::AfterReply}) {
        document.tables.Faults().commandStatus = timing;
        SetActive(TRUE);
        document.Run();
    }
    Method(Alarm(), A::ResetAlarm);
    document.Run();
    document.tables.Faults().commandStatus = StatusTiming::InReply;
    Method(*document.alarms, AlarmsDispid::ResetAllAlarms);
    document.Run();
    // Setting the active state sends 0x91, the number and the value; resetting one alarm sends
    // 0x93 and the number; resetting all of them sends 0x90 alone.
    EXPECT_EQ(document.sent, (std::vector<Bytes>{{0x91, 0x01, 0x01}, {0x91, 0x01, 0x01}, {0x93, 0x01}, {0x90}}));
    EXPECT_EQ(requester.calls, (Calls{"0x1998221(I4 5, ERROR 0x0, BOOL -1)", "0x1998221(I4 5, ERROR 0x0, BOOL -1)",
                                      "0x1998241(I4 5, ERROR 0x0)", "0x1990241(I4 5, ERROR 0x0)"}));
    // BOOL -1 is VARIANT_TRUE. Status 0x20000000 marks a report that answers no request of this
    // sink, where the requester gets 0x0.
    EXPECT_EQ(other.calls,
              (Calls{"0x1998221(I4 8, ERROR 0x20000000, BOOL -1)", "0x1998221(I4 8, ERROR 0x20000000, BOOL 0)"}));
    // No request may be left waiting, whichever way its status came.
    EXPECT_EQ(document.pending, 0);
}

TEST_F(AlarmTest, WithoutALinkTheRequesterHearsTheFailureAlone)
{
    document.onLine = FALSE;
    SetActive(TRUE);
    Method(Alarm(), A::ResetAlarm);
    document.Run();
    // 0x80004005 is E_FAIL. The failed put reports BOOL 0 although TRUE was asked for, and the
    // reset reports no value at all.
    EXPECT_EQ(requester.calls,
              (Calls{"0x1998221(I4 5, ERROR 0x80004005, BOOL 0)", "0x1998241(I4 5, ERROR 0x80004005)"}));
    EXPECT_TRUE(other.calls.empty());
}

TEST_F(AlarmTest, StatusRecordsAndTheReplay)
{
    // Three records in one run of bytes: two equal 0x92 records, then a 0x91 record that ends
    // before its state byte. The missing byte counts as 0xFF, which is not zero and so reaches the
    // sink as BOOL -1.
    document.Route(Bytes{0x92, 0x01, 0x01, 0x92, 0x01, 0x01, 0x91, 0x01}, nullptr, 0);
    EXPECT_EQ(other.calls,
              (Calls{"0x1998232(I4 8, ERROR 0x20000000, BOOL -1)", "0x1998232(I4 8, ERROR 0x20000000, BOOL -1)",
                     "0x1998221(I4 8, ERROR 0x20000000, BOOL -1)"}));
    EXPECT_EQ(Alarm().GetActiveByte(), 0xFF);
    other.calls.clear();
    // The replay goes to the given sink under the given id with status 0x0, the active state
    // first, and must not disturb the advised sink.
    Alarm().SendAllHardwarePropertyChangeNotifications(&requester, kId);
    EXPECT_EQ(requester.calls, (Calls{"0x1998221(I4 5, ERROR 0x0, BOOL -1)", "0x1998232(I4 5, ERROR 0x0, BOOL -1)"}));
    EXPECT_TRUE(other.calls.empty());
}

struct RecordCase {
    const char* name;
    Bytes records;  // status records of alarm 2, unsolicited
    Calls heard;    // by the advised sink
};

// Adds the record cases to the fixture, so that each one runs on a new document with other already
// advised on alarm 2.
class AlarmRecordTest : public AlarmTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(AlarmRecordTest, EveryRecordReachesTheSinks)
{
    document.Route(GetParam().records, nullptr, 0);
    EXPECT_EQ(other.calls, GetParam().heard);
}

// A record that changes nothing is still reported: the second 0x91 0x01 0x01 repeats the state
// that the first one set, and the sink hears both.
INSTANTIATE_TEST_SUITE_P(
    Records, AlarmRecordTest,
    ::testing::Values(RecordCase{"active_twice",
                                 {0x91, 0x01, 0x01, 0x91, 0x01, 0x01},
                                 {"0x1998221(I4 8, ERROR 0x20000000, BOOL -1)",
                                  "0x1998221(I4 8, ERROR 0x20000000, BOOL -1)"}},
                      // The state the alarm starts with.
                      RecordCase{"inactive", {0x91, 0x01, 0x00}, {"0x1998221(I4 8, ERROR 0x20000000, BOOL 0)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmTest, ARecordThatAnswersARequestWithTheStateThatHoldsReachesTheOthersToo)
{
    // The bytes of the inactive case, now routed with a requester: the one record gives two
    // reports, status 0x0 under id 5 and status 0x20000000 under id 8.
    document.Route(Bytes{0x91, 0x01, 0x00}, &requester, kId);
    EXPECT_EQ(requester.calls, Calls{"0x1998221(I4 5, ERROR 0x0, BOOL 0)"});
    EXPECT_EQ(other.calls, Calls{"0x1998221(I4 8, ERROR 0x20000000, BOOL 0)"});
}

TEST_F(AlarmTest, LiveStateIsTwoBitRanges)
{
    // Alarms 2 and 4 become active through 0x91, and alarm 1 gets the state that 0x92 reports.
    document.Route(Bytes{0x91, 0x01, 0x01, 0x91, 0x03, 0x01, 0x92, 0x00, 0x01}, nullptr, 0);
    CString state;
    document.alarms->AppendLiveState(state);
    // There is one range for each record code. In 0x0A bits 1 and 3 are set, for the alarms whose
    // numbers travel as 1 and 3; in 0x01 bit 0 is set, for number 0.
    const Bytes expected = {0x00, 0xF1, 0x91, 0x00, 0x03, 0x0A, 0x00, 0xF1, 0x92, 0x00, 0x03, 0x01};
    // Copied by length, because the text holds zero bytes and would end at the first of them if it
    // were read as a C string.
    EXPECT_EQ(Bytes(state.GetString(), state.GetString() + state.GetLength()), expected);
}

// Alarm camera 1 is camera 5 with command 0x01020304, camera 2 none; "AL "; groups 1 and 8;
// actions "ON" and "X".
void Fill(CAlarmRecord& r, LONG type, LONG enabled)
{
    // Both flags get the same value, so the cases show which of them a type sends: 0x80 in the
    // type byte is the title flag of a normal alarm and the action flag of a custom one, while a
    // switch alarm sends neither.
    r.alarmType = type;
    r.enableTitle = enabled;
    r.enableAction = enabled;
    r.alarmCameras = {{5, 0x01020304}, {0, 0}};
    r.name.title = u"AL ";
    r.armAlarm = {0x81};
    r.armSwitch = {0x02};
    r.activationAction = "ON";
    r.deactivationAction = "X";
}

// One alarm type as it travels. Fill makes the record from type and enabled, encoding it must give
// bytes, and sent then blanks in the record what a reader of those bytes cannot get back.
struct CodecCase {
    const char* name;
    LONG type;
    LONG enabled;
    Bytes bytes;
    std::function<void(CAlarmRecord&)> sent;  // what the record carries that the bytes do not
};

class AlarmCodecTest : public ::testing::TestWithParam<CodecCase> {};

TEST_P(AlarmCodecTest, WritesTheLayoutOfTheTypeAndReadsItBackAsWritten)
{
    const CodecCase& c = GetParam();
    CSwitcherDocument document(SmallSwitcher());
    CAlarmTransferLayout layout(*document.alarms);
    CAlarmRecord record;
    Fill(record, c.type, c.enabled);
    // Sized for the longest type; a shorter record leaves the end unused, so only the written
    // length is compared.
    Bytes out(layout.GetLargestRecordSize());
    CRecordWriter writer(out);
    layout.EncodeRecord(record, 2, writer);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(writer.GetLength())), c.bytes);

    CAlarmRecord read;
    // The record read into starts filled, not blank: DecodeRecord has to clear the fields that the
    // type does not carry, and with a blank start leaving them alone would pass too.
    Fill(read, 0, 0);
    CRecordReader reader(c.bytes);
    layout.DecodeRecord(read, 2, reader);
    // A remainder would mean that reading and writing disagree on the length of this type.
    EXPECT_EQ(reader.GetRemaining(), 0u);
    c.sent(record);
    EXPECT_EQ(read.alarmType, record.alarmType);
    EXPECT_EQ(read.enableTitle, record.enableTitle);
    EXPECT_EQ(read.enableAction, record.enableAction);
    EXPECT_EQ(read.alarmCameras.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.alarmCameras[i].first, record.alarmCameras[i].first) << i;
        EXPECT_EQ(read.alarmCameras[i].second, record.alarmCameras[i].second) << i;
    }
    EXPECT_EQ(read.name.title, record.name.title);
    EXPECT_EQ(read.armAlarm, record.armAlarm);
    EXPECT_EQ(read.armSwitch, record.armSwitch);
    EXPECT_EQ(read.activationAction, record.activationAction);
    EXPECT_EQ(read.deactivationAction, record.deactivationAction);
}

void OnlyCameraOne(CAlarmRecord& r)
{
    // The index needs a record with two cameras, as Fill makes it; the size stays at the two
    // entries that the decoder gives back.
    r.alarmCameras[1] = {0, 0};
    r.alarmCameras.resize(2);
}

// After the type byte a camera takes two bytes of number, counted from zero, and four of command:
// camera 5 with 0x01020304 is 00 04 01 02 03 04, and no camera is FF FF without a command. A
// normal alarm has both cameras, the title and the arm byte, 1 + 6 + 2 + 3 + 1 = 13 bytes. A
// switch alarm has one camera and its arm byte, a custom alarm only six bytes of text.
INSTANTIATE_TEST_SUITE_P(Types, AlarmCodecTest,
                         ::testing::Values(CodecCase{"normal_with_title",
                                                     L::kNormal,
                                                     1,
                                                     {0x80, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 'A', 'L',
                                                      ' ', 0x81},
                                                     [](CAlarmRecord& r) {
                                                         r.enableAction = 0;
                                                         r.armSwitch = {0};
                                                         r.activationAction.Empty();
                                                         r.deactivationAction.Empty();
                                                     }},
                                           CodecCase{"switch",
                                                     L::kSwitch,
                                                     1,
                                                     {0x01, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04, 0x02},
                                                     [](CAlarmRecord& r) {
                                                         OnlyCameraOne(r);
                                                         r.enableTitle = r.enableAction = 0;
                                                         // A title that does not travel reads back as three
                                                         // spaces, not as an empty text.
                                                         r.name.title = u"   ";
                                                         r.armAlarm = {0};
                                                         r.activationAction.Empty();
                                                         r.deactivationAction.Empty();
                                                     }},
                                           CodecCase{"custom_with_action",
                                                     L::kCustom,
                                                     1,
                                                     {0x82, 'O', 'N', 0x1E, 'X', 0x00, 0x00},
                                                     [](CAlarmRecord& r) {
                                                         r.alarmCameras = {{0, 0}, {0, 0}};
                                                         r.enableTitle = 0;
                                                         r.name.title = u"   ";
                                                         r.armAlarm = {0};
                                                         r.armSwitch = {0};
                                                     }},
                                           // Sent as the type byte and the first camera, and read back so.
                                           CodecCase{"camera_only",
                                                     3,
                                                     1,
                                                     {0x03, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04},
                                                     [](CAlarmRecord& r) {
                                                         OnlyCameraOne(r);
                                                         r.alarmType = 3;
                                                         r.enableTitle = r.enableAction = 0;
                                                         r.name.title = u"   ";
                                                         r.armAlarm = {0};
                                                         r.armSwitch = {0};
                                                         r.activationAction.Empty();
                                                         r.deactivationAction.Empty();
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A normal alarm whose record holds fewer cameras than the limit sends the others as none.
TEST(AlarmCodec, CamerasTheRecordLacksTravelAsNone)
{
    CSwitcherDocument document(SmallSwitcher());
    CAlarmTransferLayout layout(*document.alarms);
    CAlarmRecord record;
    Fill(record, L::kNormal, 1);
    // The record is left with one entry. Its second camera must still be written as FF FF, or the
    // title would start two bytes early.
    record.alarmCameras.resize(1);
    Bytes out(layout.GetLargestRecordSize());
    CRecordWriter writer(out);
    layout.EncodeRecord(record, 2, writer);
    const Bytes expected = {0x80, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 'A', 'L', ' ', 0x81};
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(writer.GetLength())), expected);
}

// Two action texts and the custom record they make; a case without bytes expects EncodeRecord to
// throw.
struct ActionCase {
    const char* name;
    std::string_view activation;
    std::string_view deactivation;
    Bytes bytes;  // empty: refused
};

class AlarmActionTest : public ::testing::TestWithParam<ActionCase> {};

TEST_P(AlarmActionTest, ActionTextsAreSentWholeOrRefused)
{
    const ActionCase& c = GetParam();
    CSwitcherDocument document(SmallSwitcher());
    CAlarmTransferLayout layout(*document.alarms);
    CAlarmRecord record;
    // The flag is off, so the type byte is 0x02 here and not the 0x82 of the codec case.
    Fill(record, L::kCustom, 0);
    // Built with an explicit length, so that a zero byte inside the text reaches the encoder and
    // does not cut the text short.
    record.activationAction = CString(c.activation.data(), static_cast<int>(c.activation.size()));
    record.deactivationAction = CString(c.deactivation.data(), static_cast<int>(c.deactivation.size()));
    Bytes out(layout.GetLargestRecordSize());
    CRecordWriter writer(out);
    if (c.bytes.empty()) {
        EXPECT_THROW(layout.EncodeRecord(record, 1, writer), std::invalid_argument);
        return;
    }
    layout.EncodeRecord(record, 1, writer);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(writer.GetLength())), c.bytes);
}

// The texts share six bytes, with zeros after them, and 0x1E stands between them when the second
// is not empty. ABCD, 0x1E and E would take all six bytes, as would ABC, 0x1E and DE, and both are
// refused. The literal with the separator is split because the B would otherwise be read as part
// of the hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, AlarmActionTest,
    ::testing::Values(ActionCase{"both_empty", "", "", {0x02, 0, 0, 0, 0, 0, 0}},
                      ActionCase{"activation_fills_the_field", "ABCD", "", {0x02, 'A', 'B', 'C', 'D', 0, 0}},
                      ActionCase{"deactivation_does_not_fit", "ABCD", "E", {}},
                      ActionCase{"together_too_long", "ABC", "DE", {}},
                      ActionCase{"holds_the_separator",
                                 "A\x1E"
                                 "B",
                                 "",
                                 {}},
                      ActionCase{"holds_the_end", "", std::string_view("A\0B", 3), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// What an upload gives back of record r: the fields its type carries, the others blank.
void KeepWhatTravels(CAlarmRecord& r)
{
    // Type 3 is none of the three named types: it passes this step and the ones for switch and
    // action fields, and keeps only its first camera, as the camera_only case expects.
    if (r.alarmType != L::kNormal) {
        r.alarmCameras[1] = {0, 0};
        r.name.title = u"   ";
        r.armAlarm = {0};
        r.enableTitle = 0;
    }
    if (r.alarmType == L::kCustom)
        r.alarmCameras[0] = {0, 0};
    if (r.alarmType != L::kSwitch)
        r.armSwitch = {0};
    if (r.alarmType != L::kCustom) {
        r.activationAction.Empty();
        r.deactivationAction.Empty();
        r.enableAction = 0;
    }
}

// One alarm of each type, as an upload gives them back.
std::vector<CAlarmRecord> OneOfEachType()
{
    std::vector<CAlarmRecord> records(4);
    // The index serves as the type: 0 is normal, 1 switch, 2 custom, and 3 the type that sends its
    // first camera alone.
    for (LONG n = 0; n < 4; ++n) {
        CAlarmRecord& r = records[static_cast<std::size_t>(n)];
        Fill(r, n, 1);
        KeepWhatTravels(r);
    }
    return records;
}

// Runs whole transfers of the alarm table under id 7. Its sink is not advised, so what it records
// are the reports of the transfers themselves.
class AlarmTransferTest : public ::testing::Test {
protected:
    void Transfer(DISPID dispid, IDispatch* table)
    {
        VARIANT result;
        ASSERT_EQ(Call(*document.alarms, dispid, DISPATCH_METHOD, {Dispatch(table), Dispatch(&sink), Long(7)}, result),
                  S_OK);
        document.Run();
    }
    // The tests judge a transfer by its last report, whatever came before it; the text is empty
    // when the sink heard nothing.
    std::string LastReport() const { return sink.calls.empty() ? "" : sink.calls.back(); }

    RecordingSink sink;
    CSwitcherDocument document{SmallSwitcher()};
};

TEST_F(AlarmTransferTest, ATableDownloadedUploadsBackEqual)
{
    // Already reduced to what travels: a switch alarm with a title, for example, would come back
    // without it, and the tables would differ although both transfers had worked.
    std::vector<CAlarmRecord> configured = OneOfEachType();
    transfer_test::CFakeConfigurationTable source(RecordSet(configured), ObjectTypeCode::Alarms);
    // The target starts blank, so the configured values found in it afterwards have come up from
    // the switcher.
    std::vector<CAlarmRecord> blank(4);
    for (CAlarmRecord& r : blank) {
        r.armAlarm = {0};
        r.armSwitch = {0};
    }
    transfer_test::CFakeConfigurationTable target(RecordSet(blank), ObjectTypeCode::Alarms);
    Transfer(TableDispid::Download, &source);
    Transfer(TableDispid::Upload, &target);
    // This is the upload's status; a download that went wrong would show in the comparison of the
    // records below.
    EXPECT_EQ(LastReport(), "0x1000242(I4 7, ERROR 0x0)");
    const Bytes sent = RecordSet(configured);
    EXPECT_EQ(target.GetRecordSet(sent.size()), sent);
}

// Each alarm travels in a block of its own: a refused text in a later alarm would
// otherwise follow the bracket and the earlier alarms to the switcher.
TEST_F(AlarmTransferTest, ActionTextsTheSwitcherCannotTakeFailTheDownloadBeforeAnythingIsSent)
{
    // TOO LONG has eight characters for a field of six bytes, while the separator is short enough
    // and is refused for what it is.
    const struct {
        const char* name;
        std::size_t alarm;
        const char* deactivation;
    } cases[] = {
        {"TooLongInTheThirdAlarm", 2, "TOO LONG"},
        {"TooLongInTheLastAlarm", 3, "TOO LONG"},
        {"SeparatorInTheLastAlarm", 3, "\x1E"},
    };
    for (const auto& c : cases) {
        std::vector<CAlarmRecord> configured = OneOfEachType();
        // The third alarm is custom already, but the last is of type 3, which sends no action
        // text; without the change its text would not matter.
        configured[c.alarm].alarmType = L::kCustom;
        configured[c.alarm].deactivationAction = c.deactivation;
        transfer_test::CFakeConfigurationTable source(RecordSet(configured), ObjectTypeCode::Alarms);
        // The cases share one document and one sink, so both logs are emptied; otherwise an
        // earlier report or message could be taken for this case's.
        sink.calls.clear();
        document.sent.clear();
        Transfer(TableDispid::Download, &source);
        EXPECT_EQ(LastReport(), "0x1000241(I4 7, ERROR 0xa1801205)") << c.name;
        EXPECT_TRUE(document.sent.empty()) << c.name;
    }
}

}  // namespace

}  // namespace corvane::corvhw
