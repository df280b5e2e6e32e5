// The monitor and camera tables' transfer members against simulated switchers: every entry
// of a full table downloaded and uploaded back record for record, each member's code,
// bracket, progress and final status under its own DISPID, its failure without a link, the
// video-loss flags in one message, malformed upload replies, a mirrored download that
// leaves both controllers with equal digests, and the mirror copy of a changed table.
#include "corvhw/core/transfers/tests/CameraRecordSet.h"
#include "corvhw/core/transfers/tests/SimulatedControllersDocument.h"
#include "corvhw/core/transfers/tests/TransferFixture.h"
#include "corvhw/tables/Cameras.h"
#include "corvhw/tables/Monitors.h"
#include "corvhw/tables/tests/DeviceFixture.h"

#include "shared/CameraDispids.h"
#include "shared/MonitorDispids.h"
#include "shared/TableDispids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace corvane::corvhw {

namespace {

using namespace device_test;
using transfer_test::CFakeConfigurationTable;
using transfer_test::CSimulatedControllersDocument;
using transfer_test::CSimulatedDiagnostics;
using transfer_test::CSimulatedTable;
namespace D = SystemCapacityDispid;
using Calls = std::vector<std::string>;

// Client id handed to each member call and expected back in each report. 6 has no meaning of its
// own.
constexpr LONG kId = 6;
// More than 256, so that camera numbers need two bytes: camera 300 travels as 299, 0x01 0x2B. It
// is also no multiple of 8, which leaves the last byte of the video-loss bits half used. A change
// here alters the literal bytes the video-loss test expects.
constexpr LONG kCameras = 300;
constexpr LONG kMonitors = 64;
constexpr LONG kTitleLength = 12;
constexpr BYTE kCameraDigest = 0x30;
constexpr BYTE kMonitorDigest = 0x40;

// One capacity for the host's tables and the simulated switchers: every camera local and
// titled, on a satellite master, so that every field of every camera travels.
const std::map<DISPID, LONG>& Capacity()
{
    // Built on the first call and kept for the whole run, so the reference returned stays valid. A
    // value not listed here reads as 0 in the host's capacity record, because CFakeCapacity
    // answers 0 for it.
    static const std::map<DISPID, LONG> values{{D::CameraLimit, kCameras},
                                               {D::LocalCameraLimit, kCameras},
                                               {D::TitledCameraLimit, kCameras},
                                               {D::CameraTitleLength, kTitleLength},
                                               {D::SatelliteMaster, 1},
                                               {D::MonitorLimit, kMonitors},
                                               {D::MonitorTitleLength, kTitleLength},
                                               {D::KeyboardLimit, 32},
                                               {D::UserLimit, 64},
                                               {D::MonitorGroupLimit, 20},
                                               {D::CharacterSetSize, 256},
                                               {D::SequenceLimit, 64},
                                               {D::AlarmLimit, 10},
                                               {D::AlarmCameraLimit, 4}};
    return values;
}

// Gives the simulated switchers the same limits as the host, so that both ends agree on how long a
// record is. The sequence and alarm limits go to the host's record alone.
switchersim::SimulatorConfig SimulatorConfig()
{
    // The lookups below use at(), which throws for a value dropped from Capacity() instead of
    // quietly configuring a 0.
    const auto& c = Capacity();
    switchersim::SimulatorConfig config;
    config.capacity[switchersim::kCameraLimit] = c.at(D::CameraLimit);
    config.capacity[switchersim::kLocalCameraLimit] = c.at(D::LocalCameraLimit);
    config.capacity[switchersim::kTitledCameraLimit] = c.at(D::TitledCameraLimit);
    config.capacity[switchersim::kCameraTitleLength] = c.at(D::CameraTitleLength);
    config.capacity[switchersim::kSatelliteMaster] = c.at(D::SatelliteMaster);
    config.capacity[switchersim::kMonitorLimit] = c.at(D::MonitorLimit);
    config.capacity[switchersim::kMonitorTitleLength] = c.at(D::MonitorTitleLength);
    config.capacity[switchersim::kKeyboardLimit] = c.at(D::KeyboardLimit);
    config.capacity[switchersim::kUserLimit] = c.at(D::UserLimit);
    config.capacity[switchersim::kMonitorGroupLimit] = c.at(D::MonitorGroupLimit);
    config.capacity[switchersim::kCharacterSetSize] = c.at(D::CharacterSetSize);
    return config;
}

// The host's layout of the camera records, for the controller in use.
SCameraRecordLayout CameraLayout()
{
    // One capacity record serves all calls, since this function runs once for each camera filled.
    static const auto capacity = CapacityWith(Capacity());
    const auto config = SimulatorConfig();
    return SCameraRecordLayout::Of(*capacity, config.specificationVersion, config.revision);
}

// Has the signature RecordSet expects of a fill function, as Monitor and VideoLossOnly have, so
// that it can be passed by address.
void Camera(LONG n, CCameraRecord& r)
{
    transfer_test::FillCamera(n, CameraLayout(), r);
}

// A lock set whose bytes depend on the entry, the salt and the position, so that a shifted,
// swapped or misplaced set shows up in a comparison. Sums wrap at 256: for entry 64 and salt 5 the
// first byte is 448 + 5 = 453, stored as 197.
CByteSpan Set(std::size_t bytes, LONG n, int salt)
{
    CByteSpan set(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        set[i] = static_cast<BYTE>(n * 7 + salt + static_cast<int>(i));
    return set;
}

// A title padded with spaces to the full title length, so that it compares equal after a trip at
// fixed width. Entry 1 gives "Entry B" and five spaces; the letters repeat after 26 entries.
std::u16string Title(LONG n)
{
    std::u16string title = u"Entry " + std::u16string(1, static_cast<char16_t>(u'A' + n % 26));
    title.resize(kTitleLength, u' ');
    return title;
}

// Monitor n, every field set; every seventh has no logical number.
void Monitor(LONG n, CMonitorRecord& r)
{
    // Monitor 7 gets -1, the value for no logical number, and monitor 8 gets 108. The offset of
    // 100 keeps logical numbers apart from the monitors' own numbers, which end at 64.
    r.name.block.value = n % 7 == 0 ? -1 : n + 100;
    r.name.title = Title(n);
    // The set sizes follow from the limits at one bit an entry: 8 bytes for 64 users and 4 bytes
    // for 32 keyboards. Change them together with Capacity().
    r.lockedUsers = Set(8, n, 5);
    r.lockedKeyboards = Set(4, n, 6);
    // The remainder plus one stays within 1 to 300, as the monitor group below stays within 1 to
    // 20: monitor 19 is in group 20 and monitor 20 in group 1.
    r.defaultCamera = n % kCameras + 1;
    r.overlayEnableDate = n % 2;
    r.overlayEnableTitles = (n + 1) % 2;
    r.overlayDisplayStatus = n % 3;
    // Brightness and the two positions are equal up to monitor 49 and part after that: monitor 55
    // has 55, 5 and 55, monitor 62 has 62, 12 and 2. With fewer than 60 monitors the test data
    // would no longer tell brightness from the Y position.
    r.overlayBrightness = static_cast<SHORT>(n % 200);
    r.overlayXPosition = static_cast<SHORT>(n % 50);
    r.overlayYPosition = static_cast<SHORT>(n % 60);
    r.monitorGroup = n % 20 + 1;
    r.alarmResponseMode = n % 2;
    r.armed = (n / 2) % 2;
    r.enableVideoLossResponse = (n / 3) % 2;
}

// Only camera n's EnableVideoLossResponse, as Camera sets it.
void VideoLossOnly(LONG n, CCameraRecord& r)
{
    // The flag is taken from a completely filled record, so the expected value comes from the same
    // source as the one downloaded, while the other fields of r stay as they were.
    CCameraRecord full;
    Camera(n, full);
    CCameraTransferRecords::VideoLossFlag(r) = CCameraTransferRecords::VideoLossFlag(full);
}

// The RawData bytes of a table of count configured records, filled by fill or left blank.
template <class Record>
Bytes RecordSet(LONG count, void (*fill)(LONG, Record&) = nullptr)
{
    // Without a fill function the records stay blank but keep their count, which gives an upload a
    // target of the right size with nothing of the expected data in it.
    return transfer_test::ArchiveRecordSet<Record>(count, count, [fill](LONG n, Record& r) {
        if (fill != nullptr)
            fill(n, r);
    });
}

// Holds the host's two tables and the simulated switchers they talk to, built from one set of
// limits. A test passes a fake configuration table to Call, then checks the sink's reports, the
// messages sent and the digests of the two controllers.
class DeviceTransfersTest : public ::testing::Test {
protected:
    DeviceTransfersTest()
        : config(SimulatorConfig()), table(config), document(table, config.specificationVersion, config.revision),
          capacity(CapacityWith(Capacity())), monitors(&document, document, *capacity),
          cameras(&document, document, *capacity)
    {
        table.settings.baud = 115200;
    }

    // Calls member (a method of three arguments) of object as the configuration server would.
    void Call(CCmdTarget& object, DISPID member, IDispatch* configuration)
    {
        // Reports of an earlier call are dropped, so that sink.calls and Final() speak of this
        // call alone.
        sink.calls.clear();
        Invoke(object, member, configuration);
    }
    // Returns void because ASSERT_EQ requires it. A failed assertion leaves this helper but not
    // the test that called it.
    void Invoke(CCmdTarget& object, DISPID member, IDispatch* configuration)
    {
        // IDispatch takes arguments last to first: the configuration is the first parameter and
        // sits in args[2], the sink is the second and the id the third. The variants are not
        // cleared, so no reference is released that was not taken here.
        VARIANT args[3];
        args[2].vt = VT_DISPATCH;
        args[2].pdispVal = configuration;
        args[1].vt = VT_DISPATCH;
        args[1].pdispVal = &sink;
        args[0].vt = VT_I4;
        args[0].lVal = kId;
        DISPPARAMS params{args, nullptr, 3, 0};
        // S_OK here says that the call was accepted, not that the transfer worked: without a link
        // the call still returns S_OK and the sink hears E_FAIL. GetIDispatch(FALSE) adds no
        // reference, so there is none to release.
        ASSERT_EQ(object.GetIDispatch(FALSE)->Invoke(member, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                                                     nullptr),
                  S_OK);
    }
    // An empty string for no report at all makes the comparison fail readably, where back() on an
    // empty vector would be undefined.
    std::string Final() const { return sink.calls.empty() ? "" : sink.calls.back(); }

    // The order of these members matters, since they are constructed from top to bottom: the table
    // needs the configuration, the document needs the table, and both device tables need the
    // document and the capacity record.
    switchersim::SimulatorConfig config;
    CSimulatedTable table;
    CSimulatedControllersDocument document;
    std::unique_ptr<CSystemCapacityRecord> capacity;
    RecordingSink sink;
    CMonitors monitors;
    CCameras cameras;
};

// transferCode is the object type the fake configuration table is created with, and it must match
// the table that monitorTable picks.
struct RoundTripCase {
    const char* name;
    bool monitorTable;
    LONG transferCode;
    std::size_t records;
};

class WholeTableRoundTrip : public DeviceTransfersTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(WholeTableRoundTrip, GivesEveryRecordBackAsItWent)
{
    const RoundTripCase& c = GetParam();
    // The cast gives both branches one common type; the two table classes have no conversion to
    // each other, so the conditional would not compile without it.
    CCmdTarget& object = c.monitorTable ? static_cast<CCmdTarget&>(monitors) : cameras;
    const Bytes records = c.monitorTable ? RecordSet<CMonitorRecord>(kMonitors, &Monitor)
                                         : RecordSet<CCameraRecord>(kCameras, &Camera);
    CFakeConfigurationTable source(records, c.transferCode);
    Call(object, TableDispid::Download, &source);
    EXPECT_EQ(Final(), Heard(TableDispid::Download, kId, S_OK));
    const BYTE digest = c.monitorTable ? kMonitorDigest : kCameraDigest;
    // Mirroring is not switched on in this test, so the download may change the primary alone. The
    // difference also shows that the primary really stored something, which the upload below
    // relies on.
    EXPECT_NE(table.primary.Digests().OfTable(digest), table.backUp.Digests().OfTable(digest));

    // Starts blank, so that each field found afterwards must have come from the switcher.
    CFakeConfigurationTable target(
        c.monitorTable ? RecordSet<CMonitorRecord>(kMonitors) : RecordSet<CCameraRecord>(kCameras), c.transferCode);
    Call(object, TableDispid::Upload, &target);
    EXPECT_EQ(Final(), Heard(TableDispid::Upload, kId, S_OK));
    EXPECT_EQ(target.GetRecordSet(records.size()), records);
    // No request may be left waiting and each update lock taken must have been released, after the
    // download as well as the upload.
    EXPECT_EQ(table.pending, 0);
    EXPECT_EQ(table.updateLocks, 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, WholeTableRoundTrip,
                         ::testing::Values(RoundTripCase{"Monitors", true, ObjectTypeCode::Monitors, kMonitors},
                                           RoundTripCase{"Cameras", false, ObjectTypeCode::Cameras, kCameras}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTransfersTest, TheVideoLossFlagsTravelInOneMessageEachWay)
{
    const Bytes records = RecordSet<CCameraRecord>(kCameras, &Camera);
    CFakeConfigurationTable source(records, ObjectTypeCode::Cameras);
    Call(cameras, CamerasDispid::DownloadVideoLossResponse, &source);
    // Cameras 1 to 300 in two-byte numbers, then 38 bytes of one bit a camera: the odd ones.
    Bytes block{0xF8, 0x34, 0x00, 0x00, 0x01, 0x2B};
    // Bit 0 stands for the lowest camera of a byte, so 0x55 marks cameras 1, 3, 5 and 7 of eight.
    // 37 bytes cover 296 cameras; the last holds 297 to 300, and 0x05 marks 297 and 299 with the
    // unused upper bits 0.
    for (int i = 0; i < 38; ++i)
        block.push_back(i == 37 ? 0x05 : 0x55);
    EXPECT_EQ(table.SentTo(false), std::vector<Bytes>{block});

    // Drops the download's message, so that the count below is the upload's alone.
    table.sent.clear();
    CFakeConfigurationTable target(RecordSet<CCameraRecord>(kCameras), ObjectTypeCode::Cameras);
    Call(cameras, CamerasDispid::UploadVideoLossResponse, &target);
    ASSERT_EQ(table.sent.size(), 1u);
    // The comparison starts at byte 5, where the request's code stands, followed by the first and
    // last camera: the same five bytes that follow 0xF8 in the download.
    EXPECT_EQ(Bytes(table.sent[0].message.begin() + 5, table.sent[0].message.end()),
              (Bytes{0x34, 0x00, 0x00, 0x01, 0x2B}));
    EXPECT_EQ(Final(), Heard(CamerasDispid::UploadVideoLossResponse, kId, S_OK));
    // Blank records with just the flag set: the upload must fill in the flag and leave the other
    // fields of each record alone.
    const Bytes expected = RecordSet<CCameraRecord>(kCameras, &VideoLossOnly);
    EXPECT_EQ(target.GetRecordSet(expected.size()), expected);
}

struct MalformedCase {
    const char* name;
    DISPID member;
    // Changes the reply's bytes in place before the host decodes them.
    std::function<void(Bytes&)> alter;
    HRESULT status;
};

class MalformedReplies : public DeviceTransfersTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedReplies, EndTheUploadWithTheirStatusAndWriteNothingBack)
{
    CFakeConfigurationTable source(RecordSet<CCameraRecord>(kCameras, &Camera), ObjectTypeCode::Cameras);
    Call(cameras, TableDispid::Download, &source);
    // Set after the download, so that the primary first holds good records and the fault lies in
    // the reply alone.
    table.alterReply = GetParam().alter;
    CFakeConfigurationTable target(RecordSet<CCameraRecord>(kCameras), ObjectTypeCode::Cameras);
    Call(cameras, GetParam().member, &target);
    EXPECT_EQ(Final(), Heard(GetParam().member, kId, GetParam().status));
    // The last message to the primary is still an upload request, so the host sent nothing more
    // after the bad reply.
    EXPECT_EQ(table.SentTo(false).back()[0], 0xF9);
    // No write at all is allowed, even of records that came before the damaged bytes.
    EXPECT_EQ(target.writes, 0);
}

// A reply: 0xF9, four bytes of token, then the records. Camera 1's whole record has its
// installation byte after four lock sets of 24 bytes, its video-loss byte and its number.
constexpr std::size_t kFirstInstallation = 5 + 24 + 1 + 2;

// The end byte is tested from both sides, one too many and one missing. The installation byte is
// at index 5 + 24 + 1 + 2 = 32. The shortened video-loss reply keeps six bytes, one of them after
// the token, where 300 cameras need 38 bytes of bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedReplies,
    ::testing::Values(MalformedCase{"ASecondEndByte", TableDispid::Upload, [](Bytes& r) { r.push_back(0x00); },
                                    kIllegalData},
                      MalformedCase{"NoEndByte", TableDispid::Upload, [](Bytes& r) { r.pop_back(); }, kIllegalData},
                      MalformedCase{"AnInstallationAboveThree", TableDispid::Upload,
                                    [](Bytes& r) { r.at(kFirstInstallation) = 0x04; }, kIllegalData},
                      MalformedCase{"VideoLossBitsCutShort", CamerasDispid::UploadVideoLossResponse,
                                    [](Bytes& r) { r.erase(r.begin() + 6, r.end()); }, kIllegalData}),
    [](const auto& info) { return std::string(info.param.name); });

struct MirroredCase {
    const char* name;
    bool monitorTable;
    DISPID member;
    // The video-loss member shares the camera table's digest, because its flag is a field of the
    // camera records.
    BYTE digest;
};

class MirroredDownloads : public DeviceTransfersTest, public ::testing::WithParamInterface<MirroredCase> {};

TEST_P(MirroredDownloads, LeaveBothControllersWithEqualDigests)
{
    const MirroredCase& c = GetParam();
    // Must be set before the call, so that the download runs mirrored.
    table.mirroring = TRUE;
    const auto before = table.primary.Digests().OfTable(c.digest);
    CFakeConfigurationTable source(c.monitorTable ? RecordSet<CMonitorRecord>(kMonitors, &Monitor)
                                                  : RecordSet<CCameraRecord>(kCameras, &Camera),
                                   c.monitorTable ? ObjectTypeCode::Monitors : ObjectTypeCode::Cameras);
    Call(c.monitorTable ? static_cast<CCmdTarget&>(monitors) : cameras, c.member, &source);

    EXPECT_EQ(Final(), Heard(c.member, kId, S_OK));
    // Without this check the equality below would also hold if the download had changed neither
    // controller.
    EXPECT_NE(table.primary.Digests().OfTable(c.digest), before);
    EXPECT_EQ(table.primary.Digests().OfTable(c.digest), table.backUp.Digests().OfTable(c.digest));
    // Each controller gets the same number of messages; that their content had the same effect is
    // shown by the digests.
    EXPECT_EQ(table.SentTo(true).size(), table.SentTo(false).size());
    EXPECT_EQ(table.updateLocks, 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, MirroredDownloads,
                         ::testing::Values(MirroredCase{"Monitors", true, TableDispid::Download, kMonitorDigest},
                                           MirroredCase{"Cameras", false, TableDispid::Download, kCameraDigest},
                                           MirroredCase{"CameraVideoLoss", false,
                                                        CamerasDispid::DownloadVideoLossResponse, kCameraDigest}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MirrorCopyCase {
    const char* name;
    bool monitorTable;
    BYTE digest;
    bool mirroring;
    // Whether the primary is first given records that the back-up lacks.
    bool differ;
};

class MirrorCopies : public DeviceTransfersTest, public ::testing::WithParamInterface<MirrorCopyCase> {
protected:
    // The base fixture is complete when this runs, so both controllers exist for the diagnostics
    // to refer to. The document must have its pointers before a test asks for a mirror copy.
    MirrorCopies() : primaryDiagnostics(table.primary), backUpDiagnostics(table.backUp)
    {
        document.primaryDiagnostics = &primaryDiagnostics;
        document.backUpDiagnostics = &backUpDiagnostics;
    }

    CSimulatedDiagnostics primaryDiagnostics;
    CSimulatedDiagnostics backUpDiagnostics;
};

TEST_P(MirrorCopies, CopyAChangedTableToTheBackUpWhileMirroringOnly)
{
    const MirrorCopyCase& c = GetParam();
    // Cast to the tables' common base and not to CCmdTarget, because CreateMirrorCopyOperation is
    // called on it below.
    CCorvaneDeviceTable& object = c.monitorTable ? static_cast<CCorvaneDeviceTable&>(monitors) : cameras;
    // This download runs before mirroring is set, so it reaches the primary alone and leaves the
    // digests different.
    if (c.differ) {
        CFakeConfigurationTable source(c.monitorTable ? RecordSet<CMonitorRecord>(kMonitors, &Monitor)
                                                      : RecordSet<CCameraRecord>(kCameras, &Camera),
                                       c.monitorTable ? ObjectTypeCode::Monitors : ObjectTypeCode::Cameras);
        Call(object, TableDispid::Download, &source);
        // The download's messages must not be counted as part of the copy.
        table.sent.clear();
    }
    table.mirroring = c.mirroring;
    // Call leaves the download's reports in the sink; they would break the check below that a copy
    // reports nothing.
    sink.calls.clear();
    // The result is 0 in all four cases, with or without something to copy.
    EXPECT_EQ(object.CreateMirrorCopyOperation(1), 0);

    const bool copies = c.mirroring && c.differ;
    // A copy has to read the table from the primary first, so upload requests to the primary show
    // whether one ran.
    const auto uploads = std::count_if(table.sent.begin(), table.sent.end(),
                                       [](const auto& s) { return !s.backUp && s.message[0] == 0xF9; });
    EXPECT_EQ(uploads > 0, copies);
    // The digests end equal if they never differed or if a copy ran. For NotMirroring both are
    // false, so the digests must still differ.
    EXPECT_EQ(table.primary.Digests().OfTable(c.digest) == table.backUp.Digests().OfTable(c.digest),
              !c.differ || copies);
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(table.pending, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MirrorCopies,
                         ::testing::Values(MirrorCopyCase{"MonitorsDiffer", true, kMonitorDigest, true, true},
                                           MirrorCopyCase{"CamerasDiffer", false, kCameraDigest, true, true},
                                           MirrorCopyCase{"EqualDigestsCopyNothing", false, kCameraDigest, true, false},
                                           MirrorCopyCase{"NotMirroring", false, kCameraDigest, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MemberCase {
    const char* name;
    bool monitorTable;
    DISPID download;
    DISPID upload;
    // Second byte of each download block and sixth byte of each upload request, which carries five
    // bytes ahead of its code.
    BYTE code;
    BYTE group;  // 0: no brackets
};

class Members : public DeviceTransfersTest, public ::testing::WithParamInterface<MemberCase> {
protected:
    CCmdTarget& Object() { return GetParam().monitorTable ? static_cast<CCmdTarget&>(monitors) : cameras; }
    Bytes Records() const
    {
        return GetParam().monitorTable ? RecordSet<CMonitorRecord>(kMonitors, &Monitor)
                                       : RecordSet<CCameraRecord>(kCameras, &Camera);
    }
    LONG Type() const { return GetParam().monitorTable ? ObjectTypeCode::Monitors : ObjectTypeCode::Cameras; }
    // Every progress report, then the final status, under dispid.
    void ExpectReports(DISPID dispid)
    {
        // Three reports are the least a good transfer gives: a change, the end of progress and the
        // final status. The check also keeps the index size() - 2 in range.
        ASSERT_GE(sink.calls.size(), 3u);
        // The first report and the last two are compared; those between may be of any number, as
        // that depends on the length of the transfer.
        EXPECT_EQ(sink.calls.front(), Heard(dispid, kId, kPropertyChanged));
        EXPECT_EQ(sink.calls[sink.calls.size() - 2], Heard(dispid, kId, kProgressDone));
        EXPECT_EQ(sink.calls.back(), Heard(dispid, kId, S_OK));
    }
};

TEST_P(Members, SendTheirCodeBetweenTheirBracketsAndReportUnderTheirOwnDispid)
{
    const MemberCase& c = GetParam();
    CFakeConfigurationTable source(Records(), Type());
    Call(Object(), c.download, &source);
    ExpectReports(c.download);
    std::vector<Bytes> sent = table.SentTo(false);
    ASSERT_FALSE(sent.empty());
    if (c.group != 0) {
        // A download opens its group with 0x01 0x01 and closes it with 0x01 0x00, each followed by
        // the group's number. Both are taken off before the codes are checked, as a bracket has no
        // code at byte 1.
        EXPECT_EQ(sent.front(), (Bytes{0x01, 0x01, c.group}));
        EXPECT_EQ(sent.back(), (Bytes{0x01, 0x00, c.group}));
        sent = {sent.begin() + 1, sent.end() - 1};
    }
    for (const Bytes& block : sent)
        EXPECT_EQ(block.at(1), c.code);

    table.sent.clear();
    CFakeConfigurationTable target(Records(), Type());
    Call(Object(), c.upload, &target);
    ExpectReports(c.upload);
    ASSERT_FALSE(table.sent.empty());
    // Uploads have no brackets even where the download has them: a three-byte bracket would make
    // at(5) throw.
    for (const Bytes& request : table.SentTo(false))
        EXPECT_EQ(request.at(5), c.code);
}

TEST_P(Members, FailWithoutALinkAndSendNothing)
{
    const MemberCase& c = GetParam();
    // Cleared before the calls, so that both directions meet a document without a link.
    table.onLine = FALSE;
    CFakeConfigurationTable configuration(Records(), Type());
    for (DISPID member : {c.download, c.upload}) {
        Call(Object(), member, &configuration);
        // The whole list is compared, so a progress report ahead of E_FAIL would fail the test
        // too.
        EXPECT_EQ(sink.calls, Calls{Heard(member, kId, E_FAIL)});
    }
    EXPECT_TRUE(table.sent.empty());
    EXPECT_EQ(configuration.writes, 0);
}

// Both tables share the TableDispid members, so the flag decides which object is called: Download
// sends code 0x4D in group 0x82 for monitors and 0x3F in group 0x81 for cameras. The video-loss
// flags fit in one message and have no group.
INSTANTIATE_TEST_SUITE_P(
    Parts, Members,
    ::testing::Values(
        MemberCase{"MonitorWhole", true, TableDispid::Download, TableDispid::Upload, 0x4D, 0x82},
        MemberCase{"MonitorOther", true, TableDispid::DownloadOther, TableDispid::UploadOther, 0x48, 0x80},
        MemberCase{"MonitorLockout", true, TableDispid::DownloadLockout, TableDispid::UploadLockout, 0x41, 0x80},
        MemberCase{"MonitorAlarm", true, MonitorsDispid::DownloadAlarm, MonitorsDispid::UploadAlarm, 0x44, 0x82},
        MemberCase{"CameraWhole", false, TableDispid::Download, TableDispid::Upload, 0x3F, 0x81},
        MemberCase{"CameraOther", false, TableDispid::DownloadOther, TableDispid::UploadOther, 0x38, 0x81},
        MemberCase{"CameraLockout", false, TableDispid::DownloadLockout, TableDispid::UploadLockout, 0x31, 0x80},
        MemberCase{"CameraRemoteLockout", false, CamerasDispid::DownloadRemoteLockout,
                   CamerasDispid::UploadRemoteLockout, 0x32, 0x80},
        MemberCase{"CameraVideoLoss", false, CamerasDispid::DownloadVideoLossResponse,
                   CamerasDispid::UploadVideoLossResponse, 0x34, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corvhw
