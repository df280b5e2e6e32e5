/*
 * Runs one controller's serial session in two phases over a single channel: a console dialogue
 * that logs in, then the binary data link. GoOnLine and Attach take the semaphore, work through
 * their Held counterparts and undo a failure with Abandon; Attach builds on the result, rate and
 * leftover bytes that GoOnLine stored. The dialogue decides what to do, while RunDialogue carries
 * out its actions and feeds results and input back. GoOffLine takes both phases down again, and
 * what the channel reports is passed on to the document served, or to the owning one before that.
 */
#include "corvhw/link/session/LinkSession.h"

#include "corvhw/link/base/ServerServices.h"
#include "corvhw/link/requests/RequestNode.h"
#include "corvhw/link/session/GoOffLineThread.h"

#include "shared/ErrorCodes.h"
#include "shared/SwallowedException.h"
#include "shared/ThreadExitCode.h"

#include "platform/mfc/Exceptions.h"

#include <deque>
#include <new>

namespace corvane::corvhw {

namespace {

constexpr int kPortPriority = THREAD_PRIORITY_HIGHEST;
constexpr int kCtsWatcherPriority = THREAD_PRIORITY_ABOVE_NORMAL;

// Runs `body` and turns what it throws into the result of a session operation. The end of
// the thread is passed on.
template <typename Body>
HRESULT Guarded(Body body)
{
    try {
        return body();
    } catch (const CThreadExitCode&) {
        // Has to precede the catch-all, which would turn the end of the thread into an ordinary
        // error code.
        throw;
    } catch (CMemoryException* e) {
        // MFC exceptions are thrown by pointer and freed with Delete. CMemoryException derives
        // from CException, so its handler must stay ahead of that one.
        e->Delete();
        return E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (CException* e) {
        e->Delete();
        return kLinkUnexpectedException;
    } catch (...) {
        return kLinkUnexpectedException;
    }
}

// Runs one step of going off line; what it throws, but the end of the thread, is dropped.
template <typename Step>
void Swallowed(Step step)
{
    CallSwallowingExceptions(LogCategory::Link, "going off line", step);
}

// Releases the semaphore when the operation that took it ends.
class CSemaphoreHold {
public:
    // Acquire can fail, so users check IsHeld before working; the destructor releases only what
    // was really taken.
    explicit CSemaphoreHold(CBackoffSemaphore& semaphore) : m_semaphore(semaphore), m_bHeld(semaphore.Acquire()) {}
    ~CSemaphoreHold()
    {
        if (m_bHeld)
            m_semaphore.Release();
    }
    CSemaphoreHold(const CSemaphoreHold&) = delete;
    CSemaphoreHold& operator=(const CSemaphoreHold&) = delete;
    BOOL IsHeld() const { return m_bHeld; }

private:
    CBackoffSemaphore& m_semaphore;
    BOOL m_bHeld;
};

// Any value but 2 gives one stop bit.
BYTE StopBitsCode(long stopBits)
{
    return stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
}

// The purge before each console command (and the one of a time-out profile) aborts the port
// thread's pending read. On a busy machine the port thread reports that read only after the
// resync has let go, and may have drained the reply's first bytes into it. So the abort is no
// read failure and its bytes count; a driver abort for a line error carries the error's flags.
bool IsPurgedRead(HRESULT status, DWORD errors)
{
    return status == kSerialReadAborted && errors == 0;
}

}  // namespace

// Manual-reset and initially unset: once a completion sets it, it stays set until
// SendOffLineMessage resets it.
CLinkSession::COffLineRequest::COffLineRequest() : m_hDone(CreateEvent(nullptr, TRUE, FALSE, nullptr))
{
    if (!m_hDone)
        ThrowLastError();
}

CLinkSession::COffLineRequest::~COffLineRequest()
{
    CloseHandle(m_hDone);
}

CLinkSession::CLinkSession(ILinkDocument& document, LONG kind, ILinkDocument* existing)
    : CControllerLink(document, kind, existing), m_channel(*this, *this), m_operations(*this)
{
    CServerServices::LockServer();
}

CLinkSession::~CLinkSession()
{
    // The watcher runs on the channel, so it ends before the channel is closed.
    StopCtsWatcher();
    m_channel.CloseLink();
    m_channel.Close();
    // Left to the base class, the capacity would be freed only after the server lock is given
    // back.
    m_pCapacity.reset();
    CServerServices::UnlockServer();
}

HRESULT CLinkSession::GoOnLine(LONG user, const std::string& password, LONG model,
                               const CSystemCapacityRecord* capacity)
{
    CSemaphoreHold hold(m_semaphore);
    if (!hold.IsHeld())
        return E_ABORT;
    const HRESULT hr = Guarded([&] { return GoOnLineHeld(user, password, model, capacity); });
    // Stored before Abandon, which leaves it alone, so a later Attach returns this same failure.
    m_hrStored = hr;
    if (FAILED(hr))
        Abandon();
    return hr;
}

HRESULT CLinkSession::GoOnLineHeld(LONG user, const std::string& password, LONG model,
                                   const CSystemCapacityRecord* capacity)
{
    GoOffLine();
    // Only after GoOffLine, because completions arriving while the old link closes still go to the
    // document served until then.
    ForgetServedDocument();
    // Before the switcher is touched, so that running out of memory leaves it alone.
    ReserveServedDocument();

    GoOnLineRequest request;
    request.settings = {m_settings.GetComPort(),          m_settings.GetBaud(),
                        m_settings.GetDataBits(),         m_settings.GetParity(),
                        m_settings.GetStopBits(),         m_settings.GetHandshaking() != FALSE,
                        m_settings.GetAutoBaud() != FALSE};
    request.user = user;
    request.password = password;
    request.model = model;
    if (capacity)
        request.requiredCapacity = *capacity;
    request.kind = static_cast<int>(m_nKind);
    request.heartbeatDisabled = HeartbeatDisabledByEnvironment();
    // OpenPort takes the port and framing from this copy whenever the dialogue asks for the port
    // to be opened.
    m_consoleSettings = request.settings;

    const HRESULT hr = RunDialogue(m_dialogue.GoOnLine(request, Now()));
    if (FAILED(hr))
        return hr;
    const ConsoleOutcome& outcome = m_dialogue.Outcome();
    m_nModelCode = outcome.model;
    m_wRevision = outcome.revision;
    m_wSpecificationVersion = outcome.specificationVersion;
    m_nBinaryFlags = outcome.binaryFlags;
    m_nLinkMode = outcome.binaryFlags;
    m_binaryTail = outcome.binaryTail;
    m_dwBaud = outcome.baud;
    // The switcher now talks binary although no data link runs yet; this flag lets
    // SendOffLineMessage reach it if Attach fails or never comes.
    m_bBinaryMode = TRUE;
    m_pCapacity = std::make_unique<CSystemCapacityRecord>(*outcome.capacity);
    return S_OK;
}

HRESULT CLinkSession::Attach(ILinkDocument*& document)
{
    document = nullptr;
    CSemaphoreHold hold(m_semaphore);
    if (!hold.IsHeld())
        return E_ABORT;
    const HRESULT hr = Guarded([&] { return AttachHeld(document); });
    if (FAILED(hr)) {
        document = nullptr;
        Abandon();
    }
    return hr;
}

HRESULT CLinkSession::AttachHeld(ILinkDocument*& document)
{
    if (FAILED(m_hrStored))
        return m_hrStored;
    // Uses up the stored success: a second Attach without a new GoOnLine gets E_FAIL, and Abandon
    // then takes the link off line.
    m_hrStored = E_FAIL;
    const HRESULT attached = AttachServedDocument();
    if (FAILED(attached))
        return attached;
    // m_settings belongs to the owning document, while the rate that worked goes to the document
    // served, which may be a newly built one.
    ILinkSettings& served = m_nKind == kBackUpController ? *m_pServedDocument->GetBackUpController()
                                                         : *m_pServedDocument;
    served.SetBaud(static_cast<long>(m_dwBaud));

    const HRESULT started = StartDataLink();
    if (FAILED(started))
        return started;
    if (m_nKind != kSingleController && m_wSpecificationVersion < CCtsWatcher::kFirstVersionWithoutCtsHeartbeat) {
        // Counted: the session's reference goes when the watcher is stopped.
        auto* watcher = new CCtsWatcher(m_channel);
        // Stored before Start, so that when Start fails, Abandon finds the watcher and
        // StopCtsWatcher drops its reference.
        m_pCtsWatcher = watcher;
        const HRESULT watching = watcher->Start(kCtsWatcherPriority);
        if (FAILED(watching))
            return watching;
    }
    document = m_pServedDocument;
    return S_OK;
}

HRESULT CLinkSession::StartDataLink()
{
    // Bytes the dialogue left over belong to the data link, which would miss them if they were not
    // put back before it starts. Clearing the tail keeps a later start from feeding them in twice.
    m_channel.PushBack(m_binaryTail.data(), static_cast<int>(m_binaryTail.size()));
    m_binaryTail.clear();
    const BOOL heartbeat = (m_nBinaryFlags & ConsoleDialogue::kHeartbeatFlag) != 0;
    const HRESULT started = m_channel.StartDataLink(heartbeat);
    if (SUCCEEDED(started))
        m_bDataLinkMode = TRUE;
    return started;
}

void CLinkSession::Abandon()
{
    // Comes first because going off line may still deliver results to the served document, which
    // ResetGoOnLineState may release.
    Swallowed([&] { GoOffLine(); });
    ResetGoOnLineState();
}

void CLinkSession::Send(CRequestNode* request)
{
    if (request->IsCompleted()) {
        request->Dispose();
        return;
    }
    // A link that broke keeps m_bDataLinkMode set until it is taken off line, hence the second
    // test.
    if (!m_bDataLinkMode || m_channel.IsLinkFailed()) {
        request->Fail();
        return;
    }
    m_channel.SendRequest(*request, request->GetMessage(), request->IsLong() != FALSE);
}

void CLinkSession::Close()
{
    // The watcher stops at once on the calling thread; when GoOffLine tries again later it finds
    // none and returns.
    StopCtsWatcher();
    CGoOffLineThread::Launch(*this);
}

void CLinkSession::Flush()
{
    m_channel.Flush();
}

void CLinkSession::SubmitOperation(CTransferOperation* operation)
{
    m_operations.SetSequential(TRUE);
    m_operations.Submit(operation);
}

void CLinkSession::OperationDone()
{
    m_operations.OperationDone();
}

void CLinkSession::EndSequentialOperations()
{
    m_operations.SetSequential(FALSE);
}

// The caller must hold m_semaphore, as GoOnLine, Attach and CGoOffLineThread do. Each step is
// guarded on its own, so a failing one does not keep the port from being closed. The off-line
// message needs the data link and the closing dialogue needs the port, which fixes the order.
void CLinkSession::GoOffLine()
{
    Swallowed([&] { StopCtsWatcher(); });
    BOOL messageSent = FALSE;
    Swallowed([&] { messageSent = SendOffLineMessage(); });
    // Cleared only now, because SendOffLineMessage reads both flags.
    m_bDataLinkMode = FALSE;
    m_bBinaryMode = FALSE;
    Swallowed([&] { m_channel.CloseLink(); });
    Swallowed([&] { RunDialogue(m_dialogue.GoOffLine(messageSent != FALSE, m_channel.IsOpen(), Now())); });
    Swallowed([&] { m_channel.Close(); });
}

BOOL CLinkSession::SendOffLineMessage()
{
    if (!m_channel.IsOpen() || !(m_bDataLinkMode || m_bBinaryMode))
        return FALSE;
    // A switcher left in binary mode by a failed Attach hears the message too.
    if (!m_bDataLinkMode && FAILED(StartDataLink()))
        return FALSE;
    // The exchange reads and clears the reset wish in one step, so it applies to one message; an
    // early return above leaves it set for the next.
    const std::vector<std::uint8_t> message = ConsoleDialogue::OffLineMessage(m_bResetOnClose.exchange(FALSE) != FALSE);
    // Reset before sending: the completion may come before the wait starts, and a later reset
    // would lose it.
    ResetEvent(m_offLineRequest.GetDoneEvent());
    m_channel.SendRequest(m_offLineRequest, message, false);
    // The wait's result is ignored, so TRUE means the message was handed to the channel, not that
    // it was answered. The request is a member, so a completion after the time-out still finds it.
    WaitForSingleObject(m_offLineRequest.GetDoneEvent(), kOffLineWaitMs);
    return TRUE;
}

void CLinkSession::StopCtsWatcher()
{
    // Close and GoOffLine may get here on different threads; the exchange gives the pointer to one
    // of them, so it is released once.
    CCtsWatcher* watcher = m_pCtsWatcher.exchange(nullptr);
    if (!watcher)
        return;
    watcher->Stop(0, CLinkChannel::kCloseLinkTimeoutMs);
    // The watcher runs on the channel, which may go once this returns.
    watcher->Join();
    watcher->Release();
}

// Actions run first in, first out: if [A, B] is pending and A yields C, the order is A, B, C. The
// console is read only when nothing is pending, and only Finished ends the loop, dropping whatever
// is queued behind it.
HRESULT CLinkSession::RunDialogue(ConsoleActions actions)
{
    std::deque<ConsoleAction> pending(actions.begin(), actions.end());
    for (;;) {
        if (pending.empty()) {
            const ConsoleActions next = AwaitConsole();
            pending.insert(pending.end(), next.begin(), next.end());
            continue;
        }
        const ConsoleAction action = std::move(pending.front());
        pending.pop_front();
        if (action.kind == ConsoleAction::Kind::Finished)
            return action.result;
        const ConsoleActions next = Carry(action);
        pending.insert(pending.end(), next.begin(), next.end());
    }
}

// Opening, PrepareDataLink and Send report their result to the dialogue, whose answer is returned
// for queueing. ClosePort and UseConsoleTimeouts report nothing.
ConsoleActions CLinkSession::Carry(const ConsoleAction& action)
{
    switch (action.kind) {
    case ConsoleAction::Kind::OpenPort:
        return OpenPort(action.rate);
    case ConsoleAction::Kind::ClosePort:
        m_channel.CloseLink();
        m_bDataLinkMode = FALSE;
        m_channel.Close();
        return {};
    case ConsoleAction::Kind::UseConsoleTimeouts:
        m_channel.SetTimeouts(FALSE);
        return {};
    case ConsoleAction::Kind::PrepareDataLink:
        return m_dialogue.Completed(m_channel.SetTimeouts(TRUE), Now());
    case ConsoleAction::Kind::Send:
        return m_dialogue.Completed(m_channel.WriteConsole(action.bytes), Now());
    case ConsoleAction::Kind::Finished:
        break;
    }
    return {};
}

ConsoleActions CLinkSession::OpenPort(DWORD rate)
{
    // The rate comes from the action, not from the stored settings. Opening and setting the
    // time-outs count as one step, so the dialogue hears a single result.
    const ConsoleSettings& s = m_consoleSettings;
    HRESULT hr = m_channel.Open(static_cast<UINT>(s.comPort), rate, static_cast<BYTE>(s.dataBits),
                                static_cast<BYTE>(s.parity), StopBitsCode(s.stopBits), s.handshaking ? TRUE : FALSE,
                                kPortPriority);
    if (SUCCEEDED(hr))
        hr = m_channel.SetTimeouts(FALSE);
    return m_dialogue.Completed(hr, Now());
}

ConsoleActions CLinkSession::AwaitConsole()
{
    // With no port to read, the sleep keeps RunDialogue from spinning while Tick lets the
    // dialogue's time pass.
    if (!m_channel.IsOpen()) {
        Sleep(kConsolePollMs);
        return m_dialogue.Tick(Now());
    }
    std::vector<std::uint8_t> bytes(ConsoleDialogue::kReadPiece);
    int count = 0;
    DWORD errors = 0;
    const HRESULT status = m_channel.Read(bytes.data(), static_cast<int>(bytes.size()), count, errors, kConsolePollMs);
    ConsoleActions actions;
    // A purged read with 3 bytes and no error flags goes on to Receive with those 3; a read with
    // status S_OK but a non-zero errors value goes to ReadFailed, and its bytes are dropped.
    if ((FAILED(status) && !IsPurgedRead(status, errors)) || errors != 0) {
        actions = m_dialogue.ReadFailed(status, errors, Now());
    } else if (count > 0) {
        bytes.resize(static_cast<std::size_t>(count));
        actions = m_dialogue.Receive(bytes, Now());
    }
    // Runs after every read, so time limits advance even while data keeps coming; its actions
    // queue behind those of the read.
    const ConsoleActions due = m_dialogue.Tick(Now());
    actions.insert(actions.end(), due.begin(), due.end());
    return actions;
}

ConsoleDialogue::Clock CLinkSession::Now()
{
    return ConsoleDialogue::Clock(GetTickCount());
}

ILinkDocument& CLinkSession::ResultDocument() const
{
    // While a new document is only reserved, m_pServedDocument is null and results go to the
    // owning document.
    return m_pServedDocument ? *m_pServedDocument : m_owningDocument;
}

BOOL CLinkSession::IsMirroring()
{
    return m_pServedDocument ? m_pServedDocument->IsMirroring() : FALSE;
}

void CLinkSession::BroadcastUnsolicited(std::span<const std::uint8_t> payload)
{
    ResultDocument().GetStatusQueue().BroadcastUnsolicited(payload);
}

void CLinkSession::PostIncoming(CLinkChannel& link, std::vector<std::uint8_t> payload)
{
    ResultDocument().GetStatusQueue().PostIncoming(link, std::move(payload));
}

void CLinkSession::PostCompletion(CLinkChannel& link, ILinkRequest& request, HRESULT status,
                                  std::vector<std::uint8_t> reply)
{
    // The session's own request wakes the thread waiting in SendOffLineMessage directly. The
    // status queue delivers on the main thread, which may be the one waiting. Status and reply are
    // ignored, so a failed send ends the wait too.
    if (&request == &m_offLineRequest) {
        SetEvent(m_offLineRequest.GetDoneEvent());
        return;
    }
    ResultDocument().GetStatusQueue().PostCompletion(link, request, status, std::move(reply));
}

void CLinkSession::PostLinkFailed(CLinkChannel&, HRESULT status)
{
    // The document knows the session rather than its channel, so the session is reported as the
    // link that failed.
    ResultDocument().PostLinkFailed(*this, status);
}

BOOL CLinkSession::IsOnLine()
{
    return m_pServedDocument ? m_pServedDocument->IsOnLine() : FALSE;
}

void CLinkSession::SendStatusRequest()
{
    if (m_pServedDocument)
        m_pServedDocument->SendStatusRequest();
}

void CLinkSession::SignalQueue()
{
    ResultDocument().SignalOperationQueue(m_operations);
}

}  // namespace corvane::corvhw
