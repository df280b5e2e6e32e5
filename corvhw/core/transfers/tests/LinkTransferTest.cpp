// Table transfers through the link session to the simulated switcher on a virtual line: a
// download and an upload give the records back record for record (the lockout part, and the
// whole record in the camera table's layout), and a refused block still ends the switcher's
// bracket.
#include "corvhw/core/transfers/CameraTransferLayout.h"
#include "corvhw/core/transfers/tests/CameraRecordSet.h"
#include "corvhw/core/transfers/tests/LinkTransferFixture.h"
#include "shared/ObjectTypes.h"

#include "tools/switchersim/line/VirtualSimLine.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace session_test {
IMPLEMENT_BLOCK_POOL(EchoRequest)
}  // namespace session_test

namespace {

using namespace transfer_test;

constexpr int kCameras = 40;

// Going on line takes the console dialogue's time, so the tests share one session.
class LinkTransferTest : public ::testing::Test {
protected:
    struct SSession {
        SSession()
        {
            const std::filesystem::path path = root.Path() / "line.sock";
            config.capacity[switchersim::kCameraLimit] = kCameras;
            rig.emplace(config, path, std::make_unique<switchersim::VirtualSimLine>(path.string()), false);
        }

        switchersim::SimulatorConfig config;
        ScopedCorvaneRoot root{"corvane-link-transfer"};
        std::optional<TransferRig> rig;
    };

    static void SetUpTestSuite() { s_session = new SSession; }
    static void TearDownTestSuite() { delete s_session; }

    TransferRig* rig = &*s_session->rig;
    const switchersim::SimulatorConfig& config = s_session->config;

private:
    static inline SSession* s_session = nullptr;
};

TEST_F(LinkTransferTest, ADownloadThenAnUploadGiveTheRecordsBackRecordForRecord)
{
    const Bytes records = rig->RecordSet(false);
    CFakeConfigurationTable source(records);
    ASSERT_TRUE(rig->Transfer<CTableDownloadOperation>(source));

    CFakeConfigurationTable target(rig->RecordSet(true));
    ASSERT_TRUE(rig->Transfer<CTableUploadOperation>(target));
    EXPECT_EQ(target.GetRecordSet(records.size()), records);
}

TEST_F(LinkTransferTest, TheWholeCameraRecordGoesAndComesBackRecordForRecord)
{
    const SCameraRecordLayout recordLayout = SimulatedCameraLayout(config);
    CCameraTransferLayout layout(CCameraTransferRecords::kWhole, 0x81, CNumberFormat::FromCount(kCameras),
                                 recordLayout);
    const Bytes records = ArchiveRecordSet<CCameraRecord>(
        kCameras, kCameras, [&](LONG n, CCameraRecord& r) { FillCamera(n, recordLayout, r); });
    CFakeConfigurationTable source(records, ObjectTypeCode::Cameras);
    ASSERT_TRUE(rig->Transfer<CTableDownloadOperation>(source, &layout));

    CFakeConfigurationTable target(ArchiveRecordSet<CCameraRecord>(kCameras, kCameras, [](LONG, CCameraRecord&) {}),
                                   ObjectTypeCode::Cameras);
    ASSERT_TRUE(rig->Transfer<CTableUploadOperation>(target, &layout));
    EXPECT_EQ(target.GetRecordSet(records.size()), records);
}

TEST_F(LinkTransferTest, ARefusedBlockStillEndsTheSwitchersBracket)
{
    rig->Switcher().Do([](switchersim::Simulator& s) {
        s.GetTables().Faults().refuseBlock = 2;
        return switchersim::SimActions{};
    });
    CFakeConfigurationTable source(rig->RecordSet(false));

    EXPECT_FALSE(rig->Transfer<CTableDownloadOperation>(source));
    EXPECT_EQ(rig->GetFinal(), kPacketDataMissing);
    bool open = true;
    rig->Switcher().Do([&](switchersim::Simulator& s) {
        open = s.GetTables().Transfers().OpenBracket().has_value();
        return switchersim::SimActions{};
    });
    EXPECT_FALSE(open);
}

}  // namespace

}  // namespace corvane::corvhw
