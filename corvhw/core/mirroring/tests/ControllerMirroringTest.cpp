/*
 * Drives CControllerMirroring and CMirroringEnabledSink against a fake document that writes its
 * messages and reports as lines of text. A test puts a property, lets the dispatcher run with
 * Serve, and compares the lines taken from the log with the expected ones in order. Completions
 * are kept in a queue until Complete gives the oldest its status, so a test can stop between two
 * steps and look at the state there. Serve and Take empty the log, so each comparison covers only
 * what came since the previous one.
 */
#include "corvhw/core/mirroring/ControllerMirroring.h"
#include "corvhw/core/mirroring/MirroringEnabledSink.h"

#include "corvhw/core/server/tests/RecordingSink.h"
#include "corvhw/core/server/tests/ServerFixture.h"

#include "shared/HardwareDocumentDispids.h"
#include "shared/StatusCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::corvhw {

namespace {

namespace D = HardwareDocumentDispid;
using object_test::Describe;
using object_test::Hex;

// A dual document's links as the test sets them; every message and report as a line of text.
// Completions wait until the test gives them their status, oldest first.
class FakeMirroringSite final : public IMirroringSite {
public:
    void ExternalAddRef() override { ++m_nReferences; }
    void ExternalRelease() override { --m_nReferences; }
    BOOL IsDocumentValid() override { return m_bValid; }
    BOOL IsDualDocument() override { return m_bDual; }
    // The arrays are indexed by controller - 1, so the code under test must pass 1 or 2 here, not
    // the 0 that stands for no controller.
    BOOL HasControllerLink(SHORT controller) override { return m_links[controller - 1]; }
    WORD GetControllerSpecificationVersion(SHORT controller) override { return m_versions[controller - 1]; }
    BOOL HasDiagnosticInformation(SHORT controller) override { return m_links[controller - 1]; }
    SHORT GetActiveController() override { return m_nActive; }
    void SetActiveController(SHORT controller) override
    {
        m_nActive = controller;
        Log("active " + std::to_string(controller));
    }
    void StopLink(SHORT controller) override { Log("stop " + std::to_string(controller)); }
    BYTE GetLinkMode(SHORT controller) override { return m_modes[controller - 1]; }
    void SendLinkMode(SHORT controller, BYTE mode, Completion done) override
    {
        // Throws before the mode is stored and the completion queued, so a failed send leaves no
        // trace in the fake.
        if (m_bThrowOnSend)
            throw std::runtime_error("no link");
        // The mode counts as the link's own from the moment of sending, not from the completion,
        // so the next mode is worked out from this one even if the message fails later.
        m_modes[controller - 1] = mode;
        Log("mode " + std::to_string(controller) + " " + Hex(mode));
        m_completions.push_back(std::move(done));
    }
    void SendStatusRequest() override { Log("status"); }
    void SendMirroringUpdateState(BOOL starts) override { Log("update " + std::to_string(starts)); }
    // The one getter that has to handle 0, as it depends on the active controller and there may be
    // none.
    WORD GetSpecificationVersion() override { return m_nActive == 0 ? 0 : m_versions[m_nActive - 1]; }
    void SendDigestCheck(SHORT controller, Completion done) override
    {
        Log("digest " + std::to_string(controller));
        m_completions.push_back(std::move(done));
    }
    void StartTableMirrorCopies() override { Log("copies"); }
    void SubmitSyncMarker(Completion done) override
    {
        Log("marker");
        m_completions.push_back(std::move(done));
    }
    BOOL IsOffLineResetDeferred() override { return m_bResetDeferred; }
    void RunOffLineReset() override
    {
        if (m_bThrowOnReset)
            throw std::runtime_error("reset failed");
        m_bResetDeferred = FALSE;
        Log("reset");
    }
    void NotifyPropertyChange(IDispatch*, LONG id, DISPID dispid, HRESULT status, const VARIANT& value) override
    {
        Log("notify " + std::to_string(id) + " " + Hex(dispid) + " " + Hex(status) + " " + Describe(value));
    }
    void FirePropertyChange(DISPID dispid, const VARIANT& value) override
    {
        Log("fire " + Hex(dispid) + " " + Describe(value));
    }

    // Completes the oldest message waiting with status.
    void Complete(HRESULT status = S_OK)
    {
        // On an empty queue the assertion fails the test and returns, before front is called on
        // nothing.
        ASSERT_FALSE(m_completions.empty());
        Completion done = std::move(m_completions.front());
        // Removed before it is called, because done may send the next message and append to this
        // queue.
        m_completions.pop_front();
        done(status);
    }
    // The lines logged since the last call.
    std::vector<std::string> Take() { return std::exchange(m_log, {}); }

    BOOL m_bValid = TRUE;
    BOOL m_bDual = TRUE;
    BOOL m_links[2] = {TRUE, TRUE};
    WORD m_versions[2] = {600, 600};
    // With every bit set, the bits that a mode change clears show up in the log: 0xFF becomes 0xee
    // when a controller is selected.
    BYTE m_modes[2] = {0xFF, 0xFF};
    SHORT m_nActive = 0;
    BOOL m_bResetDeferred = FALSE;
    BOOL m_bThrowOnSend = FALSE;
    BOOL m_bThrowOnReset = FALSE;
    // Signed, so a release too many shows as -1 and fails a comparison with 0 just as a missing
    // release does.
    LONG m_nReferences = 0;
    std::deque<Completion> m_completions;

private:
    void Log(std::string line) { m_log.push_back(std::move(line)); }

    std::vector<std::string> m_log;
};

// Made with the same Hex as the fake's log lines, so the expected text follows the dispid values.
const std::string kInUse = Hex(D::ControllerInUse);
const std::string kMirroring = Hex(D::ControllerMirroringEnabled);
const std::string kInProgress = Hex(D::MirroringUpdateInProgress);

std::string Notified(LONG id, const std::string& dispid, HRESULT status, const std::string& value)
{
    return "notify " + std::to_string(id) + " " + dispid + " " + Hex(static_cast<std::uint32_t>(status)) + " " + value;
}

class ControllerMirroringTest : public ServerFixture {
protected:
    // The messages end before the document does.
    ~ControllerMirroringTest() override { m_site.m_completions.clear(); }

    // Serves until the fake logged something, or for a short while when nothing comes.
    std::vector<std::string> Serve()
    {
        // All five rounds run even when lines have already come, which gives a chain of events,
        // where one step signals the next, several chances to be dispatched.
        for (int n = 0; n < 5; ++n)
            Dispatcher().WaitWithDispatch(10);
        return m_site.Take();
    }
    // Puts mirroring enabled with controller 1 in use, and takes the log.
    void EnableMirroring()
    {
        // Enabling needs a controller in use, which becomes the source; controller 2 is then the
        // mirror.
        m_site.m_nActive = 1;
        m_mirroring.PutControllerMirroringEnabled(nullptr, 9, TRUE);
        Serve();
        // The three completions answer, in order, the mirror's mode message, the sync marker and
        // the source's mode message. Serve runs between them because a step starts from an event,
        // while the end after the third comes inside Complete itself.
        m_site.Complete();
        Serve();
        m_site.Complete();
        Serve();
        m_site.Complete();
        ASSERT_TRUE(m_mirroring.IsMirroringEnabled());
        m_site.Take();
    }

    // Declared before m_mirroring, which keeps using it: members are built in this order and
    // destroyed in the reverse one.
    FakeMirroringSite m_site;
    CControllerMirroring m_mirroring{m_site};
};

TEST_F(ControllerMirroringTest, ControllerInUseAnsweredAtOnce)
{
    struct SCase {
        const char* name;
        BOOL dual;
        SHORT active;
        SHORT value;
        HRESULT status;
        const char* current;
    };
    // The last field is the value reported along with the status, which is the controller really
    // in use and not the one asked for. The single document reports 0 although the fake has
    // controller 1 active.
    const SCase cases[] = {
        {"single document", FALSE, 1, 1, kNotDualDocument, "I2 0"},
        {"the controller in use again", TRUE, 1, 1, kPropertyResent, "I2 1"},
        {"the other controller", TRUE, 1, 2, kOtherControllerInUse, "I2 1"},
        {"none released again", TRUE, 0, 0, kPropertyResent, "I2 0"},
        {"no such controller", TRUE, 0, 3, E_FAIL, "I2 0"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_site.m_bDual = c.dual;
        m_site.m_nActive = c.active;
        m_mirroring.PutControllerInUse(nullptr, 4, c.value);
        EXPECT_EQ(Serve(), std::vector<std::string>{Notified(4, kInUse, c.status, c.current)});
        // Being refused must give back whatever reference the queued request took on the document.
        EXPECT_EQ(m_site.m_nReferences, 0);
    }
}

TEST_F(ControllerMirroringTest, SelectWaitsForTheModeMessageAndHoldsTheNextRequest)
{
    m_site.m_modes[1] = 0x3F;
    m_mirroring.PutControllerInUse(nullptr, 1, 2);
    // Selecting clears the bits 0x11: 0x3F without them is 0x2e. Controller 2 is not active yet,
    // as "active 2" is logged only after the completion.
    EXPECT_EQ(Serve(), std::vector<std::string>{"mode 2 0x2e"});
    EXPECT_TRUE(m_mirroring.IsChangingControllerInUse());
    EXPECT_EQ(m_mirroring.GetPendingController(), 2);

    // Held back while the first request waits for its message, so nothing is logged.
    m_mirroring.PutControllerInUse(nullptr, 2, 1);
    EXPECT_TRUE(Serve().empty());

    m_site.Complete();
    // One completion brings three lines, because the end of the first request lets the second run.
    // That one is judged against controller 2, by now in use, and is refused.
    EXPECT_EQ(Serve(), (std::vector<std::string>{"active 2", Notified(1, kInUse, S_OK, "I2 2"),
                                                 Notified(2, kInUse, kOtherControllerInUse, "I2 2")}));
    EXPECT_FALSE(m_mirroring.IsChangingControllerInUse());
    EXPECT_EQ(m_site.m_nReferences, 0);
}

TEST_F(ControllerMirroringTest, ReleaseStopsTheLinkAndAFailureIsBroadcast)
{
    for (const HRESULT status : {S_OK, E_FAIL}) {
        SCOPED_TRACE(Hex(static_cast<std::uint32_t>(status)));
        m_site.m_nActive = 1;
        // Set again on each pass, since the release changes it: 0x02 with the bits 0x11 added
        // gives the 0x13 expected below.
        m_site.m_modes[0] = 0x02;
        m_mirroring.PutControllerInUse(nullptr, 3, 0);
        // The status request goes out before the link is stopped, and the mode message comes last,
        // when no controller is active any more.
        EXPECT_EQ(Serve(), (std::vector<std::string>{"status", "stop 1", "active 0", "mode 1 0x13"}));
        // During a release the pending controller is the one being let go, although the value put
        // was 0.
        EXPECT_EQ(m_mirroring.GetPendingController(), 1);
        m_site.Complete(status);
        std::vector<std::string> expected{"active 0", Notified(3, kInUse, status, "I2 0")};
        // A failure does not log "active 0" a second time, and the value is also fired to every
        // sink after the caller's answer.
        if (FAILED(status)) {
            expected.erase(expected.begin());
            expected.push_back("fire " + kInUse + " I2 0");
        }
        EXPECT_EQ(Serve(), expected);
    }
}

TEST_F(ControllerMirroringTest, ARequestThatThrowsIsAnsweredAndFreesTheQueue)
{
    m_site.m_bThrowOnSend = TRUE;
    // The send throws inside the queued request; the caller still gets E_FAIL, and the queue must
    // not stay blocked.
    m_mirroring.PutControllerInUse(nullptr, 5, 1);
    EXPECT_EQ(Serve(), std::vector<std::string>{Notified(5, kInUse, E_FAIL, "I2 0")});
    EXPECT_FALSE(m_mirroring.IsChangingControllerInUse());

    m_site.m_bThrowOnSend = FALSE;
    m_mirroring.PutControllerInUse(nullptr, 6, 1);
    // 0xFF turned into 0xee shows that the throwing send had left the stored mode alone.
    EXPECT_EQ(Serve(), std::vector<std::string>{"mode 1 0xee"});
}

TEST_F(ControllerMirroringTest, EnablingThenDisablingStepByStep)
{
    m_site.m_nActive = 1;
    // Starting from 0x00, the log shows the bits each step sets: 0x13 on the mirror, then 0x08 on
    // the source.
    m_site.m_modes[0] = 0x00;
    m_site.m_modes[1] = 0x00;
    m_mirroring.PutControllerMirroringEnabled(nullptr, 7, TRUE);
    EXPECT_EQ(Serve(), std::vector<std::string>{"mode 2 0x13"});
    EXPECT_FALSE(m_mirroring.IsMirroring());
    m_site.Complete();
    // The second step sends no link mode; the tables start their copies first, so that the marker
    // is queued behind them.
    EXPECT_EQ(Serve(), (std::vector<std::string>{"copies", "marker"}));
    // From the bring-up on IsMirroring holds, while IsMirroringEnabled waits for the last step's
    // success.
    EXPECT_TRUE(m_mirroring.IsMirroring());
    EXPECT_FALSE(m_mirroring.IsMirroringEnabled());
    EXPECT_EQ(m_mirroring.GetMirrorController(), 2);
    EXPECT_EQ(m_mirroring.GetMirrorSourceController(), 1);
    m_site.Complete();
    EXPECT_EQ(Serve(), std::vector<std::string>{"mode 1 0x8"});
    EXPECT_TRUE(m_mirroring.IsRetainingState());
    m_site.Complete();
    // "BOOL -1" is VARIANT_TRUE.
    EXPECT_EQ(Serve(), std::vector<std::string>{Notified(7, kMirroring, S_OK, "BOOL -1")});
    EXPECT_TRUE(m_mirroring.IsMirroringEnabled());
    EXPECT_FALSE(m_mirroring.IsRetainingState());

    // The controller in use cannot be changed while mirroring is enabled; the answer names
    // controller 1, which stays in use.
    m_mirroring.PutControllerInUse(nullptr, 8, 2);
    EXPECT_EQ(Serve(), std::vector<std::string>{Notified(8, kInUse, kMirroringIsEnabled, "I2 1")});

    m_mirroring.PutControllerMirroringEnabled(nullptr, 9, FALSE);
    // Disabling goes the other way round, source first: 0x08 goes back to 0x00, then the mirror's
    // 0x13 loses 0x02 and keeps 0x11.
    EXPECT_EQ(Serve(), std::vector<std::string>{"mode 1 0x0"});
    m_site.Complete();
    EXPECT_EQ(Serve(), std::vector<std::string>{"mode 2 0x11"});
    m_site.Complete();
    EXPECT_EQ(Serve(), std::vector<std::string>{Notified(9, kMirroring, S_OK, "BOOL 0")});
    EXPECT_FALSE(m_mirroring.IsMirroring());
    EXPECT_EQ(m_mirroring.GetMirrorController(), 0);
}

TEST_F(ControllerMirroringTest, AFailedStepLeavesMirroringOff)
{
    struct SCase {
        const char* name;
        BOOL enabledBefore;
        int successes;  // steps that succeed before the failing one
        const char* sourceMode;
    };
    // After a failure both controllers get a mode without the bits 0x0A, so 0xFF becomes 0xf5.
    // When the last enabling message fails, the source has already taken a mode without 0x11 as
    // well, which makes it 0xe4.
    const SCase cases[] = {
        {"enabling, first message", FALSE, 0, "0xf5"},
        {"enabling, sync marker", FALSE, 1, "0xf5"},
        {"enabling, last message", FALSE, 2, "0xe4"},
        {"disabling, second message", TRUE, 1, "0xf5"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.enabledBefore)
            EnableMirroring();
        m_site.m_nActive = 1;
        // Set after EnableMirroring, which changes the modes, so that each case starts from 0xFF.
        m_site.m_modes[0] = 0xFF;
        m_site.m_modes[1] = 0xFF;
        m_mirroring.PutControllerMirroringEnabled(nullptr, 1, !c.enabledBefore);
        Serve();
        for (int n = 0; n < c.successes; ++n) {
            m_site.Complete();
            Serve();
        }
        m_site.Complete(kLinkNoReply);
        std::vector<std::string> expected{std::string("mode 1 ") + c.sourceMode, "mode 2 0xf5",
                                          Notified(1, kMirroring, kLinkNoReply, "BOOL 0")};
        // Mirroring was on before this request, so its loss is also fired to every sink; a failed
        // enabling changes nothing for them.
        if (c.enabledBefore)
            expected.push_back("fire " + kMirroring + " BOOL 0");
        EXPECT_EQ(Serve(), expected);
        EXPECT_FALSE(m_mirroring.IsMirroring());
        EXPECT_FALSE(m_mirroring.IsRetainingState());
        // The two clean-up mode messages are still waiting here and would otherwise be completed
        // in place of the next case's first message.
        m_site.m_completions.clear();
    }
}

TEST_F(ControllerMirroringTest, ASecondRequestIsTestedAgainstTheStateTheFirstLeft)
{
    m_site.m_nActive = 1;
    m_mirroring.PutControllerMirroringEnabled(nullptr, 1, TRUE);
    m_mirroring.PutControllerMirroringEnabled(nullptr, 2, TRUE);
    Serve();
    // One reference is out while both requests are outstanding, and it is back once both are
    // answered.
    EXPECT_EQ(m_site.m_nReferences, 1);
    std::vector<std::string> answers;
    for (int n = 0; n < 3; ++n) {
        m_site.Complete();
        for (const std::string& line : Serve())
            if (line.starts_with("notify"))
                answers.push_back(line);
    }
    // The second request is tested only after the first has ended, when mirroring is already
    // enabled, so it is a resend and sends no messages of its own.
    EXPECT_EQ(answers, (std::vector<std::string>{Notified(1, kMirroring, S_OK, "BOOL -1"),
                                                 Notified(2, kMirroring, kPropertyResent, "BOOL -1")}));
    EXPECT_EQ(m_site.m_nReferences, 0);
}

TEST_F(ControllerMirroringTest, UpdateLockTellsTheSwitcherWhileMirroring)
{
    struct SCase {
        const char* name;
        WORD version;
        std::vector<std::string> taken;
        std::vector<std::string> released;
    };
    const std::string inProgress = "fire " + kInProgress + " BOOL -1";
    const std::string ended = "fire " + kInProgress + " BOOL 0";
    // The two versions lie on either side of the limit: 562 gets the update state messages, 561
    // only the property reports. The start goes to the switcher before the sinks, the end to the
    // sinks first.
    const SCase cases[] = {
        {"a version with update states", 562, {"update 1", inProgress}, {ended, "update 0"}},
        {"an older version", 561, {inProgress}, {ended}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_site.m_versions[0] = c.version;
        m_site.m_versions[1] = c.version;
        EnableMirroring();
        // The locks nest: two are taken but one start is reported, and the end comes with the
        // second release. A third release finds no lock and is ignored.
        m_mirroring.MirroringUpdateLock(TRUE);
        m_mirroring.MirroringUpdateLock(TRUE);
        EXPECT_EQ(m_site.Take(), c.taken);
        EXPECT_TRUE(m_mirroring.GetMirroringUpdateInProgress());
        m_mirroring.MirroringUpdateLock(FALSE);
        EXPECT_TRUE(m_site.Take().empty());
        m_mirroring.MirroringUpdateLock(FALSE);
        EXPECT_EQ(m_site.Take(), c.released);
        m_mirroring.MirroringUpdateLock(FALSE);
        EXPECT_TRUE(m_site.Take().empty());
        // Mirroring is turned off so that the next case can enable it again; the two completions
        // answer the two disabling messages.
        m_mirroring.PutControllerMirroringEnabled(nullptr, 0, FALSE);
        Serve();
        m_site.Complete();
        Serve();
        m_site.Complete();
        Serve();
    }
}

TEST_F(ControllerMirroringTest, AMissedMessageBringsADigestCheckAndTheResetWaitsForIt)
{
    EnableMirroring();
    m_site.m_bResetDeferred = TRUE;
    m_mirroring.MirroringUpdateLock(TRUE);
    // A missed message only marks the check as due; it is scheduled when the lock is released.
    m_mirroring.SetMirroringUpdateDue();
    m_site.Take();
    m_mirroring.MirroringUpdateLock(FALSE);
    EXPECT_EQ(m_site.Take(), (std::vector<std::string>{"fire " + kInProgress + " BOOL 0", "update 0"}));
    EXPECT_TRUE(m_mirroring.IsRetainingState()) << "the check waits";
    EXPECT_EQ(Serve(), std::vector<std::string>{"digest 1"}) << "after the update's end";

    // A whole update passes while the check's answer is awaited. Its end does not run the deferred
    // reset, because the check still holds it back.
    m_mirroring.MirroringUpdateLock(TRUE);
    m_mirroring.MirroringUpdateLock(FALSE);
    EXPECT_EQ(m_site.Take(), (std::vector<std::string>{"update 1", "fire " + kInProgress + " BOOL -1",
                                                       "fire " + kInProgress + " BOOL 0", "update 0"}));
    m_site.Complete();
    // The reset runs straight from the completion and takes the place of the table copies that a
    // successful check starts otherwise.
    EXPECT_EQ(m_site.Take(), std::vector<std::string>{"reset"});
    EXPECT_FALSE(m_mirroring.IsRetainingState());
}

TEST_F(ControllerMirroringTest, AnAnsweredDigestCheckHasEveryTableCompareAndCopyItself)
{
    EnableMirroring();
    for (const HRESULT status : {S_OK, E_FAIL}) {
        m_mirroring.MirroringUpdateLock(TRUE);
        m_mirroring.SetMirroringUpdateDue();
        m_mirroring.MirroringUpdateLock(FALSE);
        m_site.Take();
        EXPECT_EQ(Serve(), std::vector<std::string>{"digest 1"});
        m_site.Complete(status);
        // Only a successful check starts the copies; after E_FAIL nothing is logged, and the next
        // pass can still send a new check.
        EXPECT_EQ(m_site.Take(), status == S_OK ? std::vector<std::string>{"copies"} : std::vector<std::string>{})
            << Hex(static_cast<std::uint32_t>(status));
    }
}

TEST_F(ControllerMirroringTest, ADigestCheckWaitsForAnUpdateThatStartedBeforeItWasSent)
{
    EnableMirroring();
    m_mirroring.MirroringUpdateLock(TRUE);
    m_mirroring.SetMirroringUpdateDue();
    m_mirroring.MirroringUpdateLock(FALSE);
    // Taken again before the dispatcher could run the scheduled check, which therefore finds an
    // update in progress and sends nothing.
    m_mirroring.MirroringUpdateLock(TRUE);
    m_site.Take();
    EXPECT_TRUE(Serve().empty()) << "an update runs";
    m_mirroring.MirroringUpdateLock(FALSE);
    EXPECT_EQ(m_site.Take(), (std::vector<std::string>{"fire " + kInProgress + " BOOL 0", "update 0"}));
    // The check stayed due through the second update, without another SetMirroringUpdateDue.
    EXPECT_EQ(Serve(), std::vector<std::string>{"digest 1"});
    m_site.Complete();
    EXPECT_FALSE(m_mirroring.IsRetainingState());
}

TEST_F(ControllerMirroringTest, TurningMirroringOffCancelsAWaitingDigestCheck)
{
    EnableMirroring();
    m_site.m_bResetDeferred = TRUE;
    m_mirroring.MirroringUpdateLock(TRUE);
    m_mirroring.SetMirroringUpdateDue();
    m_mirroring.MirroringUpdateLock(FALSE);
    // The second lock keeps the check waiting, so it is still unsent when mirroring is turned off.
    m_mirroring.MirroringUpdateLock(TRUE);
    m_mirroring.PutControllerMirroringEnabled(nullptr, 3, FALSE);
    Serve();
    m_site.Complete();
    Serve();
    m_site.Complete();
    const std::vector<std::string> log = Serve();
    EXPECT_EQ(std::count(log.begin(), log.end(), "digest 1"), 0) << "the check is never sent";
    EXPECT_FALSE(m_mirroring.IsRetainingState());
    m_mirroring.MirroringUpdateLock(FALSE);
    // Had the check stayed scheduled, the reset would go on waiting after this release.
    EXPECT_EQ(m_site.Take().back(), "reset") << "nothing waits for the check";
}

TEST_F(ControllerMirroringTest, NoDigestCheckWhileBringingUp)
{
    m_site.m_nActive = 1;
    // The lock is taken and the update marked due before mirroring is even asked for, then marked
    // again during the bring-up.
    m_mirroring.MirroringUpdateLock(TRUE);
    m_mirroring.SetMirroringUpdateDue();
    m_mirroring.PutControllerMirroringEnabled(nullptr, 1, TRUE);
    Serve();
    // Only the first message is answered; the sync marker stays open, so enabling is still under
    // way when the lock is released.
    m_site.Complete();
    Serve();
    m_site.m_bResetDeferred = TRUE;
    m_mirroring.SetMirroringUpdateDue();
    m_mirroring.MirroringUpdateLock(FALSE);
    // The reset follows the update's end at once, which shows that no check was scheduled for it
    // to wait for.
    EXPECT_EQ(m_site.Take(), (std::vector<std::string>{"fire " + kInProgress + " BOOL 0", "update 0", "reset"}));
}

TEST_F(ControllerMirroringTest, MirroringRefusals)
{
    struct SCase {
        const char* name;
        WORD primary;
        WORD backUp;
        SHORT active;
        HRESULT status;
    };
    // In the first case the versions 549 and 600 also differ, yet the answer is the one for a
    // version that is too low, so that test comes first.
    const SCase cases[] = {
        {"a version below 550", 549, 600, 1, kLinkDualNeedsNewerVersion},
        {"versions differ", 560, 570, 1, kSpecificationVersionsDiffer},
        {"no controller in use", 600, 600, 0, kNoControllerInUse},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_site.m_versions[0] = c.primary;
        m_site.m_versions[1] = c.backUp;
        m_site.m_nActive = c.active;
        m_mirroring.PutControllerMirroringEnabled(nullptr, 3, TRUE);
        EXPECT_EQ(Serve(), std::vector<std::string>{Notified(3, kMirroring, c.status, "BOOL 0")});
    }
}
// The put's answer as the fan-out delivers it: (id, status, value).
HRESULT AnswerMirroringEnabled(CCmdTarget& sink)
{
    // IDispatch takes its arguments in reverse order, so args[2] is the first parameter, the id,
    // and args[0] the last, the value.
    VARIANT args[3]{};
    args[2].vt = VT_I4;
    args[2].lVal = 1;
    args[1].vt = VT_ERROR;
    // A failed put, to show that the reset runs whatever the answer says.
    args[1].scode = E_FAIL;
    args[0].vt = VT_BOOL;
    args[0].boolVal = VARIANT_FALSE;
    DISPPARAMS params{args, nullptr, 3, 0};
    return sink.GetIDispatch(FALSE)->Invoke(D::ControllerMirroringEnabled, IID_NULL, 0, DISPATCH_METHOD, &params,
                                            nullptr, nullptr, nullptr);
}

TEST(MirroringEnabledSinkTest, TheAnswerResetsOnceAndLetsGoOfTheDocument)
{
    for (const BOOL throws : {FALSE, TRUE}) {
        SCOPED_TRACE(throws ? "the reset throws" : "the reset runs");
        FakeMirroringSite site;
        site.m_bThrowOnReset = throws;
        auto* sink = new CMirroringEnabledSink(site);
        EXPECT_EQ(site.m_nReferences, 1);
        // Invoke returns S_OK also when the reset throws, as the sink swallows the exception, and
        // the reference is given back in both passes.
        EXPECT_EQ(AnswerMirroringEnabled(*sink), S_OK);
        EXPECT_EQ(site.m_nReferences, 0);
        // The second answer finds no document, so the log holds at most one reset.
        EXPECT_EQ(AnswerMirroringEnabled(*sink), S_OK);
        EXPECT_EQ(site.Take(), throws ? std::vector<std::string>{} : std::vector<std::string>{"reset"});
        // Drops the creation reference and with it the sink; the count must stay 0, as its
        // destructor has nothing left to release.
        sink->ExternalRelease();
        EXPECT_EQ(site.m_nReferences, 0);
    }
}

TEST(MirroringEnabledSinkTest, ASinkNeverCalledLetsGoWhenReleased)
{
    // The sink goes without an answer, so its destructor gives the reference back and no reset is
    // logged.
    FakeMirroringSite site;
    (new CMirroringEnabledSink(site))->ExternalRelease();
    EXPECT_EQ(site.m_nReferences, 0);
    EXPECT_TRUE(site.Take().empty());
}

}  // namespace

}  // namespace corvane::corvhw
