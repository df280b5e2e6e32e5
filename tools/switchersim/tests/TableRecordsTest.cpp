// The monitor and camera records against records written out by hand from their layouts.

#include "TablesFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace switchersim {
namespace {

// Monitor 3 whole: users 1 and 10 and keyboard 3 locked out, group 2, response mode and
// armed, logical number 0x123, "AB", default camera 25, overlays 1 0 1 3 5 7, video loss on.
const Bytes kMonitorLockout = {0x02, 0x01, 0x04};
// The group is sent less one, so 0x01 is group 2; the flags byte 0x81 is kept as it is.
const Bytes kMonitorAlarm = {0x01, 0x81};
// 15 bytes: logical number (2), title padded with spaces (4), default camera less one (2, so
// 0x0018 is 25), six overlay bytes and the video loss flag.
const Bytes kMonitorGeneral = {0x01, 0x23, 'A', 'B', ' ', ' ', 0x00, 0x18, 1, 0, 1, 3, 5, 7, 0x01};
// The order matters: the whole record is the lockout, alarm and general parts end to end, 3 + 2 +
// 15 = 20 bytes.
const Bytes kMonitorWhole = Joined({kMonitorLockout, kMonitorAlarm, kMonitorGeneral});

// Loads monitor 3 once through the whole code, then saves it through each code, so a part that
// read the wrong fields or offsets would differ from its hand-written slice. Load, Save and At
// take one-based entries, unlike the messages.
TEST(MonitorRecord, WholeRecordFillsEveryFieldAndEachPartReadsItsSlice)
{
    MonitorTable monitors(LimitsOf(SmallConfig()));
    ASSERT_EQ(monitors.Load(MonitorTable::kWholeCode, 3, 3, kMonitorWhole), TransferStatus::Done);
    const MonitorRecord& r = monitors.At(3);
    // The set is sent with its highest byte first and stored with its lowest first, so 02 01
    // becomes {01, 02}. User 1 is bit 0 of byte 0, and user 10 is bit 1 of byte 1.
    EXPECT_EQ(r.lockedUsers, (Bytes{0x01, 0x02}));
    EXPECT_EQ(r.lockedKeyboards, Bytes{0x04});
    EXPECT_EQ(r.monitorGroup, 2u);
    EXPECT_EQ(r.alarmFlags, 0x81u);
    EXPECT_EQ(r.logicalNumber, 0x123u);
    EXPECT_EQ(r.title, (std::vector<std::uint16_t>{'A', 'B', ' ', ' '}));
    EXPECT_EQ(r.defaultCamera, 25u);
    EXPECT_EQ(r.overlayYPosition, 7u);
    EXPECT_EQ(r.enableVideoLossResponse, 1u);
    const struct {
        std::uint8_t code;
        Bytes slice;
    } parts[] = {{MonitorTable::kWholeCode, kMonitorWhole},
                 {MonitorTable::kLockoutCode, kMonitorLockout},
                 {MonitorTable::kAlarmCode, kMonitorAlarm},
                 {MonitorTable::kGeneralCode, kMonitorGeneral}};
    for (const auto& part : parts) {
        WireWriter out;
        ASSERT_EQ(monitors.Save(part.code, 3, 3, out), TransferStatus::Done);
        EXPECT_EQ(out.Bytes(), part.slice) << std::hex << int{part.code};
    }
}

// One record layout: the settings that select it, the code and entry to load, the bytes, and a
// look at the decoded fields.
struct RecordCase {
    const char* name;
    // Runs before the tables are built, since the limits they work with come from the
    // configuration.
    std::function<void(SimulatorConfig&)> configure;
    std::uint8_t code;
    std::uint32_t entry;
    Bytes record;
    std::function<void(const SwitcherTables&)> check;
};

class RecordTest : public ::testing::TestWithParam<RecordCase> {};

// Loads one entry, checks its fields and saves it again. The saved bytes must equal the input in
// length too, so a case for an optional byte fails if that byte is written where it should be
// absent.
TEST_P(RecordTest, ReadsTheRecordAndWritesItBackByteForByte)
{
    const RecordCase& c = GetParam();
    SimulatorConfig config = SmallConfig();
    c.configure(config);
    SwitcherTables tables(config);
    // The high nibble of the code picks the table. The casts give both branches the common base
    // type, without which the conditional expression would not compile.
    StoredTable& table = c.code >> 4 == MonitorTable::kDigit ? static_cast<StoredTable&>(tables.Monitors())
                                                             : static_cast<StoredTable&>(tables.Cameras());
    ASSERT_EQ(table.Load(c.code, c.entry, c.entry, c.record), TransferStatus::Done);
    // The fields are checked as well as the bytes, because a Load and a Save that shared one
    // mistake would still give back the same record.
    c.check(tables);
    WireWriter out;
    ASSERT_EQ(table.Save(c.code, c.entry, c.entry, out), TransferStatus::Done);
    EXPECT_EQ(out.Bytes(), c.record);
}

// For the cases that use SmallConfig as it stands.
void Keep(SimulatorConfig&) {}

// The entry number selects part of the camera layout: 1 and 2 are local and titled, 3 and 4 local
// without a title, and 5 is past the local ones. SmallConfig's revision 0x0680 is 1664, so the
// cases that leave it alone get the layout used from 1650 on.
INSTANTIATE_TEST_SUITE_P(Layouts, RecordTest,
                         ::
                             testing::
                                 Values(RecordCase{"twelve_bit_title",
                                                   [](SimulatorConfig& c) {
                                                       // 300 characters no longer fit in one byte, so each
                                                       // title character takes twelve bits.
                                                       c.capacity[kCharacterSetSize] = 300;
                                                       c.capacity[kMonitorTitleLength] = 5;
                                                   },
                                                   MonitorTable::kGeneralCode, 1,
                                                   Bytes{0x00, 0x07, 0x41, 0x01, 0x42, 0x43, 0x01, 0xFF, 0x20, 0x00,
                                                         0x00, 0x00, 0, 0, 0, 0, 0, 0, 0},
                                                   [](const SwitcherTables& t) {
                                                       // Two characters share three bytes: the low byte of
                                                       // the first, a byte with the top four bits of the
                                                       // first and then of the second, and the low byte of
                                                       // the second. So 41 01 42 gives 0x041 and 0x142. The
                                                       // odd fifth character takes two bytes, 20 00, which
                                                       // makes the title 8 bytes long.
                                                       EXPECT_EQ(t.Monitors().At(1).title,
                                                                 (std::vector<std::uint16_t>{0x41, 0x142, 0x43, 0x1FF,
                                                                                             0x20}));
                                                   }},
                                        RecordCase{"no_video_loss_byte_before_563",
                                                   [](SimulatorConfig& c) { c.specificationVersion = 562; },
                                                   MonitorTable::kGeneralCode, 1,
                                                   Bytes{0x00, 0x07, 'M', ' ', ' ', ' ', 0x00, 0x00, 0, 0, 0, 0, 0, 0},
                                                   [](const SwitcherTables& t) {
                                                       // The record is 2 + 4 + 2 + 6 = 14 bytes here,
                                                       // against 15 from version 563 on; the byte
                                                       // comparison in the test shows that no flag is
                                                       // written.
                                                       EXPECT_EQ(t.Monitors().At(1).logicalNumber, 7u);
                                                   }},
                                        RecordCase{"trunk_with_wide_monitor", Keep, CameraTable::kGeneralCode, 5,
                                                   Bytes{0x00, 0x00, 0x01, 0x03, 0x01, 0x2B},
                                                   [](const SwitcherTables& t) {
                                                       EXPECT_EQ(t.Cameras().At(5).installation, CameraRecord::kTrunk);
                                                       EXPECT_EQ(t.Cameras().At(5).remoteBay, 3u);
                                                       // The trunk monitor is kept as sent, 0x012B = 299,
                                                       // with no one added as there is for a monitor's
                                                       // default camera. Its logical number is zero, yet
                                                       // the record goes on after the installation byte,
                                                       // because that byte is not zero.
                                                       EXPECT_EQ(t.Cameras().At(5).trunkMonitor, 299u);
                                                   }},
                                        RecordCase{"trunk_before_revision_1650",
                                                   [](SimulatorConfig& c) { c.revision = 1649; },
                                                   CameraTable::kGeneralCode, 5, Bytes{0x00, 0x00, 0x01, 0x03, 0x2B},
                                                   [](const SwitcherTables& t) {
                                                       // Before revision 1650 the trunk monitor is a single
                                                       // byte, so the record is one byte shorter than in
                                                       // the case above.
                                                       EXPECT_EQ(t.Cameras().At(5).trunkMonitor, 0x2Bu);
                                                   }},
                                        RecordCase{"unconfigured", Keep, CameraTable::kGeneralCode, 1,
                                                   Bytes{0x00, 0x00, 0x00},
                                                   [](const SwitcherTables&
                                                          t) { EXPECT_EQ(t.Cameras().At(1).logicalNumber, 0u); }},
                                        RecordCase{"unconfigured_without_satellites",
                                                   [](SimulatorConfig& c) { c.capacity[kSatelliteMaster] = 0; },
                                                   CameraTable::kGeneralCode, 1, Bytes{0x00, 0x00},
                                                   [](const SwitcherTables& t) {
                                                       // Without satellites the record has no installation
                                                       // byte, and the camera counts as local. An
                                                       // unconfigured camera is then just its zero logical
                                                       // number, two bytes instead of three.
                                                       EXPECT_EQ(t.Cameras().At(1).installation, CameraRecord::kLocal);
                                                   }},
                                        RecordCase{
                                            "local_titled", Keep,
                                            CameraTable::kGeneralCode, 1, Bytes{0x00, 0x07, 0x00, 0x00, 0x05, 'C', 'a', 'm', 0x01},
                                            [](const SwitcherTables& t) {
                                                // After the logical number and installation byte
                                                // come a two-byte group, three title characters and
                                                // the controllable flag. The group is not shifted by
                                                // one: 00 05 is group 5.
                                                EXPECT_EQ(t.Cameras().At(1).cameraGroup, 5u);
                                                EXPECT_EQ(t.Cameras().At(1).title,
                                                          (std::vector<std::uint16_t>{'C', 'a', 'm'}));
                                                EXPECT_EQ(t.Cameras().At(1).controllable, 1u);
                                            }},
                                        RecordCase{
                                            "remote_untitled_one_byte_group",
                                            [](SimulatorConfig& c) { c.revision = 1649; },
                                            CameraTable::kGeneralCode, 3, Bytes{0x00, 0x08, 0x03, 0x02, 0x05, 0x00},
                                            [](const SwitcherTables& t) {
                                                // Installation 3 puts a bay byte, 02, before the
                                                // group. At revision 1649 the group is one byte, 05,
                                                // and camera 3 is past the two titled ones, so only
                                                // the controllable flag follows.
                                                EXPECT_EQ(t.Cameras().At(3).installation, CameraRecord::kRemoteWithId);
                                                EXPECT_EQ(t.Cameras().At(3).remoteBay, 2u);
                                            }},
                                        RecordCase{"no_controllable_byte_before_404",
                                                   [](SimulatorConfig& c) { c.specificationVersion = 403; },
                                                   CameraTable::kGeneralCode, 3, Bytes{0x00, 0x08, 0x00, 0x00, 0x05},
                                                   [](const SwitcherTables& t) {
                                                       // The record stops after the two-byte group: there
                                                       // is no title for camera 3 and no controllable flag
                                                       // at version 403.
                                                       EXPECT_EQ(t.Cameras().At(3).cameraGroup, 5u);
                                                   }},
                                        RecordCase{
                                            "whole_local_camera", Keep,
                                            CameraTable::kWholeCode, 4, Bytes{0x00, 0x01, 0x02, 0x80, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00},
                                            [](const SwitcherTables& t) {
                                                // The whole record runs lockout (3 bytes), remote
                                                // function lockout (3), video loss (1), then the
                                                // general part, here the three zero bytes of an
                                                // unconfigured camera.
                                                const CameraRecord& r = t.Cameras().At(4);
                                                EXPECT_EQ(r.lockedUsers, (Bytes{0x01, 0x00}));
                                                EXPECT_EQ(r.lockedKeyboards, Bytes{0x02});
                                                // Sent as 80 00 and stored low byte first, so this
                                                // is user 16, not user 8.
                                                EXPECT_EQ(r.remoteFunctionLockedUsers, (Bytes{0x00, 0x80}));
                                                EXPECT_EQ(r.remoteFunctionLockedKeyboards, Bytes{0x03});
                                                EXPECT_EQ(r.enableVideoLossResponse, 1u);
                                            }},
                                        RecordCase{
                                            "whole_camera_past_the_local_ones", Keep,
                                            CameraTable::kWholeCode, 5, Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                                            [](const SwitcherTables& t) {
                                                // Only local cameras have the video loss byte, so
                                                // this record is 9 bytes where camera 4 had 10, and
                                                // the flag stays 0.
                                                EXPECT_EQ(t.Cameras().At(5).enableVideoLossResponse, 0u);
                                            }},
                                        RecordCase{"remote_lockout", Keep,
                                                   CameraTable::kRemoteLockoutCode, 2, Bytes{0x80, 0x01, 0x10},
                                                   [](const SwitcherTables& t) {
                                                       EXPECT_EQ(t.Cameras().At(2).remoteFunctionLockedUsers,
                                                                 (Bytes{0x01, 0x80}));
                                                       // The ordinary lockout must stay empty; both
                                                       // lockouts have the same three-byte layout and could
                                                       // easily be mixed up.
                                                       EXPECT_EQ(t.Cameras().At(2).lockedUsers, (Bytes{0x00, 0x00}));
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike the other codes, this one packs a flag per camera into bits, camera 1 in bit 0, instead
// of sending a record for each entry.
TEST(CameraRecord, VideoLossBitsCoverTheLocalCameras)
{
    CameraTable cameras(LimitsOf(SmallConfig()));
    // 0x05 has bits 0 and 2 set, which are cameras 1 and 3; cameras 2 and 4 stay off.
    ASSERT_EQ(cameras.Load(CameraTable::kVideoLossCode, 1, 4, Bytes{0x05}), TransferStatus::Done);
    EXPECT_EQ(cameras.At(1).enableVideoLossResponse, 1u);
    EXPECT_EQ(cameras.At(2).enableVideoLossResponse, 0u);
    EXPECT_EQ(cameras.At(3).enableVideoLossResponse, 1u);
    WireWriter whole;
    ASSERT_EQ(cameras.Save(CameraTable::kWholeCode, 3, 3, whole), TransferStatus::Done);
    // Index 6 comes right after the two lockouts of three bytes each.
    EXPECT_EQ(whole.Bytes()[6], 0x01) << "the whole record carries the same flag";
    // Camera 5 exists in the table of 300, but the range of this code ends with the 4 local
    // cameras.
    EXPECT_EQ(cameras.Load(CameraTable::kVideoLossCode, 1, 5, Bytes{0x05}), TransferStatus::BadRange);
    // Four cameras take exactly one byte, so a second byte is too much and an empty block too
    // little.
    EXPECT_EQ(cameras.Load(CameraTable::kVideoLossCode, 1, 4, Bytes{0x05, 0x00}), TransferStatus::DataTooLong);
    EXPECT_EQ(cameras.Load(CameraTable::kVideoLossCode, 1, 4, Bytes{}), TransferStatus::DataMissing);
}

// A Load that must fail: the code, the one-based range, the data, and the status expected.
struct RefusedCase {
    const char* name;
    std::uint8_t code;
    std::uint32_t first;
    std::uint32_t last;
    Bytes data;
    TransferStatus status;
};

class RefusedRecordTest : public ::testing::TestWithParam<RefusedCase> {};

// Takes the table's digest before the refused Load and again after it, which covers all the
// entries in the digest without naming them.
TEST_P(RefusedRecordTest, ChangesNoEntry)
{
    const RefusedCase& c = GetParam();
    SwitcherTables tables(SmallConfig());
    StoredTable& table = c.code >> 4 == MonitorTable::kDigit ? static_cast<StoredTable&>(tables.Monitors())
                                                             : static_cast<StoredTable&>(tables.Cameras());
    // The table is fresh, so its entries still have their initial values and the nonzero data of a
    // partly stored block would show in the digest.
    const std::uint32_t before = table.Digest();
    EXPECT_EQ(table.Load(c.code, c.first, c.last, c.data), c.status);
    EXPECT_EQ(table.Digest(), before);
}

// Alarm records are 2 bytes and lockout records 3. In the first case entry 1 is complete and entry
// 2 lacks one byte, so entry 1 must not be stored either. Monitor 11 is past the limit of 10
// although entry 10 is valid. The last record has the right length and is wrong only in its
// installation byte, 0x04.
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedRecordTest,
    ::testing::Values(
        RefusedCase{
            "second_record_short", MonitorTable::kLockoutCode, 1, 2, {1, 2, 3, 4, 5}, TransferStatus::DataMissing},
        RefusedCase{"byte_left_over", MonitorTable::kAlarmCode, 1, 1, {1, 2, 3}, TransferStatus::DataTooLong},
        RefusedCase{"entry_zero", MonitorTable::kAlarmCode, 0, 0, {1, 2}, TransferStatus::BadRange},
        RefusedCase{"past_the_last", MonitorTable::kAlarmCode, 10, 11, {1, 2, 1, 2}, TransferStatus::BadRange},
        RefusedCase{"last_before_first", MonitorTable::kAlarmCode, 3, 2, {}, TransferStatus::BadRange},
        RefusedCase{"unknown_code", 0x3A, 1, 1, {1}, TransferStatus::UnknownCode},
        RefusedCase{"installation_unknown",
                    CameraTable::kGeneralCode,
                    1,
                    1,
                    {0x00, 0x07, 0x04, 0x00, 0x05, 'a', 'b', 'c', 1},
                    TransferStatus::DataInvalid}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace switchersim
