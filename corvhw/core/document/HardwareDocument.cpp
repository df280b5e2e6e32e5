/*
 * Implements the automation document of a switcher in two forms. A client creates the first, which
 * has no link, capacity or tables; its GoOnLine keeps the operator's login and starts a worker.
 * The second is constructed over a link in memory the first one reserved, copies the first one's
 * settings and owns the tables, the record routing and the links. The document is itself the
 * primary controller and holds a second controller object for the back-up. Losing a link starts a
 * retry in a dual document but takes a single one off line through Detach. Work for the main
 * thread goes through the status queue.
 */
#include "corvhw/core/document/HardwareDocument.h"
#include "corvhw/core/document/DocumentValues.h"

#include "corvhw/core/mirroring/MirroringEnabledSink.h"
#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/core/records/LiveStateWriter.h"
#include "corvhw/core/records/RecordAppender.h"
#include "corvhw/core/server/CookieDispatch.h"
#include "corvhw/core/server/CorvHWApp.h"
#include "corvhw/link/document/DualHandler.h"
#include "corvhw/link/requests/OperationQueue.h"
#include "corvhw/link/requests/RequestKinds.h"
#include "corvhw/link/session/ControllerLink.h"
#include "corvhw/link/session/LinkSession.h"
#include "corvhw/tables/Alarms.h"
#include "corvhw/tables/AudioGroups.h"
#include "corvhw/tables/Cameras.h"
#include "corvhw/tables/CommunicationPortSetup.h"
#include "corvhw/tables/Keyboards.h"
#include "corvhw/tables/MiscellaneousSetup.h"
#include "corvhw/tables/MonitorGroups.h"
#include "corvhw/tables/Monitors.h"
#include "corvhw/tables/QSLScript.h"
#include "corvhw/tables/Sequences.h"
#include "corvhw/tables/ServiceRequests.h"
#include "corvhw/tables/TimeEvents.h"
#include "corvhw/tables/Users.h"

#include "shared/ErrorCodes.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/SinkDispids.h"
#include "shared/SwallowedException.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/ThreadExitCode.h"

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/ObjectFactory.h"
#include "platform/ole/Bstr.h"
#include "platform/win32/Kernel.h"

#include <strings.h>

#include <algorithm>
#include <new>

namespace corvane::corvhw {

namespace D = HardwareDocumentDispid;

namespace {

// {2ACF27E6-15C5-11CE-BB36-08000960D515}
constexpr CLSID kHardwareDocumentClass{0x2acf27e6, 0x15c5, 0x11ce, {0xbb, 0x36, 0x08, 0x00, 0x09, 0x60, 0xd5, 0x15}};

// Multiple use: every client's document lives in the one server process.
COleObjectFactory g_hardwareDocumentFactory(kHardwareDocumentClass, RUNTIME_CLASS(CCorvaneHardwareDocument), FALSE,
                                            "CorvaneHardware.Document.1");

constexpr char kCopyright[] = "Corvane hardware server (CorvHW)\r\n"
                              "Revision 6.40, switcher specification 640\r\n"
                              "Copyright (C) the Corvane developers. All rights reserved.";

// The computer name as the host field compares it: at most 15 characters.
constexpr DWORD kComputerNameBuffer = 16;

// Case is ignored, so STATION2 and station2 are the same machine. If the computer's name cannot be
// read the answer is FALSE, and the host then counts as a remote one.
BOOL IsThisComputer(const CString& host)
{
    char name[kComputerNameBuffer] = {};
    DWORD size = kComputerNameBuffer;
    if (!GetComputerName(name, &size))
        return FALSE;
    return strcasecmp(static_cast<LPCTSTR>(host), name) == 0 ? TRUE : FALSE;
}

// Work for the main thread, queued behind the status messages before it; it runs also while
// the document is off line.
class CMainThreadWork final : public CStatusNode {
public:
    // The node owns the function, so what it captured by value lives as long as the node; what it
    // captured by reference has to outlast the node's time in the queue.
    explicit CMainThreadWork(std::function<void()> work) : m_work(std::move(work)) {}
    BOOL DeliverWhenOffLine() override { return TRUE; }
    void Process() override { m_work(); }

private:
    std::function<void()> m_work;
};

// A document made by a client has no capacity and reads 0 here.
LONG CapacityValue(const CSystemCapacity* capacity, DISPID dispid)
{
    return capacity ? capacity->GetValue(dispid) : 0;
}

// The high nibble of the switcher's records for the document itself.
constexpr unsigned kDocumentNibble = 0x1;

// The state block's records of the document's own: the broadcast text and a monitor that
// shows no broadcast.
constexpr BYTE kStatusRoute = 0x07;
// Its upper half is the document's own nibble 0x1, so this is a complete record code. The next
// constant is just a lower half: joined with the monitors' nibble 0x4 it becomes 0x4F.
constexpr BYTE kBroadcastTextRecord = 0x12;
constexpr BYTE kBroadcastClearedRecord = 0x0F;
// Where a partner's reply token would be: an unsolicited block.
constexpr std::size_t kStateBlockLead = 4;

}  // namespace

// Memory for an on-line document, taken before the link builds anything.
class CCorvaneHardwareDocument::CReservation final : public ILinkDocumentReservation {
public:
    explicit CReservation(CCorvaneHardwareDocument& owner) : m_owner(owner), m_pMemory(Allocate()) {}
    ~CReservation() override { ::operator delete(m_pMemory); }

    ILinkDocument* Construct(CControllerLink& link) override
    {
        // If the constructor throws, placement new frees nothing and m_pMemory is still set, so
        // the reservation's destructor gives the memory back. After a success the pointer is null
        // and that destructor has nothing to free.
        auto* document = new (m_pMemory) CCorvaneHardwareDocument(m_owner, link);
        // The document's own final release frees the memory from now on.
        m_pMemory = nullptr;
        return document;
    }

private:
    static void* Allocate()
    {
        // The nothrow form answers null, which becomes the framework's memory exception instead of
        // std::bad_alloc.
        void* memory = ::operator new(sizeof(CCorvaneHardwareDocument), std::nothrow);
        if (memory == nullptr)
            AfxThrowMemoryException();
        return memory;
    }

    CCorvaneHardwareDocument& m_owner;
    void* m_pMemory;
};

IMPLEMENT_DYNCREATE(CCorvaneHardwareDocument, CCorvaneObject)

CCorvaneHardwareDocument::CCorvaneHardwareDocument()
    : CSystemController(this, nullptr, nullptr, nullptr, TRUE), m_bCreatedByClient(TRUE)
{
    Construct();
    // The back-up controller exists here although there is no link yet, because StartGoOnLine
    // reads its port to choose between a single and a dual start.
    MakeBackUpController(nullptr);
}

// Copies the operator, host and ID, so later changes to the owner do not reach this document.
// m_commands and m_numbers are built from m_pCapacity, and members are initialized in the order of
// their declaration, so m_pCapacity has to stay declared before both. The link must already know
// its capacity, which is dereferenced here.
CCorvaneHardwareDocument::CCorvaneHardwareDocument(CCorvaneHardwareDocument& owner, CControllerLink& link)
    : CSystemController(this, nullptr, this, &link, TRUE), m_nOperatorUser(owner.m_nOperatorUser),
      m_strOperatorPassword(owner.m_strOperatorPassword), m_bCreatedByClient(FALSE),
      m_bDual(link.GetKind() != CControllerLink::kSingleController),
      m_nSystemModel(static_cast<SHORT>(link.GetModelCode())),
      m_pCapacity(std::make_unique<CSystemCapacity>(this, *link.GetCapacity())), m_strHost(owner.m_strHost),
      m_strCorvaneID(owner.m_strCorvaneID),
      m_commands(*this, static_cast<std::size_t>(m_pCapacity->GetValue(SystemCapacityDispid::BroadcastMessageLength))),
      m_numbers(*m_pCapacity)
{
    // The slots take the link before Construct runs, because the failure path in Construct
    // releases it through them.
    m_linkSlots.Take(link);
    Construct();
    if (m_bDual)
        MakeBackUpController(&link);
    // Records with nibble 0x1 go to the document's own handler; CreateAll registers the tables for
    // theirs in the same routing.
    m_routing.SetHandler(kDocumentNibble, m_documentStatus);
    m_tables.CreateAll(this, m_deviceSite, m_sequenceSite, *m_pCapacity, m_routing);
    if (!m_bDual) {
        // A single-controller document enters the on-line list last, once its tables exist. A dual
        // one is not entered here but through AddToOnLineList; it raises the process priority
        // instead, which the destructor lowers again under the same m_bDual test.
        m_bInList = COnLineDocuments::Instance().Add(OnLineView());
        return;
    }
    CCorvHWApp::RaisePriorityClass();
}

// Shared by both constructors. An exception thrown here keeps the destructor from running, so the
// failure branch itself gives back the dispatcher, the server lock and the links.
void CCorvaneHardwareDocument::Construct()
{
    CCorvHWApp::LockServer();
    m_pDispatcher = new CCookieDispatch(GetIDispatch(FALSE));
    // Manual reset and not signalled at first: a waiter blocks until the first
    // ReleaseNotifications or Detach, after which the event stays open until notifications are
    // held again.
    m_hNotificationsReleased = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (m_hNotificationsReleased == nullptr) {
        // The clean-up calls below may overwrite the thread's last error, so it is saved first and
        // put back for ThrowLastError.
        const DWORD error = GetLastError();
        m_pDispatcher->Release();
        CCorvHWApp::UnlockServer();
        m_linkSlots.ReleaseAll();
        SetLastError(error);
        ThrowLastError();
    }
    // The document's own use of its links, given back by its final release.
    m_linkUsers.AddLinkReference();
}

void CCorvaneHardwareDocument::MakeBackUpController(CControllerLink* link)
{
    // Link and site go together: a controller without a link gets no site either.
    IControllerSite* site = link ? this : nullptr;
    m_pBackUpController = std::make_unique<CSystemController>(this, this, site, link, FALSE);
    m_pBackUpSettings = std::make_unique<CControllerSettings>(*m_pBackUpController);
}

CCorvaneHardwareDocument::~CCorvaneHardwareDocument()
{
    m_documentCounter.OnDestroying();
    StopRetryHandlers();
    if (m_bDual)
        CCorvHWApp::LowerPriorityClass();
    // The order follows the dependencies. The tables were made on the capacity, the device sites
    // and the routing, so they go while those still exist, and the back-up settings go before the
    // controller they were built on. The links are released after their users, and the server lock
    // comes last so that the server stays held until the rest is done.
    m_tables.Destroy();
    m_pBackUpSettings.reset();
    m_pBackUpController.reset();
    m_pCapacity.reset();
    CloseHandle(m_hNotificationsReleased);
    m_linkSlots.ReleaseAll();
    m_pDispatcher->Release();
    CCorvHWApp::UnlockServer();
}

void CCorvaneHardwareDocument::OnFinalRelease()
{
    // The document is not deleted here: the final release is passed to m_links, since the links
    // can still be in use. The flag is set first so that it already holds while m_links works.
    m_bFinalReleased = TRUE;
    m_links.OnFinalRelease();
}

// Reduces the spellings of a host to one form, with an empty string for this computer. Leading
// backslashes go first, so \\STATION2 becomes STATION2, while an empty text, a dot and this
// computer's own name all become empty. The case of a remote name is kept, so callers compare
// without regard to case.
CString CCorvaneHardwareDocument::NormalizeHostName(const CString& host)
{
    LPCTSTR text = host;
    while (*text == '\\')
        ++text;
    const CString rest(text);
    if (rest.IsEmpty() || rest == "." || IsThisComputer(rest))
        return CString();
    return rest;
}

BOOL CCorvaneHardwareDocument::IsLocalHost()
{
    return NormalizeHostName(m_strHost).IsEmpty();
}

BOOL CCorvaneHardwareDocument::MatchesConnection(CCorvaneHardwareDocument& other)
{
    // Normalizing both sides lets an empty host match a dot or this computer's name. The two ports
    // must agree as well, and a document without a back-up controller compares with port 0.
    const CString host = NormalizeHostName(m_strHost);
    const CString otherHost = NormalizeHostName(other.m_strHost);
    return strcasecmp(static_cast<LPCTSTR>(host), static_cast<LPCTSTR>(otherHost)) == 0 &&
           GetComPortValue() == other.GetComPortValue() && GetBackUpComPort() == other.GetBackUpComPort();
}

BOOL CCorvaneHardwareDocument::ControllerPortsInUse()
{
    // The ports are this computer's only when the host is local, so for a remote host the answer
    // is FALSE without asking the list.
    return IsLocalHost() && COnLineDocuments::Instance().HasPortConflict(OnLineView());
}

SHORT CCorvaneHardwareDocument::GetSpecificationVersion()
{
    // Each controller takes its versions from the link of its role, so the back-up link
    // speaks for the back-up controller.
    CControllerLink* active = m_linkSlots.GetActive();
    if (active && active == m_linkSlots.GetBackUp())
        return static_cast<SHORT>(active->GetSpecificationVersion());
    return GetSystemSpecificationVersion();
}

std::string CCorvaneHardwareDocument::GetRemoteHost()
{
    return static_cast<LPCTSTR>(NormalizeHostName(m_strHost));
}

short CCorvaneHardwareDocument::GetBackUpComPort()
{
    // Port 0 stands for having no back-up controller, which agrees with StartGoOnLine's test for a
    // port above 0.
    return m_pBackUpController ? m_pBackUpController->GetComPortValue() : 0;
}

LPDISPATCH CCorvaneHardwareDocument::GetCentralizedDispatcher()
{
    // The extra reference belongs to the caller, who has to release it.
    m_pDispatcher->AddRef();
    return m_pDispatcher;
}

LONG CCorvaneHardwareDocument::GetObjectType()
{
    return ObjectTypeCode::HardwareDocument;
}

CCorvaneObject* CCorvaneHardwareDocument::GetSystemCapacity()
{
    return IsEnabled() ? m_pCapacity.get() : nullptr;
}

void CCorvaneHardwareDocument::Detach(LPDISPATCH replacement)
{
    // Retry handlers are stopped even if the document is already disabled. The link reference
    // taken next keeps the links in use while sinks are called, and because exceptions are
    // swallowed in the block, it is given back even when a step fails.
    StopRetryHandlers();
    if (!IsEnabled() || !AddLinkReference())
        return;
    CallSwallowingExceptions(LogCategory::Automation, "hardware document: going off line", [&] {
        // The document's own part goes first, then the back-up controller and the tables. Setting
        // the event lets go of whoever waits for notifications that will not be released any more.
        // Queued status messages are dropped before the sinks get their last call, and the links
        // close at the end. If a step throws, the steps after it are skipped.
        CSystemController::Detach(replacement);
        SetEvent(m_hNotificationsReleased);
        if (m_pBackUpController)
            m_pBackUpController->Detach(replacement);
        m_tables.Detach(replacement);
        m_statusQueue.DropStatusMessages();
        FinalNotifyAll(GetSinkList(), ObjectDispid::Hardware, VT_DISPATCH, replacement);
        m_links.CloseLinks();
    });
    ReleaseLinkReference();
}

void CCorvaneHardwareDocument::SetOffLineState()
{
    // Unlike Detach, this leaves the back-up controller, the tables, the sinks and the links as
    // they are.
    if (IsEnabled())
        CSystemController::Detach(nullptr);
}

void CCorvaneHardwareDocument::HoldNotifications()
{
    // The event is reset before anything is held, so a waiter cannot pass while the parts are
    // being held one after another.
    if (!ResetEvent(m_hNotificationsReleased))
        ThrowLastError();
    CSystemController::HoldNotifications();
    if (m_pBackUpController)
        m_pBackUpController->HoldNotifications();
    m_tables.HoldNotifications();
}

void CCorvaneHardwareDocument::ReleaseNotifications()
{
    CSystemController::ReleaseNotifications();
    if (m_pBackUpController)
        m_pBackUpController->ReleaseNotifications();
    m_tables.ReleaseNotifications();
    // Signalled last, so whoever waits on the event goes on only after the document, the back-up
    // controller and the tables have released theirs.
    if (!SetEvent(m_hNotificationsReleased))
        ThrowLastError();
}

std::size_t CCorvaneHardwareDocument::ReadUserNumber(std::span<const std::uint8_t> data, LONG& number)
{
    return ReadNumber(NumberedTable::Users, data, number);
}

LONG CCorvaneHardwareDocument::GetNumberFormat(NumberedTable table) const
{
    return m_numbers.Of(table).GetCode();
}

std::size_t CCorvaneHardwareDocument::WriteNumber(NumberedTable table, std::span<std::uint8_t> out, LONG number) const
{
    return m_numbers.Write(table, out, number);
}

std::size_t CCorvaneHardwareDocument::ReadNumber(NumberedTable table, std::span<const std::uint8_t> data,
                                                 LONG& number) const
{
    return m_numbers.Read(table, data, number);
}

void CCorvaneHardwareDocument::SubmitOperation(CTransferOperation* operation)
{
    // The link's queue takes the reference; an operation that no link takes is ended here.
    if (IsOnLine()) {
        m_links.SubmitOperation(operation);
        return;
    }
    IObjectDocument::SubmitOperation(operation);
}

IDispatch* CCorvaneHardwareDocument::GetDigestSource(BOOL backUp)
{
    // Chooses by link, not by role: the active link may sit in either slot, and ControllerOf finds
    // the controller that belongs to it. The pointer returned carries no reference of its own.
    CSystemController* controller = ControllerOf(backUp ? GetMirrorLink() : m_linkSlots.GetActive());
    CDiagnosticInformation* diagnostics = controller ? controller->GetDiagnostics() : nullptr;
    return diagnostics ? diagnostics->GetIDispatch(FALSE) : nullptr;
}

CSystemController* CCorvaneHardwareDocument::ControllerOf(CControllerLink* link)
{
    // Without this test a null link would equal an empty back-up slot and be answered with the
    // back-up controller.
    if (link == nullptr)
        return nullptr;
    if (link == m_linkSlots.GetBackUp())
        return m_pBackUpController.get();
    return link == m_linkSlots.GetPrimary() ? this : nullptr;
}

void CCorvaneHardwareDocument::MirroringUpdateLock(BOOL lock)
{
    m_mirroring.MirroringUpdateLock(lock);
}

std::size_t CCorvaneHardwareDocument::WriteSequenceNumber(LONG number, std::span<std::uint8_t> out)
{
    return WriteNumber(NumberedTable::Sequences, out, number);
}

std::size_t CCorvaneHardwareDocument::GetSequenceNumberWidth()
{
    return m_numbers.Of(NumberedTable::Sequences).GetWidth();
}

BOOL CCorvaneHardwareDocument::IsOnLine()
{
    // Being enabled is not enough: a dual document does not detach when a link fails, so it can be
    // enabled with no active link.
    return IsEnabled() && m_linkSlots.GetActive() != nullptr;
}

BOOL CCorvaneHardwareDocument::IsBusyFlagSet(unsigned flag)
{
    // Flag 0 is a reset that GoOffLineAndResetSystem has put off, and 1 to 3 are states of the
    // mirroring. Other numbers read as not busy.
    switch (flag) {
    case 0:
        return m_bDeferredReset;
    case 1:
        return m_mirroring.IsMirroringUpdateDue();
    case 2:
        return m_mirroring.IsBringingIntoStep();
    case 3:
        return m_mirroring.IsDigestCheckRunning();
    default:
        return FALSE;
    }
}

HRESULT CCorvaneHardwareDocument::AttachLink(CControllerLink& link)
{
    const CSystemCapacityRecord* capacity = link.GetCapacity();
    // The tables were sized by the capacity at construction and are not rebuilt here, so a link to
    // a different model or with a different capacity is refused before a slot changes.
    if (link.GetModelCode() != m_nSystemModel || !capacity || !m_pCapacity || !m_pCapacity->IsEqual(*capacity))
        return kAttachRefused;
    if (link.GetKind() == CControllerLink::kBackUpController) {
        // The slot is replaced before the controller attaches, so lookups by slot already find the
        // new link during AttachLink.
        m_linkSlots.Replace(TRUE, link);
        if (m_pBackUpController)
            m_pBackUpController->AttachLink(link);
        return S_OK;
    }
    m_linkSlots.Replace(FALSE, link);
    CSystemController::AttachLink(link);
    return S_OK;
}

std::unique_ptr<ILinkDocumentReservation> CCorvaneHardwareDocument::ReserveDocument()
{
    return std::make_unique<CReservation>(*this);
}

void CCorvaneHardwareDocument::SignalOperationQueue(COperationQueue& queue)
{
    // The queue is captured by reference and handled later on the main thread, so it has to
    // outlive the posted work.
    m_statusQueue.Post(new CMainThreadWork([&queue] { queue.OnSignalled(); }));
}

void CCorvaneHardwareDocument::OnLinkFailed(CControllerLink* link, HRESULT status)
{
    // A link that is no longer in a slot, for example one already replaced, is ignored, so a late
    // failure report does not disturb its successor.
    if (!link || (link != m_linkSlots.GetPrimary() && link != m_linkSlots.GetBackUp()))
        return;
    // The steps below can drop the last outside reference, so the document holds one on itself
    // until it is done.
    ExternalAddRef();
    CallSwallowingExceptions(LogCategory::Automation, "hardware document: a link failed", [&] {
        if (m_bDual) {
            // Begin and end enclose the retry: what the mirroring notes before the link leaves its
            // slot is needed to finish the loss afterwards.
            const CControllerMirroring::SLinkLoss loss = m_mirroring.BeginLinkLoss(m_mirroringSite.ControllerOf(link));
            RetryLostLink(*link, status);
            m_mirroring.EndLinkLoss(loss);
            return;
        }
        // The failure is recorded while the controller is still attached; Detach then takes the
        // whole document off line, as a single controller has no partner to carry on.
        SetControllerGoOnLineResult(CGoOnLineWorker::kPrimaryMode, status);
        Detach(nullptr);
    });
    ExternalRelease();
}

void CCorvaneHardwareDocument::RetryLostLink(CControllerLink& link, HRESULT status)
{
    // The role is read from the slot now, because the slot is emptied at the end. An error while
    // closing is swallowed so that the retry still starts.
    const BOOL backUp = &link == m_linkSlots.GetBackUp();
    CallSwallowingExceptions(LogCategory::Automation, "hardware document: closing a lost link", [&] { link.Close(); });
    // The retry handler holds the lost link until its line is closed.
    StartControllerRetry(*this, backUp ? CGoOnLineWorker::kBackUpMode : CGoOnLineWorker::kPrimaryMode, status, &link);
    m_linkSlots.Release(backUp);
}

IDiagnosticInformation* CCorvaneHardwareDocument::GetDiagnosticInformation(BOOL backUp)
{
    // Chooses by role, so the answer does not depend on which link is active, unlike
    // GetDigestSource.
    CSystemController* controller = backUp ? m_pBackUpController.get() : this;
    return controller ? controller->GetDiagnostics() : nullptr;
}

void CCorvaneHardwareDocument::SetMonitorsShowMessage(BOOL shown)
{
    CMonitors* monitors = m_tables.GetMonitors();
    if (monitors == nullptr)
        return;
    // Monitors are numbered from 1, so the last number equals the count.
    for (LONG n = 1; n <= monitors->GetCount(); ++n)
        monitors->GetMonitor(n)->SetCachedBroadcastingMessage(shown);
}

CString CCorvaneHardwareDocument::BuildStateSnapshot()
{
    // The on-line constructor creates the capacity and the tables together, so having a capacity
    // also means the tables used below exist. Without one the snapshot is empty.
    if (m_pCapacity == nullptr)
        return CString();
    // The length is passed explicitly because the lead is four zero bytes, which would otherwise
    // read as an empty string.
    CString block(std::string(kStateBlockLead, '\0').c_str(), static_cast<int>(kStateBlockLead));
    AppendLiveState(block);
    m_tables.GetCameras()->AppendLiveState(block);
    m_tables.GetMonitors()->AppendLiveState(block);
    m_tables.GetKeyboards()->AppendLiveState(block);
    m_tables.GetAlarms()->AppendLiveState(block);
    m_tables.GetQSLScript()->AppendLiveState(block);
    return block;
}

void CCorvaneHardwareDocument::AppendLiveState(CString& block)
{
    CLiveStateWriter writer;
    std::vector<std::uint8_t> text;
    CRecordAppender(text).Byte(kStatusRoute).Byte(kBroadcastTextRecord);
    const std::span<const WORD> broadcast = m_commands.GetBroadcastCodes();
    // Each code takes two bytes with the high one first: 0x0041 is appended as 00 41. Such zero
    // bytes are why the block is extended below with an explicit length.
    for (const WORD code : broadcast)
        CRecordAppender(text).WordBE(code);
    block += CString(reinterpret_cast<LPCTSTR>(text.data()), static_cast<int>(text.size()));
    CMonitors* monitors = m_tables.GetMonitors();
    // When the codes are all 0, or there are none, no text is being broadcast and there are no
    // exceptions to list.
    if (monitors == nullptr || std::all_of(broadcast.begin(), broadcast.end(), [](WORD c) { return c == 0; }))
        return;
    const CNumberFormat& format = m_numbers.Of(NumberedTable::Monitors);
    // The text record speaks for the monitors in general, so just those not showing it get a
    // record, with code 0x4F and their number in the monitor table's format.
    for (LONG n = 1; n <= monitors->GetCount(); ++n)
        if (!monitors->GetMonitor(n)->GetCachedBroadcastingMessage())
            writer.BeginRecord(static_cast<BYTE>(CDocumentTables::kMonitorsNibble << 4 | kBroadcastClearedRecord),
                               format, n);
    writer.AppendTo(block);
}

LONG CCorvaneHardwareDocument::GetSequenceLimit()
{
    return CapacityValue(m_pCapacity.get(), SystemCapacityDispid::SequenceLimit);
}

void CCorvaneHardwareDocument::NotifyPropertyChange(IDispatch* sink, LONG id, DISPID dispid, HRESULT status,
                                                    const VARIANT& value)
{
    // An empty value is announced as VT_EMPTY and anything else as a variant, whatever type it
    // holds inside.
    const VARTYPE type = value.vt == VT_EMPTY ? VT_EMPTY : VT_VARIANT;
    corvhw::NotifyPropertyChange(GetSinkList(), sink, id, dispid, type, status, &value);
}

SLineSettings CCorvaneHardwareDocument::GetLineSettings()
{
    SLineSettings settings;
    settings.baud = static_cast<DWORD>(GetBaudRate());
    settings.dataBits = static_cast<DWORD>(GetDataBitsValue());
    settings.stopBits = static_cast<DWORD>(GetStopBitsValue());
    // The port's parity setting is reduced to a flag: 0 means no parity, any other value means
    // parity is on.
    settings.parity = GetParityValue() != 0;
    return settings;
}

BOOL CCorvaneHardwareDocument::IsMainThread()
{
    return GetCurrentThreadId() == CCorvHWApp::GetMainThreadId();
}

void CCorvaneHardwareDocument::RunOnMainThread(std::function<void()> work, DWORD timeoutMs)
{
    CComPtr<CCountedEvent> done;
    done.Attach(new CCountedEvent);
    // The event is counted and the work holds its own reference to it, so it still exists if the
    // wait below has timed out and the caller is gone by the time the work runs.
    m_statusQueue.Post(new CMainThreadWork([work = std::move(work), done] {
        work();
        done->Set();
    }));
    // The result of the wait is not passed on: after timeoutMs the caller continues, and the work
    // may still run later. What the work captures must allow for that.
    WaitForSingleObject(done->GetHandle(), timeoutMs);
}

void CCorvaneHardwareDocument::GoOnLine(LONG user, LPCTSTR password, SHORT model, LPDISPATCH capacity, LPDISPATCH sink,
                                        LONG id)
{
    // Kept before the start because the on-line document copies both from this one when it is
    // constructed.
    m_nOperatorUser = user;
    m_strOperatorPassword = password;
    SGoOnLineArguments arguments;
    arguments.user = user;
    arguments.password = password;
    arguments.model = model;
    arguments.capacity = capacity;
    arguments.sink = sink;
    arguments.id = id;
    HRESULT status = S_OK;
    try {
        StartGoOnLine(std::move(arguments));
        return;
    } catch (long thrown) {
        // A thrown long is already a status code and goes to the sink as it is; other exceptions
        // are logged and reported as E_FAIL. The client thus hears of a failed start through its
        // sink and not as an error of the call.
        status = static_cast<HRESULT>(thrown);
    } catch (...) {
        SwallowCurrentException(LogCategory::Automation, "hardware document: starting to go on line");
        status = E_FAIL;
    }
    CallSwallowingExceptions(LogCategory::Automation, "hardware document: reporting a go-on-line",
                             [&] { NotifySink(sink, id, GoOnLineSinkDispid::GoOnLine, status, NoValue()); });
}

void CCorvaneHardwareDocument::StartGoOnLine(SGoOnLineArguments arguments)
{
    // A dual start needs both a back-up port and a local host; with a remote host the back-up port
    // is not considered here and a single worker starts.
    if (GetBackUpComPort() > 0 && IsLocalHost()) {
        StartDualGoOnLine(*this, std::move(arguments));
        return;
    }
    StartGoOnLineWorker(*this, arguments, CGoOnLineWorker::kClientMode, nullptr);
}

CControllerLink* CCorvaneHardwareDocument::CreateControllerLink(LONG mode, IGoOnLineDocument* existing)
{
    // No link reaches a partner hardware server yet.
    if (!IsLocalHost())
        ThrowErrorCode(E_NOTIMPL);
    // A null document means the link serves none yet. The cast to a reference throws if the
    // document is of another class.
    auto* served = existing ? &dynamic_cast<CCorvaneHardwareDocument&>(*existing) : nullptr;
    return new CLinkSession(*this, mode, served);
}

IGoOnLineDocument* CCorvaneHardwareDocument::FromHardwareDispatch(IDispatch* dispatch)
{
    // Answers null when the dispatch pointer belongs to something other than a hardware document.
    // No reference is added.
    return dynamic_cast<CCorvaneHardwareDocument*>(CCmdTarget::FromIDispatch(dispatch));
}

void CCorvaneHardwareDocument::AddToOnLineList()
{
    m_bInList = COnLineDocuments::Instance().Add(OnLineView());
}

void CCorvaneHardwareDocument::SetControllerGoOnLineResult(LONG controller, HRESULT status)
{
    // Modes other than the back-up one are booked on the document itself, which is the primary
    // controller.
    CSystemController* owner = controller == CGoOnLineWorker::kBackUpMode ? m_pBackUpController.get() : this;
    if (owner && owner->GetDiagnostics())
        owner->GetDiagnostics()->SetControllerGoOnLineResult(status);
}

void CCorvaneHardwareDocument::SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id)
{
    CSystemController::SendAllHardwarePropertyChangeNotifications(sink, id);
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = m_commands.BroadcastText();
    VARIANT bays = m_commands.GetVideoBaysAndCardsStatus();
    try {
        NotifyPropertyChange(sink, id, D::MonitorBroadcastMessage, kPropertyResent, text);
        // The bays are resent only once a status is known, and the mirroring state only by a dual
        // document, so a client is not sent values that do not apply.
        if (m_commands.HasVideoBaysAndCardsStatus())
            NotifyPropertyChange(sink, id, D::VideoBaysAndCardsStatus, kPropertyResent, bays);
        if (m_bDual) {
            VARIANT updating;
            updating.vt = VT_BOOL;
            updating.boolVal = GetMirroringUpdateInProgress() ? VARIANT_TRUE : VARIANT_FALSE;
            NotifyPropertyChange(sink, id, D::MirroringUpdateInProgress, kPropertyResent, updating);
        }
    } catch (...) {
        // Both values are owned by this method, so a notification that throws must not skip
        // clearing them.
        VariantClear(&text);
        VariantClear(&bays);
        throw;
    }
    VariantClear(&text);
    VariantClear(&bays);
}

void CCorvaneHardwareDocument::GoOffLineAndResetSystem()
{
    if (!IsOnLine() && !m_bDual)
        return;
    // Mirroring work in progress is not cut off: the request is remembered, shows as busy flag 0,
    // and is carried out by RunOffLineReset.
    if (m_mirroring.GetMirroringUpdateCount() > 0 || m_mirroring.IsDigestCheckRunning()) {
        m_bDeferredReset = TRUE;
        return;
    }
    RunOffLineReset();
}

void CCorvaneHardwareDocument::RunOffLineReset()
{
    // Cleared first, so that one request leads to one reset. With mirroring off the reset follows
    // at once; otherwise mirroring is switched off first, with a sink to receive the answer, and
    // ResetSystem is not called from here.
    m_bDeferredReset = FALSE;
    if (!m_mirroring.IsMirroringEnabled()) {
        ResetSystem();
        return;
    }
    CMirroringEnabledSink* answer = nullptr;
    if (!CallSwallowingExceptions(LogCategory::Automation, "hardware document: the reset's mirroring sink",
                                  [&] { answer = new CMirroringEnabledSink(m_mirroringSite); })) {
        // If the sink cannot be made there would be nobody to take the answer, so the reset goes
        // ahead without switching mirroring off.
        ResetSystem();
        return;
    }
    // The queued put holds the sink from here on.
    m_mirroring.PutControllerMirroringEnabled(answer->GetIDispatch(FALSE), 0, FALSE);
    answer->ExternalRelease();
}

SHORT CCorvaneHardwareDocument::GetControllerInUse(LPDISPATCH, LONG)
{
    // The sink and id are unused: they are there because the property's get shares its parameter
    // list with the put.
    return m_mirroring.GetControllerInUse();
}

void CCorvaneHardwareDocument::SetControllerInUse(LPDISPATCH sink, LONG id, SHORT controller)
{
    m_mirroring.PutControllerInUse(sink, id, controller);
}

BOOL CCorvaneHardwareDocument::GetControllerMirroringEnabled(LPDISPATCH, LONG)
{
    return m_mirroring.IsMirroringEnabled();
}

void CCorvaneHardwareDocument::SetControllerMirroringEnabled(LPDISPATCH sink, LONG id, BOOL enabled)
{
    m_mirroring.PutControllerMirroringEnabled(sink, id, enabled);
}

BOOL CCorvaneHardwareDocument::GetMirroringUpdateInProgress()
{
    return m_mirroring.GetMirroringUpdateInProgress();
}

void CCorvaneHardwareDocument::ResetSystem()
{
    m_bDeferredReset = FALSE;
    // A dual document goes on even without an active link, since its retry handlers may still be
    // running and Detach stops them.
    if (!IsOnLine() && !m_bDual)
        return;
    // Both links are marked before Detach, because Detach closes them and the mark must be set by
    // then.
    for (CControllerLink* link : {m_linkSlots.GetPrimary(), m_linkSlots.GetBackUp()})
        if (link)
            link->SetResetOnClose();
    Detach(nullptr);
}

void CCorvaneHardwareDocument::NotifySink(IDispatch* sink, LONG id, DISPID dispid, HRESULT status, const VARIANT& value)
{
    // An empty value means the sink's method is called with the status alone. The parameter list
    // has to match the arguments passed, so the two cases use different ones.
    if (value.vt == VT_EMPTY) {
        corvhw::NotifySink(GetSinkList(), sink, id, dispid, reinterpret_cast<const BYTE*>(VTS_SCODE), status);
        return;
    }
    corvhw::NotifySink(GetSinkList(), sink, id, dispid, reinterpret_cast<const BYTE*>(VTS_SCODE VTS_VARIANT), status,
                       &value);
}

HRESULT CCorvaneHardwareDocument::IsCompatibleOnLineDocument(IOnLineDocument& onLine, LONG model,
                                                             const CSystemCapacityRecord* capacity)
{
    auto* other = dynamic_cast<CCorvaneHardwareDocument*>(&onLine);
    // A model of -1 and a null capacity place no demand. For example, a request for model -1
    // passes for whatever model is on line as long as the ID is equal.
    if (!other || other->m_strCorvaneID != m_strCorvaneID || (model != -1 && model != other->m_nSystemModel))
        return kPortInUse;
    if (capacity && (!other->m_pCapacity || !other->m_pCapacity->IsEqual(*capacity)))
        return kPortInUse;
    // Tested after the identity checks, so a caller can tell a matching document that is disabled
    // or client-made from a port used by a different system.
    if (!other->IsEnabled() || other->IsClientCreated())
        return kGoOnLineClientDocumentDisabled;
    return S_OK;
}

IOnLineDocument& CCorvaneHardwareDocument::AsOnLineDocument(ILinkDocument& document)
{
    return dynamic_cast<CCorvaneHardwareDocument&>(document).OnLineView();
}

BSTR CCorvaneHardwareDocument::GetHost()
{
    return NewBstr(m_strHost);
}

void CCorvaneHardwareDocument::SetHost(LPCTSTR host)
{
    // Ignored without an error unless the document is off line, so the host cannot change under a
    // running connection.
    if (IsDocumentOffLine())
        m_strHost = host;
}

BSTR CCorvaneHardwareDocument::GetCorvaneID()
{
    return NewBstr(m_strCorvaneID);
}

void CCorvaneHardwareDocument::SetCorvaneID(LPCTSTR id)
{
    if (IsDocumentOffLine())
        m_strCorvaneID = id;
}

BSTR CCorvaneHardwareDocument::GetCopyright()
{
    return NewBstr(kCopyright);
}

SHORT CCorvaneHardwareDocument::GetSystemModel()
{
    return m_nSystemModel;
}

LPDISPATCH CCorvaneHardwareDocument::GetBackUpControllerDispatch()
{
    // TRUE adds a reference for the client. A document that has gone off line answers null, even
    // though the controller object still exists.
    return IsEnabled() && m_pBackUpController ? m_pBackUpController->GetIDispatch(TRUE) : nullptr;
}

LPDISPATCH CCorvaneHardwareDocument::TableDispatch(CCmdTarget* table)
{
    // Serves the table properties with the same rule: null when the table was not created or the
    // document is disabled, otherwise a pointer with a reference for the client.
    return IsEnabled() && table ? table->GetIDispatch(TRUE) : nullptr;
}

// The first argument gives both the property's name and its dispatch id, the second the getter of
// CDocumentTables, bound as a template argument. The put is refused, so tables are read-only
// properties.
#define TABLE_PROPERTY(name, member)                                                                                   \
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, #name, D::name, GetTable<&CDocumentTables::member>, SetNotSupported, \
                        VT_DISPATCH)

// The framework passes arguments by the VTS lists without the compiler checking them, so a list
// must change together with its method: GoOnLine's I4, BSTR, I2, two DISPATCH and I4 are user,
// password, model, capacity, sink and id. Dispatch ids not found here are looked up in the map of
// CSystemController.
BEGIN_DISPATCH_MAP(CCorvaneHardwareDocument, CSystemController)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "Host", D::Host, GetHost, SetHost, VT_BSTR)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "CorvaneID", D::CorvaneID, GetCorvaneID, SetCorvaneID, VT_BSTR)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "CentralizedDispatcher", D::CentralizedDispatcher,
                        GetCentralizedDispatcher, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "Copyright", D::Copyright, GetCopyright, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "SystemModel", D::SystemModel, GetSystemModel, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "BackUpController", D::BackUpController, GetBackUpControllerDispatch,
                        SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION_ID(CCorvaneHardwareDocument, "GoOnLine", D::GoOnLine, GoOnLine, VT_EMPTY,
                     VTS_I4 VTS_BSTR VTS_I2 VTS_DISPATCH VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvaneHardwareDocument, "PerformQSL", D::PerformQSL, PerformQSL, VT_EMPTY,
                     VTS_BSTR VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvaneHardwareDocument, "GoOffLineAndResetSystem", D::GoOffLineAndResetSystem,
                     GoOffLineAndResetSystem, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION_ID(CCorvaneHardwareDocument, "RefreshExternalBays", D::RefreshExternalBays, RefreshExternalBays,
                     VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CCorvaneHardwareDocument, "SystemTime", D::SystemTime, GetSystemTimeProperty,
                           SetSystemTimeProperty, VT_DATE, VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CCorvaneHardwareDocument, "MonitorBroadcastMessage", D::MonitorBroadcastMessage,
                           GetMonitorBroadcastMessage, SetMonitorBroadcastMessage, VT_BSTR, VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CCorvaneHardwareDocument, "WideMonitorBroadcastMessage", D::WideMonitorBroadcastMessage,
                           GetWideMonitorBroadcastMessage, SetWideMonitorBroadcastMessage, VT_VARIANT,
                           VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "VideoBaysAndCardsStatus", D::VideoBaysAndCardsStatus,
                        GetVideoBaysAndCardsStatus, SetNotSupported, VT_VARIANT)
    DISP_PROPERTY_PARAM_ID(CCorvaneHardwareDocument, "ControllerInUse", D::ControllerInUse, GetControllerInUse,
                           SetControllerInUse, VT_I2, VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CCorvaneHardwareDocument, "ControllerMirroringEnabled", D::ControllerMirroringEnabled,
                           GetControllerMirroringEnabled, SetControllerMirroringEnabled, VT_BOOL, VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "MirroringUpdateInProgress", D::MirroringUpdateInProgress,
                        GetMirroringUpdateInProgress, SetNotSupported, VT_BOOL)
    TABLE_PROPERTY(CommunicationPortSetup, GetCommunicationPortSetup)
    TABLE_PROPERTY(MiscellaneousSetup, GetMiscellaneousSetup)
    TABLE_PROPERTY(QSLScript, GetQSLScript)
    TABLE_PROPERTY(Cameras, GetCameras)
    TABLE_PROPERTY(Monitors, GetMonitors)
    TABLE_PROPERTY(Sequences, GetSequences)
    TABLE_PROPERTY(Keyboards, GetKeyboards)
    TABLE_PROPERTY(Users, GetUsers)
    TABLE_PROPERTY(MonitorGroups, GetMonitorGroups)
    TABLE_PROPERTY(Alarms, GetAlarms)
    TABLE_PROPERTY(TimeEvents, GetTimeEvents)
    TABLE_PROPERTY(AudioGroups, GetAudioGroups)
    TABLE_PROPERTY(ServiceRequests, GetServiceRequests)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
