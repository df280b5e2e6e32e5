// The camera table's transfer records against bytes made by hand: each code's layout, the
// installation of local, remote and trunk cameras on a satellite master and its absence
// elsewhere, the widths that the system version decides, the limits on titles and the
// video-loss byte, and what an upload reads back.
#include "corvhw/core/records/CameraTransferRecords.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The values of record.values[0], which selects how the camera's installation is written.
enum : LONG { kLocal = 0, kRemote = 1, kTrunk = 2 };

// 12 users (two set bytes), 8 keyboards (one), titles of 4 characters from a set of 256 for
// cameras 1 to 100, cameras 1 to 64 local.
SCameraRecordLayout Layout(BOOL satellite, BOOL wide = FALSE, BOOL controllable = TRUE)
{
    SCameraRecordLayout layout;
    layout.userSetBytes = 2;
    layout.keyboardSetBytes = 1;
    layout.titleSlots = 4;
    layout.characterSetSize = 256;
    // Camera 100 is the last with a title field, which is why the Untitled case uses 101.
    layout.titledCameraLimit = 100;
    layout.localCameraLimit = 64;
    layout.satelliteMaster = satellite;
    // Decides whether the camera group and the trunk monitor take two bytes or one.
    layout.wideNumbers = wide;
    layout.controllableByte = controllable;
    return layout;
}

// The defaults describe a local camera, so a case written as {} tests the layout alone. Cases fill
// the members by position, so their order here matters.
struct SCamera {
    LONG logicalNumber = 12;
    LONG type = kLocal;
    LONG remoteID = 0;
    LONG bay = 0;
    LONG trunkMonitor = 0;
    LONG group = 3;
    const char16_t* title = u"CAM";
};

void Fill(CCameraRecord& record, const SCamera& camera)
{
    record.name.block.value = camera.logicalNumber;
    record.name.title = camera.title;
    // Every byte differs, so that a swapped set or a wrong byte order shows on the wire. Code 0x31
    // sends the first two sets in this order, but 0x32 sends the fourth before the third. The
    // bytes inside a set go last first: {0x10, 0x20} travels as 0x20, 0x10.
    record.sets = {CByteSpan{0x01, 0x02}, CByteSpan{0x04}, CByteSpan{0x08}, CByteSpan{0x10, 0x20}};
    record.values = {camera.type, camera.remoteID, camera.bay, camera.trunkMonitor, camera.group, 1};
    record.lastValue = 1;
}

// One record for one code and camera number. readBack is separate from camera because the wire
// drops or changes values: titles come back blank-filled, and a trunk camera loses its group.
struct LayoutCase {
    const char* name;
    SCameraRecordLayout layout;
    BYTE code;
    LONG number;
    SCamera camera;
    Bytes bytes;
    SCamera readBack;
};

class CameraRecordLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The upload reads the bytes just written, so a case checks the exact layout first and then what
// survives the round trip. Only the number, the title and the first five values are compared here;
// the lock sets and the two flag values have their own test.
TEST_P(CameraRecordLayoutTest, WritesTheLayoutAndAnUploadReadsItBack)
{
    const LayoutCase& c = GetParam();
    const CCameraTransferRecords records(c.layout);
    CCameraRecord record;
    Fill(record, c.camera);
    Bytes written;
    records.Write(c.code, c.number, record, written);
    EXPECT_EQ(written, c.bytes);

    CCameraRecord read;
    // Starts as TRUE so that the check proves that Read clears it for a good record.
    BOOL illegal = TRUE;
    EXPECT_EQ(records.Read(c.code, c.number, written, read, illegal), written.size());
    EXPECT_FALSE(illegal);
    const SCamera& e = c.readBack;
    EXPECT_EQ(read.name.block.value, e.logicalNumber);
    EXPECT_EQ(read.values[0], e.type);
    EXPECT_EQ(read.values[1], e.remoteID);
    EXPECT_EQ(read.values[2], e.bay);
    EXPECT_EQ(read.values[3], e.trunkMonitor);
    EXPECT_EQ(read.values[4], e.group);
    EXPECT_EQ(read.name.title, e.title);
}

// What a fresh record becomes when the data marks the camera as not configured: number -1 and a
// title of blanks over all four slots.
const SCamera kUnconfigured{-1, kLocal, 0, 0, 0, 0, u"    "};
// The lock codes leave the rest of a fresh record alone.
const SCamera kUntouched{0, kLocal, 0, 0, 0, 0, u""};

// On a satellite master the installation byte is 0x00 for a local camera, 0x01 for a trunk, and
// 0x02 or 0x03 for a remote one with remoteID 0 or 1. Bay and trunk monitor travel less one: bay 2
// as 0x01, monitor 300 as 0x012B. With narrow numbers only 0x2B goes out, so the monitor reads
// back as 43 + 1 = 44. A trunk record ends there, without group or title. An unconfigured record
// also stops early, and its place decides what it reads as: camera 5 local, camera 65 remote in
// bay 1.
INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraRecordLayoutTest,
    ::testing::Values(
        LayoutCase{"LocalOnASatelliteMaster",
                   Layout(TRUE),
                   0x38,
                   5,
                   {},
                   {0x00, 0x0C, 0x00, 0x03, 'C', 'A', 'M', ' ', 0x01},
                   {12, kLocal, 0, 0, 0, 3, u"CAM "}},
        LayoutCase{"LocalWithoutSatellites",
                   Layout(FALSE),
                   0x38,
                   5,
                   {},
                   {0x00, 0x0C, 0x03, 'C', 'A', 'M', ' ', 0x01},
                   {12, kLocal, 0, 0, 0, 3, u"CAM "}},
        LayoutCase{"RemoteWithId",
                   Layout(TRUE),
                   0x38,
                   70,
                   {12, kRemote, 1, 2, 0, 3},
                   {0x00, 0x0C, 0x03, 0x01, 0x03, 'C', 'A', 'M', ' ', 0x01},
                   {12, kRemote, 1, 2, 0, 3, u"CAM "}},
        LayoutCase{"RemoteWideGroup",
                   Layout(TRUE, TRUE),
                   0x38,
                   70,
                   {12, kRemote, 0, 2, 0, 0x0105},
                   {0x00, 0x0C, 0x02, 0x01, 0x01, 0x05, 'C', 'A', 'M', ' ', 0x01},
                   {12, kRemote, 0, 2, 0, 0x0105, u"CAM "}},
        LayoutCase{"TrunkWide",
                   Layout(TRUE, TRUE),
                   0x38,
                   70,
                   {0, kTrunk, 0, 4, 300, 3},
                   {0x00, 0x00, 0x01, 0x03, 0x01, 0x2B},
                   {0, kTrunk, 0, 4, 300, 0, u"    "}},
        LayoutCase{"TrunkNarrow",
                   Layout(TRUE, FALSE),
                   0x38,
                   70,
                   {0, kTrunk, 0, 4, 300, 3},
                   {0x00, 0x00, 0x01, 0x03, 0x2B},
                   {0, kTrunk, 0, 4, 44, 0, u"    "}},
        LayoutCase{"UnconfiguredOnASatelliteMaster", Layout(TRUE), 0x38, 5, {-1}, {0x00, 0x00, 0x00}, kUnconfigured},
        LayoutCase{"UnconfiguredWithoutSatellites", Layout(FALSE), 0x38, 5, {-1}, {0x00, 0x00}, kUnconfigured},
        LayoutCase{"UnconfiguredBeyondTheLocalCameras",
                   Layout(FALSE),
                   0x38,
                   65,
                   {0},
                   {0x00, 0x00},
                   {-1, kRemote, 0, 1, 0, 0, u"    "}},
        LayoutCase{"BeforeTheControllableByte",
                   Layout(FALSE, FALSE, FALSE),
                   0x38,
                   5,
                   {},
                   {0x00, 0x0C, 0x03, 'C', 'A', 'M', ' '},
                   {12, kLocal, 0, 0, 0, 3, u"CAM "}},
        LayoutCase{
            "Untitled", Layout(FALSE), 0x38, 101, {}, {0x00, 0x0C, 0x03, 0x01}, {12, kLocal, 0, 0, 0, 3, u"    "}},
        LayoutCase{"Lockout", Layout(FALSE), 0x31, 5, {}, {0x02, 0x01, 0x04}, kUntouched},
        LayoutCase{"RemoteLockout", Layout(FALSE), 0x32, 5, {}, {0x20, 0x10, 0x08}, kUntouched},
        LayoutCase{"WholeOfALocalCamera",
                   Layout(FALSE),
                   0x3F,
                   64,
                   {},
                   {0x02, 0x01, 0x04, 0x20, 0x10, 0x08, 0x01, 0x00, 0x0C, 0x03, 'C', 'A', 'M', ' ', 0x01},
                   {12, kLocal, 0, 0, 0, 3, u"CAM "}},
        LayoutCase{"WholeBeyondTheLocalCamerasHasNoVideoLossByte",
                   Layout(FALSE),
                   0x3F,
                   65,
                   {},
                   {0x02, 0x01, 0x04, 0x20, 0x10, 0x08, 0x00, 0x0C, 0x03, 'C', 'A', 'M', ' ', 0x01},
                   {12, kLocal, 0, 0, 0, 3, u"CAM "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraTransferRecords, LockSetsComeBackInTheirPlaces)
{
    const CCameraTransferRecords records(Layout(FALSE));
    CCameraRecord record;
    Fill(record, {});
    Bytes written;
    records.Write(0x3F, 5, record, written);
    CCameraRecord read;
    BOOL illegal = TRUE;
    records.Read(0x3F, 5, written, read, illegal);
    EXPECT_EQ(read.sets, record.sets);
    EXPECT_EQ(read.values[5], 1);
    EXPECT_EQ(read.lastValue, 1);
}

TEST(CameraTransferRecords, TheLargestRecordsSizeTheSteps)
{
    // The sizes are upper bounds: 0x38 gives 13 although the remote record in the cases above
    // takes 10 with this layout. 0x3F adds both lock codes and the video-loss byte: 3 + 3 + 1 + 13
    // = 20.
    const CCameraTransferRecords records(Layout(TRUE));
    EXPECT_EQ(records.GetLargestRecord(0x31), 3u);
    EXPECT_EQ(records.GetLargestRecord(0x32), 3u);
    EXPECT_EQ(records.GetLargestRecord(0x38), 4u + 9u);
    EXPECT_EQ(records.GetLargestRecord(0x3F), 6u + 4u + 10u);
}

TEST(CameraTransferRecords, AnIllegalOrShortRecordIsReported)
{
    struct Case {
        const char* name;
        SCameraRecordLayout layout;
        BYTE code;
        Bytes data;
    };
    // Installation 0x04 lies past the four known forms. The others end too early: before the
    // installation byte, after one of four title characters, and after one of three set bytes.
    const Case cases[] = {
        {"UnknownInstallation", Layout(TRUE), 0x38, {0x00, 0x0C, 0x04, 0x03}},
        {"MissingInstallation", Layout(TRUE), 0x38, {0x00, 0x0C}},
        {"TitleCutShort", Layout(FALSE), 0x38, {0x00, 0x0C, 0x03, 'C'}},
        {"SetCutShort", Layout(FALSE), 0x31, {0x02}},
    };
    for (const Case& c : cases) {
        const CCameraTransferRecords records(c.layout);
        CCameraRecord read;
        // Starts as FALSE, the reverse of the round-trip tests, so that Read has to set it.
        BOOL illegal = FALSE;
        records.Read(c.code, 5, c.data, read, illegal);
        EXPECT_TRUE(illegal) << c.name;
    }
}

TEST(CameraTransferRecords, TheVideoLossBlockCarriesOneBitPerLocalCamera)
{
    SCameraRecordLayout layout = Layout(FALSE);
    const CCameraTransferRecords records(layout);
    // Index i stands for camera i + 1 and goes to bit i % 8 of byte i / 8: index 9 sets 0x02 in
    // byte 1, and index 63 sets 0x80 in byte 7. Unlike the lock sets, these bytes travel in
    // ascending order.
    std::vector<LONG> flags(128, 0);
    flags[0] = 1;
    flags[9] = 255;
    flags[63] = 1;
    flags[64] = 1;  // camera 65 is not local
    Bytes written;
    EXPECT_EQ(records.WriteVideoLossBits(flags, written), 64);
    EXPECT_EQ(written, (Bytes{0x01, 0x02, 0, 0, 0, 0, 0, 0x80}));

    // The 7 is a marker that no bit can produce, so an entry that Read leaves alone can be told
    // from one it sets. The 255 written at index 9 comes back as 1, since one bit carries only
    // zero or not zero.
    std::vector<LONG> read(128, 7);
    BOOL cutShort = TRUE;
    EXPECT_EQ(records.ReadVideoLossBits(written, read, cutShort), 8u);
    EXPECT_FALSE(cutShort);
    EXPECT_EQ(read[0], 1);
    EXPECT_EQ(read[9], 1);
    EXPECT_EQ(read[1], 0);
    EXPECT_EQ(read[64], 7) << "beyond the local cameras";

    std::vector<LONG> unread(128, 7);
    // 64 cameras need 8 bytes. With 7 the bytes count as read, but no flag is changed, not even
    // those whose bits arrived.
    EXPECT_EQ(records.ReadVideoLossBits(Bytes(7, 0xFF), unread, cutShort), 7u);
    EXPECT_TRUE(cutShort);
    EXPECT_EQ(unread[0], 7);

    // The shorter of the list and the local cameras sets the count: 10 flags fill one byte and two
    // bits of the next, 0xFF and 0x03.
    std::vector<LONG> few(10, 1);
    written.clear();
    EXPECT_EQ(records.WriteVideoLossBits(few, written), 10) << "fewer records than local cameras";
    EXPECT_EQ(written, (Bytes{0xFF, 0x03}));
}

}  // namespace

}  // namespace corvane::corvhw
