// The camera table: its cameras, a bit range routed to them, the video-loss configuration
// command, the live state it writes for the partner server, and its settle time.
#include "corvhw/tables/Cameras.h"
#include "corvhw/tables/tests/DeviceFixture.h"

#include "shared/CameraDispids.h"
#include "shared/TableDispids.h"

namespace corvane::corvhw {

namespace {

using namespace device_test;
namespace C = CameraDispid;
namespace D = SystemCapacityDispid;
using Calls = std::vector<std::string>;

class CamerasTest : public ::testing::Test {
protected:
    // The camera limit sets how many cameras the table builds. The table is made in the body
    // because it needs the finished capacity record.
    explicit CamerasTest(LONG cameras = 10) : m_capacity(CapacityWith({{D::CameraLimit, cameras}, {D::UserLimit, 32}}))
    {
        m_cameras = std::make_unique<CCameras>(&m_document, m_site, *m_capacity);
    }
    // Requests still held by the owner are disposed of while the table they came from exists; the
    // members are destroyed only after this body.
    ~CamerasTest() override { m_site.owner.DisposeAll(); }

    // Takes a number from 1 up to the camera limit; the pointer is dereferenced without a check.
    CCamera& Camera(LONG n) { return *m_cameras->GetCamera(n); }

    CFakeDocument m_document;
    CFakeDeviceSite m_site;
    std::unique_ptr<CSystemCapacityRecord> m_capacity;
    std::unique_ptr<CCameras> m_cameras;
};

TEST_F(CamerasTest, HoldsOneCameraPerCameraNumberAndSettlesSlowly)
{
    ASSERT_NE(m_capacity, nullptr);
    EXPECT_EQ(m_cameras->GetCount(), 10);
    EXPECT_EQ(Camera(10).GetNumber(), 10);
    EXPECT_EQ(m_cameras->GetObjectType(), ObjectTypeCode::HardwareCameras);
    EXPECT_EQ(m_cameras->GetChangeSettleTime(), 12000);
}

TEST_F(CamerasTest, ABitRangeSetsAndFiresEachCamerasVideoPresent)
{
    std::vector<RecordingSink> sinks(10);
    for (LONG n = 1; n <= 10; ++n)
        Camera(n).GetSinkList().Add(&sinks[static_cast<std::size_t>(n - 1)], n);
    // The first two bytes are the last camera less one, 9 for camera 10. The flags follow, lowest
    // bit first: 0b11 sets cameras 1 and 2, and bit 1 of the second byte sets camera 10.
    m_cameras->OnRangeMessage(0x7, Bytes{0x00, 0x09, 0b0000'0011, 0b0000'0010}, nullptr, 0, TRUE);
    const BOOL expected[] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    for (LONG n = 1; n <= 10; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        EXPECT_EQ(Camera(n).GetCachedVideoPresent(), expected[i]) << n;
        // A clear bit is told as well: cameras 3 to 9 hear "BOOL 0" and are not skipped.
        EXPECT_EQ(sinks[i].calls,
                  Calls{Heard(C::VideoPresent, n, kPropertyChanged, expected[i] ? "BOOL -1" : "BOOL 0")})
            << n;
        // The sinks are local and go before the fixture's cameras do, so no camera may keep one in
        // its list.
        Camera(n).GetSinkList().RemoveAll();
    }
}

TEST_F(CamerasTest, ConfigureVideoLossResponseSendsItsCommandAndAnswersTheRequester)
{
    RecordingSink sink;
    ASSERT_EQ(Method(*m_cameras, CamerasDispid::ConfigureVideoLossResponse, {Dispatch(&sink), Long(4)}), S_OK);
    ASSERT_EQ(m_site.owner.sent.size(), 1u);
    // The command is one byte, with no table or camera number.
    EXPECT_EQ(SentMessage(m_site.owner), Bytes{0x30});
    m_site.owner.CompleteSent(static_cast<HRESULT>(kSwitcherErrorBase | 2));
    // With the link down, the second request is answered with E_FAIL under its own id, 5, while
    // the first keeps the switcher's error under id 4.
    m_site.owner.onLine = FALSE;
    ASSERT_EQ(Method(*m_cameras, CamerasDispid::ConfigureVideoLossResponse, {Dispatch(&sink), Long(5)}), S_OK);
    EXPECT_EQ(sink.calls,
              (Calls{Heard(CamerasDispid::ConfigureVideoLossResponse, 4, static_cast<HRESULT>(kSwitcherErrorBase | 2)),
                     Heard(CamerasDispid::ConfigureVideoLossResponse, 5, E_FAIL)}));
}

// The block is binary and holds zero bytes, so its end comes from GetLength and not from a
// terminator. The copy counts one byte per character and so relies on a one-byte TCHAR.
Bytes StateOf(CCameras& cameras)
{
    CString block;
    cameras.AppendLiveState(block);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(static_cast<LPCTSTR>(block));
    return Bytes(bytes, bytes + block.GetLength());
}

TEST_F(CamerasTest, TheLiveStateIsTheLocksAndTheFlagRanges)
{
    // The cameras are set in an order unlike that of the block: the lock comes first, then the
    // flags of types 5, 6, 7, 4 and 0xA. The command byte is 0x30 plus the record type, so type 5
    // gives 0x35.
    Camera(2).OnEntryMessage(0x3, Bytes{0x0B}, nullptr, 0);
    Camera(9).OnEntryMessage(0x5, Bytes{0x01}, nullptr, 0);
    Camera(1).OnEntryMessage(0x6, Bytes{0xFF}, nullptr, 0);
    Camera(10).OnEntryMessage(0x7, Bytes{0x01}, nullptr, 0);
    Camera(3).OnEntryMessage(0x4, Bytes{0x01}, nullptr, 0);
    Camera(8).OnEntryMessage(0xA, Bytes{0x01}, nullptr, 0);
    // Flag bits start at the low bit of the first byte: camera 3 is 0x04, camera 8 is 0x80 and
    // camera 9 is 0x01 in the second byte. The 0xFF stored for camera 1 is still a single bit.
    EXPECT_EQ(StateOf(*m_cameras), (Bytes{0x07, 0x33, 0x01, 0x0B,                       // camera 2 locked by user 12
                                          0x00, 0xF1, 0x35, 0x00, 0x09, 0x00, 0x01,     // detection capable: 9
                                          0x00, 0xF1, 0x36, 0x00, 0x09, 0x01, 0x00,     // response active: 1
                                          0x00, 0xF1, 0x37, 0x00, 0x09, 0x00, 0x02,     // video present: 10
                                          0x00, 0xF1, 0x34, 0x00, 0x09, 0x04, 0x00,     // alarm video: 3
                                          0x00, 0xF1, 0x3A, 0x00, 0x09, 0x80, 0x00}));  // position data: 8
}

}  // namespace

}  // namespace corvane::corvhw
