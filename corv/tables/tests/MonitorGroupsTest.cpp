// Monitor groups: their defaults, arming, the monitor sets they compute from the monitor
// table, their put rules, the automatic alarm set-up, copies, capacity adjustments and
// their stream.
#include "corv/tables/tests/MonitorFixture.h"

#include "shared/MonitorGroupDispids.h"
#include "shared/TableDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/ole/OleErrors.h"

#include <gtest/gtest.h>

namespace corvane::corv {

using namespace monitor_test;
using model_test::ErrorOf;

namespace {

namespace G = MonitorGroupDispid;

// The keyboards table's mask of 12 configured keyboards.
const Bytes kAllKeyboards = {0xFF, 0x0F};

// Builds the image a group is expected to write, field by field in stored order, with its number
// given twice. Tests compare whole images, so a case that names one changed field also checks that
// the other fields kept their values.
Bytes GroupRecord(LONG number, BOOL armed, SHORT captureTime, BOOL acknowledge, SHORT dwellTime, LONG relay,
                  const Bytes& keyboards = kAllKeyboards)
{
    return Record()
        .Numbered(number, number)
        .Set(keyboards)
        .Long(armed)
        .Short(captureTime)
        .Long(acknowledge)
        .Short(dwellTime)
        .Long(relay)
        .Get();
}

TEST(MonitorGroupDefaults, ANewGroupIsArmedAndEveryConfiguredKeyboardResponds)
{
    MonitorDocument doc;
    // Besides the values passed here, the omitted last argument expects the mask 0xFF, 0x0F, which
    // is 8 + 4 = 12 bits set, one for each configured keyboard.
    EXPECT_EQ(ImageOf(doc.Group(4)), GroupRecord(4, TRUE, 0, TRUE, 1, 0));
    EXPECT_EQ(doc.Groups().GetConfiguredRows().GetCount(), 8);
}

// ---- arming and the monitor sets ---------------------------------------------------------------

// Group 2 holds monitors 2 (step), 3 (review), 5 (step, disarmed) and 12 (review, disarmed);
// MonitorLimit 16 and MonitorGroupLimit 8.
class MonitorGroupSets : public testing::Test {
protected:
    // Monitor 2 needs no call, because a new monitor starts armed, in step mode and in the group
    // of its own number. The other three have to be moved into group 2.
    MonitorGroupSets()
    {
        for (const LONG number : {3, 5, 12})
            doc.Monitor(number).SetMonitorGroup(2);
        doc.Monitor(3).SetAlarmResponseMode(kReviewResponse);
        doc.Monitor(12).SetAlarmResponseMode(kReviewResponse);
        doc.Monitor(5).SetArmed(FALSE);
        doc.Monitor(12).SetArmed(FALSE);
    }

    // The document must stay declared above the group, since members are initialized in order and
    // the reference is taken from it.
    MonitorDocument doc{{.changes = {{CapacityIndex::MonitorLimit, 16}, {CapacityIndex::MonitorGroupLimit, 8}}}};
    CMonitorGroup& group = doc.Group(2);
};

TEST_F(MonitorGroupSets, CoverEveryMonitorUpToTheMonitorLimit)
{
    struct SetCase {
        DISPID dispid;
        Bytes bits;
    };
    // Bit 0 of the first byte is monitor 1. Monitors 2, 3 and 5 give 0x02 + 0x04 + 0x10 = 0x16,
    // and monitor 12 is bit 3 of the second byte, 0x08. The armed sets lose 5 and 12, which leaves
    // 0x02 + 0x04 = 0x06.
    const SetCase cases[] = {
        {G::MonitorSet, {0x16, 0x08}},          {G::StepMonitorSet, {0x12, 0x00}},
        {G::ReviewMonitorSet, {0x04, 0x08}},    {G::ArmedMonitorSet, {0x06, 0x00}},
        {G::ArmedStepMonitorSet, {0x02, 0x00}}, {G::ArmedReviewMonitorSet, {0x04, 0x00}},
    };
    for (const SetCase& c : cases)
        EXPECT_EQ(GetBytes(group, c.dispid), c.bits) << std::hex << c.dispid;
}

TEST_F(MonitorGroupSets, LeaveOutMonitorsTheMonitorTableDoesNotHave)
{
    // Ten rows leave monitor 12 without one, so its bit goes. The set is still two bytes long,
    // because its size follows MonitorLimit, which stays 16, and not the number of rows.
    doc.Monitors().Resize(10);
    EXPECT_EQ(group.GetMonitorBits(), (Bytes{0x16, 0x00}));
}

TEST_F(MonitorGroupSets, ArmingNeedsAnArmedStepMonitorAndDisarmingAnArmedGroup)
{
    doc.Monitors().SetModified(FALSE);
    PutLong(group, G::GroupArmed, VT_BOOL, FALSE);
    EXPECT_FALSE(group.GetGroupArmed());
    EXPECT_TRUE(doc.Groups().IsModified());

    // Monitor 2 was the group's last armed step monitor: 5 is in step mode but disarmed, and 3 is
    // armed but in review mode. The put of TRUE is therefore ignored and the group still reads as
    // disarmed.
    doc.Monitor(2).SetArmed(FALSE);
    PutLong(group, G::GroupArmed, VT_BOOL, TRUE);
    EXPECT_FALSE(group.GetGroupArmed()) << "only a disarmed step monitor and an armed review monitor";

    // One armed step monitor is enough. Monitor 2 stays disarmed here, so 5 alone lets the group
    // arm.
    doc.Monitor(5).SetArmed(TRUE);
    PutLong(group, G::GroupArmed, VT_BOOL, TRUE);
    EXPECT_TRUE(group.GetGroupArmed());
}

// ---- puts --------------------------------------------------------------------------------------

struct PutCase {
    const char* name;
    DISPID dispid;
    LONG value;
    // What the get reads after the put: the value itself if it was accepted, otherwise the default
    // that was there before. A capture time of 901 leaves 0 and a dwell time of 61 leaves 1, while
    // a capture time of -1 is accepted.
    LONG after;
};

// AlarmCaptureTimeLimit 900, AlarmStepDwellTimeLimit 60.
const PutCase kPutCases[] = {
    {"CaptureTimeAtLimit", G::AlarmCaptureTime, 900, 900},
    {"CaptureTimeAboveLimit", G::AlarmCaptureTime, 901, 0},
    {"CaptureTimeNegative", G::AlarmCaptureTime, -1, -1},
    {"DwellTimeAtLimit", G::AlarmVideoDwellTime, 60, 60},
    {"DwellTimeAboveLimit", G::AlarmVideoDwellTime, 61, 1},
    {"RelayOne", G::RelayResponse, 1, 1},
    {"RelayTwo", G::RelayResponse, 2, 0},
};

class MonitorGroupPuts : public testing::TestWithParam<PutCase> {};

TEST_P(MonitorGroupPuts, StoreOnlyWhatTheRulesAllow)
{
    const PutCase& c = GetParam();
    MonitorDocument doc;
    // Cleared once the document is built, so that only the put below can set it.
    doc.Groups().SetModified(FALSE);

    PutLong(doc.Group(3), c.dispid, VT_I2, c.value);

    EXPECT_EQ(GetLong(doc.Group(3), c.dispid, VT_I2), c.after);
    // Equal values stand for an accepted change. This holds because each accepted value in the
    // table differs from the default of a new group; a row that puts the default itself would need
    // another way to tell the two apart.
    EXPECT_EQ(doc.Groups().IsModified(), c.value == c.after ? TRUE : FALSE);
}

// The names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rules, MonitorGroupPuts, testing::ValuesIn(kPutCases),
                         [](const auto& info) { return info.param.name; });

TEST(MonitorGroupKeyboards, KeepTheZeroBytesOfTheirBstrAndFollowTheKeyboardLimit)
{
    MonitorDocument doc({.changes = {{CapacityIndex::KeyboardLimit, 8}}});
    CMonitorGroup& group = doc.Group(1);
    // The leading zero byte would end a string read up to its terminator, so the set survives only
    // if the put goes by the length of the BSTR. The put isn't cut to the limit either: 8
    // keyboards need one byte, yet both come back.
    PutBytes(group, G::RespondingKeyboards, {0x00, 0x09});
    EXPECT_EQ(GetBytes(group, G::RespondingKeyboards), (Bytes{0x00, 0x09}));

    // Cuts the set to the one byte that 8 keyboards need, which drops 0x09.
    doc.Groups().LimitToCapacity();
    EXPECT_EQ(GetBytes(group, G::RespondingKeyboards), (Bytes{0x00}));

    CCapacity* larger = MakeCapacity(doc.document, 3, {{CapacityIndex::KeyboardLimit, 24}});
    // The larger capacity is lent to the document for one call. The document's own is put back
    // before the larger one is released, so the document never points to an object that has been
    // let go.
    CCapacity* own = std::exchange(doc.document.capacity, larger);
    doc.Groups().ResizeKeyboardSets();
    // 24 keyboards need three bytes. The new bytes are zero, and the 0x09 cut off earlier doesn't
    // come back.
    EXPECT_EQ(GetBytes(group, G::RespondingKeyboards), (Bytes{0x00, 0x00, 0x00}));
    doc.document.capacity = own;
    larger->InternalRelease();
}

// ---- automatic set-up --------------------------------------------------------------------------

struct AutoCase {
    LONG configType;
    LONG number;
    BOOL armed;
    SHORT captureTime;
    BOOL acknowledge;
    LONG relay;  // from a group whose relay response was 1
};

// In these rows type 0 arms groups 1 and 2, and the other types arm group 1 alone. Types 0 and 2
// clear the relay response, while 1 and 5 keep the 1 it had. Only type 2 sets the capture time to
// -1 and permits acknowledging.
const AutoCase kAutoCases[] = {
    {0, 1, TRUE, 0, FALSE, 0},  {0, 2, TRUE, 0, FALSE, 0},  {0, 3, FALSE, 0, FALSE, 0},
    {1, 1, TRUE, 0, FALSE, 1},  {1, 2, FALSE, 0, FALSE, 1}, {2, 1, TRUE, -1, TRUE, 0},
    {2, 2, FALSE, -1, TRUE, 0}, {5, 1, TRUE, 0, FALSE, 1},  {5, 4, FALSE, 0, FALSE, 1},
};

TEST(MonitorGroupAutoSetConfiguration, SetsEveryGroupDirectly)
{
    for (const AutoCase& c : kAutoCases) {
        MonitorDocument doc;
        CMonitorGroup& group = doc.Group(c.number);
        // These three start away from their defaults, so the image shows which of them the set-up
        // overwrites: dwell time and keyboards return to their defaults, and the relay response
        // depends on the type.
        group.SetRelayResponse(1);
        group.SetAlarmVideoDwellTime(30);
        group.ReplaceRespondingKeyboards(Bytes{0x01, 0x00}.data());
        doc.Groups().SetModified(FALSE);

        doc.Groups().ApplyAutoSetConfiguration(c.configType);

        EXPECT_EQ(ImageOf(group), GroupRecord(c.number, c.armed, c.captureTime, c.acknowledge, 1, c.relay))
            << "type " << c.configType << " group " << c.number;
        // Unlike a put, the set-up changes the groups without marking their table.
        EXPECT_FALSE(doc.Groups().IsModified());
    }
}

// ---- copies and records ------------------------------------------------------------------------

TEST(MonitorGroupTableCopy, CopiesTheGroupsBothTablesHaveMarksTheTableAndRefusesOtherTables)
{
    MonitorDocument doc({.groups = 3});
    MonitorDocument other({.groups = 2});
    // The logical number is copied too, so group 1 must also drop out of the target's configured
    // rows, which are checked below.
    other.Group(1).SetLogicalNumber(kUnconfigured);
    other.Group(1).SetAlarmCaptureTime(300);
    other.Group(2).SetUserAcknowledgePermitted(FALSE);
    const Bytes third = ImageOf(doc.Group(3));
    doc.Groups().SetModified(FALSE);
    static const BYTE kParams[] = VTS_DISPATCH VTS_I4;
    // Neither call deals with a reference: the first FALSE asks for the pointer without adding
    // one, and the second keeps the driver from releasing one. The two have to match.
    COleDispatchDriver table(doc.Groups().GetIDispatch(FALSE), FALSE);

    table.InvokeHelper(TableDispid::CopyObject, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams,
                       other.Groups().GetIDispatch(FALSE), 0);

    EXPECT_EQ(ImageOf(doc.Group(1)), ImageOf(other.Group(1)));
    EXPECT_EQ(ImageOf(doc.Group(2)), ImageOf(other.Group(2)));
    EXPECT_EQ(ImageOf(doc.Group(3)), third);
    EXPECT_EQ(doc.Groups().GetConfiguredRows().GetRows(),
              (std::vector<CNumberedObject*>{&doc.Group(2), &doc.Group(3)}));
    EXPECT_TRUE(doc.Groups().IsModified());

    // A monitor table is a valid object of the wrong kind. It has to be refused before any group
    // is touched, so the whole table image is compared.
    const Bytes before = ImageOf(doc.Groups());
    EXPECT_EQ(ErrorOf([&] {
                  table.InvokeHelper(TableDispid::CopyObject, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams,
                                     other.Monitors().GetIDispatch(FALSE), 0);
              }),
              E_INVALIDARG);
    EXPECT_EQ(ImageOf(doc.Groups()), before);
}

TEST(MonitorGroupRecord, IsTheSameForEverySchema)
{
    // Each value after the number differs from a new group's default, so a field that the load
    // skipped would show in the image.
    const Bytes stored = GroupRecord(2, FALSE, -1, FALSE, 45, 1, {0x05, 0x00});
    for (const UINT schema : {kMemorySchema, UINT{12}, UINT{2}, kSchemaNotGiven}) {
        MonitorDocument doc;
        // This group is created beside the table's own rows and is let go with Detach, not delete.
        auto* group = new CMonitorGroup(&doc.document, &doc.Groups());
        Load(*group, stored, schema);
        EXPECT_EQ(ImageOf(*group), stored) << "schema " << schema;
        group->Detach();
    }
}

TEST(MonitorGroupTableImage, RoundTripsThroughRawData)
{
    MonitorDocument doc({.groups = 3});
    MonitorDocument other({.groups = 3});
    other.Group(2).SetAlarmCaptureTime(120);
    other.Group(3).SetLogicalNumber(kUnconfigured);
    // The image belongs to the caller, who clears it once the other table has read it.
    VARIANT image = other.Groups().GetRawData();

    doc.Groups().SetRawData(image);
    VariantClear(&image);

    EXPECT_EQ(ImageOf(doc.Groups()), ImageOf(other.Groups()));
    EXPECT_EQ(doc.Groups().GetConfiguredRows().GetCount(), 2);
}

}  // namespace

}  // namespace corvane::corv
