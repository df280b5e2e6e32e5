// The hand-off client against the stand-in component: creation on first use, the module's
// start and close with their refusals, its flags, the save check and Scenefield, with the
// component absent.
#include "corv/core/ViruvadClient.h"
#include "corv/core/tests/clients/ClientTestSupport.h"

#include <gmock/gmock.h>

namespace corvane::corv {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace clients_test {
namespace {

class ViruvadClientTest : public ClientTest {
protected:
    CViruvadClient m_client{&m_document};
};

TEST_F(ViruvadClientTest, WithoutTheComponentSavingIsAcceptedAndNothingIsShown)
{
    EXPECT_EQ(m_client.GetViruvad(), nullptr);
    m_client.StartScenefieldModule();
    m_client.RunViruvadCommand();
    m_client.CloseScenefieldModule();
    // With no component to object, a save has to go through, or the document could not be saved on
    // such an installation.
    EXPECT_TRUE(m_client.ViruvadAcceptsSave("/cfg/site.cvn"));
    EXPECT_FALSE(m_client.IsViruvadModified());
    EXPECT_FALSE(m_client.GetScenefieldVisible());
    EXPECT_EQ(m_client.Scenefield(), nullptr);
    EXPECT_THAT(Shown(), IsEmpty());

    // Installed since, it is found on the next use.
    Register(kViruvadProgId, stand_in::kViruvad);
    EXPECT_NE(m_client.GetViruvad(), nullptr);
    // Attach is logged once, for the creation that succeeded; the earlier failed attempt left no
    // call.
    EXPECT_THAT(Calls(), ElementsAre("Viruvad.Attach object"));
}

TEST_F(ViruvadClientTest, ScenefieldIsTheComponentOnceMadeAndNeverMakesIt)
{
    Register(kViruvadProgId, stand_in::kViruvad);
    // Registered but not yet made: asking for Scenefield must not create it.
    EXPECT_EQ(m_client.Scenefield(), nullptr);
    CViruvadDocumentDriver* viruvad = m_client.GetViruvad();
    ASSERT_NE(viruvad, nullptr);
    LPDISPATCH scenefield = m_client.Scenefield();
    EXPECT_EQ(scenefield, viruvad->m_lpDispatch);
    // Scenefield hands out a reference of its own, which the caller has to release.
    scenefield->Release();
}

TEST_F(ViruvadClientTest, StartShowsTheModuleAndCloseLetsGoOfIt)
{
    Register(kViruvadProgId, stand_in::kViruvad);
    m_client.StartScenefieldModule();
    EXPECT_TRUE(m_client.GetScenefieldVisible());
    m_client.RunViruvadCommand();
    m_client.CloseScenefieldModule();
    // The order matters: the document is attached before the module starts, and the module is
    // shown only after a successful start. Reading the visible flag adds no entry.
    EXPECT_THAT(Calls(), ElementsAre("Viruvad.Attach object", "Viruvad.Start object object", "Viruvad.Visible TRUE",
                                     "Viruvad.RunCommand", "Viruvad.Stop"));
    EXPECT_EQ(m_client.Scenefield(), nullptr);
    EXPECT_THAT(Shown(), IsEmpty());
}

TEST_F(ViruvadClientTest, RefusalsAreShownAndARefusedCloseStillLetsGo)
{
    Register(kViruvadProgId, stand_in::kViruvad);
    Answer("Viruvad.Start", "1");
    Answer("Viruvad.Stop", "1");
    m_client.StartScenefieldModule();
    // A refused start leaves the module hidden, yet the component stays, so the close below still
    // reaches it and gets its own refusal.
    EXPECT_FALSE(m_client.GetScenefieldVisible());
    m_client.CloseScenefieldModule();
    EXPECT_THAT(Shown(), ElementsAre("Failed to Initialize Operator Assisted Scenefield Module",
                                     "Failed to Close Down Operator Assisted Scenefield Module"));
    EXPECT_EQ(m_client.Scenefield(), nullptr);
}

TEST_F(ViruvadClientTest, TheComponentDecidesOnSavesAndKeepsItsModifiedFlag)
{
    Register(kViruvadProgId, stand_in::kViruvad);
    // Makes the component first, since without one the save check accepts everything.
    ASSERT_NE(m_client.GetViruvad(), nullptr);
    EXPECT_TRUE(m_client.ViruvadAcceptsSave("/cfg/site.cvn"));
    Answer("Viruvad.AcceptSave", "1");
    EXPECT_FALSE(m_client.ViruvadAcceptsSave("/cfg/site.cvn"));

    m_client.SetViruvadModified(TRUE);
    EXPECT_TRUE(m_client.IsViruvadModified());
    // Both save checks reach the component with the path; reading the modified flag back adds no
    // entry.
    EXPECT_THAT(Calls(), ElementsAre("Viruvad.Attach object", "Viruvad.AcceptSave /cfg/site.cvn",
                                     "Viruvad.AcceptSave /cfg/site.cvn", "Viruvad.Modified TRUE"));
}

}  // namespace
}  // namespace clients_test

}  // namespace corvane::corv
