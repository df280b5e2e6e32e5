// The status client against the stand-in status server: starting and stopping the status
// run, the operator's options, coming on line and the document's end, with the server
// refusing, failing and absent, for the operator's documents and a client's.
#include "corv/core/Status.h"
#include "corv/core/ClientDocumentScope.h"
#include "corv/core/tests/clients/ClientTestSupport.h"
#include "shared/StatusCodes.h"

#include <gmock/gmock.h>

#include <memory>

namespace corvane::corv {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace clients_test {
namespace {

constexpr char kNotInstalledAtStart[] =
    "Cannot Start On-Line System Status\\Logging.   Software may not be installed properly.";
// Shown by Start and EditOptions; construction shows the other text.
constexpr char kNotInstalled[] = "Cannot Initialize On-Line System Status\\Logging.  Cannot Start On-Line System "
                                 "Status\\Logging.  Software may not be installed properly.";

class StatusTest : public ClientTest {
protected:
    // A client on a stand-in server; the calls of its creation are forgotten.
    std::unique_ptr<CStatus> MakeStatus()
    {
        // Registration comes first because the constructor already creates the server.
        Register(kStatusServerProgId, stand_in::kStatusServer);
        auto status = std::make_unique<CStatus>(&m_document);
        Calls();
        return status;
    }
};

TEST_F(StatusTest, WithoutAServerTheDocumentWorksOnAndOnlyStartAndOptionsSayWhy)
{
    CStatus status(&m_document);
    EXPECT_THAT(Shown(), ElementsAre(kNotInstalledAtStart));

    EXPECT_FALSE(status.IsRunning());
    EXPECT_FALSE(status.IsVisible());
    EXPECT_FALSE(status.IsLogging());
    // With no server there is nothing to end, and that counts as stopped.
    EXPECT_TRUE(status.Stop(TRUE));
    status.StopLogging();
    status.ComeOnLine();
    EXPECT_THAT(Shown(), IsEmpty());

    EXPECT_FALSE(status.Start(FALSE));
    EXPECT_FALSE(status.EditOptions());
    EXPECT_THAT(Shown(), ElementsAre(kNotInstalled, kNotInstalled));
}

TEST_F(StatusTest, AClientsDocumentWithoutAServerShowsNoMessage)
{
    // The scope must be open while the client is constructed, for that is when the message would
    // appear.
    CClientDocumentScope scope;
    CStatus status(&m_document);
    EXPECT_THAT(Shown(), IsEmpty());
    EXPECT_FALSE(status.IsRunning());
}

TEST_F(StatusTest, AServerThatCannotSaveItsSettingsIsReportedAndStillRuns)
{
    Register(kStatusServerProgId, stand_in::kStatusServerWithoutPersistence);
    CStatus status(&m_document);
    // The message is the same as for an absent server, although this one can be started and run.
    EXPECT_THAT(Shown(), ElementsAre(kNotInstalledAtStart));
    EXPECT_TRUE(status.Start(FALSE));
    EXPECT_TRUE(status.IsRunning());
}

TEST_F(StatusTest, StartInitializesTheServerForTheDocumentAndAppliesTheWishes)
{
    auto status = MakeStatus();
    status->SetDisplayWish(TRUE);
    status->SetLoggingWish(FALSE);

    EXPECT_TRUE(status->Start(FALSE));

    // The first query finds the server not initialised, so Initialize follows; the second confirms
    // that it took effect. Only then are the wishes passed on, display before logging.
    EXPECT_THAT(Calls(),
                ElementsAre("Stat.Initialized", "Stat.Initialize object object FALSE 1 1 System Status: site.cvn",
                            "Stat.Initialized", "Stat.Visible TRUE", "Stat.LogToFile FALSE"));
    EXPECT_THAT(Shown(), IsEmpty());
    EXPECT_TRUE(status->IsRunning());
    EXPECT_TRUE(status->IsVisible());
    EXPECT_FALSE(status->IsLogging());

    // A running server is not initialised again.
    Calls();
    EXPECT_TRUE(status->Start(FALSE));
    // Both queries remain and only Initialize drops out; the wishes are applied again on each
    // start.
    EXPECT_THAT(Calls(),
                ElementsAre("Stat.Initialized", "Stat.Initialized", "Stat.Visible TRUE", "Stat.LogToFile FALSE"));
}

struct FailedStart {
    const char* name;
    BOOL onLine;
    const char* answer;
    const char* value;
    const char* message;
};

class StatusStartFailureTest : public StatusTest, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(StatusStartFailureTest, ShowsWhyAndLeavesTheWindowAlone)
{
    auto status = MakeStatus();
    m_document.m_bOnLine = GetParam().onLine;
    Answer(GetParam().answer, GetParam().value);

    EXPECT_FALSE(status->Start(FALSE));

    EXPECT_THAT(Shown(), ElementsAre(GetParam().message));
    // rfind with position 0 matches only at the very start, so a result of 0 means the call begins
    // with "Stat.Visible". A failed start must not touch the window, neither to show nor to hide
    // it.
    for (const std::string& call : Calls())
        EXPECT_NE(call.rfind("Stat.Visible", 0), 0U) << call;
}

// Off line, the document's state alone decides the message. A refusal puts the server's code in
// hexadecimal into the text, as in (80040251). In the last case Initialize itself succeeds and the
// query after it reports the failure.
INSTANTIATE_TEST_SUITE_P(
    Causes, StatusStartFailureTest,
    ::testing::Values(FailedStart{"OffLine", FALSE, "Stat.Initialize", "0",
                                  "Cannot Initialize On-Line System Status\\Logging.  Not On-Line."},
                      FailedStart{
                          "Refused", TRUE, "Stat.Initialize", "0x80040251",
                          "Cannot Initialize On-Line System Status\\Logging.  Software may not be installed properly "
                          "(80040251)."},
                      FailedStart{"NotRunningAfterwards", TRUE, "Stat.InitializedAfterwards", "1",
                                  "Cannot Initialize On-Line System Status\\Logging.  Initialize Failure."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusTest, AFailingServerFailsTheStart)
{
    auto status = MakeStatus();
    // Unlike the refusal code above, which gives FALSE and a message, this failure leaves Start as
    // an exception.
    Answer("Stat.Initialize.Fail", "0x80004005");
    try {
        status->Start(FALSE);
        ADD_FAILURE() << "the server's failure went unnoticed";
    } catch (CException* e) {
        e->Delete();
    }
}

// The stopped field is what Stop returns, and calls is the complete list in order, so an extra
// query fails the case too.
struct StopCase {
    const char* name;
    BOOL force;
    BOOL logging;
    const char* unInitializeAnswer;
    BOOL stopped;
    std::vector<std::string> calls;
};

class StatusStopTest : public StatusTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StatusStopTest, HidesTheWindowAndEndsTheRunUnlessItLogsUnforced)
{
    auto status = MakeStatus();
    status->SetLoggingWish(GetParam().logging);
    ASSERT_TRUE(status->Start(FALSE));
    Calls();
    // Written after the start, so that only the Stop under test meets it.
    Answer("Stat.UnInitialize", GetParam().unInitializeAnswer);

    EXPECT_EQ(status->Stop(GetParam().force), GetParam().stopped);
    EXPECT_EQ(Calls(), GetParam().calls);
}

// Forced stops skip the question about logging. Unforced ones ask first: with logging off the run
// ends, with logging on only the window is hidden, and the result is still TRUE. A refused
// UnInitialize gives FALSE, but by then the window is already hidden.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusStopTest,
    ::testing::Values(
        StopCase{"Forced", TRUE, TRUE, "0", TRUE, {"Stat.Visible FALSE", "Stat.UnInitialize"}},
        StopCase{"NotLogging",
                 FALSE,
                 FALSE,
                 "0",
                 TRUE,
                 {"Stat.Initialized", "Stat.GetLogToFile", "Stat.Visible FALSE", "Stat.UnInitialize"}},
        StopCase{
            "LoggingGoesOn", FALSE, TRUE, "0", TRUE, {"Stat.Initialized", "Stat.GetLogToFile", "Stat.Visible FALSE"}},
        StopCase{"Refused", TRUE, FALSE, "0x80004005", FALSE, {"Stat.Visible FALSE", "Stat.UnInitialize"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusTest, StopLoggingEndsTheRunWhenNoDisplayIsWished)
{
    auto status = MakeStatus();
    status->SetLoggingWish(TRUE);
    ASSERT_TRUE(status->Start(FALSE));
    Calls();

    status->StopLogging();

    // Logging is switched off first, so the unforced stop that follows finds GetLogToFile false
    // and goes on to UnInitialize. In the opposite order the run would be left going.
    EXPECT_THAT(Calls(), ElementsAre("Stat.LogToFile FALSE", "Stat.Initialized", "Stat.GetLogToFile",
                                     "Stat.Visible FALSE", "Stat.UnInitialize"));
}

struct OptionsCase {
    const char* name;
    const char* answer;
    BOOL result;
    int documentMarked;
    BOOL optionsModified;
    std::vector<std::string> shown;
};

class StatusOptionsTest : public StatusTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(StatusOptionsTest, AnAcceptedChangeMarksTheOptionsAndTheDocument)
{
    auto status = MakeStatus();
    // Both marks are reset, so whatever is found below comes from this one edit.
    status->SetModified(FALSE);
    m_document.m_nMarkedModified = 0;
    Answer("Stat.GetEventOptions", GetParam().answer);

    EXPECT_EQ(status->EditOptionsOnce(), GetParam().result);

    EXPECT_THAT(Calls(), ElementsAre("Stat.GetEventOptions 1 System Status Logging Options: site.cvn"));
    EXPECT_EQ(m_document.m_nMarkedModified, GetParam().documentMarked);
    EXPECT_EQ(status->GetModified(), GetParam().optionsModified);
    EXPECT_EQ(Shown(), GetParam().shown);
}

// Answer 0 marks the options and the document. Answer 1 also returns TRUE but marks neither, so
// the result alone does not tell whether anything changed. A failure code returns FALSE and
// appears in the message.
INSTANTIATE_TEST_SUITE_P(
    Answers, StatusOptionsTest,
    ::testing::Values(OptionsCase{"Accepted", "0", TRUE, 1, TRUE, {}},
                      OptionsCase{"Unchanged", "1", TRUE, 0, FALSE, {}},
                      OptionsCase{"Failed",
                                  "0x80070070",
                                  FALSE,
                                  0,
                                  FALSE,
                                  {"Cannot Modify On-Line Status System Logging Options.  Software may not be "
                                   "installed properly or Disk may be Full.(80070070)."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusTest, ComingOnLineEndsTheOldRunAndStartsOnlyForASavedWish)
{
    auto status = MakeStatus();
    // The old run is ended without asking whether there is one; no wish is saved yet, so nothing
    // starts.
    status->ComeOnLine();
    EXPECT_THAT(Calls(), ElementsAre("Stat.Visible FALSE", "Stat.UnInitialize"));

    status->SetSavedLoggingWish(TRUE);
    status->ComeOnLine();
    EXPECT_TRUE(status->GetLoggingWish());
    EXPECT_FALSE(status->GetDisplayWish());
    // Just the two ends of the sequence are checked: the old run ends before anything else, and
    // logging is switched on last. The size check keeps the indexing below within the list.
    const std::vector<std::string> calls = Calls();
    ASSERT_GE(calls.size(), 3U);
    EXPECT_EQ(calls[0], "Stat.Visible FALSE");
    EXPECT_EQ(calls[1], "Stat.UnInitialize");
    EXPECT_EQ(calls.back(), "Stat.LogToFile TRUE");
    EXPECT_TRUE(status->IsLogging());
}

TEST_F(StatusTest, ShutdownEndsTheRunSwallowsFailuresAndLeavesTheDocumentsCount)
{
    auto status = MakeStatus();
    ASSERT_TRUE(status->Start(FALSE));
    Calls();
    // Compared after both shutdowns: neither the normal one nor the failing one may leave a
    // reference to the document behind or drop one too many.
    const LONG references = m_document.m_dwRef;

    status->Shutdown();
    EXPECT_THAT(Calls(), ElementsAre("Stat.Visible FALSE", "Stat.UnInitialize"));

    // Visible is the first call Shutdown makes, so the failure strikes at once; an exception let
    // through here would fail the test.
    Answer("Stat.Visible.Fail", "0x80004005");
    status->Shutdown();
    EXPECT_EQ(m_document.m_dwRef, references);
}

}  // namespace
}  // namespace clients_test

}  // namespace corvane::corv
