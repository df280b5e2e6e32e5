// The configuration server's tables and the hardware server's rows linked into one program:
// the two programs' same-named classes are types of their own, and each side's monitor keeps
// its own rules beside the other's.
#include "corv/tables/tests/MonitorFixture.h"
#include "corvhw/tables/Monitor.h"
#include "corvhw/tables/tests/DeviceFixture.h"

#include "shared/MonitorDispids.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace corvane {
namespace {

static_assert(!std::is_same_v<corv::CMonitor, corvhw::CMonitor>);

namespace M = MonitorDispid;
using corvhw::device_test::Bytes;
using ole_test::Dispatch;
using ole_test::Long;

constexpr LONG kMonitor = 3;
constexpr LONG kUser = 12;
constexpr LONG kRequestId = 7;

class BothMonitors : public corvhw::device_test::DeviceTest<corvhw::CMonitor> {
protected:
    BothMonitors() : DeviceTest(kMonitor, kRequestId, 2) {}

    corv::monitor_test::MonitorDocument m_configuration;
};

TEST_F(BothMonitors, TheConfiguredOneStoresItsDefaultCameraAndTheLiveOneSendsTheSwitch)
{
    corv::CMonitor& configured = m_configuration.Monitor(kMonitor);
    corv::monitor_test::PutLong(configured, M::DefaultCamera, VT_I4, 25);
    EXPECT_EQ(corv::monitor_test::GetLong(configured, M::DefaultCamera), 25);

    ASSERT_EQ(corvhw::device_test::PutWith(m_device, M::Camera, {Long(kUser), Dispatch(&m_requester), Long(kRequestId)},
                                           Long(25)),
              S_OK);
    EXPECT_EQ(corvhw::device_test::SentMessage(m_site.owner), (Bytes{0x41, 0x02, 0x0B, 0x00, 0x18}));
}

}  // namespace
}  // namespace corvane
