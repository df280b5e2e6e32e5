// The serial session end to end against the switcher simulator on a virtual line.
#include "corvhw/link/session/tests/SessionFixture.h"

#include "corvhw/link/wire/WireConstants.h"

#include "tools/switchersim/CapacityBlock.h"
#include "tools/switchersim/line/PtySimLine.h"
#include "tools/switchersim/line/VirtualSimLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <stdexcept>

namespace corvane::corvhw {

namespace session_test {

// Drives a serial session through logging in, framed traffic and going off line against a
// simulated switcher on its own thread, and checks both ends. A Scenario describes the simulator
// and the login; the fixture starts the simulator, maps a serial port to its line and builds the
// session on a fake document. A test then calls GoOnLine, Attach, Send and Close in that order, or
// stops early to check a failure. What the session's threads deliver is gathered in a shared
// recorder, so tests wait on it and read it under its lock. TearDown waits until the fixture holds
// the last session reference.
IMPLEMENT_BLOCK_POOL(EchoRequest)

namespace {

using switchersim::ConsoleCommand;
using switchersim::Simulator;
using switchersim::SimulatorConfig;

constexpr int kPort = 3;

// One test's setup. As they stand, the defaults log in as user 1 with an empty password and go on
// line, so a case changes only what it is about.
struct Scenario {
    SimulatorConfig config;
    std::function<switchersim::SimActions(Simulator&)> prepare = [](Simulator&) { return switchersim::SimActions{}; };
    LONG kind = CControllerLink::kSingleController;
    LONG user = 1;
    std::string password;
    LONG model = -1;
    // Left empty, GoOnLine passes a null record; only the CapacityOtherThanRequired case fills it.
    std::optional<CSystemCapacityRecord> required;
};

class SessionTest : public ::testing::Test {
protected:
    // The environment outlives a test in the same process. Without this, a value set by
    // BinaryFlagsTest would change the flags that later tests see.
    void SetUp() override { unsetenv("DISABLE_GUI_FORCE_HEARTBEAT"); }

    // A go-off-line thread may still hold the session; it lets go once it is done.
    void TearDown() override
    {
        // There is no session when Start failed before its last line, or when the test itself let
        // the session go.
        if (!m_session)
            return;
        // The wait is bounded by kSure, so a reference that is never dropped fails the check below
        // and does not hang the run.
        const auto deadline = std::chrono::steady_clock::now() + kSure;
        while (m_session->GetRefCount() > 1 && std::chrono::steady_clock::now() < deadline)
            Sleep(10);
        EXPECT_EQ(m_session->GetRefCount(), 1);
    }

    // Uses fatal assertions, so it returns void and may leave m_session null; callers check for
    // that. With a null `existing`, Attach serves a new document.
    void Start(const Scenario& setup, ILinkDocument* existing = nullptr)
    {
        const std::string path = (m_root.Path() / "line.sock").string();
        m_switcher = std::make_unique<SwitcherThread>(std::make_unique<switchersim::VirtualSimLine>(path), setup.config,
                                                      setup.prepare);
        // The mapping must be in place before GoOnLine, which is what opens the port. It leads
        // port 3 to the socket the simulator was given.
        ASSERT_TRUE(MapPort(kPort, "virtual:" + path));
        m_session.reset(new CLinkSession(m_document, setup.kind, existing));
    }

    void StartOnPty(const Scenario& setup)
    {
        auto line = std::make_unique<switchersim::PtySimLine>();
        // The device path has to be read here, because the next statement moves the line into the
        // switcher thread. That is why the mapping comes before the thread, the reverse of Start.
        ASSERT_TRUE(MapPort(kPort, line->PortPath()));
        m_switcher = std::make_unique<SwitcherThread>(std::move(line), setup.config, setup.prepare);
        m_session.reset(new CLinkSession(m_document, setup.kind, nullptr));
    }

    HRESULT GoOnLine(const Scenario& setup)
    {
        return m_session->GoOnLine(setup.user, setup.password, setup.model,
                                   setup.required ? &*setup.required : nullptr);
    }

    // On line and attached to a new document; null on failure.
    ILinkDocument* Connect(const Scenario& setup)
    {
        Start(setup);
        // An assertion that fails in Start returns only from Start, so the missing session is what
        // tells this method about it.
        if (!m_session)
            return nullptr;
        if (const HRESULT result = GoOnLine(setup); result != S_OK) {
            // The fatal macros need a void function, so this records the failure and returns null;
            // callers stop on the null.
            ADD_FAILURE() << "going on line gave 0x" << std::hex << result;
            return nullptr;
        }
        ILinkDocument* served = nullptr;
        if (const HRESULT result = m_session->Attach(served); result != S_OK) {
            ADD_FAILURE() << "attaching gave 0x" << std::hex << result;
            return nullptr;
        }
        // The reference that Attach hands out now belongs to the fixture, which releases it at the
        // end of the test.
        m_served.reset(served);
        return served;
    }

    // Waits for the channel's closed event first, then looks at the switcher and at what the
    // session still holds. It applies both to a failed GoOnLine and to a refused Attach.
    void ExpectOffLine()
    {
        EXPECT_TRUE(Signalled(m_session->GetWaitHandle())) << "the port stays open";
        EXPECT_FALSE(m_switcher->OnLine());
        EXPECT_EQ(m_session->GetCapacity(), nullptr);
        EXPECT_EQ(m_session->GetServedDocument(), nullptr);
    }

    // Documents are reference counted, so an owner gives back its reference through Release and
    // does not delete the object.
    struct DocumentRelease {
        void operator()(ILinkDocument* document) const { document->Release(); }
    };

    ScopedCorvaneRoot m_root{"corvane-session"};
    // Declared before the documents and the session because they report to it; members are
    // destroyed in reverse order, so it outlives them.
    Recorder m_recorder;
    FakeDocument& m_document = *new FakeDocument(m_recorder);
    // Holds the first reference to m_document. It must follow that member, whose value it is
    // initialised from.
    std::unique_ptr<ILinkDocument, DocumentRelease> m_owner{&m_document};
    std::unique_ptr<SwitcherThread> m_switcher;
    std::unique_ptr<ILinkDocument, DocumentRelease> m_served;
    // Declared last and so destroyed first, while the document, the recorder and the simulator it
    // works with still exist.
    SessionPtr m_session;
};

// One way to fail: `configure` alters the scenario or the owning document before anything starts,
// and `expected` is the code that must come back.
struct ResultCase {
    const char* name;
    std::function<void(Scenario&, FakeDocument&)> configure;
    HRESULT expected;
};

// Each entry spoils one stage of going on line, from the port settings through login, model,
// revision and capacity to the binary switch. A new failure code can be covered by adding an
// entry; its name must be unique and usable in a test name.
const ResultCase kResults[] = {
    {"PortBelowOne", [](Scenario&, FakeDocument& d) { d.comPort = 0; }, kLinkBadSettings},
    {"SevenDataBits", [](Scenario&, FakeDocument& d) { d.dataBits = 7; }, kLinkBadDataBits},
    {"SilentSwitcher",
     [](Scenario& s, FakeDocument&) {
         s.prepare = [](Simulator& m) {
             m.StopAnswering(true);
             return switchersim::SimActions{};
         };
     },
     kLinkNoReply},
    {"UnknownUser", [](Scenario& s, FakeDocument&) { s.user = 9; }, kLinkBadUser},
    {"WrongPassword", [](Scenario& s, FakeDocument&) { s.password = "secret"; }, kLinkBadPassword},
    {"OperatorOnly",
     [](Scenario& s, FakeDocument&) {
         // The user number and the empty password match the scenario's defaults, so the login
         // itself passes and only the false third field is left to cause the failure.
         s.config.users = {{1, "", false}};
     },
     kLinkNotSystemManager},
    {"LoginRefused",
     [](Scenario& s, FakeDocument&) {
         s.prepare = [](Simulator& m) {
             m.GetConsoleFaults().refuseLogin = true;
             return switchersim::SimActions{};
         };
     },
     kLinkNoModelPrompt},
    {"ModelDigitOfNoModel", [](Scenario& s, FakeDocument&) { s.config.modelDigit = '4'; }, kLinkUnknownModel},
    {"OtherModelAskedFor", [](Scenario& s, FakeDocument&) { s.model = 3; }, kLinkWrongModel},
    {"RevisionTooOld", [](Scenario& s, FakeDocument&) { s.config.revision = 0x0646; }, kLinkBadRevision},
    {"CapacityCrcWrong",
     [](Scenario& s, FakeDocument&) {
         s.prepare = [](Simulator& m) {
             m.GetConsoleFaults().wrongCapacityCrc = true;
             return switchersim::SimActions{};
         };
     },
     kLinkBadCapacityBlock},
    {"CapacityCountAbove640", [](Scenario& s, FakeDocument&) { s.config.capacityRevision = 641; },
     kLinkIncompatibleCapacity},
    {"SettingsUnreadable", [](Scenario&, FakeDocument& d) { d.throwOnRead = true; }, kLinkUnexpectedException},
    {"NoMemoryForTheDocument", [](Scenario&, FakeDocument& d) { d.outOfMemory = true; }, E_OUTOFMEMORY},
    {"CapacityOtherThanRequired",
     [](Scenario& s, FakeDocument&) {
         // Builds a well-formed record from the capacity of model 1, with the simulator's own
         // specification version, so that the contents differ and not the version.
         const Bytes other = switchersim::CapacityData(switchersim::ModelCapacity(1), s.config.specificationVersion);
         s.required = CSystemCapacityRecord::Parse(other, 5, static_cast<std::int16_t>(s.config.specificationVersion));
     },
     kLinkCapacityDiffers},
    {"BinarySwitchUnanswered",
     [](Scenario& s, FakeDocument&) {
         s.prepare = [](Simulator& m) {
             m.GetConsoleFaults().unanswered.insert(ConsoleCommand::BinarySwitch);
             return switchersim::SimActions{};
         };
     },
     kLinkNoBinaryAcknowledgement},
    {"ClearToSendHeldDown",
     [](Scenario& s, FakeDocument& d) {
         // With handshaking on, a clear-to-send line held down stops the session's own writing,
         // hence a write failure. SilentSwitcher, which takes the bytes but does not answer, ends
         // in kLinkNoReply.
         d.handshaking = TRUE;
         s.prepare = [](Simulator& m) { return m.FallSilent(true); };
     },
     kLinkWriteFailed},
    {"OtherRate", [](Scenario& s, FakeDocument&) { s.config.lineRate = 19200; }, kLinkWrongBaudRate},
    {"DualBefore545",
     [](Scenario& s, FakeDocument&) {
         // Version 544 lies just below the 545 in the case's name. The dual controller tests
         // further down connect with 560.
         s.kind = CControllerLink::kPrimaryController;
         s.config.specificationVersion = 544;
     },
     kLinkDualNeedsNewerVersion},
};

class GoOnLineResultTest : public SessionTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(GoOnLineResultTest, FailsWithItsCodeAndEndsOffLine)
{
    Scenario setup;
    // Has to come before Start, which passes the configuration and the prepare function to the
    // switcher thread.
    GetParam().configure(setup, m_document);
    ASSERT_NO_FATAL_FAILURE(Start(setup));
    EXPECT_EQ(GoOnLine(setup), GetParam().expected);
    EXPECT_EQ(m_session->GetStoredResult(), GetParam().expected);
    ExpectOffLine();
    // Starts out non-null so that the null expected below can only come from Attach clearing it.
    ILinkDocument* served = &m_document;
    EXPECT_EQ(m_session->Attach(served), GetParam().expected) << "Attach hands on the failure";
    EXPECT_EQ(served, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Codes, GoOnLineResultTest, ::testing::ValuesIn(kResults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, RefusedAttachTakesTheSwitcherOffLineAgain)
{
    Scenario scenario;
    FakeDocument& existing = *new FakeDocument(m_recorder);
    // The fixture holds the document's one reference from here on. The count of 1 at the end shows
    // that the refusal neither released that reference nor left one of the session's behind.
    m_served.reset(&existing);
    existing.attachResult = kAttachRefused;
    ASSERT_NO_FATAL_FAILURE(Start(scenario, &existing));
    ASSERT_EQ(GoOnLine(scenario), S_OK);
    ASSERT_TRUE(m_switcher->OnLine());
    ILinkDocument* served = &existing;
    EXPECT_EQ(m_session->Attach(served), kAttachRefused);
    EXPECT_EQ(served, nullptr);
    ExpectOffLine();
    // Leaving binary mode is not enough: the switcher's console must also have been logged out, or
    // the next login would meet an open one.
    EXPECT_EQ(m_switcher->Read<switchersim::ConsoleSession::State>([](const Simulator& s) { return s.ConsoleState(); }),
              switchersim::ConsoleSession::State::LoggedOut);
    EXPECT_EQ(existing.references, 1) << "an existing document is not released";
}

TEST_F(SessionTest, GoingOnLineAgainLeavesTheDocumentServedBeforeToItsHolder)
{
    Scenario scenario;
    ASSERT_NE(Connect(scenario), nullptr);
    // A second GoOnLine with no Close between. The session has to give up its own reference to the
    // first document, which leaves the fixture's as the only one.
    ASSERT_EQ(GoOnLine(scenario), S_OK);
    EXPECT_EQ(static_cast<FakeDocument*>(m_served.get())->references, 1);
    EXPECT_EQ(m_session->GetServedDocument(), nullptr) << "a new document is reserved";
    EXPECT_TRUE(m_switcher->OnLine());
}

TEST_F(SessionTest, AutoBaudFindsTheSwitchersRateAndStoresIt)
{
    Scenario setup;
    setup.config.lineRate = 38400;
    // The document says 19200 while the line runs at 38400. Without autoBaud such a mismatch ends
    // in kLinkWrongBaudRate, as the OtherRate case shows; with it, the rate found must reach both
    // the session and the served document.
    m_document.baud = 19200;
    m_document.autoBaud = TRUE;
    ASSERT_NE(Connect(setup), nullptr);
    EXPECT_EQ(m_session->GetBaud(), 38400u);
    EXPECT_EQ(static_cast<FakeDocument*>(m_served.get())->baud, 38400);
}

struct FlagsCase {
    LONG kind;
    std::uint16_t version;
    const char* heartbeatVariable;  // null: unset
    std::uint32_t flags;
};

class BinaryFlagsTest : public SessionTest, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(BinaryFlagsTest, SwitcherReceivesTheFlagsOfItsVersion)
{
    // SetUp has already removed the variable, so a null here means unset. It is set before Connect
    // because the flags are sent while going on line.
    if (GetParam().heartbeatVariable)
        setenv("DISABLE_GUI_FORCE_HEARTBEAT", GetParam().heartbeatVariable, 1);
    Scenario setup;
    setup.kind = GetParam().kind;
    setup.config.specificationVersion = GetParam().version;
    ASSERT_NE(Connect(setup), nullptr);
    // Checks both ends: the flags that arrived at the simulator and the ones the session says it
    // sent.
    EXPECT_EQ(m_switcher->Read<std::uint32_t>([](const Simulator& s) { return s.BinaryFlags(); }), GetParam().flags);
    EXPECT_EQ(m_session->GetBinaryFlags(), GetParam().flags);
    EXPECT_EQ(m_session->GetSpecificationVersion(), GetParam().version);
}

// At version 570 a single controller sends 0x04, and the value \" yes\", leading blank included,
// takes that bit away. The dual kinds add 0x11; the primary at 640 still sends 0x04 with the
// variable at \"Y\", which makes 0x15.
INSTANTIATE_TEST_SUITE_P(KindsAndVersions, BinaryFlagsTest,
                         ::testing::Values(FlagsCase{CControllerLink::kSingleController, 566, nullptr, 0x00},
                                           FlagsCase{CControllerLink::kSingleController, 570, nullptr, 0x04},
                                           FlagsCase{CControllerLink::kSingleController, 570, " yes", 0x00},
                                           FlagsCase{CControllerLink::kBackUpController, 560, nullptr, 0x11},
                                           FlagsCase{CControllerLink::kPrimaryController, 640, "Y", 0x15}),
                         [](const auto& info) {
                             return "Kind" + std::to_string(info.param.kind) + "Version" +
                                    std::to_string(info.param.version) +
                                    (info.param.heartbeatVariable ? "HeartbeatOff" : "");
                         });

// Faults the switcher injects while the requests go back and forth.
struct FaultSchedule {
    int everyRequests;  // one round of faults each this many requests
    std::vector<switchersim::FrameFault> frameFaults;
    bool reject;  // a reject for the frame expected next
};

TEST_F(SessionTest, EveryMessageArrivesOnceThroughDropsCorruptionsAndRejects)
{
    using switchersim::FrameClass;
    using switchersim::FrameFaultKind;
    constexpr int kRequests = 120;
    constexpr std::uint8_t kUnsolicitedCode = 0x42;
    // Every 15th request brings one dropped and one corrupted acknowledgement and then a reject,
    // so 120 requests go through 8 rounds.
    const FaultSchedule schedule{15,
                                 {{FrameFaultKind::Drop, 1, FrameClass::Acknowledgement, {}},
                                  {FrameFaultKind::Corrupt, 1, FrameClass::Acknowledgement, {}}},
                                 true};
    ASSERT_NE(Connect(Scenario{}), nullptr);
    RequestOwner owner;
    for (LONG id = 1; id <= kRequests; ++id) {
        if (id % schedule.everyRequests == 0) {
            m_switcher->Do([&](Simulator& sim) {
                for (const auto& fault : schedule.frameFaults)
                    sim.GetFrameFaults().Add(fault);
                return schedule.reject ? sim.SendReject() : switchersim::SimActions{};
            });
        }
        // 15 / 2 is 7 in whole numbers, so the switcher's own messages go out at requests 7, 22
        // and so on up to 112, midway between the rounds of faults.
        if (id % schedule.everyRequests == schedule.everyRequests / 2) {
            m_switcher->Do([&](Simulator& sim) {
                return sim.SendUnsolicited({kUnsolicitedCode, static_cast<std::uint8_t>(id)});
            });
        }
        // The id travels in the message, low byte first, so that a reply can be matched to its
        // request. Request 120 carries 0x78, 0x00.
        const Bytes message{kEchoCode, static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8)};
        m_session->Send(new EchoRequest(owner, m_recorder, id, message));
    }
    // Counts the ids that have completed, whatever their status; a second completion of the same
    // id would not show here and is looked for after the close.
    ASSERT_TRUE(m_recorder.WaitFor([&] { return m_recorder.completions.size() == kRequests; }))
        << m_recorder.completions.size() << " of " << kRequests << " completed";
    const std::size_t rounds = kRequests / schedule.everyRequests;
    // Replies and the switcher's own messages arrive independently, so having every completion
    // does not mean that all 8 of these are in.
    ASSERT_TRUE(m_recorder.WaitFor([&] { return m_recorder.incoming.size() >= rounds; }));

    // Closing before the checks ends the traffic, so a late duplicate would already be recorded
    // when the counts are compared.
    m_session->Close();
    ASSERT_TRUE(Signalled(m_session->GetWaitHandle()));
    std::lock_guard<std::mutex> lock(m_recorder.m_lock);
    int answered = 0;
    for (LONG id = 1; id <= kRequests; ++id) {
        const auto& completions = m_recorder.completions[id];
        ASSERT_EQ(completions.size(), 1u) << "request " << id;
        // A fault may cost a request its reply. It must still complete exactly once, but only a
        // successful one has a reply worth comparing.
        if (completions[0].status != S_OK)
            continue;
        ++answered;
        EXPECT_EQ(completions[0].reply,
                  (Bytes{0xA0, kEchoCode, static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8)}))
            << "request " << id;
    }
    // More than 60 of the 120 must succeed; a link that died in an early round would complete the
    // rest with failures and fall short.
    EXPECT_GT(answered, kRequests / 2) << "the link recovers from each fault";
    EXPECT_EQ(owner.pending, 0) << "every request was disposed of";
    std::vector<Bytes> expected;
    // Rebuilds the ids used above, 7 to 112 in steps of 15, so a lost, repeated or reordered
    // message makes the comparison fail.
    for (int id = schedule.everyRequests / 2; id <= kRequests; id += schedule.everyRequests)
        expected.push_back({kUnsolicitedCode, static_cast<std::uint8_t>(id)});
    EXPECT_EQ(m_recorder.incoming, expected) << "each of the switcher's own messages arrives once, in order";
    // Looking up an id adds an entry if it is absent, so after the loop a size above 120 would
    // mean a completion for an id that was not sent.
    EXPECT_EQ(m_recorder.completions.size(), static_cast<std::size_t>(kRequests));
}

TEST_F(SessionTest, RequestsOffLineFailAtOnce)
{
    Scenario scenario;
    ASSERT_NO_FATAL_FAILURE(Start(scenario));
    RequestOwner owner;
    // GoOnLine has not been called. The checks follow without a wait, so the failure must be
    // reported before Send returns.
    m_session->Send(new EchoRequest(owner, m_recorder, 1, {kEchoCode}));
    std::lock_guard<std::mutex> lock(m_recorder.m_lock);
    ASSERT_EQ(m_recorder.completions[1].size(), 1u);
    EXPECT_EQ(m_recorder.completions[1][0].status, E_FAIL);
}

class GoOffLineTest : public SessionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GoOffLineTest, SwitcherHearsTheOffLineMessageAndTheLogout)
{
    const bool reset = GetParam();
    ASSERT_NE(Connect(Scenario{}), nullptr);
    ASSERT_TRUE(m_switcher->OnLine());
    // The choice is made before Close, since going off line then proceeds on a thread of its own.
    if (reset)
        m_session->SetResetOnClose();
    m_session->Close();
    ASSERT_TRUE(Signalled(m_session->GetWaitHandle()));
    EXPECT_FALSE(m_switcher->OnLine());
    // The reset must be requested in exactly the run that asked for it; the plain run guards
    // against one that nobody wanted.
    EXPECT_EQ(m_switcher->Read<bool>([](const Simulator& s) { return s.ResetRequested(); }), reset);
    EXPECT_EQ(m_switcher->Read<switchersim::ConsoleSession::State>([](const Simulator& s) { return s.ConsoleState(); }),
              switchersim::ConsoleSession::State::LoggedOut);
}

INSTANTIATE_TEST_SUITE_P(ResetOrNot, GoOffLineTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithReset" : "Plain"; });

// Repeats the whole path on a terminal device of the operating system, where the port code does
// real device I/O and not the virtual line's.
TEST_F(SessionTest, OverARealPseudoTerminal)
{
    Scenario scenario;
    ASSERT_NO_FATAL_FAILURE(StartOnPty(scenario));
    ASSERT_EQ(GoOnLine(scenario), S_OK);
    ILinkDocument* served = nullptr;
    ASSERT_EQ(m_session->Attach(served), S_OK);
    m_served.reset(served);
    RequestOwner owner;
    m_session->Send(new EchoRequest(owner, m_recorder, 1, {kEchoCode, 0x42}));
    ASSERT_TRUE(m_recorder.WaitFor([&] { return !m_recorder.completions[1].empty(); }));
    {
        // The braces end the lock before Close, so that a thread reporting to the recorder on the
        // way down is not held up by this one.
        std::lock_guard<std::mutex> lock(m_recorder.m_lock);
        EXPECT_EQ(m_recorder.completions[1][0].status, S_OK);
        EXPECT_EQ(m_recorder.completions[1][0].reply, (Bytes{0xA0, kEchoCode, 0x42}));
    }
    m_session->Close();
    ASSERT_TRUE(Signalled(m_session->GetWaitHandle()));
    EXPECT_FALSE(m_switcher->OnLine());
}

TEST_F(SessionTest, DualControllerThatTogglesClearToSendKeepsTheLink)
{
    Scenario scenario;
    scenario.kind = CControllerLink::kPrimaryController;
    scenario.config.specificationVersion = 560;
    ASSERT_NE(Connect(scenario), nullptr);
    // Past the watcher's quiet start and several of its waits.
    Sleep(CCtsWatcher::kStartDelayMs + 4 * (CCtsWatcher::kFirstWaitMs + CCtsWatcher::kSecondWaitMs));
    RequestOwner owner;
    // A completed echo proves that the line still carries traffic after the wait; an empty failure
    // list alone would not show that.
    m_session->Send(new EchoRequest(owner, m_recorder, 1, {kEchoCode}));
    ASSERT_TRUE(m_recorder.WaitFor([&] { return !m_recorder.completions[1].empty(); }));
    std::lock_guard<std::mutex> lock(m_recorder.m_lock);
    EXPECT_EQ(m_recorder.completions[1][0].status, S_OK);
    EXPECT_TRUE(m_recorder.linkFailures.empty());
}

// Silence alone does not end a link without heartbeats soon; here the watcher notices.
TEST_F(SessionTest, DualControllerWhoseClearToSendStopsLosesTheLink)
{
    Scenario scenario;
    scenario.kind = CControllerLink::kPrimaryController;
    scenario.config.specificationVersion = 560;
    ASSERT_NE(Connect(scenario), nullptr);
    // Stops the answers and holds clear-to-send down, after the link has come up normally.
    m_switcher->Do([](Simulator& sim) { return sim.FallSilent(true); });
    EXPECT_TRUE(m_recorder.WaitFor([&] { return !m_recorder.linkFailures.empty(); }));
}

// Bytes that run through every value, the filler 0xFF among them; the first is `first`.
Bytes Pattern(std::size_t length, std::uint8_t first, LONG seed)
{
    Bytes bytes(length);
    // Since 37 is odd, any 256 positions in a row hold each byte value once. With seed 0 the
    // values run 0, 37, 74 and reach 0xFF at position 83, as 83 * 37 is 3071.
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + static_cast<std::size_t>(seed));
    // Overwrites the patterned value with the message code, so the length must be at least 1.
    bytes[0] = first;
    return bytes;
}

// A sized echo of `length` bytes that asks for a reply of replyLength bytes.
Bytes SizedEchoMessage(std::size_t length, std::size_t replyLength, LONG id)
{
    Bytes message = Pattern(length, kSizedEchoCode, id);
    // The reply length goes in high byte first, over the pattern: 240 becomes 0x00, 0xF0. The
    // message therefore needs at least 3 bytes, and two bytes carry lengths up to 65535.
    message[1] = static_cast<std::uint8_t>(replyLength >> 8);
    message[2] = static_cast<std::uint8_t>(replyLength);
    return message;
}

struct LongFrameCase {
    const char* name;
    std::size_t requestLength;
    // Of each reply and of the switcher's own message.
    std::size_t replyLength;
    bool pty;
};

class LongFrameTest : public SessionTest, public ::testing::WithParamInterface<LongFrameCase> {
protected:
    // A void helper, because the fatal assertions need one; the caller wraps it so that a failure
    // here ends the test too.
    void ConnectOnPty()
    {
        Scenario scenario;
        ASSERT_NO_FATAL_FAILURE(StartOnPty(scenario));
        ASSERT_EQ(GoOnLine(scenario), S_OK);
        ILinkDocument* served = nullptr;
        ASSERT_EQ(m_session->Attach(served), S_OK);
        m_served.reset(served);
    }
};

// Payloads of 240 bytes and more go in frames with the long header, up to the largest the
// link carries; more of them than the window holds go each way, and each arrives whole.
TEST_P(LongFrameTest, CarryEveryMessageWholeBothWays)
{
    constexpr LONG kRequests = 6;
    const LongFrameCase& c = GetParam();
    if (c.pty)
        ASSERT_NO_FATAL_FAILURE(ConnectOnPty());
    else
        ASSERT_NE(Connect(Scenario{}), nullptr);
    const Bytes own = Pattern(c.replyLength, 0x42, 0);
    // Sent ahead of the requests, so that the switcher's own long message shares the line with the
    // replies.
    m_switcher->Do([&](Simulator& sim) { return sim.SendUnsolicited(own); });
    RequestOwner owner;
    std::map<LONG, Bytes> messages;
    for (LONG id = 1; id <= kRequests; ++id) {
        // Kept by id so that the expected reply can be worked out from the same bytes. The id is
        // also the seed, which makes the six messages differ and would expose a swapped reply.
        messages[id] = SizedEchoMessage(c.requestLength, c.replyLength, id);
        m_session->Send(new EchoRequest(owner, m_recorder, id, messages[id]));
    }
    ASSERT_TRUE(
        m_recorder.WaitFor([&] { return m_recorder.completions.size() == kRequests && !m_recorder.incoming.empty(); }));
    std::lock_guard<std::mutex> lock(m_recorder.m_lock);
    for (LONG id = 1; id <= kRequests; ++id) {
        const auto& completions = m_recorder.completions[id];
        ASSERT_EQ(completions.size(), 1u) << "request " << id;
        EXPECT_EQ(completions[0].status, S_OK) << "request " << id;
        // The expected answer comes from the table's own rule applied to the stored request, and
        // the whole reply is compared, not just its length.
        EXPECT_EQ(completions[0].reply, SizedEchoTable().Answer(messages[id])) << "request " << id;
    }
    EXPECT_EQ(m_recorder.incoming, std::vector<Bytes>{own});
    EXPECT_TRUE(m_recorder.linkFailures.empty());
}

// 239 and 240 sit on either side of the switch to the long header, tried once in each direction.
// The largest payload runs on both kinds of line.
INSTANTIATE_TEST_SUITE_P(Sizes, LongFrameTest,
                         ::testing::Values(LongFrameCase{"ShortRequestLongReply", 239, 240, false},
                                           LongFrameCase{"LongRequestShortReply", 240, 239, false},
                                           LongFrameCase{"Largest", kMaxPayload, kMaxPayload, false},
                                           LongFrameCase{"LargestOverAPseudoTerminal", kMaxPayload, kMaxPayload, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One byte more than the largest payload is refused before it reaches the link, which
// carries on.
TEST_F(SessionTest, AMessageAboveTheLargestIsRefusedAndTheLinkGoesOn)
{
    ASSERT_NE(Connect(Scenario{}), nullptr);
    RequestOwner owner;
    auto* tooLong = new EchoRequest(owner, m_recorder, 1, SizedEchoMessage(kMaxPayload + 1, 3, 1));
    // The refusal is an exception thrown to the caller, not a completion with a failure status.
    EXPECT_THROW(m_session->Send(tooLong), std::length_error);
    // Send takes over a request only when it accepts it. After the throw the request is still the
    // test's to dispose of, or the pending count would not return to 0.
    tooLong->Dispose();
    m_session->Send(new EchoRequest(owner, m_recorder, 2, SizedEchoMessage(kMaxPayload, 3, 2)));
    ASSERT_TRUE(m_recorder.WaitFor([&] { return !m_recorder.completions[2].empty(); }));
    std::lock_guard<std::mutex> lock(m_recorder.m_lock);
    EXPECT_EQ(m_recorder.completions[2][0].status, S_OK);
    // The refused request must not have been completed as well, which would mean it was reported
    // twice.
    EXPECT_TRUE(m_recorder.completions[1].empty());
    EXPECT_EQ(owner.pending, 0);
}

// The last reference to a dual controller's session goes while its receive thread is kept in
// the status queue past every stop on the way out (the session's and its channel's). The
// session, its channel and its port are freed only once the receive thread, the port thread
// and the CTS watcher have ended.
TEST_F(SessionTest, OutlivesAReceiveThreadSlowToStop)
{
    Scenario scenario;
    scenario.kind = CControllerLink::kPrimaryController;
    scenario.config.specificationVersion = 560;
    ASSERT_NE(Connect(scenario), nullptr);
    // From here on the recorder keeps whichever thread delivers to it; the message sent next is
    // what brings the receive thread there.
    m_recorder.Hold();
    m_switcher->Do([](Simulator& sim) { return sim.SendUnsolicited({0x42}); });
    // The release may start only once the receive thread is known to be inside the recorder, or
    // the session could stop it in the ordinary way and prove nothing.
    ASSERT_TRUE(m_recorder.WaitFor([&] { return !m_recorder.incoming.empty(); }));
    // Runs on another thread because dropping the last reference is expected to block until the
    // receive thread is let go.
    std::future<void> released = std::async(std::launch::async, [&] { m_session.reset(); });
    // Two close timeouts, one for the session's stop and one for the channel's, plus 3 seconds of
    // margin. A session freed on a timeout would be gone by then.
    const auto pastTheStops = 2 * std::chrono::milliseconds(CLinkChannel::kCloseLinkTimeoutMs) +
                              std::chrono::seconds(3);
    // Only noted here and checked at the end. The thread must be let go first whatever the
    // outcome, since the wait for the release would otherwise not finish.
    const bool wentFirst = released.wait_for(pastTheStops) == std::future_status::ready;
    m_recorder.LetGo();
    released.get();
    EXPECT_FALSE(wentFirst) << "the session was freed under its receive thread";
}

}  // namespace
}  // namespace session_test

}  // namespace corvane::corvhw
