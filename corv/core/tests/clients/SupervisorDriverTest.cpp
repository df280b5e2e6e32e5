// The supervisor client against the stand-in supervisor: creation, and Initialize with its
// answers and failure, which leave the driver initialised whatever happened.
#include "corv/core/SupervisorDriver.h"
#include "corv/core/tests/clients/ClientTestSupport.h"
#include "shared/StatusCodes.h"

#include <gmock/gmock.h>

namespace corvane::corv {

using ::testing::ElementsAre;

namespace clients_test {
namespace {

class SupervisorDriverTest : public ClientTest {};

TEST_F(SupervisorDriverTest, WithoutTheSupervisorThereIsNoneAndTheOperatorIsTold)
{
    EXPECT_EQ(CSupervisorDriver::Create(), nullptr);
    EXPECT_THAT(Shown(), ElementsAre("ZVT 6900 System Supervisor process could not be started.  The System "
                                     "Supervisor may not be properly installed.  System Supervisor functions will not "
                                     "be available."));
}

struct InitializeCase {
    // Becomes the suffix of the generated test's name, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    const char* answer;
    SCODE result;
};

class SupervisorInitializeTest : public SupervisorDriverTest, public ::testing::WithParamInterface<InitializeCase> {};

TEST_P(SupervisorInitializeTest, HandsOverBothDocumentsAndAnswersTheSupervisorsResult)
{
    Register(kSupervisorProgId, stand_in::kSupervisor);
    Answer("Super.Initialize", GetParam().answer);
    auto supervisor = CSupervisorDriver::Create();
    ASSERT_NE(supervisor, nullptr);
    EXPECT_FALSE(supervisor->IsInitialized());
    CComPtr<IDispatch> hardware;
    // Attach takes over the reference the getter hands out without adding one, so the smart
    // pointer's release balances it.
    hardware.Attach(m_document.GetHardwareDocumentDispatch());

    EXPECT_EQ(supervisor->Initialize(m_document.GetIDispatch(FALSE), hardware), GetParam().result);

    EXPECT_TRUE(supervisor->IsInitialized());
    EXPECT_THAT(Calls(), ElementsAre("Super.Initialize object object"));
}

INSTANTIATE_TEST_SUITE_P(Answers, SupervisorInitializeTest,
                         ::testing::Values(InitializeCase{"Accepted", "0", S_OK},
                                           InitializeCase{"AnotherRuns", "0x80040257", kSupervisorAlreadyRunning}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SupervisorDriverTest, AFailedInitializeStillCountsAsAsked)
{
    Register(kSupervisorProgId, stand_in::kSupervisor);
    // The .Fail entry makes the call itself fail, which arrives as an exception and not as a
    // returned code.
    Answer("Super.Initialize.Fail", "0x80004005");
    auto supervisor = CSupervisorDriver::Create();
    ASSERT_NE(supervisor, nullptr);
    try {
        supervisor->Initialize(m_document.GetIDispatch(FALSE), nullptr);
        ADD_FAILURE() << "the supervisor's failure went unnoticed";
    } catch (CException* e) {
        // An exception caught by pointer must be deleted by its catcher.
        e->Delete();
    }
    EXPECT_TRUE(supervisor->IsInitialized());
}

}  // namespace
}  // namespace clients_test

}  // namespace corvane::corv
