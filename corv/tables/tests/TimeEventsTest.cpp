// Time events: a new event's values, each member's put rule as clients see it, the record of
// an event in memory images and in the table's stream, the editor's wall-clock times (also in
// a zone with daylight saving), Execute through the twin, and copies between tables.
#include "corv/tables/TimeEvents.h"
#include "corv/tables/MiscellaneousSetup.h"
#include "corv/tables/tests/SetupTablesFile.h"

#include "shared/ObjectTypes.h"
#include "shared/RowDispids.h"
#include "shared/TimeEventDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/ole/DosDateTime.h"
#include "platform/ole/OleErrors.h"
#include "platform/win32/Kernel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace corvane::corv {

using namespace setup_test;

namespace {

namespace D = TimeEventDispid;

// Model 2: 16 monitors, 60 sequences, 512 alarms, 1152 cameras, messages of 24 characters.
constexpr SHORT kModel = 2;
// Texts shorter than this are expected back padded with spaces: "Lobby" comes back as 5 letters
// and 19 spaces. FilledRecord also derives its length byte (24) and the value before the wide
// characters (23) from it.
constexpr int kMessageLength = 24;

// The wall-clock CTime the editor builds from calendar fields.
CTime Wall(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    struct tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // timegm reads the fields as UTC, so the result does not depend on TZ. mktime would apply the
    // zone and move a wall-clock time that the clocks skip, which the daylight saving test relies
    // on keeping.
    return CTime(timegm(&fields));
}

// The expected DATE of a wall-clock time, reached through the packed DOS date and time. For 19
// December 2026 the date word is 46 << 9 | 12 << 5 | 19 = 23955. Seconds are held in units of two,
// so an odd second loses one: 43 / 2 = 21 stands for 42. Years before 1980 cannot be expressed.
DATE DateOf(int year, int month, int day, int hour, int minute, int second = 0)
{
    DATE date = 0.0;
    EXPECT_TRUE(DosDateTimeToVariantTime(static_cast<USHORT>((year - 1980) << 9 | month << 5 | day),
                                         static_cast<USHORT>(hour << 11 | minute << 5 | second / 2), &date));
    return date;
}

// A table of three events over a document with a file. The table is built from the address of
// file's document, so file must stay declared before table. The destructor body lets go of the
// driver and the table while file still exists, since members are destroyed after it.
class TimeEventTest : public testing::Test {
protected:
    TimeEventTest() : file(kModel), table(new CTimeEvents(&file.document, 3)) { Drive(2); }
    ~TimeEventTest() override
    {
        driver.ReleaseDispatch();
        table->InternalRelease();
    }

    // The members of event number go through the driver.
    void Drive(LONG number)
    {
        driver.ReleaseDispatch();
        // Neither side counts a reference here: GetIDispatch(FALSE) adds none and the driver is
        // told not to release one. The driver is therefore usable only while the table keeps that
        // event.
        driver.AttachDispatch(table->GetAt(number)->GetIDispatch(FALSE), FALSE);
    }
    CTimeEvent& Event(LONG number = 2) { return *table->GetAt(number); }

    LONG Get(DISPID dispid, VARTYPE type)
    {
        // GetProperty writes through an untyped pointer in the size of the type asked for, so a
        // VT_I2 needs a SHORT. Returning it as LONG extends the sign, and a status of -1 still
        // compares equal to -1. VT_BOOL arrives as a four-byte BOOL and shares the LONG path.
        if (type == VT_I2) {
            SHORT value = 0;
            driver.GetProperty(dispid, VT_I2, &value);
            return value;
        }
        LONG value = 0;
        driver.GetProperty(dispid, type, &value);
        return value;
    }

    DocumentWithFile file;
    CTimeEvents* table;
    COleDispatchDriver driver;
};

TEST(TimeEventCreation, BeginsAtTheLastFiveMinuteMarkOfTheLocalTime)
{
    struct Case {
        WORD hour, minute, second;
        int expectedMinute;
    };
    // The minute drops to a multiple of five and the seconds vanish: 37 - 37 % 5 = 35, 59 gives
    // 55, and 0:04:59 gives 0:00. An exact mark, 10:35:00, stays where it is.
    const Case cases[] = {{10, 37, 42, 35}, {10, 35, 0, 35}, {23, 59, 59, 55}, {0, 4, 59, 0}};
    for (const Case& c : cases) {
        const SYSTEMTIME now{2026, 12, 6, 19, c.hour, c.minute, c.second, 500};
        EXPECT_DOUBLE_EQ(CTimeEvent::BeginTimeOfCreation(now), DateOf(2026, 12, 19, c.hour, c.expectedMinute))
            << c.hour << ":" << c.minute;
    }
}

TEST_F(TimeEventTest, ANewEventHasTheInitialValues)
{
    SYSTEMTIME before{};
    GetLocalTime(&before);
    CTimeEvents* made = new CTimeEvents(&file.document, 1);
    SYSTEMTIME after{};
    GetLocalTime(&after);
    CTimeEvent& event = *made->GetAt(1);
    const DATE begin = event.GetBeginTime();
    // The clock may pass a five-minute mark while the table is being made, so the begin time may
    // match the reading from before or the one from after.
    EXPECT_TRUE(begin == CTimeEvent::BeginTimeOfCreation(before) || begin == CTimeEvent::BeginTimeOfCreation(after));
    EXPECT_EQ(event.GetEndTime(), kForEver);
    EXPECT_EQ(event.GetText(), CString(std::string(kMessageLength, ' ').c_str()));
    EXPECT_EQ(event.GetLogicalNumber(), 1);
    EXPECT_EQ(made->GetConfiguredRows().GetCount(), 1);
    EXPECT_EQ(event.GetObjectType(), ObjectTypeCode::TimeEvent);
    EXPECT_EQ(made->GetObjectType(), ObjectTypeCode::TimeEvents);
    made->InternalRelease();

    const std::pair<DISPID, LONG> defaults[] = {
        {D::Function, 0}, {D::Monitor, 1},   {D::LastMonitor, 1}, {D::Sequence, 1},      {D::SequenceAction, 3},
        {D::Alarm, 1},    {D::LastAlarm, 1}, {D::Interval, 0},    {D::DaysOfWeek, 0x7F}, {D::Status, 0}};
    for (const auto& [dispid, value] : defaults) {
        // The numbers of monitors, sequences and alarms are 32-bit properties; the other members
        // in this list are read as 16-bit ones.
        const VARTYPE type = dispid == D::Monitor || dispid == D::LastMonitor || dispid == D::Sequence ||
                                     dispid == D::Alarm || dispid == D::LastAlarm
                                 ? VT_I4
                                 : VT_I2;
        EXPECT_EQ(Get(dispid, type), value) << std::hex << dispid;
    }
    EXPECT_EQ(Get(D::Arm, VT_BOOL), TRUE);
    EXPECT_EQ(Get(D::LogToPrinter, VT_BOOL), FALSE);
    EXPECT_EQ(Event().GetCamera(), 0);
    EXPECT_EQ(Event().GetRemoteFunction(), 0);
}

// One property put as a client makes it. The stored value is separate from the accepted one
// because a put may alter what it is given. The refused values are tried in order up to the first
// kNone.
struct PutCase {
    const char* name;
    DISPID dispid;
    VARTYPE type;
    LONG accepted;
    LONG stored;
    LONG refused[2];
};

// Ends a list of refused values early. In a row with {kNone} alone the second element is
// zero-initialized, but the loop stops before reaching it.
constexpr LONG kNone = 0x7FFFFFFF;

// Upper limits such as 16 monitors, 60 sequences and 512 alarms are those of kModel. Sequence
// accepts 0, while monitors and alarms begin at 1. DaysOfWeek masks instead of refusing: 0x81 &
// 0x7F = 0x01 is stored, and 0xFF becomes 0x7F, which equals the initial value and so counts as no
// change.
const PutCase kPuts[] = {
    {"Function", D::Function, VT_I2, 10, 10, {11, -1}},
    {"Monitor", D::Monitor, VT_I4, 16, 16, {17, 0}},
    {"LastMonitor", D::LastMonitor, VT_I4, 16, 16, {17, 0}},
    {"Sequence", D::Sequence, VT_I4, 0, 0, {61, -1}},
    {"SequenceLimit", D::Sequence, VT_I4, 60, 60, {kNone}},
    {"SequenceAction", D::SequenceAction, VT_I2, 4, 4, {5, -1}},
    {"Alarm", D::Alarm, VT_I4, 512, 512, {513, 0}},
    {"LastAlarm", D::LastAlarm, VT_I4, 512, 512, {513, 0}},
    {"Arm", D::Arm, VT_BOOL, FALSE, FALSE, {kNone}},
    {"LogToPrinter", D::LogToPrinter, VT_BOOL, TRUE, TRUE, {kNone}},
    {"Interval", D::Interval, VT_I2, 5, 5, {6, -1}},
    {"DaysOfWeekKeepsSevenBits", D::DaysOfWeek, VT_I2, 0x81, 0x01, {0xFF, kNone}},
    {"Status", D::Status, VT_I2, -1, -1, {1, 2}},
};

class TimeEventPuts : public TimeEventTest, public testing::WithParamInterface<PutCase> {};

TEST_P(TimeEventPuts, StoreOnlyWhatTheRangeAllows)
{
    const PutCase& c = GetParam();
    const LONG before = Get(c.dispid, c.type);
    // Both flags are cleared first so that a set flag can only come from the puts below. The
    // refused puts run before the accepted one, because the flags must still be clear after them.
    table->SetModified(FALSE);
    file.document.modified = FALSE;
    for (const LONG refused : c.refused) {
        if (refused == kNone)
            break;
        driver.SetProperty(c.dispid, c.type, refused);
        EXPECT_EQ(Get(c.dispid, c.type), before) << refused;
    }
    EXPECT_FALSE(table->IsModified());
    EXPECT_FALSE(file.document.modified);
    driver.SetProperty(c.dispid, c.type, c.accepted);
    EXPECT_EQ(Get(c.dispid, c.type), c.stored);
    EXPECT_TRUE(table->IsModified());
    EXPECT_TRUE(file.document.modified);
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores. That is why the second Sequence row is called SequenceLimit.
INSTANTIATE_TEST_SUITE_P(Members, TimeEventPuts, testing::ValuesIn(kPuts),
                         [](const auto& info) { return info.param.name; });

TEST_F(TimeEventTest, TimesAreStoredWhenTheyDiffer)
{
    table->SetModified(FALSE);
    // The end time of a new event is already kForEver, so this put changes nothing and must leave
    // the table unmodified.
    driver.SetProperty(D::EndTime, VT_DATE, kForEver);
    EXPECT_FALSE(table->IsModified());
    // 45000.25 is 6:00 on 15 March 2023. A quarter of a day is exact in binary, which allows the
    // exact comparison below.
    driver.SetProperty(D::BeginTime, VT_DATE, 45000.25);
    DATE begin = 0;
    driver.GetProperty(D::BeginTime, VT_DATE, &begin);
    EXPECT_EQ(begin, 45000.25);
    EXPECT_TRUE(table->IsModified());
}

TEST_F(TimeEventTest, TheLogicalNumberIsTheEventsNumber)
{
    // Event 2 keeps logical number 2 whichever value a client puts, including 3, the number of
    // another event in the table.
    for (const LONG n : {-1, 3, 0}) {
        driver.SetProperty(RowDispid::LogicalNumber, VT_I4, n);
        EXPECT_EQ(Event().GetLogicalNumber(), 2) << n;
    }
}

TEST_F(TimeEventTest, TheCameraOfThePairIsBoundByTheCapacity)
{
    table->SetModified(FALSE);
    // One past the model's 1152 cameras is refused without marking the table; the limit itself is
    // accepted.
    Event().SetCamera(1153);
    EXPECT_FALSE(table->IsModified());
    Event().SetCamera(1152);
    Event().SetRemoteFunction(9);
    EXPECT_EQ(Event().GetCamera(), 1152);
    EXPECT_EQ(Event().GetRemoteFunction(), 9);
    EXPECT_TRUE(table->IsModified());
}

TEST_F(TimeEventTest, TheMessageIsPaddedToTheCapacitysLength)
{
    driver.SetProperty(RowDispid::Text, VT_BSTR, "Lobby");
    CString title;
    driver.GetProperty(RowDispid::Text, VT_BSTR, &title);
    EXPECT_EQ(std::string(title), "Lobby" + std::string(kMessageLength - 5, ' '));
    VARIANT wide;
    VariantInit(&wide);
    driver.GetProperty(RowDispid::WideText, VT_VARIANT, &wide);
    EXPECT_EQ(wide.vt, CWideFixedLengthText::kWideTextType);
    // The get hands over the contents of the VARIANT, so the test has to free them.
    VariantClear(&wide);
}

// An event with a value of its own in every field.
void Fill(CTimeEvent& event)
{
    event.SetText("Hi");
    event.SetCamera(7);
    // This does not fit in 16 bits, so a record that keeps only the low word shows 3 and can be
    // told from the full value.
    event.SetRemoteFunction(0x10003);
    event.SetFunction(4);
    event.SetMonitor(5);
    event.SetLastMonitor(6);
    event.SetSequence(7);
    event.SetSequenceAction(2);
    event.SetAlarm(8);
    event.SetLastAlarm(9);
    // The flags take the opposite of their initial values, TRUE for Arm and FALSE for
    // LogToPrinter, so a field that was not carried over shows up.
    event.SetArm(FALSE);
    event.SetBeginTime(46375.5);
    event.SetEndTime(46400.25);
    event.SetLogToPrinter(TRUE);
    event.SetInterval(2);
    event.SetDaysOfWeek(0x15);
    event.SetStatus(-1);
}

// Fill's record of event 2; the remote function in 16 bits for schemas before 3.
Bytes FilledRecord(bool shortCode = false)
{
    Bytes bytes;
    Put(bytes, 2, 4);  // number
    Put(bytes, 0, 4);  // no client storage
    Put(bytes, 2, 4);  // logical number
    const std::string text = "Hi" + std::string(kMessageLength - 2, ' ');
    bytes.push_back(static_cast<BYTE>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    // This value is one less than the number of wide characters: 23 for the 24 two-byte elements
    // that follow.
    Put(bytes, kMessageLength - 1, 4);
    for (const char c : text)
        Put(bytes, c, 2);
    Put(bytes, 7, 4);
    Put(bytes, shortCode ? 3 : 0x10003, shortCode ? 2 : 4);
    // Function, monitors, sequence, action, alarms and Arm in this order, each in four bytes,
    // although clients read Function and SequenceAction as 16-bit values. DaysOfWeek below takes
    // only two bytes.
    for (const LONG value : {4, 5, 6, 7, 2, 8, 9, FALSE})
        Put(bytes, value, 4);
    PutDouble(bytes, 46375.5);
    PutDouble(bytes, 46400.25);
    Put(bytes, TRUE, 4);
    Put(bytes, 2, 4);
    Put(bytes, 0x15, 2);
    Put(bytes, -1, 4);
    return bytes;
}

TEST_F(TimeEventTest, AnEventsRecordHoldsEveryField)
{
    Fill(Event());
    EXPECT_EQ(model_test::ImageOf(Event()), FilledRecord());

    CTimeEvent& other = Event(3);
    Bytes image = FilledRecord();
    // The image holds number 2 and logical number 2, and event 3 gives the same bytes back, so
    // loading an image replaces the event's own numbers too.
    table_collection::LoadImage(other, image);
    EXPECT_EQ(model_test::ImageOf(other), FilledRecord());
}

TEST_F(TimeEventTest, TheTableIsStoredInItsOwnStreamAndReadBack)
{
    Fill(Event());
    ASSERT_EQ(file.Serialize(*table, TRUE), 0);
    const std::optional<Bytes> stream = file.Stream("TimeEvent Table");
    ASSERT_TRUE(stream.has_value());
    Bytes head = ClassRecord("CTimeEvents", 12);
    Put(head, 3, 4);
    Put(head, 3, 4);
    // Guards the slice below, which would run past the end of a shorter stream.
    ASSERT_GT(stream->size(), head.size());
    EXPECT_EQ(Bytes(stream->begin(), stream->begin() + static_cast<std::ptrdiff_t>(head.size())), head);

    // Made with one event, so the count of three can only come from the stream.
    CTimeEvents* loaded = new CTimeEvents(&file.document, 1);
    ASSERT_EQ(file.Serialize(*loaded, FALSE), 0);
    ASSERT_EQ(loaded->GetCount(), 3);
    for (LONG n = 1; n <= 3; ++n)
        EXPECT_EQ(model_test::ImageOf(*loaded->GetAt(n)), model_test::ImageOf(Event(n))) << n;
    EXPECT_FALSE(loaded->IsModified());
    loaded->InternalRelease();
}

TEST_F(TimeEventTest, AnOlderFileHoldsTheShortRemoteFunction)
{
    // Schema 2 selects the record with the two-byte remote function. The load shrinks the table
    // from three events to one and leaves it modified, unlike a load of the current schema.
    // Members are read from GetAt(1) because the driver was attached to event 2 before the load.
    Bytes stream = ClassRecord("CTimeEvents", 2);
    Put(stream, 1, 4);
    Put(stream, 1, 4);
    file.WriteStream("TimeEvent Table", Joined(stream, FilledRecord(true)));
    ASSERT_EQ(file.Serialize(*table, FALSE), 0);
    ASSERT_EQ(table->GetCount(), 1);
    EXPECT_EQ(table->GetAt(1)->GetRemoteFunction(), 3);
    EXPECT_EQ(table->GetAt(1)->GetStatus(), -1);
    EXPECT_TRUE(table->IsModified());
}

TEST_F(TimeEventTest, EditorTimesBefore1990AreRefused)
{
    const DATE begin = Event().GetBeginTime();
    EXPECT_FALSE(Event().SetBeginCTime(Wall(1989, 12, 31, 23, 59, 58)));
    EXPECT_EQ(Event().GetBeginTime(), begin);
    EXPECT_TRUE(Event().SetBeginCTime(Wall(1990, 1, 1, 0, 0, 0)));
    EXPECT_EQ(Event().GetBeginCTime(), Wall(1990, 1, 1));

    // An end time other than kForEver, so that both the refusal and the later change to kForEver
    // can be seen.
    Event().SetEndTime(46400.25);
    EXPECT_FALSE(Event().SetEndCTime(Wall(1980, 1, 2)));
    EXPECT_EQ(Event().GetEndTime(), 46400.25);
    // 1 January 1980 is the one early date accepted for the end: it means kForEver whatever its
    // time of day, here 13:05, and reads back as midnight. The day after it is refused like other
    // dates before 1990.
    EXPECT_TRUE(Event().SetEndCTime(Wall(1980, 1, 1, 13, 5)));
    EXPECT_EQ(Event().GetEndTime(), kForEver);
    EXPECT_EQ(Event().GetEndCTime(), Wall(1980, 1, 1));
}

TEST_F(TimeEventTest, EditorTimesKeepTheEvenSecondBelow)
{
    EXPECT_TRUE(Event().SetEndCTime(Wall(2026, 12, 19, 10, 35, 43)));
    EXPECT_DOUBLE_EQ(Event().GetEndTime(), DateOf(2026, 12, 19, 10, 35, 42));
    EXPECT_EQ(Event().GetEndCTime(), Wall(2026, 12, 19, 10, 35, 42));
}

// Sets TZ for the test's life, restoring the process's zone after it.
class ZoneForTest {
public:
    explicit ZoneForTest(const char* zone)
    {
        const char* saved = std::getenv("TZ");
        m_hadZone = saved != nullptr;
        // The text is copied because setenv may invalidate the pointer getenv returned. Whether TZ
        // was set at all is kept apart, since an unset variable and an empty one are restored
        // differently.
        m_saved = m_hadZone ? saved : "";
        setenv("TZ", zone, 1);
        tzset();
    }
    ZoneForTest(const ZoneForTest&) = delete;
    ZoneForTest& operator=(const ZoneForTest&) = delete;
    ~ZoneForTest()
    {
        if (m_hadZone)
            setenv("TZ", m_saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone;
    std::string m_saved;
};

TEST_F(TimeEventTest, EditorTimesRoundTripInAZoneWithDaylightSaving)
{
    // Daylight saving runs from the second Sunday in March to the first Sunday in November,
    // changing at 2:00. In 2026 these are 8 March and 1 November, so 2:30 does not exist on the
    // first and 1:30 comes twice on the second.
    const char* zone = "EST5EDT,M3.2.0,M11.1.0";
    ZoneForTest daylightSaving(zone);
    struct Case {
        const char* name;
        CTime wall;
        DATE date;
    };
    // The hour the clocks skip in spring, and the hour they repeat in autumn.
    const Case cases[] = {{"Skipped", Wall(2026, 3, 8, 2, 30), DateOf(2026, 3, 8, 2, 30)},
                          {"Repeated", Wall(2026, 11, 1, 1, 30), DateOf(2026, 11, 1, 1, 30)}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Event().SetBeginCTime(c.wall)) << c.name;
        EXPECT_DOUBLE_EQ(Event().GetBeginTime(), c.date) << c.name;
        EXPECT_EQ(Event().GetBeginCTime(), c.wall) << c.name;
        // What the getter returns is fed to the other setter, so a shift in either direction of
        // the conversion would show in the end time.
        ASSERT_TRUE(Event().SetEndCTime(Event().GetBeginCTime())) << c.name;
        EXPECT_DOUBLE_EQ(Event().GetEndTime(), c.date) << c.name;
    }
    // The conversions must not leave the process in another zone.
    EXPECT_STREQ(std::getenv("TZ"), zone);
}

TEST_F(TimeEventTest, ExecuteRunsTheEventThroughItsTwin)
{
    // The twin's record of the call holds the sink: the sink goes last.
    RecordingDispatch sink;
    RecordingDispatch hardware;
    // With no hardware attached to the twin yet, the call has to fail instead of being dropped
    // silently.
    EXPECT_EQ(model_test::ErrorOf([&] {
                  driver.InvokeHelper(D::Execute, DISPATCH_METHOD, VT_EMPTY, nullptr,
                                      reinterpret_cast<const BYTE*>(VTS_DISPATCH VTS_I4), &sink, 4);
              }),
              CO_E_OBJNOTCONNECTED);

    CHardwareDispatch& handle = Event().GetTwinProxy()->GetHandle();
    handle.Attach(&hardware, FALSE);
    handle.SetCookie(0x77);
    driver.InvokeHelper(D::Execute, DISPATCH_METHOD, VT_EMPTY, nullptr,
                        reinterpret_cast<const BYTE*>(VTS_DISPATCH VTS_I4), &sink, 4);
    ASSERT_EQ(hardware.calls.size(), 1u);
    EXPECT_EQ(hardware.calls[0].dispid, D::Execute);
    // The handle's cookie goes in front of the client's two arguments: 0x77, the sink, 4.
    ASSERT_EQ(hardware.calls[0].args.size(), 3u);
    EXPECT_EQ(hardware.calls[0].args[0].value.lVal, 0x77);
    EXPECT_EQ(hardware.calls[0].args[1].value.pdispVal, &sink);
    EXPECT_EQ(hardware.calls[0].args[2].value.lVal, 4);
    // The event outlives this test body, while hardware is a local, so the handle must let go of
    // it here.
    handle.Release();
}

TEST_F(TimeEventTest, CopyObjectCopiesTheEventsBothTablesHave)
{
    CTimeEvents* source = new CTimeEvents(&file.document, 2);
    Fill(*source->GetAt(2));
    table->SetModified(FALSE);
    table->CopyObject(source->GetIDispatch(FALSE));
    EXPECT_EQ(model_test::ImageOf(Event(2)), FilledRecord());
    EXPECT_EQ(Event(1).GetBeginTime(), source->GetAt(1)->GetBeginTime());
    // The source has two events; the third event of this table stays.
    EXPECT_EQ(table->GetCount(), 3);
    EXPECT_TRUE(table->IsModified());

    // A larger source gives only the events this table has.
    CTimeEvents* small = new CTimeEvents(&file.document, 1);
    small->CopyObject(table->GetIDispatch(FALSE));
    EXPECT_EQ(small->GetCount(), 1);
    EXPECT_EQ(model_test::ImageOf(*small->GetAt(1)), model_test::ImageOf(Event(1)));
    small->InternalRelease();

    // An event the source does not use leaves this table's configured events.
    Bytes unused = model_test::ImageOf(*source->GetAt(1));
    // Bytes 8 to 11 of an image are the logical number, after the number and the client storage,
    // four bytes each. Filled with 0xFF they read as -1, which the assertion below confirms to be
    // kUnconfigured.
    std::fill(unused.begin() + 8, unused.begin() + 12, BYTE{0xFF});
    table_collection::LoadImage(*source->GetAt(1), unused);
    ASSERT_EQ(source->GetAt(1)->GetLogicalNumber(), kUnconfigured);
    table->CopyObject(source->GetIDispatch(FALSE));
    EXPECT_EQ(Event(1).GetLogicalNumber(), kUnconfigured);
    // Three events were configured; losing event 1 leaves two.
    EXPECT_EQ(table->GetConfiguredRows().GetCount(), 2);
    source->InternalRelease();
}

TEST_F(TimeEventTest, CopyObjectOfAnythingButATimeEventTableChangesNothing)
{
    Fill(Event());
    CMiscellaneousSetup* setup = new CMiscellaneousSetup(&file.document);
    // Another kind of object, a single event instead of its table, and null. The cast gives the
    // list one element type, without which the loop would not compile.
    for (LPDISPATCH source :
         {setup->GetIDispatch(FALSE), Event().GetIDispatch(FALSE), static_cast<LPDISPATCH>(nullptr)}) {
        table->SetModified(FALSE);
        EXPECT_EQ(FailureOf([&] { table->CopyObject(source); }), E_INVALIDARG);
        EXPECT_EQ(model_test::ImageOf(Event()), FilledRecord());
        EXPECT_FALSE(table->IsModified());
    }
    setup->InternalRelease();
}

}  // namespace

}  // namespace corvane::corv
