/*
 * Runs a go-on-line worker against a fake document and a fake link, and checks what the requester
 * hears, which hardware document is handed over and which references remain. The parameterised
 * test sets the link's answers and the on-line list from one row, starts the worker and serves the
 * main thread's part until the document's reference count is back at 0. Two further tests cover a
 * main thread that comes too late and one that is not there. The on-line list and the go-on-line
 * token outlive a single test, so each test that adds to the list or acquires the token has to
 * undo it.
 */
#include "corvhw/link/document/GoOnLineWorker.h"
#include "corvhw/link/document/tests/DispatchingServices.h"
#include "corvhw/link/document/tests/FakeDocument.h"
#include "shared/SinkDispids.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace corvane::corvhw {

namespace {

// Turns a number into a dispatch pointer so that documents can be told apart by identity alone.
IDispatch* Marker(std::uintptr_t n)
{
    // No object stands behind the pointer. It may be stored, passed on and compared, but a call
    // through it, even AddRef, would access an invalid address.
    return reinterpret_cast<IDispatch*>(n);
}

// One notification as the document received it. Comparison is memberwise, so an expected list
// fixes the order of the calls as well as their id, dispid, status and document.
struct SSinkCall {
    LONG id;
    DISPID dispid;
    HRESULT status;
    IDispatch* document;
    bool operator==(const SSinkCall&) const = default;
};

// A document going on line, or one found on line, or the view of one a link attached to.
class CGoOnLineDocument final : public IGoOnLineDocument {
public:
    // The ports decide how this document relates to another one in the on-line list; the dispatch
    // is only its identity and is not referenced here.
    CGoOnLineDocument(IDispatch* dispatch, short primary, short backUp)
        : m_dispatch(dispatch), m_primary(primary), m_backUp(backUp)
    {
    }

    void ExternalAddRef() override { ++references; }
    void ExternalRelease() override { --references; }
    std::string GetRemoteHost() override { return ""; }
    short GetPrimaryComPort() override { return m_primary; }
    short GetBackUpComPort() override { return m_backUp; }
    HANDLE GetRealTimeInitializedEvent() override { return initialized.Get(); }
    IDispatch* GetDispatch() override { return m_dispatch; }
    // The sink itself is ignored, which is why the requests in these tests can leave it unset. A
    // value that is not VT_DISPATCH is recorded as a null document, as the plain result calls
    // expect.
    void NotifySink(IDispatch*, LONG id, DISPID dispid, HRESULT status, const VARIANT& value) override
    {
        calls.push_back({id, dispid, status, value.vt == VT_DISPATCH ? value.pdispVal : nullptr});
    }
    void SetHardwareDocument(IDispatch* hardware) override { hardwareSet.push_back(hardware); }
    HRESULT IsCompatibleOnLineDocument(IOnLineDocument&, LONG, const CSystemCapacityRecord*) override
    {
        return compatibility;
    }
    // Stands for the step from the link's document to its on-line view. It checks that the worker
    // asks about the very document the link attached; attachedView must be set before, as it is
    // dereferenced without a test.
    IOnLineDocument& AsOnLineDocument(ILinkDocument& document) override
    {
        EXPECT_EQ(&document, attachedAs);
        return *attachedView;
    }

    // Stays 0 unless a test sets it. The worker tests construct the worker themselves; the test
    // that goes through StartGoOnLineWorker sets 1.
    LONG CheckGoOnLine(LONG, IDispatch*, LONG, BOOL) override { return checked; }
    // The caller takes a reference of its own on the link.
    CControllerLink* CreateControllerLink(LONG, IGoOnLineDocument*) override
    {
        if (link)
            link->AddRef();
        return link;
    }
    IGoOnLineDocument* FromHardwareDispatch(IDispatch*) override { return nullptr; }
    BOOL IsInOnLineList() override { return FALSE; }
    void AddToOnLineList() override {}
    BOOL HasControllerLink(BOOL) override { return FALSE; }
    LONG GetOperatorUser() const override { return 0; }
    const std::string& GetOperatorPassword() const override { return m_password; }
    SHORT GetSystemModelCode() override { return 0; }
    IDispatch* GetCapacityDispatch() override { return nullptr; }
    CRetryHandler*& RetryHandlerSlot(LONG) override { return m_pRetry; }
    void SetControllerGoOnLineResult(LONG, HRESULT) override {}

    CEventHandle initialized{TRUE, FALSE};
    // Atomic because the worker's thread and the test's thread may both touch it. It starts at 0,
    // so a count of 0 alone does not prove that a worker has finished.
    std::atomic<LONG> references{0};
    LONG checked = 0;
    CControllerLink* link = nullptr;
    HRESULT compatibility = S_OK;
    ILinkDocument* attachedAs = nullptr;
    IOnLineDocument* attachedView = nullptr;
    std::vector<SSinkCall> calls;
    std::vector<IDispatch*> hardwareSet;

private:
    std::string m_password;
    CRetryHandler* m_pRetry = nullptr;
    IDispatch* m_dispatch;
    short m_primary;
    short m_backUp;
};

// How the document already in the on-line list relates to the one going on line, which has ports 1
// and 0. Matching has the same pair; Conflicting has 7 and 1, so its back-up port is the other's
// primary port.
enum class Listed { None, Matching, Conflicting };

// One row: what the request asks for, what the list, the link and the wait answer, and what the
// document must have recorded at the end.
struct WorkerCase {
    const char* name;
    LONG mode;
    // True makes the request name the document itself as the existing one. The attached document
    // is then announced through the sink instead of being set as the hardware document.
    bool joins;
    Listed listed;
    // What the compatibility check answers. It matters to the outcome when the listed document
    // matches.
    HRESULT compatibility;
    HRESULT goOnLine;
    HRESULT attach;
    bool attachedOnLine;
    // Makes the injected wait report WAIT_TIMEOUT without any time passing.
    bool realTimeTimesOut;
    HRESULT result;
    std::vector<IDispatch*> hardwareSet;
    std::vector<SSinkCall> calls;
    // 0 where a listed document settles the request, be it by joining or by refusal, because the
    // link must then not be touched.
    int goOnLineCalls;
};

// googletest finds this overload by argument-dependent lookup and prints the row's name in
// failures instead of its raw bytes.
void PrintTo(const WorkerCase& c, std::ostream* os)
{
    *os << c.name;
}

// Goes in with the request and must come back in each notification.
constexpr LONG kId = 17;
IDispatch* const kAttached = Marker(0x100);
IDispatch* const kListed = Marker(0x200);

class GoOnLineWorker : public ::testing::TestWithParam<WorkerCase> {};

TEST_P(GoOnLineWorker, ReportsTheHardwareDocumentAndTheResult)
{
    const WorkerCase& c = GetParam();
    // Has to exist before the worker starts, since the worker's signals to the main thread are
    // served through it.
    CDispatchingServices services;
    // The listed document conflicts through its back-up port without matching.
    CGoOnLineDocument document(Marker(0x50), 1, 0);
    CGoOnLineDocument attachedView(kAttached, 0, 0);
    CGoOnLineDocument listed(kListed, c.listed == Listed::Conflicting ? 7 : 1, c.listed == Listed::Conflicting ? 1 : 0);
    CStubLinkDocument stub;
    CStubLinkDocument attached;
    CFakeLink link(stub);
    attached.onLine = c.attachedOnLine;
    link.goOnLineResult = c.goOnLine;
    link.attachResult = c.attach;
    // The link hands out a document only when its attach is to succeed.
    link.attachDocument = SUCCEEDED(c.attach) ? &attached : nullptr;
    // A new document comes with its creator's reference, which the worker takes over.
    attached.references = !c.joins && SUCCEEDED(c.attach) ? 1 : 0;
    document.attachedAs = &attached;
    document.attachedView = &attachedView;
    document.compatibility = c.compatibility;
    // Only the attached view and the listed document get their event set. The event of the
    // document going on line is left alone, so the worker has to wait on the hardware document it
    // ended up with.
    SetEvent(attachedView.initialized.Get());
    SetEvent(listed.initialized.Get());
    if (c.listed != Listed::None) {
        // The list refers to a local object, so the entry must be removed before this test
        // returns.
        ASSERT_TRUE(COnLineDocuments::Instance().Add(listed));
    }

    std::atomic<DWORD> waitedMs{0};
    CGoOnLineWorker::SRequest request;
    request.id = kId;
    request.mode = c.mode;
    request.existing = c.joins ? &document : nullptr;
    // The injected wait notes the timeout it was asked for and polls the event with 0 ms, so no
    // case really waits. It captures locals by reference, and the worker refers to document and
    // link, so all of them must outlive the worker.
    auto* worker = new CGoOnLineWorker(document, link, std::move(request), [&](HANDLE event, DWORD ms) {
        waitedMs = ms;
        return c.realTimeTimesOut ? WAIT_TIMEOUT : WaitForSingleObject(event, 0);
    });
    ASSERT_EQ(worker->Start(0), S_OK);
    // Both conditions are needed: the count is 0 before anything has happened, and a recorded call
    // alone does not show that the worker has let go of the document.
    ASSERT_TRUE(services.ServeUntil([&] { return document.references == 0 && !document.calls.empty(); }));
    // Runs for each row, also for those that added nothing.
    COnLineDocuments::Instance().Remove(listed);

    EXPECT_EQ(document.calls, c.calls);
    EXPECT_EQ(document.hardwareSet, c.hardwareSet);
    EXPECT_EQ(link.goOnLineCalls.load(), c.goOnLineCalls);
    EXPECT_EQ(listed.references.load(), 0);
    // The reference a new document came with is the worker's once the link attached it.
    EXPECT_EQ(attached.references.load(), link.attachCalls == 0 && !c.joins && SUCCEEDED(c.attach) ? 1 : 0);
    // A link that went on line and attached leads to the real-time wait even if the attached
    // document turns out not to be on line: AttachedNotOnLine still expects the full wait time.
    const bool linkWentOnLine = c.listed == Listed::None && c.goOnLine == S_OK && c.attach == S_OK;
    // With a matching listed document the link plays no part; compatibility alone decides whether
    // there is something to wait for. A conflicting one ends the request with no wait, so waitedMs
    // keeps its 0.
    const bool wentOnLine = c.listed == Listed::Matching ? c.compatibility == S_OK : linkWentOnLine;
    EXPECT_EQ(waitedMs.load(), wentOnLine ? CGoOnLineWorker::kRealTimeWaitMs : 0u);
    // Acquiring succeeds only if the worker gave the token back, whatever its result was. It is
    // released at once so that the next test finds it free.
    ASSERT_TRUE(GoOnLineToken().TryAcquire());
    GoOnLineToken().Release();
}

const HRESULT kOk = S_OK;

// Values follow the field order of WorkerCase. In RealTimeNeverInitialised, for example, the link
// goes on line once and attaches, the wait times out, and the document hears
// kRealTimeNotInitialized with no hardware document set. DualPrimaryTellsTheSink joins, so it
// hears Hardware with kAttached first and the result second, and succeeds although the attached
// document is not on line. The lambda makes the row's name the test name, so names must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoOnLineWorker,
    ::testing::Values(WorkerCase{"ClientOnLine",
                                 0,
                                 false,
                                 Listed::None,
                                 kOk,
                                 kOk,
                                 kOk,
                                 true,
                                 false,
                                 kOk,
                                 {kAttached},
                                 {{kId, GoOnLineSinkDispid::GoOnLine, kOk, nullptr}},
                                 1},
                      WorkerCase{"GoOnLineFails",
                                 0,
                                 false,
                                 Listed::None,
                                 kOk,
                                 kLinkBadDataBits,
                                 kOk,
                                 true,
                                 false,
                                 kLinkBadDataBits,
                                 {},
                                 {{kId, GoOnLineSinkDispid::GoOnLine, kLinkBadDataBits, nullptr}},
                                 1},
                      WorkerCase{"AttachFails",
                                 0,
                                 false,
                                 Listed::None,
                                 kOk,
                                 kOk,
                                 kAttachRefused,
                                 true,
                                 false,
                                 kAttachRefused,
                                 {},
                                 {{kId, GoOnLineSinkDispid::GoOnLine, kAttachRefused, nullptr}},
                                 1},
                      WorkerCase{"AttachedNotOnLine",
                                 0,
                                 false,
                                 Listed::None,
                                 kOk,
                                 kOk,
                                 kOk,
                                 false,
                                 false,
                                 kAttachedNotOnLine,
                                 {},
                                 {{kId, GoOnLineSinkDispid::GoOnLine, kAttachedNotOnLine, nullptr}},
                                 1},
                      WorkerCase{"RealTimeNeverInitialised",
                                 0,
                                 false,
                                 Listed::None,
                                 kOk,
                                 kOk,
                                 kOk,
                                 true,
                                 true,
                                 kRealTimeNotInitialized,
                                 {},
                                 {{kId, GoOnLineSinkDispid::GoOnLine, kRealTimeNotInitialized, nullptr}},
                                 1},
                      WorkerCase{"DualPrimaryTellsTheSink",
                                 1,
                                 true,
                                 Listed::None,
                                 kOk,
                                 kOk,
                                 kOk,
                                 false,
                                 false,
                                 kOk,
                                 {},
                                 {{kId, GoOnLineSinkDispid::Hardware, kPropertyChanged, kAttached},
                                  {kId, GoOnLineSinkDispid::GoOnLine, kOk, nullptr}},
                                 1},
                      WorkerCase{"JoinsTheOnLineDocument",
                                 0,
                                 false,
                                 Listed::Matching,
                                 kOk,
                                 kOk,
                                 kOk,
                                 true,
                                 false,
                                 kOk,
                                 {kListed},
                                 {{kId, GoOnLineSinkDispid::GoOnLine, kOk, nullptr}},
                                 0},
                      WorkerCase{"JoinedDocumentNeverInitialised",
                                 0,
                                 false,
                                 Listed::Matching,
                                 kOk,
                                 kOk,
                                 kOk,
                                 true,
                                 true,
                                 kRealTimeNotInitialized,
                                 {},
                                 {{kId, GoOnLineSinkDispid::GoOnLine, kRealTimeNotInitialized, nullptr}},
                                 0},
                      WorkerCase{"OnLineDocumentIncompatible",
                                 0,
                                 false,
                                 Listed::Matching,
                                 kPortInUse,
                                 kOk,
                                 kOk,
                                 true,
                                 false,
                                 kPortInUse,
                                 {},
                                 {{kId, GoOnLineSinkDispid::GoOnLine, kPortInUse, nullptr}},
                                 0},
                      WorkerCase{"PortUsedByAnotherDocument",
                                 0,
                                 false,
                                 Listed::Conflicting,
                                 kOk,
                                 kOk,
                                 kOk,
                                 true,
                                 false,
                                 kPortInUse,
                                 {},
                                 {{kId, GoOnLineSinkDispid::GoOnLine, kPortInUse, nullptr}},
                                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The main thread never came to attach the link the thread brought on line.
TEST(GoOnLineWorkerAttach, AMainThreadThatDoesNotAttachInTimeEndsTheGoOnLine)
{
    CDispatchingServices services;
    CGoOnLineDocument document(Marker(0x50), 1, 0);
    CStubLinkDocument stub;
    CFakeLink link(stub);
    CGoOnLineWorker::SRequest request;
    request.id = kId;
    // The last argument leaves the main thread 0 ms to attach. The empty wait function is enough
    // because no document is attached whose real-time event could be waited for.
    auto* worker = new CGoOnLineWorker(document, link, std::move(request), {}, 0);
    ASSERT_EQ(worker->Start(0), S_OK);
    // Joining before serving keeps this thread from attaching in time: the worker's thread has
    // ended before ServeUntil handles its first signal.
    worker->Join();
    ASSERT_TRUE(services.ServeUntil([&] { return document.references == 0 && !document.calls.empty(); }));

    // A request to attach that is served after the thread gave up must not attach the link any
    // more.
    EXPECT_EQ(link.attachCalls, 0);
    const std::vector<SSinkCall> expected = {{kId, GoOnLineSinkDispid::GoOnLine, kRealTimeNotInitialized, nullptr}};
    EXPECT_EQ(document.calls, expected);
    ASSERT_TRUE(GoOnLineToken().TryAcquire());
    GoOnLineToken().Release();
}

// No main thread serves the worker's signals (no server services installed): the worker
// would bring the link on line and never tell the requester.
TEST(GoOnLineWorkerStart, AWorkerNoMainThreadServesIsRefusedBeforeItGoesOnLine)
{
    // No CDispatchingServices is created here, and that absence is the condition under test.
    CGoOnLineDocument document(Marker(0x60), 1, 0);
    CStubLinkDocument stub;
    CFakeLink link(stub);
    // Lets the request pass the document's check, so that the refusal comes from the missing main
    // thread and not from the check.
    document.checked = 1;
    document.link = &link;
    SGoOnLineArguments arguments;
    arguments.model = 1;
    arguments.id = kId;
    StartGoOnLineWorker(document, arguments, CGoOnLineWorker::kClientMode, nullptr);

    const std::vector<SSinkCall> expected = {
        {kId, GoOnLineSinkDispid::GoOnLine, kGoOnLineClientDocumentDisabled, nullptr}};
    EXPECT_EQ(document.calls, expected);
    EXPECT_EQ(link.goOnLineCalls.load(), 0);
    EXPECT_EQ(document.references.load(), 0);
    // CreateControllerLink added a reference for its caller; a count of 1 shows that the refused
    // start gave it back.
    EXPECT_EQ(link.GetRefCount(), 1);
}

}  // namespace

}  // namespace corvane::corvhw
