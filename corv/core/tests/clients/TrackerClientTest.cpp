// The tracker client against the stand-in tracker: launching it on the document, its
// visibility and shutting it down, with the tracker absent and failing.
#include "corv/core/TrackerClient.h"
#include "corv/core/tests/clients/ClientTestSupport.h"

#include <gmock/gmock.h>

namespace corvane::corv {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace clients_test {
namespace {

class TrackerClientTest : public ClientTest {
protected:
    CTrackerClient m_client{&m_document};
};

TEST_F(TrackerClientTest, WithoutTheTrackerLaunchSaysSoAndTheRestDoesNothing)
{
    m_client.LaunchTracker();
    EXPECT_THAT(Shown(), ElementsAre("Tracker Application Creation Failed"));
    EXPECT_FALSE(m_client.GetTrackerVisible());
    m_client.SetTrackerVisible(TRUE);
    m_client.ShutDownTracker();
    // None of the three calls after the failed launch reaches a tracker.
    EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(TrackerClientTest, LaunchOpensATrackerDocumentOnTheConfigurationAndShutDownClosesIt)
{
    Register(kTrackerProgId, stand_in::kTracker);
    m_client.LaunchTracker();
    EXPECT_THAT(Calls(), ElementsAre("Tracker.Documents", "Tracker.Add", "Tracker.ConfigurationDocument object"));

    m_client.SetTrackerVisible(TRUE);
    EXPECT_TRUE(m_client.GetTrackerVisible());
    m_client.ShutDownTracker();
    EXPECT_THAT(Calls(), ElementsAre("Tracker.SetVisible TRUE", "Tracker.GetVisible", "Tracker.Close object"));
    // With the tracker released, visibility is FALSE without asking it.
    EXPECT_FALSE(m_client.GetTrackerVisible());
    EXPECT_THAT(Shown(), IsEmpty());
}

TEST_F(TrackerClientTest, ATrackerThatFailsToCloseIsLetGoAllTheSame)
{
    Register(kTrackerProgId, stand_in::kTracker);
    m_client.LaunchTracker();
    // Scripted after the launch, so that only the close fails.
    Answer("Tracker.Close.Fail", "0x80004005");
    try {
        m_client.ShutDownTracker();
        ADD_FAILURE() << "the tracker's failure went unnoticed";
    } catch (CException* e) {
        e->Delete();
    }
    // Throws away the calls of launch and shutdown, so the empty list below proves that the
    // released tracker is not asked again.
    Calls();
    EXPECT_FALSE(m_client.GetTrackerVisible());
    EXPECT_THAT(Calls(), IsEmpty());
}

}  // namespace
}  // namespace clients_test

}  // namespace corvane::corv
