// The monitor table: its monitors, the switcher's records routed to them (one monitor, a bit
// range), and the live state it writes for the partner server.
#include "corvhw/tables/Monitors.h"
#include "corvhw/tables/tests/DeviceFixture.h"

#include "shared/MonitorDispids.h"
#include "shared/TableDispids.h"

namespace corvane::corvhw {

namespace {

using namespace device_test;
namespace M = MonitorDispid;
namespace D = SystemCapacityDispid;
using Calls = std::vector<std::string>;

// Each test feeds raw switcher records to a monitor table built over a fake document and site,
// then reads the result back from the monitors' cached values, the recorded sink calls or the
// live-state bytes. The constructor's argument sets the monitor limit, so a derived fixture can
// run the same table at another size.
class MonitorsTest : public ::testing::Test {
protected:
    explicit MonitorsTest(LONG monitors = 10)
        : m_capacity(CapacityWith({{D::MonitorLimit, monitors},
                                   {D::CameraLimit, 1152},
                                   {D::UserLimit, 32},
                                   {D::SequenceLimit, 64},
                                   {D::KeyboardLimit, 8},
                                   {D::AlarmLimit, 10},
                                   {D::AlarmCameraLimit, 4}}))
    {
        m_monitors = std::make_unique<CMonitors>(&m_document, m_site, *m_capacity);
    }
    // The body runs before any member is destroyed, so the table, the site and the document all
    // still exist during DisposeAll.
    ~MonitorsTest() override { m_site.owner.DisposeAll(); }

    // Dereferences unchecked, so n must lie between 1 and the monitor limit; GetMonitor answers
    // null beyond it.
    CMonitor& Monitor(LONG n) { return *m_monitors->GetMonitor(n); }

    // These three are declared before m_monitors and so destroyed after it, because the table is
    // built from them.
    CFakeDocument m_document;
    CFakeDeviceSite m_site;
    std::unique_ptr<CSystemCapacityRecord> m_capacity;
    std::unique_ptr<CMonitors> m_monitors;
};

TEST_F(MonitorsTest, HoldsOneMonitorPerMonitorNumber)
{
    ASSERT_NE(m_capacity, nullptr);
    EXPECT_EQ(m_monitors->GetCount(), 10);
    EXPECT_EQ(Monitor(1).GetNumber(), 1);
    EXPECT_EQ(Monitor(10).GetNumber(), 10);
    EXPECT_EQ(m_monitors->GetMonitor(11), nullptr);
    EXPECT_EQ(m_monitors->GetObjectType(), ObjectTypeCode::HardwareMonitors);
    EXPECT_EQ(Get(*m_monitors, TableDispid::Count), "I4 10");
}

TEST_F(MonitorsTest, AStatusForAnotherUsersMonitorReachesEveryClient)
{
    RecordingSink first;
    RecordingSink second;
    Monitor(3).GetSinkList().Add(&first, 1);
    Monitor(3).GetSinkList().Add(&second, 2);
    // Numbers on the wire are zero-based: index 0x02 is monitor 3, and 0x0018 (24) is camera 25.
    // The null sink and id 0 mean that no requester is named, so both clients hear
    // kPropertyChanged. The return value is the number of bytes used.
    EXPECT_EQ(m_monitors->OnEntryMessage(0x1, Bytes{0x02, 0x00, 0x18, 0x00}, nullptr, 0), 4u);
    EXPECT_EQ(first.calls, Calls{Heard(M::Camera, 1, kPropertyChanged, "I4 25")});
    EXPECT_EQ(second.calls, Calls{Heard(M::Camera, 2, kPropertyChanged, "I4 25")});
    EXPECT_EQ(Monitor(2).GetCachedCamera(), 0);
    // The sinks are locals that die before the fixture's table does, so the monitor's list must
    // let go of them here.
    Monitor(3).GetSinkList().RemoveAll();
}

TEST_F(MonitorsTest, ABitRangeSetsEachMonitorFromItsBit)
{
    // Monitors 1 to 10: bits 0 to 7 of the first byte, bits 0 and 1 of the second.
    m_monitors->OnRangeMessage(0x3, Bytes{0x00, 0x09, 0b1010'0101, 0b0000'0010}, nullptr, 0, TRUE);
    // The record's 0x00 and 0x09 are the zero-based first and last monitor. Bits 0, 2, 5 and 7 of
    // the first byte set monitors 1, 3, 6 and 8; bit 1 of the second sets monitor 10.
    const BOOL expected[] = {1, 0, 1, 0, 0, 1, 0, 1, 0, 1};
    for (LONG n = 1; n <= 10; ++n)
        EXPECT_EQ(Monitor(n).GetCachedSequenceForward(), expected[n - 1]) << n;
}

Bytes StateOf(CMonitors& monitors)
{
    // Starting from a filled block shows that the state is added behind what is already there.
    CString block("head");
    monitors.AppendLiveState(block);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(static_cast<LPCTSTR>(block));
    EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{'h', 'e', 'a', 'd'})) << "appended";
    // The end comes from GetLength because the state contains zero bytes, at which a C string
    // would stop.
    return Bytes(bytes + 4, bytes + block.GetLength());
}

class SmallMonitorsTest : public MonitorsTest {
protected:
    SmallMonitorsTest() : MonitorsTest(2) {}
};

TEST_F(SmallMonitorsTest, TheLiveStateOfIdleMonitorsIsTheirCamerasAndTheFlagRanges)
{
    // A monitor's record is 0x07, then 0x40 plus the record type, then the zero-based monitor
    // index. The camera is written even when there is none, as 0xFFFF, and the four flag ranges
    // follow even when all their bits are clear.
    EXPECT_EQ(StateOf(*m_monitors), (Bytes{0x07, 0x41, 0x00, 0xFF, 0xFF, 0x00,  // monitor 1, no camera
                                           0x07, 0x41, 0x01, 0xFF, 0xFF, 0x00,  // monitor 2
                                           0x00, 0xF1, 0x43, 0x00, 0x01, 0x00,  // sequence forward
                                           0x00, 0xF1, 0x44, 0x00, 0x01, 0x00,  // sequence run
                                           0x00, 0xF1, 0x4B, 0x00, 0x01, 0x00,  // alarm sequence forward
                                           0x00, 0xF1, 0x4C, 0x00, 0x01, 0x00}));
}

TEST_F(SmallMonitorsTest, TheLiveStateCarriesWhatAMonitorShows)
{
    // A monitor takes its records without the leading index that the table's OnEntryMessage reads
    // to find it.
    CMonitor& monitor = Monitor(2);
    // The test document reads the locking user in two bytes.
    monitor.OnEntryMessage(0x0, Bytes{3, 0x01, 0x02, 9, 0x00, 0x04}, nullptr, 0);
    monitor.OnEntryMessage(0x1, Bytes{0x00, 0x18, 0x81, 0x06}, nullptr, 0);
    monitor.OnEntryMessage(0x2, Bytes{0x04, 0x00, 0x0B, 0x01}, nullptr, 0);
    // Types 0x3 and 0xC come back as bits in the flag ranges, not as records of their own.
    monitor.OnEntryMessage(0x3, Bytes{0x01}, nullptr, 0);
    monitor.OnEntryMessage(0x6, Bytes{0x0B}, nullptr, 0);
    monitor.OnEntryMessage(0x7, Bytes{0x02}, nullptr, 0);
    monitor.OnEntryMessage(0xC, Bytes{0x01}, nullptr, 0);
    // Monitor 2 owns bit 1 of each range, hence 0x02 in the first and last. Its own records stand
    // in order of type, whatever it was told first.
    EXPECT_EQ(StateOf(*m_monitors), (Bytes{0x07, 0x41, 0x00, 0xFF, 0xFF, 0x00,              // monitor 1
                                           0x07, 0x40, 0x01, 3,    0x01, 0x02, 9,    0x04,  // the user error
                                           0x07, 0x41, 0x01, 0x00, 0x18, 0x81, 0x06,        // alarm 2's third video
                                           0x07, 0x42, 0x01, 0x04, 0x00, 0x0B, 0x01,        // sequence 5
                                           0x07, 0x46, 0x01, 0x0B,                          // locked by user 12
                                           0x07, 0x47, 0x01, 0x02,                          // armed
                                           0x00, 0xF1, 0x43, 0x00, 0x01, 0x02, 0x00, 0xF1, 0x44, 0x00, 0x01, 0x00,
                                           0x00, 0xF1, 0x4B, 0x00, 0x01, 0x00, 0x00, 0xF1, 0x4C, 0x00, 0x01, 0x02}));
}

}  // namespace

}  // namespace corvane::corvhw
