/*
 * Runs the console dialogue against a simulated switcher, on simulated time and without a serial
 * port. ConsoleLoop stands between the two: it takes the actions the dialogue returns, carries
 * them out on the simulator or in its own records, and feeds the outcomes back until the dialogue
 * reports Finished. Most tests build a Scenario, change the switcher's configuration or the
 * request, run GoOnLine and compare the result and the loop's records with what is expected. The
 * configuration has to be complete before the loop is built, because the loop keeps its own copy,
 * whereas simulator faults are set on the finished loop.
 */
#include "corvhw/link/console/ConsoleDialogue.h"

#include "shared/SystemCapacityDispids.h"

#include "platform/win32/Comm.h"
#include "platform/win32/Errors.h"
#include "tools/switchersim/tests/SimHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace corvane::corvhw {

namespace {

using namespace std::chrono_literals;
using switchersim::Bytes;
using switchersim::ConsoleCommand;
using switchersim::ManualClock;
using switchersim::Simulator;
using switchersim::SimulatorConfig;

constexpr HRESULT kOpenFailed = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
// A plain Windows code, so that the WritesFail case can show the dialogue reporting
// kLinkWriteFailed in its place.
constexpr HRESULT kWriteFault = HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
const std::string kLogOut = "\x03\x03\x1B\rBYE\r";
// kLogOut starts with these same bytes, so the tests compare whole writes to tell the two apart.
const std::string kBackToConsole = "\x03\x03\x1B\r";

// The dialogue and the simulated switcher joined by a line that does nothing but carry
// bytes. When the two rates differ, the switcher still reads the host (a simplification)
// but everything it answers arrives as framing errors, as it would on a real line.
class ConsoleLoop {
public:
    explicit ConsoleLoop(SimulatorConfig config) : config_(std::move(config)) {}

    Simulator& Sim() { return *sim_; }
    ConsoleDialogue& Dialogue() { return dialogue_; }
    std::chrono::milliseconds Now() const { return clock_.Now(); }

    // Carries the actions out, and the ones they lead to, until Finished.
    HRESULT Run(ConsoleActions first)
    {
        // Actions are handled first in, first out: what an action leads to goes behind those
        // already waiting, which keeps the dialogue's own order.
        std::deque<ConsoleAction> pending(first.begin(), first.end());
        for (int step = 0; step < 100000; ++step) {
            if (pending.empty()) {
                // With nothing left to carry out, only time can move the dialogue on. Each idle
                // step passes 100 ms of simulated time, so timeouts need no real waiting, and the
                // bound of 100000 steps caps a run at 10000 simulated seconds.
                clock_.Advance(100ms);
                Append(pending, dialogue_.Tick(clock_.Now()));
                continue;
            }
            const ConsoleAction action = pending.front();
            pending.pop_front();
            if (action.kind == ConsoleAction::Kind::Finished) {
                // Finished must come last, since an action still waiting here would never be
                // carried out. It does not go through Carry either, so kinds never contains it and
                // can end in ClosePort.
                EXPECT_TRUE(pending.empty());
                return action.result;
            }
            Append(pending, Carry(action));
        }
        ADD_FAILURE() << "the dialogue never finished";
        return E_FAIL;
    }

    HRESULT GoOnLine(const GoOnLineRequest& request) { return Run(dialogue_.GoOnLine(request, clock_.Now())); }

    int openFailures = 0;  // the next opens that fail
    bool failWrites = false;
    HRESULT writeFailure = kWriteFault;
    // What the dialogue is told when it asks for PrepareDataLink. The ReceiveThreadFails case puts
    // E_OUTOFMEMORY here and expects it back unchanged.
    HRESULT prepareResult = S_OK;
    bool portOpen = false;
    // The rates asked for, in order, including those of opens that failed.
    std::vector<std::uint32_t> opened;
    // One entry for each write, also for writes that are made to fail.
    std::vector<std::string> sent;
    std::vector<ConsoleAction::Kind> kinds;
    // Simulated time from the latest ClosePort to the open after it. It stays 0 until a port is
    // opened again after a close.
    std::chrono::milliseconds reopenWait{0};
    // How a read at the wrong rate fails.
    HRESULT wrongRateStatus = kSerialReadAborted;
    DWORD wrongRateErrors = CE_FRAME;

private:
    static void Append(std::deque<ConsoleAction>& to, const ConsoleActions& actions)
    {
        to.insert(to.end(), actions.begin(), actions.end());
    }

    ConsoleActions Carry(const ConsoleAction& action)
    {
        kinds.push_back(action.kind);
        // Opening, preparing the data link and sending are answered with Completed. Closing and
        // the change of timeouts are not, so they lead to no further actions.
        switch (action.kind) {
        case ConsoleAction::Kind::OpenPort:
            return Open(action.rate);
        case ConsoleAction::Kind::ClosePort:
            portOpen = false;
            closedAt_ = clock_.Now();
            return {};
        case ConsoleAction::Kind::PrepareDataLink:
            return dialogue_.Completed(prepareResult, clock_.Now());
        case ConsoleAction::Kind::Send:
            return Write(action.bytes);
        case ConsoleAction::Kind::UseConsoleTimeouts:
        case ConsoleAction::Kind::Finished:
            break;
        }
        return {};
    }

    ConsoleActions Open(std::uint32_t rate)
    {
        if (!opened.empty() && closedAt_) {
            reopenWait = clock_.Now() - *closedAt_;
        }
        opened.push_back(rate);
        // The count decides how far the dialogue gets: with 1 the second attempt succeeds, with 2
        // the request ends in kOpenFailed.
        if (openFailures > 0) {
            --openFailures;
            return dialogue_.Completed(kOpenFailed, clock_.Now());
        }
        portOpen = true;
        rate_ = rate;
        return dialogue_.Completed(S_OK, clock_.Now());
    }

    ConsoleActions Write(const std::vector<std::uint8_t>& bytes)
    {
        EXPECT_TRUE(portOpen);
        sent.emplace_back(bytes.begin(), bytes.end());
        if (failWrites) {
            return dialogue_.Completed(writeFailure, clock_.Now());
        }
        // The simulator gets the bytes even when the rates differ, so its console session moves on
        // although the dialogue sees nothing but read errors.
        const Bytes answer = switchersim::SentBytes(sim_->Receive(bytes));
        // The write is completed before the answer is delivered, so the dialogue knows its bytes
        // are out before it sees the reply, and the resulting actions are queued in that order.
        ConsoleActions actions = dialogue_.Completed(S_OK, clock_.Now());
        ConsoleActions read;
        // A silent switcher causes no read at all. Once the queue is empty, Run advances the clock
        // until the dialogue stops waiting.
        if (answer.empty()) {
            return actions;
        }
        if (rate_ == config_.lineRate) {
            read = dialogue_.Receive(answer, clock_.Now());
        } else {
            read = dialogue_.ReadFailed(wrongRateStatus, wrongRateErrors, clock_.Now());
        }
        actions.insert(actions.end(), read.begin(), read.end());
        return actions;
    }

    // Members are initialised in the order of their declaration, so clock_ and config_ must stay
    // above sim_, whose initialiser uses both.
    ManualClock clock_;
    SimulatorConfig config_;
    std::unique_ptr<Simulator> sim_ = std::make_unique<Simulator>(config_, clock_);
    ConsoleDialogue dialogue_;
    std::uint32_t rate_ = 0;
    std::optional<std::chrono::milliseconds> closedAt_;
};

// Goes on line with a default SimulatorConfig, so a case has to change only what it is about.
GoOnLineRequest DefaultRequest()
{
    GoOnLineRequest request;
    request.user = 1;
    return request;
}

struct Scenario {
    SimulatorConfig config;
    GoOnLineRequest request = DefaultRequest();
};

// The two functions run at different times: configure before the loop exists, as the loop copies
// the configuration, and prepareLoop after it, as it needs the simulator and the loop's own
// switches.
struct FailureCase {
    const char* name;
    std::function<void(Scenario&)> configure;
    std::function<void(ConsoleLoop&)> prepareLoop;
    HRESULT expected;
};

void Nothing(ConsoleLoop&) {}

// Each case starts from a scenario that goes on line and spoils it at one point.
// CapacityBeyondEveryModel, for instance, reports a CameraLimit of -1, which
// CSystemCapacityRecord::Parse refuses because a value that sizes tables may not be negative.
const FailureCase kFailures[] = {
    {"PortBelowOne", [](Scenario& s) { s.request.settings.comPort = 0; }, Nothing, kLinkBadSettings},
    {"ParityThree", [](Scenario& s) { s.request.settings.parity = 3; }, Nothing, kLinkBadSettings},
    {"StopBitsThree", [](Scenario& s) { s.request.settings.stopBits = 3; }, Nothing, kLinkBadSettings},
    {"SevenDataBits", [](Scenario& s) { s.request.settings.dataBits = 7; }, Nothing, kLinkBadDataBits},
    {"SilentSwitcher", [](Scenario&) {}, [](ConsoleLoop& l) { l.Sim().StopAnswering(true); }, kLinkNoReply},
    {"UnknownUser", [](Scenario& s) { s.request.user = 9; }, Nothing, kLinkBadUser},
    {"WrongPassword", [](Scenario& s) { s.request.password = "secret"; }, Nothing, kLinkBadPassword},
    {"NoSystemManagerRights",
     [](Scenario& s) {
         s.config.users = {{1, "", false}};
     },
     Nothing, kLinkNotSystemManager},
    {"LoginRefused", [](Scenario&) {}, [](ConsoleLoop& l) { l.Sim().GetConsoleFaults().refuseLogin = true; },
     kLinkNoModelPrompt},
    {"ModelDigitOfNoModel", [](Scenario& s) { s.config.modelDigit = '4'; }, Nothing, kLinkUnknownModel},
    {"OtherModelAskedFor", [](Scenario& s) { s.request.model = 3; }, Nothing, kLinkWrongModel},
    {"RevisionTooOld", [](Scenario& s) { s.config.revision = 0x0646; }, Nothing, kLinkBadRevision},
    {"RevisionUnanswered", [](Scenario&) {},
     [](ConsoleLoop& l) { l.Sim().GetConsoleFaults().unanswered.insert(ConsoleCommand::Revision); }, kLinkBadRevision},
    {"CapacityCrcWrong", [](Scenario&) {}, [](ConsoleLoop& l) { l.Sim().GetConsoleFaults().wrongCapacityCrc = true; },
     kLinkBadCapacityBlock},
    {"CapacityUnanswered", [](Scenario&) {},
     [](ConsoleLoop& l) { l.Sim().GetConsoleFaults().unanswered.insert(ConsoleCommand::CapacityData); },
     kLinkBadCapacityBlock},
    {"CapacityCountAbove640", [](Scenario& s) { s.config.capacityRevision = 641; }, Nothing, kLinkIncompatibleCapacity},
    {"CapacityBeyondEveryModel",
     [](Scenario& s) { s.config.capacity[CSystemCapacityRecord::IndexOf(SystemCapacityDispid::CameraLimit)] = -1; },
     Nothing, kLinkBadCapacityBlock},
    {"CapacityOtherThanRequired",
     [](Scenario& s) {
         // The required record is read with the switcher's own version, so the mismatch lies in
         // the values and not in the length or layout of the block.
         s.request.requiredCapacity = CSystemCapacityRecord::Parse(
             switchersim::CapacityData(switchersim::ModelCapacity(1), s.config.specificationVersion), 1,
             static_cast<std::int16_t>(s.config.specificationVersion));
     },
     Nothing, kLinkCapacityDiffers},
    {"BinarySwitchUnanswered", [](Scenario&) {},
     [](ConsoleLoop& l) { l.Sim().GetConsoleFaults().unanswered.insert(ConsoleCommand::BinarySwitch); },
     kLinkNoBinaryAcknowledgement},
    {"ReceiveThreadFails", [](Scenario&) {}, [](ConsoleLoop& l) { l.prepareResult = E_OUTOFMEMORY; }, E_OUTOFMEMORY},
    {"WritesFail", [](Scenario&) {}, [](ConsoleLoop& l) { l.failWrites = true; }, kLinkWriteFailed},
    // Ends the search at once: no other rate can help.
    {"WritesRefused", [](Scenario& s) { s.request.settings.autoBaud = true; },
     [](ConsoleLoop& l) {
         // Unlike kWriteFault in the case above, this failure is expected back as it is and not as
         // kLinkWriteFailed.
         l.failWrites = true;
         l.writeFailure = kGoOnLineClientDocumentDisabled;
     },
     kGoOnLineClientDocumentDisabled},
    {"OtherRate", [](Scenario& s) { s.config.lineRate = 19200; }, Nothing, kLinkWrongBaudRate},
    {"DualBefore545",
     [](Scenario& s) {
         // 544 is the last version refused for this kind; BinaryFlagsTest goes on line with kind 1
         // at 545.
         s.request.kind = 1;
         s.config.specificationVersion = 544;
     },
     Nothing, kLinkDualNeedsNewerVersion},
    {"PortNeverOpens", [](Scenario&) {}, [](ConsoleLoop& l) { l.openFailures = 2; }, kOpenFailed},
};

class ConsoleFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ConsoleFailureTest, EndsOffLineWithItsCode)
{
    Scenario setup;
    GetParam().configure(setup);
    ConsoleLoop loop(setup.config);
    GetParam().prepareLoop(loop);
    EXPECT_EQ(loop.GoOnLine(setup.request), GetParam().expected);
    EXPECT_FALSE(loop.portOpen);
    EXPECT_FALSE(loop.Sim().OnLine());
    EXPECT_FALSE(loop.Dialogue().Running());
    // Once anything was written, the dialogue has to log out before it gives up. Requests that end
    // before the first write leave sent empty, and with failing writes the last entry is merely
    // the last attempt, so neither is checked.
    if (!loop.sent.empty() && !loop.failWrites) {
        EXPECT_EQ(loop.sent.back(), kLogOut);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, ConsoleFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

struct VersionCase {
    std::uint16_t version;
    std::uint16_t revision;
    // The length of the capacity data at this version, used as a lower bound so that the simulator
    // cannot pass with a block that is too short.
    std::size_t minimumData;
};

class ConsoleSuccessTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ConsoleSuccessTest, ReportsWhatTheSwitcherShowed)
{
    Scenario setup;
    setup.config.specificationVersion = GetParam().version;
    setup.config.revision = GetParam().revision;
    // The switcher shows a digit, the outcome a model code: '7' has to come out as 3.
    setup.config.modelDigit = '7';
    ConsoleLoop loop(setup.config);
    ASSERT_EQ(loop.GoOnLine(setup.request), S_OK);
    const ConsoleOutcome& outcome = loop.Dialogue().Outcome();
    EXPECT_EQ(outcome.model, 3);
    EXPECT_EQ(outcome.revision, GetParam().revision);
    EXPECT_EQ(outcome.specificationVersion, GetParam().version);
    ASSERT_TRUE(outcome.capacity);
    // Built from the same configuration the loop copied, so the outcome is compared with the very
    // bytes the switcher sent, through Format and therefore through the whole parse.
    const std::vector<std::uint8_t> data = switchersim::CapacityData(setup.config.capacity, GetParam().version);
    EXPECT_EQ(outcome.capacity->Format(static_cast<std::int16_t>(GetParam().version)),
              std::string(data.begin(), data.end()));
    EXPECT_GE(data.size(), GetParam().minimumData);
    EXPECT_EQ(outcome.baud, 9600u);
    EXPECT_TRUE(outcome.binaryTail.empty());
    EXPECT_TRUE(loop.portOpen);
    EXPECT_TRUE(loop.Sim().OnLine());
    // Revisions above 0x0674 are asked with an argument, older ones with the bare command.
    const std::string capacityCommand = GetParam().revision > 0x0674 ? "_SYSTEM_CAPACITY_DATA 0x0280\r"
                                                                     : "_SYSTEM_CAPACITY_DATA\r";
    EXPECT_NE(std::find(loop.sent.begin(), loop.sent.end(), capacityCommand), loop.sent.end());
}

// The versions sit at the edges where the block grows: 119, 576 and 639 are the last before a
// longer one, 407, 563 and 640 the first with theirs. Revisions 0x0674 and 0x0675 lie on either
// side of the change in the capacity command, and 0x0647 is one above the revision that
// RevisionTooOld has refused.
INSTANTIATE_TEST_SUITE_P(Versions, ConsoleSuccessTest,
                         ::testing::Values(VersionCase{119, 0x0647, 156}, VersionCase{407, 0x0674, 165},
                                           VersionCase{563, 0x0675, 169}, VersionCase{576, 0x0680, 193},
                                           VersionCase{639, 0x0680, 196}, VersionCase{640, 0x7999, 198}));

TEST(ConsoleSuccess, RequiredCapacityThatMatchesIsAccepted)
{
    Scenario setup;
    const auto version = static_cast<std::int16_t>(setup.config.specificationVersion);
    // The model is needed as well as the data, because it decides which features the record
    // assumes for values that the version does not carry.
    setup.request.requiredCapacity = CSystemCapacityRecord::Parse(
        switchersim::CapacityData(setup.config.capacity, setup.config.specificationVersion),
        switchersim::ModelCodeOfDigit(setup.config.modelDigit), version);
    ConsoleLoop loop(setup.config);
    EXPECT_EQ(loop.GoOnLine(setup.request), S_OK);
}

TEST(ConsoleSuccess, PortThatFailsOnceIsOpenedAgainAfterAPause)
{
    Scenario setup;
    ConsoleLoop loop(setup.config);
    loop.openFailures = 1;
    EXPECT_EQ(loop.GoOnLine(setup.request), S_OK);
    // The second attempt uses the same rate; a failed open does not move on to another one.
    EXPECT_EQ(loop.opened, (std::vector<std::uint32_t>{9600, 9600}));
    EXPECT_GE(loop.reopenWait, ConsoleDialogue::kReopenDelay);
}

struct FlagsCase {
    int kind;
    std::uint16_t version;
    bool heartbeatDisabled;
    std::uint8_t flags;
};

class BinaryFlagsTest : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(BinaryFlagsTest, SwitcherReceivesTheFlags)
{
    Scenario setup;
    setup.request.kind = GetParam().kind;
    setup.request.heartbeatDisabled = GetParam().heartbeatDisabled;
    setup.config.specificationVersion = GetParam().version;
    ConsoleLoop loop(setup.config);
    ASSERT_EQ(loop.GoOnLine(setup.request), S_OK);
    // Both ends are compared, so a flag that is worked out correctly but sent wrongly also fails
    // the test.
    EXPECT_EQ(loop.Dialogue().Outcome().binaryFlags, GetParam().flags);
    EXPECT_EQ(loop.Sim().BinaryFlags(), GetParam().flags);
}

// For kind 0 the bit 0x04 appears from version 567 and goes away when the heartbeat is disabled.
// Kind 2 keeps it even then: 0x15 is 0x11 with 0x04 added.
INSTANTIATE_TEST_SUITE_P(KindsAndVersions, BinaryFlagsTest,
                         ::testing::Values(FlagsCase{0, 566, false, 0x00}, FlagsCase{0, 567, false, 0x04},
                                           FlagsCase{0, 567, true, 0x00}, FlagsCase{1, 545, false, 0x11},
                                           FlagsCase{1, 566, false, 0x11}, FlagsCase{2, 567, false, 0x15},
                                           FlagsCase{2, 640, true, 0x15}));

TEST(HeartbeatEnvironment, OnlyAYesDisablesIt)
{
    // Leading blanks are skipped and case is ignored, as " \tyes" shows, but the first character
    // after them decides, so "x y" does not count.
    const struct {
        const char* value;
        bool disabled;
    } cases[] = {{nullptr, false}, {"", false}, {"N", false}, {"Y", true}, {" \tyes", true}, {"x y", false}};
    for (const auto& c : cases) {
        if (c.value == nullptr) {
            unsetenv("DISABLE_GUI_FORCE_HEARTBEAT");
        } else {
            setenv("DISABLE_GUI_FORCE_HEARTBEAT", c.value, 1);
        }
        EXPECT_EQ(HeartbeatDisabledByEnvironment(), c.disabled) << (c.value ? c.value : "unset");
    }
    // The environment belongs to the whole process, so the last value must not stay behind for
    // later tests.
    unsetenv("DISABLE_GUI_FORCE_HEARTBEAT");
}

struct BaudCase {
    const char* name;
    long configured;
    std::uint32_t switcherRate;
    bool autoBaud;
    // The expected opens, in order, up to and including the rate that succeeds.
    std::vector<std::uint32_t> tried;
    HRESULT result;
};

class AutoBaudTest : public ::testing::TestWithParam<BaudCase> {};

TEST_P(AutoBaudTest, TriesTheRatesInOrder)
{
    Scenario setup;
    setup.config.lineRate = GetParam().switcherRate;
    setup.request.settings.baud = GetParam().configured;
    setup.request.settings.autoBaud = GetParam().autoBaud;
    ConsoleLoop loop(setup.config);
    EXPECT_EQ(loop.GoOnLine(setup.request), GetParam().result);
    EXPECT_EQ(loop.opened, GetParam().tried);
    if (GetParam().result == S_OK) {
        EXPECT_EQ(loop.Dialogue().Outcome().baud, GetParam().switcherRate);
    }
}

// The configured rate comes first, then 57600, 19200, 115200, 9600 and 38400, leaving out the one
// already tried. With 9600 configured and a switcher at 19200 this gives 9600, 57600, 19200. A
// configured 0 is not tried at all, and without autoBaud the list ends after the configured rate.
INSTANTIATE_TEST_SUITE_P(
    Rates, AutoBaudTest,
    ::testing::Values(BaudCase{"Configured", 38400, 38400, true, {38400}, S_OK},
                      BaudCase{"Third", 9600, 19200, true, {9600, 57600, 19200}, S_OK},
                      BaudCase{"ConfiguredSkippedLater", 57600, 9600, true, {57600, 19200, 115200, 9600}, S_OK},
                      BaudCase{"ZeroSkipped", 0, 38400, true, {57600, 19200, 115200, 9600, 38400}, S_OK},
                      BaudCase{"OffOnlyConfigured", 9600, 19200, false, {9600}, kLinkWrongBaudRate},
                      BaudCase{
                          "NoneFits", 4800, 2400, true, {4800, 57600, 19200, 115200, 9600, 38400}, kLinkWrongBaudRate}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadErrorCase {
    HRESULT status;
    DWORD errors;
    HRESULT result;
};

class ReadErrorTest : public ::testing::TestWithParam<ReadErrorCase> {};

TEST_P(ReadErrorTest, OnlyCharacterErrorsMeanTheWrongRate)
{
    SimulatorConfig config;
    // The default request opens at 9600, so this rate sends the switcher's answers through
    // ReadFailed with the status and errors of the case.
    config.lineRate = 19200;
    ConsoleLoop loop(config);
    loop.wrongRateStatus = GetParam().status;
    loop.wrongRateErrors = GetParam().errors;
    EXPECT_EQ(loop.GoOnLine(DefaultRequest()), GetParam().result);
}

// Framing, parity and break errors point to the rate only when nothing else is in the mask:
// CE_OVERRUN next to CE_FRAME already lets the read status through. A failed read whose status is
// S_OK has to end in E_FAIL, or it would pass for success.
INSTANTIATE_TEST_SUITE_P(
    Errors, ReadErrorTest,
    ::testing::Values(ReadErrorCase{kSerialReadAborted, CE_FRAME, kLinkWrongBaudRate},
                      ReadErrorCase{kSerialReadAborted, CE_RXPARITY | CE_BREAK, kLinkWrongBaudRate},
                      ReadErrorCase{kSerialReadAborted, CE_FRAME | CE_OVERRUN, kSerialReadAborted},
                      ReadErrorCase{kSerialReadAborted, CE_RXOVER, kSerialReadAborted},
                      ReadErrorCase{E_ACCESSDENIED, CE_FRAME, E_ACCESSDENIED}, ReadErrorCase{S_OK, CE_FRAME, E_FAIL}));

struct OffLineCase {
    const char* name;
    bool messageSent;
    bool portOpen;
    std::vector<std::string> sent;
};

class GoOffLineTest : public ::testing::TestWithParam<OffLineCase> {};

TEST_P(GoOffLineTest, ConsoleStepsThenPortClosed)
{
    ConsoleLoop loop(SimulatorConfig{});
    ASSERT_EQ(loop.GoOnLine(DefaultRequest()), S_OK);
    // Going on line filled these records; they are emptied so that the checks below see only the
    // steps of going off line.
    loop.sent.clear();
    loop.kinds.clear();
    if (GetParam().messageSent) {
        // The loop carries console traffic only, so the message that ends the data link is framed
        // here and given straight to the simulator.
        loop.Sim().Receive(switchersim::EncodeFrame(switchersim::Data(1, ConsoleDialogue::OffLineMessage(false))));
        ASSERT_FALSE(loop.Sim().OnLine());
    }
    EXPECT_EQ(loop.Run(loop.Dialogue().GoOffLine(GetParam().messageSent, GetParam().portOpen, loop.Now())), S_OK);
    EXPECT_EQ(loop.sent, GetParam().sent);
    EXPECT_EQ(loop.kinds.back(), ConsoleAction::Kind::ClosePort);
    // Comparing the two truth values checks both directions: the console timeouts are restored
    // first after the data link was used, and are not the first step otherwise.
    EXPECT_EQ(loop.kinds.front() == ConsoleAction::Kind::UseConsoleTimeouts, GetParam().messageSent);
    // Only ClosePort clears this flag, so the PortClosed case proves that the close is requested
    // even when the dialogue is told the port is not open.
    EXPECT_FALSE(loop.portOpen);
    // Without the message the simulator was never taken off its data link, so its console state is
    // checked only here.
    if (GetParam().messageSent) {
        EXPECT_EQ(loop.Sim().ConsoleState(), switchersim::ConsoleSession::State::LoggedOut);
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, GoOffLineTest,
                         ::testing::Values(OffLineCase{"FromDataLink", true, true, {kBackToConsole, kLogOut}},
                                           OffLineCase{"FromConsole", false, true, {kLogOut}},
                                           OffLineCase{"PortClosed", false, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OffLineMessage, ResetIsAskedForOnlyWhenWanted)
{
    for (const bool reset : {false, true}) {
        // A new loop for each value, so a reset recorded in one round cannot show up in the next.
        ConsoleLoop loop(SimulatorConfig{});
        ASSERT_EQ(loop.GoOnLine(DefaultRequest()), S_OK);
        loop.Sim().Receive(switchersim::EncodeFrame(switchersim::Data(1, ConsoleDialogue::OffLineMessage(reset))));
        EXPECT_FALSE(loop.Sim().OnLine());
        EXPECT_EQ(loop.Sim().ResetRequested(), reset);
    }
}

}  // namespace

}  // namespace corvane::corvhw
