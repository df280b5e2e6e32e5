// A monitor: its defaults by number and model, the rules of its puts and what the group puts
// make its group do, the live members that reach its twin only while on line, its automatic
// alarm set-up and its record.
#include "corv/tables/tests/LiveMembers.h"
#include "corv/tables/tests/MonitorFixture.h"

#include "corv/core/model/tests/RecordingSink.h"

#include "shared/MonitorDispids.h"
#include "shared/MonitorGroupDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/RowDispids.h"
#include "shared/StatusCodes.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/ole/OleErrors.h"

#include <gtest/gtest.h>

namespace corvane::corv {

using namespace monitor_test;
using model_test::ErrorOf;
using sink_test::Call;
using sink_test::CRecordingSink;

namespace {

namespace M = MonitorDispid;
// Comes back as the first argument of each change a sink records.
constexpr LONG kSinkId = 77;
// Expected in front of the caller's arguments in each call that reaches the twin.
constexpr LONG kTwinCookie = 0x4D;

// ---- defaults ----------------------------------------------------------------------------------

struct DefaultCase {
    const char* name;
    SHORT model;
    // The overlay position a new monitor gets for this model, with the column stored before the
    // row.
    SHORT column;
    SHORT row;
};

// Models 6 and 8 share a position, and model 0 gets the one of model 3.
const DefaultCase kDefaultCases[] = {
    {"Model1", 1, 5, 26}, {"Model3", 3, 3, 12}, {"Model5", 5, 4, 10},
    {"Model6", 6, 6, 21}, {"Model8", 8, 6, 21}, {"NoSystem", 0, 3, 12},
};

class MonitorDefaults : public testing::TestWithParam<DefaultCase> {};

TEST_P(MonitorDefaults, NewMonitorTakesItsNumberAsTitleAndGroupAndTheModelsOverlay)
{
    const DefaultCase& c = GetParam();
    // The title length is set to 12 so that the padding shows: "Monitor 7" has 9 characters and is
    // filled up with 3 spaces.
    MonitorDocument doc({.model = c.model, .changes = {{CapacityIndex::MonitorTitleLength, 12}}, .monitors = 8});
    CMonitor& monitor = doc.Monitor(7);

    EXPECT_EQ(monitor.GetLogicalNumber(), 7);
    // Compares the whole record in stored order, so a field that is added, moved or given another
    // width fails here. The 7 appears as both row numbers, in the title and again as the group.
    EXPECT_EQ(ImageOf(monitor), Record()
                                    .Named("Monitor 7   ", 7, 7)
                                    .Set({0, 0})  // users
                                    .Set({0, 0})  // keyboards
                                    .Long(1)      // default camera
                                    .Long(TRUE)
                                    .Long(TRUE)
                                    .Long(TRUE)
                                    .Short(1)  // brightness
                                    .Short(c.column)
                                    .Short(c.row)
                                    .Long(7)  // group
                                    .Long(kStepResponse)
                                    .Long(TRUE)  // armed
                                    .Long(FALSE)
                                    .Get());
    EXPECT_EQ(doc.Monitors().GetConfiguredRows().GetCount(), 8);
}

INSTANTIATE_TEST_SUITE_P(Models, MonitorDefaults, testing::ValuesIn(kDefaultCases),
                         [](const auto& info) { return info.param.name; });

// ---- stored puts -------------------------------------------------------------------------------

struct PutCase {
    const char* name;
    DISPID dispid;
    VARTYPE type;
    LONG value;
    LONG after;  // what the get answers then; stored when it differs from the default
};

// Model 3: CameraLimit 2304, brightness limit 4, overlay limits 8 and 16.
const PutCase kPutCases[] = {
    {"DefaultCameraAtLimit", M::DefaultCamera, VT_I4, 2304, 2304},
    {"DefaultCameraAboveLimit", M::DefaultCamera, VT_I4, 2305, 1},
    {"OverlayEnableDate", M::OverlayEnableDate, VT_BOOL, FALSE, FALSE},
    {"OverlayEnableTitles", M::OverlayEnableTitles, VT_BOOL, FALSE, FALSE},
    {"OverlayDisplayStatus", M::OverlayDisplayStatus, VT_BOOL, FALSE, FALSE},
    {"BrightnessAtLimit", M::OverlayBrightness, VT_I2, 4, 4},
    {"BrightnessZero", M::OverlayBrightness, VT_I2, 0, 1},
    {"BrightnessAboveLimit", M::OverlayBrightness, VT_I2, 5, 1},
    {"XAtLimit", M::OverlayXPosition, VT_I2, 8, 8},
    {"XZero", M::OverlayXPosition, VT_I2, 0, 3},
    {"XAboveLimit", M::OverlayXPosition, VT_I2, 9, 3},
    {"YAtLimit", M::OverlayYPosition, VT_I2, 16, 16},
    {"YAboveLimit", M::OverlayYPosition, VT_I2, 17, 12},
    {"ResponseModeReview", M::AlarmResponseMode, VT_I2, kReviewResponse, kReviewResponse},
    {"ResponseModeTwo", M::AlarmResponseMode, VT_I2, 2, kStepResponse},
    {"EnableVideoLossResponse", M::EnableVideoLossResponse, VT_BOOL, TRUE, TRUE},
    {"IconIdentity", RowDispid::IconIdentity, VT_I4, 31, 31},
};

class MonitorPuts : public testing::TestWithParam<PutCase> {};

TEST_P(MonitorPuts, StoreAndMarkTheTableOnlyWhatTheRulesAllow)
{
    const PutCase& c = GetParam();
    MonitorDocument doc;
    CMonitor& monitor = doc.Monitor(3);
    // Read before the put, because whether the table is marked depends on the value having
    // changed, not on the put having been made.
    const LONG before = GetLong(monitor, c.dispid, c.type);
    doc.Monitors().SetModified(FALSE);

    PutLong(monitor, c.dispid, c.type, c.value);

    EXPECT_EQ(GetLong(monitor, c.dispid, c.type), c.after);
    // The icon identity is the exception: 31 is stored and read back, but the monitor table stays
    // unmarked.
    const bool marks = c.after != before && c.dispid != RowDispid::IconIdentity;
    EXPECT_EQ(doc.Monitors().IsModified(), marks ? TRUE : FALSE);
}

INSTANTIATE_TEST_SUITE_P(Rules, MonitorPuts, testing::ValuesIn(kPutCases),
                         [](const auto& info) { return info.param.name; });

// Puts that fail with an error, unlike the refused values above, which are dropped silently. The
// default camera has both: 2305 is ignored, while 0 and -3 raise an overflow.
struct RangeCase {
    const char* name;
    DISPID dispid;
    LONG value;
};

// MonitorGroupLimit 8 (MonitorLimit 32): a group between the two is no group of the system.
const RangeCase kRangeCases[] = {
    {"DefaultCameraZero", M::DefaultCamera, 0},
    {"DefaultCameraNegative", M::DefaultCamera, -3},
    {"GroupNegative", M::MonitorGroup, -1},
    {"GroupAboveGroupLimit", M::MonitorGroup, 9},
};

class MonitorOutOfRange : public testing::TestWithParam<RangeCase> {};

TEST_P(MonitorOutOfRange, IsRefusedWithOverflowAndChangesNothing)
{
    const RangeCase& c = GetParam();
    MonitorDocument doc({.changes = {{CapacityIndex::MonitorGroupLimit, 8}}});
    CMonitor& monitor = doc.Monitor(3);
    // The whole image is kept, so a put that changed some other field before failing would be
    // noticed too.
    const Bytes before = ImageOf(monitor);

    EXPECT_EQ(ErrorOf([&] { PutLong(monitor, c.dispid, VT_I4, c.value); }), DISP_E_OVERFLOW);
    EXPECT_EQ(ImageOf(monitor), before);
}

INSTANTIATE_TEST_SUITE_P(Values, MonitorOutOfRange, testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return info.param.name; });

TEST(MonitorSets, KeepTheZeroBytesOfTheBstrsTheyAreGiven)
{
    MonitorDocument doc;
    CMonitor& monitor = doc.Monitor(2);
    doc.Monitors().SetModified(FALSE);

    // One set begins with a zero byte and the other ends with one. Both come back whole only if
    // the length of the BSTR is used in each direction.
    PutBytes(monitor, RowDispid::LockedUsers, {0x00, 0x05});
    PutBytes(monitor, RowDispid::LockedKeyboards, {0x80, 0x00});

    EXPECT_EQ(GetBytes(monitor, RowDispid::LockedUsers), (Bytes{0x00, 0x05}));
    EXPECT_EQ(GetBytes(monitor, RowDispid::LockedKeyboards), (Bytes{0x80, 0x00}));
    EXPECT_TRUE(doc.Monitors().IsModified());

    // From here on the sets are given the bytes they already hold, once through the property and
    // once through the direct call. Neither may mark the table.
    doc.Monitors().SetModified(FALSE);
    PutBytes(monitor, RowDispid::LockedUsers, GetBytes(monitor, RowDispid::LockedUsers));
    const BYTE same[] = {0x80, 0x00};
    monitor.ReplaceLockedKeyboards(same);
    EXPECT_FALSE(doc.Monitors().IsModified());
}

TEST(MonitorIcon, NewTypeIsStoredAndRedrawsTheMonitorsIconCell)
{
    MonitorDocument doc;
    CMonitor& monitor = doc.Monitor(5);
    COleDispatchDriver driver(monitor.GetIDispatch(FALSE), FALSE);
    doc.Monitors().SetModified(FALSE);

    // Of the three puts only this one changes anything. The null BSTR that follows must leave
    // "Dome" in place, and the last put repeats the stored type.
    driver.SetProperty(RowDispid::IconTypeDescription, VT_BSTR, "Dome");
    VARIANT null;
    VariantInit(&null);
    null.vt = VT_BSTR;
    null.bstrVal = nullptr;
    driver.SetProperty(RowDispid::IconTypeDescription, VT_VARIANT, &null);
    driver.SetProperty(RowDispid::IconTypeDescription, VT_BSTR, "Dome");

    CString type;
    driver.GetProperty(RowDispid::IconTypeDescription, VT_BSTR, &type);
    EXPECT_STREQ(type, "Dome");
    EXPECT_TRUE(doc.Monitors().IsModified());
    // One entry for three puts, with the monitor's number as its second value. Had the null BSTR
    // emptied the type, the repeated "Dome" would have been a change and added another entry.
    EXPECT_EQ(doc.document.iconCellsInvalidated, (std::vector<std::pair<int, LONG>>{{1, 5}}));
}

// ---- the group puts ----------------------------------------------------------------------------

class MonitorGroupPuts : public testing::Test {
protected:
    // Both sinks use the same id, so what tells a monitor's change from its group's is the sink
    // that recorded it.
    MonitorGroupPuts()
    {
        monitor.Advise(sink, kSinkId);
        group.Advise(groupSink, kSinkId);
    }
    // The body runs before the members are destroyed, so both rows still exist. Each call repeats
    // the sink and id given to Advise, and the sinks are released only after that.
    ~MonitorGroupPuts() override
    {
        monitor.Unadvise(sink, kSinkId);
        group.Unadvise(groupSink, kSinkId);
    }

    // Builds the call a sink records for a changed property: the id from Advise, the status, then
    // the new value as text with its type in front, such as "I2 1" or "BOOL 0".
    static Call Change(DISPID dispid, const std::string& value)
    {
        return {dispid, {sink_test::Id(kSinkId), sink_test::Status(kPropertyChanged), value}};
    }

    // 16 monitors, each alone in the group of its number; 4 groups.
    MonitorDocument doc{{.groups = 4}};
    CMonitor& monitor = doc.Monitor(3);
    CMonitorGroup& group = doc.Group(3);
    CComPtr<CRecordingSink> sink = sink_test::MakeSink();
    CComPtr<CRecordingSink> groupSink = sink_test::MakeSink();
};

const std::string kGroupDisarmed = "BOOL 0";

TEST_F(MonitorGroupPuts, ReviewModeTakesTheLastStepMonitorFromTheGroupWhichDisarms)
{
    // 2 is no response mode, so the put is dropped and nobody is told.
    PutLong(monitor, M::AlarmResponseMode, VT_I2, 2);
    EXPECT_TRUE(sink->Take().empty());

    // Monitor 3 is alone in group 3. In review mode it no longer counts as a step monitor, so the
    // group has no armed one left and disarms itself, telling its own sink.
    PutLong(monitor, M::AlarmResponseMode, VT_I2, kReviewResponse);

    EXPECT_EQ(sink->Take(), (std::vector<Call>{Change(M::AlarmResponseMode, "I2 1")}));
    EXPECT_EQ(groupSink->Take(), (std::vector<Call>{Change(MonitorGroupDispid::GroupArmed, kGroupDisarmed)}));
    EXPECT_FALSE(group.GetGroupArmed());
}

TEST_F(MonitorGroupPuts, DisarmingTheLastArmedStepMonitorDisarmsTheGroup)
{
    // Reaches the same end by the other condition: the monitor stays in step mode but is no longer
    // armed.
    PutLong(monitor, M::Armed, VT_BOOL, FALSE);

    EXPECT_EQ(sink->Take(), (std::vector<Call>{Change(M::Armed, "BOOL 0")}));
    EXPECT_EQ(groupSink->Take(), (std::vector<Call>{Change(MonitorGroupDispid::GroupArmed, kGroupDisarmed)}));
}

TEST_F(MonitorGroupPuts, ADisarmedMonitorOfAnotherArmedStepMonitorsGroupLeavesItArmed)
{
    // Monitor 4 has to join before 3 is disarmed. In the other order group 3 would be without an
    // armed step monitor for a moment and would disarm.
    PutLong(doc.Monitor(4), M::MonitorGroup, VT_I4, 3);
    PutLong(monitor, M::Armed, VT_BOOL, FALSE);

    EXPECT_TRUE(group.GetGroupArmed());
    EXPECT_TRUE(groupSink->Take().empty());
}

TEST_F(MonitorGroupPuts, LeavingAGroupMakesTheGroupLeftBehindCheckItsArming)
{
    // The check falls on the group left behind: group 3 loses its only monitor and disarms, while
    // group 2 just gains a second one and stays armed.
    PutLong(monitor, M::MonitorGroup, VT_I4, 2);

    EXPECT_EQ(sink->Take(), (std::vector<Call>{Change(M::MonitorGroup, "I4 2")}));
    EXPECT_FALSE(group.GetGroupArmed());
    EXPECT_TRUE(doc.Group(2).GetGroupArmed());
}

TEST_F(MonitorGroupPuts, AGroupWithoutARowChangesTheMonitorAndUpdatesNoGroup)
{
    CMonitor& monitor7 = doc.Monitor(7);
    // 8 is within the group limit, so the put isn't refused, but the table has only 4 rows. The
    // monitor keeps the number although there is no group to update, and the disarming that
    // follows has none either.
    PutLong(monitor7, M::MonitorGroup, VT_I4, 8);
    PutLong(monitor7, M::Armed, VT_BOOL, FALSE);

    EXPECT_EQ(GetLong(monitor7, M::MonitorGroup), 8);
    for (LONG number = 1; number <= doc.Groups().GetCount(); ++number)
        EXPECT_TRUE(doc.Group(number).GetGroupArmed()) << "group " << number;
}

// ---- live members ------------------------------------------------------------------------------

class MonitorLive : public testing::Test {
protected:
    MonitorLive()
    {
        // The twin is attached from the start in each test, so whether a call reaches it depends
        // only on the document's onLine flag.
        CHardwareDispatch& handle = monitor.GetTwinProxy()->GetHandle();
        handle.Attach(&twin, FALSE);
        handle.SetCookie(kTwinCookie);
    }
    // Lets go of the twin while it still exists, since members are destroyed after this body has
    // run.
    ~MonitorLive() override { monitor.GetTwinProxy()->GetHandle().Release(); }

    MonitorDocument doc;
    CMonitor& monitor = doc.Monitor(2);
    COleDispatchDriver driver{monitor.GetIDispatch(FALSE), FALSE};
    RecordingDispatch twin;
    CComPtr<CRecordingSink> sink = sink_test::MakeSink();
    // Lends the pointer without adding a reference; the fixture's own pointer keeps the sink
    // alive.
    LPDISPATCH Sink() const { return sink.Get(); }
};

TEST_F(MonitorLive, CameraPutOffLineReachesNobody)
{
    static const BYTE kParams[] = VTS_I4 VTS_DISPATCH VTS_I4 VTS_I4;
    // In a property put with arguments the new value comes last, so 12 is the camera and 4, the
    // sink and 9 are the arguments before it.
    driver.InvokeHelper(M::Camera, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, kParams, 4, Sink(), 9, 12);
    // Starts at -1 so that the 0 expected below proves the get gave an answer off line and didn't
    // just leave the variable alone.
    LONG sequence = -1;
    static const BYTE kGetParams[] = VTS_I4 VTS_DISPATCH VTS_I4;
    driver.InvokeHelper(M::Sequence, DISPATCH_PROPERTYGET, VT_I4, &sequence, kGetParams, 4, Sink(), 9);

    EXPECT_TRUE(twin.calls.empty());
    EXPECT_TRUE(sink->calls.empty());
    EXPECT_EQ(sequence, 0);
}

TEST_F(MonitorLive, CameraPutOnLineGoesToTheTwinWithTheCallersArguments)
{
    doc.document.onLine = TRUE;
    static const BYTE kParams[] = VTS_I4 VTS_DISPATCH VTS_I4 VTS_I4;
    driver.InvokeHelper(M::Camera, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, kParams, 4, Sink(), 9, 12);

    ASSERT_EQ(twin.calls.size(), 1u);
    const RecordedCall& call = twin.calls[0];
    EXPECT_EQ(call.dispid, M::Camera);
    EXPECT_EQ(call.flags, DISPATCH_PROPERTYPUT);
    // The caller's four arguments plus the cookie, which goes in front; the others keep their
    // order.
    ASSERT_EQ(call.args.size(), 5u);
    EXPECT_EQ(call.args[0].value.lVal, kTwinCookie);
    EXPECT_EQ(call.args[1].value.lVal, 4);
    EXPECT_EQ(call.args[2].value.pdispVal, Sink());
    EXPECT_EQ(call.args[3].value.lVal, 9);
    EXPECT_EQ(call.args[4].value.lVal, 12);
}

TEST_F(MonitorLive, GetsAnswerTheTwinsValueAndItsErrorsReachTheCaller)
{
    doc.document.onLine = TRUE;
    // Sets what the twin returns, so the 6 read below can only have come from there.
    twin.answer.value.vt = VT_I4;
    twin.answer.value.lVal = 6;
    LONG user = 0;
    driver.GetProperty(M::SequenceUser, VT_I4, &user);
    EXPECT_EQ(user, 6);
    EXPECT_EQ(twin.calls.back().dispid, M::SequenceUser);

    // A failure of the twin must come out as the caller's own error, with the same code, and not
    // be swallowed on the way.
    twin.answerHresult = E_ACCESSDENIED;
    static const BYTE kParams[] = VTS_I4 VTS_DISPATCH VTS_I4;
    EXPECT_EQ(ErrorOf([&] {
                  driver.InvokeHelper(M::AcknowledgeAlarm, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, 4, Sink(), 9);
              }),
              E_ACCESSDENIED);
    EXPECT_EQ(twin.calls.back().dispid, M::AcknowledgeAlarm);
}

TEST_F(MonitorLive, EveryDescribedMemberReachesTheTwinByItsName)
{
    doc.document.onLine = TRUE;
// Turns each entry of the member list into its name as text, its dispid, its kind and its variant
// type. A member added to that list is thus tested without a change here, as long as its dispid
// has the same name.
#define CORVANE_TEST_LIVE_MEMBER(kind, name, type) {#name, M::name, live_test::Kind::kind, VT_##type},
    const live_test::Member members[] = {CORVANE_MONITOR_LIVE_MEMBERS(CORVANE_TEST_LIVE_MEMBER)};
#undef CORVANE_TEST_LIVE_MEMBER
    live_test::ExpectEachReachesTheTwin(monitor, twin, kTwinCookie, Sink(), members);
}

// ---- automatic set-up and copies ---------------------------------------------------------------

struct AutoCase {
    LONG configType;
    LONG number;
    // Type 0 gives each monitor the group of its number, held to the group limit, so monitor 12
    // lands in group 8. The other types put the monitors shown into group 1, where 1 and 2 are
    // armed and 3 and 9 aren't. Only type 2 sets monitor 1 to review.
    LONG group;
    BOOL armed;
    LONG mode;
};

// 16 monitors, MonitorGroupLimit 8.
const AutoCase kAutoCases[] = {
    {0, 1, 1, TRUE, kStepResponse}, {0, 12, 8, TRUE, kStepResponse}, {1, 1, 1, TRUE, kStepResponse},
    {1, 2, 1, TRUE, kStepResponse}, {1, 3, 1, FALSE, kStepResponse}, {2, 1, 1, TRUE, kReviewResponse},
    {2, 2, 1, TRUE, kStepResponse}, {2, 9, 1, FALSE, kStepResponse}, {7, 1, 1, TRUE, kStepResponse},
};

TEST(MonitorAutoSetConfiguration, GivesEachMonitorItsGroupArmingAndResponseWithoutMarking)
{
    for (const AutoCase& c : kAutoCases) {
        MonitorDocument doc({.changes = {{CapacityIndex::MonitorGroupLimit, 8}}});
        CMonitor& monitor = doc.Monitor(c.number);
        // Starts in review mode, so the rows that expect step mode pass only if the set-up writes
        // it.
        monitor.SetAlarmResponseMode(kReviewResponse);
        doc.Monitors().SetModified(FALSE);

        doc.Monitors().ApplyAutoSetConfiguration(c.configType);

        const std::string label = "type " + std::to_string(c.configType) + " monitor " + std::to_string(c.number);
        EXPECT_EQ(monitor.GetMonitorGroupValue(), c.group) << label;
        EXPECT_EQ(monitor.IsArmed(), c.armed) << label;
        EXPECT_EQ(monitor.GetAlarmResponseModeValue(), c.mode) << label;
        // The values are written directly, so the table stays unmarked even though the monitor has
        // changed.
        EXPECT_FALSE(doc.Monitors().IsModified()) << label;
    }
}

TEST(MonitorCopy, TakesTheConfigurationButNotTheIcon)
{
    MonitorDocument doc;
    MonitorDocument other;
    CMonitor& source = other.Monitor(4);
    source.SetDefaultCamera(40);
    source.SetMonitorGroup(2);
    source.SetArmed(FALSE);
    source.SetEnableVideoLossResponse(TRUE);
    PutBytes(source, RowDispid::LockedKeyboards, {0x03, 0x01});
    // Gives the source an icon and, below, the target a type, so that either one surviving the
    // copy would show.
    source.SetIconIdentity(9);
    CMonitor& target = doc.Monitor(4);
    COleDispatchDriver(target.GetIDispatch(FALSE), FALSE).SetProperty(RowDispid::IconTypeDescription, VT_BSTR, "PTZ");

    target.CopyFrom(source);

    // The images are equal although the source has icon identity 9 and the target 0, so the icon
    // is no part of the image and needs the separate checks that follow.
    EXPECT_EQ(ImageOf(target), ImageOf(source));
    EXPECT_EQ(target.GetIconIdentity(), 0);
    CString type;
    COleDispatchDriver(target.GetIDispatch(FALSE), FALSE).GetProperty(RowDispid::IconTypeDescription, VT_BSTR, &type);
    // The target's own "PTZ" is gone as well: a copy doesn't leave the icon type that was there
    // before.
    EXPECT_STREQ(type, "");
}

// The bytes of the row's RawData.
Bytes RawBytes(COleDispatchDriver& row)
{
    VARIANT image;
    VariantInit(&image);
    row.GetProperty(ConfigurationObjectDispid::RawData, VT_VARIANT, &image);
    // The BSTR carries raw bytes, not text. They may include zeros, so the length is taken in
    // bytes from the BSTR itself, and they are copied before the variant is cleared.
    const auto* bytes = reinterpret_cast<const BYTE*>(image.bstrVal);
    Bytes result(bytes, bytes + SysStringByteLen(image.bstrVal));
    VariantClear(&image);
    return result;
}

TEST(MonitorDetached, KeepsItsLogicalNumberOnceItsTableIsGone)
{
    struct Held {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        LPDISPATCH (*take)(MonitorDocument&);
    };
    const Held kinds[] = {
        {"monitor", [](MonitorDocument& doc) { return doc.Monitors().Item(3); }},
        {"group", [](MonitorDocument& doc) { return doc.Groups().Item(3); }},
    };
    for (const Held& kind : kinds) {
        LPDISPATCH held = nullptr;
        {
            MonitorDocument doc({.monitors = 3, .groups = 3});
            // The reference is taken while row 3 is still in its table. It has to outlive both the
            // shrinking of the tables and the end of the document's block.
            held = kind.take(doc);
            doc.Monitors().SetSize(2);
            doc.Groups().SetSize(2);
        }
        // The driver releases the held reference when it goes out of scope, which its default
        // second argument asks for.
        COleDispatchDriver row(held);
        const Bytes before = RawBytes(row);

        // With the table gone there is nothing left to renumber the row in, so the put must
        // neither fail nor change the image.
        row.SetProperty(RowDispid::LogicalNumber, VT_I4, kUnconfigured);

        EXPECT_EQ(RawBytes(row), before) << kind.name;
    }
}

// ---- records -----------------------------------------------------------------------------------

Bytes StoredMonitor(LONG videoLossResponse)
{
    Record record;
    // The two numbers differ and the three overlay flags alternate, so neighbouring fields read in
    // the wrong order would show.
    record.Named("Door", 2, 5)
        .Set({0x01, 0x00})
        .Set({0x00, 0x02})
        .Long(40)
        .Long(FALSE)
        .Long(TRUE)
        .Long(FALSE)
        .Short(3)
        .Short(7)
        .Short(15)
        .Long(4)
        .Long(kReviewResponse)
        .Long(FALSE);
    // A negative value leaves the last field out altogether, which gives the shorter record of the
    // older schemas.
    if (videoLossResponse >= 0)
        record.Long(videoLossResponse);
    return record.Get();
}

struct SchemaCase {
    UINT schema;
    bool carriesVideoLossResponse;
};

TEST(MonitorRecord, ReadsVideoLossResponseOnlyFromSchemasThatCarryIt)
{
    // The border lies between 8 and 9. A schema that isn't given counts as one without the field.
    const SchemaCase cases[] = {{kMemorySchema, true}, {12, true}, {9, true}, {8, false}, {kSchemaNotGiven, false}};
    for (const SchemaCase& c : cases) {
        MonitorDocument doc;
        auto* monitor = new CMonitor(&doc.document, &doc.Monitors());
        Load(*monitor, StoredMonitor(c.carriesVideoLossResponse ? TRUE : -1), c.schema);

        // The image always carries the field. A record loaded without it therefore comes back
        // longer than it was stored, with FALSE at the end.
        EXPECT_EQ(ImageOf(*monitor), StoredMonitor(c.carriesVideoLossResponse ? TRUE : FALSE)) << "schema " << c.schema;
        monitor->Detach();
    }
}

}  // namespace

}  // namespace corvane::corv
