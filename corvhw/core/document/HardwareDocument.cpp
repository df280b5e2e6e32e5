#include "corvhw/core/document/HardwareDocument.h"

#include "corvhw/core/document/SystemTimeSink.h"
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
#include "corvhw/link/wire/WireConstants.h"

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
#include "platform/ole/SafeArray.h"
#include "platform/win32/Kernel.h"

#include <strings.h>

#include <algorithm>
#include <new>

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

BSTR NewBstr(LPCTSTR text)
{
    BSTR result = BstrFromUtf8(text);
    if (result == nullptr)
        AfxThrowMemoryException();
    return result;
}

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
    explicit CMainThreadWork(std::function<void()> work) : m_work(std::move(work)) {}
    BOOL DeliverWhenOffLine() override { return TRUE; }
    void Process() override { m_work(); }

private:
    std::function<void()> m_work;
};

LONG CapacityValue(const CSystemCapacity* capacity, DISPID dispid)
{
    return capacity ? capacity->GetValue(dispid) : 0;
}

// The record limits of the numbered tables, by CCorvaneHardwareDocument::NumberedTable.
constexpr DISPID kNumberedTableLimits[] = {
    SystemCapacityDispid::CameraLimit,   SystemCapacityDispid::MonitorLimit, SystemCapacityDispid::SequenceLimit,
    SystemCapacityDispid::KeyboardLimit, SystemCapacityDispid::UserLimit,    SystemCapacityDispid::MonitorGroupLimit,
    SystemCapacityDispid::AlarmLimit,
};
static_assert(std::size(kNumberedTableLimits) == CCorvaneHardwareDocument::kNumberedTableCount);

// The high nibbles of the switcher's records for the document itself and for its tables.
constexpr unsigned kDocumentNibble = 0x1;
constexpr unsigned kMiscellaneousSetupNibble = 0x2;
constexpr unsigned kCamerasNibble = 0x3;
constexpr unsigned kMonitorsNibble = 0x4;
constexpr unsigned kSequencesNibble = 0x5;
constexpr unsigned kKeyboardsNibble = 0x6;
constexpr unsigned kUsersNibble = 0x7;
constexpr unsigned kMonitorGroupsNibble = 0x8;
constexpr unsigned kAlarmsNibble = 0x9;
constexpr unsigned kTimeEventsNibble = 0xA;
constexpr unsigned kScriptNibble = 0xB;
constexpr unsigned kAudioGroupsNibble = 0xC;
constexpr unsigned kServiceRequestsNibble = 0xD;

// The state block's records of the document's own: the broadcast text and a monitor that
// shows no broadcast.
constexpr BYTE kStatusRoute = 0x07;
constexpr BYTE kBroadcastTextRecord = 0x12;
constexpr BYTE kBroadcastClearedRecord = 0x0F;
// Where a partner's reply token would be: an unsolicited block.
constexpr std::size_t kStateBlockLead = 4;

// Messages of the document's own.
constexpr BYTE kPerformQSLCode = 0x11;
constexpr BYTE kRefreshExternalBaysCode = 0x04;
constexpr BYTE kStatusRequestCode = 0x02;
constexpr BYTE kSystemTimeCode = 0x13;
constexpr BYTE kBroadcastCode = 0x12;
// A broadcast text is filled with blanks; its characters are bytes.
constexpr char16_t kBlank = u' ';
constexpr char16_t kLargestByte = 0xFF;
// A script travels after four zero bytes and ends with a zero byte.
constexpr std::size_t kScriptLeadLength = 4;

VARIANT NoValue()
{
    VARIANT value;
    VariantInit(&value);
    return value;
}

// An empty text (a null BSTR) as the answer of a request that answers a text.
VARIANT EmptyText()
{
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = nullptr;
    return value;
}

void ReleaseLink(CControllerLink*& link)
{
    if (link)
        link->Release();
    link = nullptr;
}

}  // namespace

// Memory for an on-line document, taken before the link builds anything.
class CCorvaneHardwareDocument::CReservation final : public ILinkDocumentReservation {
public:
    explicit CReservation(CCorvaneHardwareDocument& owner) : m_owner(owner), m_pMemory(Allocate()) {}
    ~CReservation() override { ::operator delete(m_pMemory); }

    ILinkDocument* Construct(CControllerLink& link) override
    {
        auto* document = new (m_pMemory) CCorvaneHardwareDocument(m_owner, link);
        // The document's own final release frees the memory from now on.
        m_pMemory = nullptr;
        return document;
    }

private:
    static void* Allocate()
    {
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
    MakeBackUpController(nullptr);
}

CCorvaneHardwareDocument::CCorvaneHardwareDocument(CCorvaneHardwareDocument& owner, CControllerLink& link)
    : CSystemController(this, nullptr, this, &link, TRUE), m_nOperatorUser(owner.m_nOperatorUser),
      m_strOperatorPassword(owner.m_strOperatorPassword), m_bCreatedByClient(FALSE),
      m_bDual(link.GetKind() != CControllerLink::kSingleController),
      m_nSystemModel(static_cast<SHORT>(link.GetModelCode())),
      m_pCapacity(std::make_unique<CSystemCapacity>(this, *link.GetCapacity())), m_strHost(owner.m_strHost),
      m_strCorvaneID(owner.m_strCorvaneID),
      m_broadcastText(static_cast<std::size_t>(m_pCapacity->GetValue(SystemCapacityDispid::BroadcastMessageLength)))
{
    for (std::size_t table = 0; table < kNumberedTableCount; ++table)
        m_numberFormats[table] = CNumberFormat::FromCount(
            static_cast<DWORD>(m_pCapacity->GetValue(kNumberedTableLimits[table])));
    TakeLink(link);
    Construct();
    if (m_bDual)
        MakeBackUpController(&link);
    CreateTables();
    if (!m_bDual) {
        m_bInList = COnLineDocuments::Instance().Add(OnLineView());
        return;
    }
    CCorvHWApp::RaisePriorityClass();
}

void CCorvaneHardwareDocument::Construct()
{
    CCorvHWApp::LockServer();
    m_pDispatcher = new CCookieDispatch(GetIDispatch(FALSE));
    m_hNotificationsReleased = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (m_hNotificationsReleased == nullptr) {
        const DWORD error = GetLastError();
        m_pDispatcher->Release();
        CCorvHWApp::UnlockServer();
        ReleaseLink(m_pPrimaryLink);
        ReleaseLink(m_pBackUpLink);
        SetLastError(error);
        ThrowLastError();
    }
    // The document's own use of its links, given back by its final release.
    m_linkUsers.AddLinkReference();
}

void CCorvaneHardwareDocument::TakeLink(CControllerLink& link)
{
    const LONG kind = link.GetKind();
    if (kind == CControllerLink::kSingleController)
        m_pActiveLink = &link;
    CControllerLink*& slot = kind == CControllerLink::kBackUpController ? m_pBackUpLink : m_pPrimaryLink;
    link.AddRef();
    slot = &link;
}

void CCorvaneHardwareDocument::MakeBackUpController(CControllerLink* link)
{
    IControllerSite* site = link ? this : nullptr;
    m_pBackUpController = std::make_unique<CSystemController>(this, this, site, link, FALSE);
    m_pBackUpSettings = std::make_unique<CControllerSettings>(*m_pBackUpController);
}

void CCorvaneHardwareDocument::CreateTables()
{
    // The switcher's table order, which the tables' ending reverses.
    const CSystemCapacity& capacity = *m_pCapacity;
    m_pCommunicationPortSetup = &m_tables.Create<CCommunicationPortSetup>(this, m_deviceSite);
    m_pMiscellaneousSetup = &m_tables.Create<CMiscellaneousSetup>(this, m_deviceSite);
    m_pQSLScript = &m_tables.Create<CQSLScript>(this, m_deviceSite, capacity);
    m_pCameras = &m_tables.Create<CCameras>(this, m_deviceSite, capacity);
    m_pMonitors = &m_tables.Create<CMonitors>(this, m_deviceSite, capacity);
    m_pSequences = &m_tables.Create<CSequences>(this, m_sequenceSite, capacity);
    m_pKeyboards = &m_tables.Create<CKeyboards>(this, m_deviceSite, capacity);
    m_pUsers = &m_tables.Create<CUsers>(this, m_deviceSite, capacity);
    m_pMonitorGroups = &m_tables.Create<CMonitorGroups>(this, m_deviceSite, capacity);
    m_pAlarms = &m_tables.Create<CAlarms>(this, m_deviceSite, capacity);
    m_pTimeEvents = &m_tables.Create<CTimeEvents>(this, m_deviceSite, capacity);
    m_pAudioGroups = &m_tables.Create<CAudioGroups>(this, m_deviceSite, capacity);
    m_pServiceRequests = &m_tables.Create<CServiceRequests>(this, m_deviceSite, capacity);

    m_routing.SetHandler(kDocumentNibble, m_documentStatus);
    m_routing.SetTarget(kMiscellaneousSetupNibble, *m_pMiscellaneousSetup);
    m_routing.SetTarget(kCamerasNibble, *m_pCameras);
    m_routing.SetTarget(kMonitorsNibble, *m_pMonitors);
    m_routing.SetTarget(kSequencesNibble, *m_pSequences);
    m_routing.SetTarget(kKeyboardsNibble, *m_pKeyboards);
    m_routing.SetTarget(kUsersNibble, *m_pUsers);
    m_routing.SetTarget(kMonitorGroupsNibble, *m_pMonitorGroups);
    m_routing.SetTarget(kAlarmsNibble, *m_pAlarms);
    m_routing.SetTarget(kTimeEventsNibble, *m_pTimeEvents);
    m_routing.SetTarget(kServiceRequestsNibble, *m_pServiceRequests);
    m_routing.SetTarget(kScriptNibble, *m_pQSLScript);
    m_routing.SetTarget(kAudioGroupsNibble, *m_pAudioGroups);
}

CCorvaneHardwareDocument::~CCorvaneHardwareDocument()
{
    m_documentCounter.OnDestroying();
    StopRetryHandlers();
    if (m_bDual)
        CCorvHWApp::LowerPriorityClass();
    m_tables.Destroy();
    m_pBackUpSettings.reset();
    m_pBackUpController.reset();
    m_pCapacity.reset();
    CloseHandle(m_hNotificationsReleased);
    ReleaseLink(m_pPrimaryLink);
    ReleaseLink(m_pBackUpLink);
    m_pDispatcher->Release();
    CCorvHWApp::UnlockServer();
}

void CCorvaneHardwareDocument::OnFinalRelease()
{
    m_bFinalReleased = TRUE;
    m_links.OnFinalRelease();
}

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
    const CString host = NormalizeHostName(m_strHost);
    const CString otherHost = NormalizeHostName(other.m_strHost);
    return strcasecmp(static_cast<LPCTSTR>(host), static_cast<LPCTSTR>(otherHost)) == 0 &&
           GetComPortValue() == other.GetComPortValue() && GetBackUpComPort() == other.GetBackUpComPort();
}

BOOL CCorvaneHardwareDocument::ControllerPortsInUse()
{
    return IsLocalHost() && COnLineDocuments::Instance().HasPortConflict(OnLineView());
}

SHORT CCorvaneHardwareDocument::GetSpecificationVersion()
{
    // Each controller takes its versions from the link of its role, so the back-up link
    // speaks for the back-up controller.
    if (m_pActiveLink && m_pActiveLink == m_pBackUpLink)
        return static_cast<SHORT>(m_pBackUpLink->GetSpecificationVersion());
    return GetSystemSpecificationVersion();
}

std::string CCorvaneHardwareDocument::GetRemoteHost()
{
    return static_cast<LPCTSTR>(NormalizeHostName(m_strHost));
}

short CCorvaneHardwareDocument::GetBackUpComPort()
{
    return m_pBackUpController ? m_pBackUpController->GetComPortValue() : 0;
}

LPDISPATCH CCorvaneHardwareDocument::GetCentralizedDispatcher()
{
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
    StopRetryHandlers();
    if (!IsEnabled() || !AddLinkReference())
        return;
    CallSwallowingExceptions(LogCategory::Automation, "hardware document: going off line", [&] {
        CSystemController::Detach(replacement);
        SetEvent(m_hNotificationsReleased);
        if (m_pBackUpController)
            m_pBackUpController->Detach(replacement);
        m_tables.Detach(replacement);
        FinalNotifyAll(GetSinkList(), ObjectDispid::Hardware, VT_DISPATCH, replacement);
        m_links.CloseLinks();
    });
    ReleaseLinkReference();
}

void CCorvaneHardwareDocument::SetOffLineState()
{
    if (IsEnabled())
        CSystemController::Detach(nullptr);
}

void CCorvaneHardwareDocument::HoldNotifications()
{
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
    if (!SetEvent(m_hNotificationsReleased))
        ThrowLastError();
}

std::size_t CCorvaneHardwareDocument::ReadUserNumber(std::span<const std::uint8_t> data, LONG& number)
{
    return ReadNumber(NumberedTable::Users, data, number);
}

const CNumberFormat& CCorvaneHardwareDocument::FormatOf(NumberedTable table) const
{
    return m_numberFormats.at(static_cast<std::size_t>(table));
}

LONG CCorvaneHardwareDocument::GetNumberFormat(NumberedTable table) const
{
    return FormatOf(table).GetCode();
}

std::size_t CCorvaneHardwareDocument::WriteNumber(NumberedTable table, std::span<std::uint8_t> out, LONG number) const
{
    return FormatOf(table).Encode(out, number);
}

std::size_t CCorvaneHardwareDocument::ReadNumber(NumberedTable table, std::span<const std::uint8_t> data,
                                                 LONG& number) const
{
    return FormatOf(table).Decode(data, number);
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
    CSystemController* controller = ControllerOf(backUp ? GetMirrorLink() : m_pActiveLink);
    CDiagnosticInformation* diagnostics = controller ? controller->GetDiagnostics() : nullptr;
    return diagnostics ? diagnostics->GetIDispatch(FALSE) : nullptr;
}

CSystemController* CCorvaneHardwareDocument::ControllerOf(CControllerLink* link)
{
    if (link == nullptr)
        return nullptr;
    if (link == m_pBackUpLink)
        return m_pBackUpController.get();
    return link == m_pPrimaryLink ? this : nullptr;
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
    return FormatOf(NumberedTable::Sequences).GetWidth();
}

BOOL CCorvaneHardwareDocument::IsOnLine()
{
    return IsEnabled() && m_pActiveLink != nullptr;
}

HRESULT CCorvaneHardwareDocument::AttachLink(CControllerLink& link)
{
    const CSystemCapacityRecord* capacity = link.GetCapacity();
    if (link.GetModelCode() != m_nSystemModel || !capacity || !m_pCapacity || !m_pCapacity->IsEqual(*capacity))
        return kAttachRefused;
    if (link.GetKind() == CControllerLink::kBackUpController) {
        ReplaceLink(m_pBackUpLink, link);
        if (m_pBackUpController)
            m_pBackUpController->AttachLink(link);
        return S_OK;
    }
    ReplaceLink(m_pPrimaryLink, link);
    CSystemController::AttachLink(link);
    return S_OK;
}

void CCorvaneHardwareDocument::ReplaceLink(CControllerLink*& slot, CControllerLink& link)
{
    if (slot && m_pActiveLink == slot) {
        slot->Close();
        m_pActiveLink = nullptr;
    }
    link.AddRef();
    ReleaseLink(slot);
    slot = &link;
}

std::unique_ptr<ILinkDocumentReservation> CCorvaneHardwareDocument::ReserveDocument()
{
    return std::make_unique<CReservation>(*this);
}

void CCorvaneHardwareDocument::SignalOperationQueue(COperationQueue& queue)
{
    m_statusQueue.Post(new CMainThreadWork([&queue] { queue.OnSignalled(); }));
}

CControllerLink* CCorvaneHardwareDocument::LinkOfChannel(const CLinkChannel& channel)
{
    for (CControllerLink* link : {m_pPrimaryLink, m_pBackUpLink})
        if (link && link->UsesChannel(channel))
            return link;
    return nullptr;
}

void CCorvaneHardwareDocument::OnLinkFailed(CControllerLink* link, HRESULT status)
{
    if (!link || (link != m_pPrimaryLink && link != m_pBackUpLink))
        return;
    ExternalAddRef();
    CallSwallowingExceptions(LogCategory::Automation, "hardware document: a link failed", [&] {
        if (m_bDual) {
            const CControllerMirroring::SLinkLoss loss = m_mirroring.BeginLinkLoss(m_mirroringSite.ControllerOf(link));
            RetryLostLink(*link, status);
            m_mirroring.EndLinkLoss(loss);
            return;
        }
        SetControllerGoOnLineResult(CGoOnLineWorker::kPrimaryMode, status);
        Detach(nullptr);
    });
    ExternalRelease();
}

void CCorvaneHardwareDocument::RetryLostLink(CControllerLink& link, HRESULT status)
{
    const BOOL backUp = &link == m_pBackUpLink;
    CallSwallowingExceptions(LogCategory::Automation, "hardware document: closing a lost link", [&] { link.Close(); });
    // The retry handler holds the lost link until its line is closed.
    StartControllerRetry(*this, backUp ? CGoOnLineWorker::kBackUpMode : CGoOnLineWorker::kPrimaryMode, status, &link);
    ReleaseLink(backUp ? m_pBackUpLink : m_pPrimaryLink);
}

IDiagnosticInformation* CCorvaneHardwareDocument::GetDiagnosticInformation(BOOL backUp)
{
    CSystemController* controller = backUp ? m_pBackUpController.get() : this;
    return controller ? controller->GetDiagnostics() : nullptr;
}

void CCorvaneHardwareDocument::SetVideoBaysAndCardsStatus(std::span<const std::uint8_t> status)
{
    m_videoBaysStatus.assign(status.begin(), status.end());
}

void CCorvaneHardwareDocument::SetMonitorBroadcastCodes(std::span<const std::uint16_t> codes)
{
    const std::size_t count = std::min(codes.size(), m_broadcastText.size());
    std::copy_n(codes.begin(), count, m_broadcastText.begin());
}

void CCorvaneHardwareDocument::SetMonitorsShowMessage(BOOL shown)
{
    if (m_pMonitors == nullptr)
        return;
    for (LONG n = 1; n <= m_pMonitors->GetCount(); ++n)
        m_pMonitors->GetMonitor(n)->SetCachedBroadcastingMessage(shown);
}

CString CCorvaneHardwareDocument::BuildStateSnapshot()
{
    if (m_pCapacity == nullptr)
        return CString();
    CString block(std::string(kStateBlockLead, '\0').c_str(), static_cast<int>(kStateBlockLead));
    AppendLiveState(block);
    m_pCameras->AppendLiveState(block);
    m_pMonitors->AppendLiveState(block);
    m_pKeyboards->AppendLiveState(block);
    m_pAlarms->AppendLiveState(block);
    m_pQSLScript->AppendLiveState(block);
    return block;
}

void CCorvaneHardwareDocument::AppendLiveState(CString& block)
{
    CLiveStateWriter writer;
    std::vector<std::uint8_t> text;
    CRecordAppender(text).Byte(kStatusRoute).Byte(kBroadcastTextRecord);
    for (const WORD code : m_broadcastText)
        CRecordAppender(text).WordBE(code);
    block += CString(reinterpret_cast<LPCTSTR>(text.data()), static_cast<int>(text.size()));
    if (m_pMonitors == nullptr ||
        std::all_of(m_broadcastText.begin(), m_broadcastText.end(), [](WORD c) { return c == 0; }))
        return;
    const CNumberFormat& monitors = FormatOf(NumberedTable::Monitors);
    for (LONG n = 1; n <= m_pMonitors->GetCount(); ++n)
        if (!m_pMonitors->GetMonitor(n)->GetCachedBroadcastingMessage())
            writer.BeginRecord(static_cast<BYTE>(kMonitorsNibble << 4 | kBroadcastClearedRecord), monitors, n);
    writer.AppendTo(block);
}

LONG CCorvaneHardwareDocument::GetSequenceLimit()
{
    return CapacityValue(m_pCapacity.get(), SystemCapacityDispid::SequenceLimit);
}

void CCorvaneHardwareDocument::NotifyPropertyChange(IDispatch* sink, LONG id, DISPID dispid, HRESULT status,
                                                    const VARIANT& value)
{
    const VARTYPE type = value.vt == VT_EMPTY ? VT_EMPTY : VT_VARIANT;
    ::NotifyPropertyChange(GetSinkList(), sink, id, dispid, type, status, &value);
}

SLineSettings CCorvaneHardwareDocument::GetLineSettings()
{
    SLineSettings settings;
    settings.baud = static_cast<DWORD>(GetBaudRate());
    settings.dataBits = static_cast<DWORD>(GetDataBitsValue());
    settings.stopBits = static_cast<DWORD>(GetStopBitsValue());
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
    m_statusQueue.Post(new CMainThreadWork([work = std::move(work), done] {
        work();
        done->Set();
    }));
    WaitForSingleObject(done->GetHandle(), timeoutMs);
}

void CCorvaneHardwareDocument::GoOnLine(LONG user, LPCTSTR password, SHORT model, LPDISPATCH capacity, LPDISPATCH sink,
                                        LONG id)
{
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
    auto* served = existing ? &dynamic_cast<CCorvaneHardwareDocument&>(*existing) : nullptr;
    return new CLinkSession(*this, mode, served);
}

IGoOnLineDocument* CCorvaneHardwareDocument::FromHardwareDispatch(IDispatch* dispatch)
{
    return dynamic_cast<CCorvaneHardwareDocument*>(CCmdTarget::FromIDispatch(dispatch));
}

void CCorvaneHardwareDocument::AddToOnLineList()
{
    m_bInList = COnLineDocuments::Instance().Add(OnLineView());
}

void CCorvaneHardwareDocument::SetControllerGoOnLineResult(LONG controller, HRESULT status)
{
    CSystemController* owner = controller == CGoOnLineWorker::kBackUpMode ? m_pBackUpController.get() : this;
    if (owner && owner->GetDiagnostics())
        owner->GetDiagnostics()->SetControllerGoOnLineResult(status);
}

void CCorvaneHardwareDocument::PerformQSL(LPCTSTR script, LPDISPATCH sink, LONG id)
{
    const std::string_view text(script);
    std::vector<std::uint8_t> body(kScriptLeadLength + text.size() + 1);
    std::copy(text.begin(), text.end(), body.begin() + kScriptLeadLength);
    if (1 + body.size() > kMaxPayload) {
        NotifySink(sink, id, D::PerformQSL, E_INVALIDARG, EmptyText());
        return;
    }
    SendDocumentRequest(sink, id, D::PerformQSL, CDocumentRequest::Answer::StatusAndValue, kPerformQSLCode, body,
                        EmptyText());
}

void CCorvaneHardwareDocument::RefreshExternalBays(LPDISPATCH sink, LONG id)
{
    SendDocumentRequest(sink, id, D::RefreshExternalBays, CDocumentRequest::Answer::Status, kRefreshExternalBaysCode,
                        {}, NoValue());
}

void CCorvaneHardwareDocument::SendStatusRequest()
{
    SendDocumentRequest(nullptr, 0, DISPID_UNKNOWN, CDocumentRequest::Answer::Nothing, kStatusRequestCode, {},
                        NoValue());
    if (!IsMirroring())
        return;
    auto* mirrored = new CDocumentRequest(nullptr, 0, *this, *this, DISPID_UNKNOWN, CDocumentRequest::Answer::Nothing,
                                          kStatusRequestCode, {}, NoValue());
    mirrored->SetForOtherController(TRUE);
    SendRequest(mirrored);
}

void CCorvaneHardwareDocument::SendDocumentRequest(IDispatch* sink, LONG id, DISPID dispid,
                                                   CDocumentRequest::Answer answer, BYTE code,
                                                   std::span<const std::uint8_t> body, const VARIANT& value)
{
    SendRequest(new CDocumentRequest(sink, id, *this, *this, dispid, answer, code, body, value));
}

DATE CCorvaneHardwareDocument::GetSystemTimeProperty(LPDISPATCH sink, LONG id)
{
    SendSystemTime(sink, id, SDateFields{});
    return m_dtSystemTime;
}

void CCorvaneHardwareDocument::SetSystemTimeProperty(LPDISPATCH sink, LONG id, DATE time)
{
    SDateFields fields;
    if (time == 0 || !SplitOleDate(time, fields)) {
        NotifySink(sink, id, D::SystemTime, kSystemTimeOutOfRange, CachedSystemTime());
        return;
    }
    CComPtr<IDispatch> answer;
    answer.Attach(new CSystemTimeSink(*this, sink, id));
    SendSystemTime(answer, id, fields);
}

void CCorvaneHardwareDocument::SendSystemTime(IDispatch* sink, LONG id, const SDateFields& fields)
{
    const std::uint8_t body[] = {static_cast<std::uint8_t>(fields.year >> 8),
                                 static_cast<std::uint8_t>(fields.year),
                                 fields.month,
                                 fields.day,
                                 fields.hour,
                                 fields.minute,
                                 fields.second};
    SendDocumentRequest(sink, id, D::SystemTime, CDocumentRequest::Answer::FailureAndValue, kSystemTimeCode, body,
                        CachedSystemTime());
}

BSTR CCorvaneHardwareDocument::GetMonitorBroadcastMessage(LPDISPATCH, LONG)
{
    return BroadcastText();
}

void CCorvaneHardwareDocument::SetMonitorBroadcastMessage(LPDISPATCH sink, LONG id, LPCTSTR text)
{
    BSTR wide = NewBstr(text);
    const std::u16string_view characters(wide, SysStringLen(wide));
    const bool fits = std::all_of(characters.begin(), characters.end(), [](char16_t c) { return c <= kLargestByte; });
    std::vector<std::uint16_t> codes(m_broadcastText.size(), kBlank);
    std::copy_n(characters.begin(), std::min(characters.size(), codes.size()), codes.begin());
    SysFreeString(wide);
    if (fits) {
        SendBroadcast(sink, id, codes);
        return;
    }
    VARIANT current;
    current.vt = VT_BSTR;
    current.bstrVal = BroadcastText();
    CallSwallowingExceptions(LogCategory::Automation, "hardware document: refusing a broadcast message",
                             [&] { NotifySink(sink, id, D::MonitorBroadcastMessage, E_INVALIDARG, current); });
    VariantClear(&current);
}

VARIANT CCorvaneHardwareDocument::GetWideMonitorBroadcastMessage(LPDISPATCH, LONG)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(m_broadcastText.size()));
    if (array == nullptr)
        AfxThrowMemoryException();
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::copy(m_broadcastText.begin(), m_broadcastText.end(), static_cast<std::uint16_t*>(data));
    SafeArrayUnaccessData(array);
    VARIANT value;
    value.vt = VT_ARRAY | VT_I2;
    value.parray = array;
    return value;
}

void CCorvaneHardwareDocument::SetWideMonitorBroadcastMessage(LPDISPATCH sink, LONG id, const VARIANT& text)
{
    SAFEARRAY* array = text.vt == (VT_ARRAY | VT_I2) ? text.parray : nullptr;
    LONG lower = 0;
    LONG upper = -1;
    if (array && SafeArrayGetDim(array) == 1) {
        SafeArrayGetLBound(array, 1, &lower);
        SafeArrayGetUBound(array, 1, &upper);
    }
    if (!array || static_cast<std::size_t>(upper - lower + 1) != m_broadcastText.size()) {
        VARIANT current;
        current.vt = VT_BSTR;
        current.bstrVal = BroadcastText();
        CallSwallowingExceptions(LogCategory::Automation, "hardware document: refusing a broadcast message",
                                 [&] { NotifySink(sink, id, D::MonitorBroadcastMessage, E_FAIL, current); });
        VariantClear(&current);
        return;
    }
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    const std::vector<std::uint16_t> codes(static_cast<const std::uint16_t*>(data),
                                           static_cast<const std::uint16_t*>(data) + m_broadcastText.size());
    SafeArrayUnaccessData(array);
    SendBroadcast(sink, id, codes);
}

void CCorvaneHardwareDocument::SendBroadcast(IDispatch* sink, LONG id, std::span<const std::uint16_t> codes)
{
    std::vector<std::uint8_t> body;
    for (const std::uint16_t code : codes) {
        body.push_back(static_cast<std::uint8_t>(code >> 8));
        body.push_back(static_cast<std::uint8_t>(code));
    }
    VARIANT current;
    current.vt = VT_BSTR;
    current.bstrVal = BroadcastText();
    try {
        SendDocumentRequest(sink, id, D::MonitorBroadcastMessage, CDocumentRequest::Answer::StatusAndValue,
                            kBroadcastCode, body, current);
    } catch (...) {
        VariantClear(&current);
        throw;
    }
    VariantClear(&current);
}

VARIANT CCorvaneHardwareDocument::GetVideoBaysAndCardsStatus()
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(m_videoBaysStatus.size()));
    if (array == nullptr)
        AfxThrowMemoryException();
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::copy(m_videoBaysStatus.begin(), m_videoBaysStatus.end(), static_cast<BYTE*>(data));
    SafeArrayUnaccessData(array);
    VARIANT value;
    value.vt = VT_ARRAY | VT_UI1;
    value.parray = array;
    return value;
}

void CCorvaneHardwareDocument::SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id)
{
    CSystemController::SendAllHardwarePropertyChangeNotifications(sink, id);
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = BroadcastText();
    VARIANT bays = GetVideoBaysAndCardsStatus();
    try {
        NotifyPropertyChange(sink, id, D::MonitorBroadcastMessage, kPropertyResent, text);
        if (!m_videoBaysStatus.empty())
            NotifyPropertyChange(sink, id, D::VideoBaysAndCardsStatus, kPropertyResent, bays);
        if (m_bDual) {
            VARIANT updating;
            updating.vt = VT_BOOL;
            updating.boolVal = GetMirroringUpdateInProgress() ? VARIANT_TRUE : VARIANT_FALSE;
            NotifyPropertyChange(sink, id, D::MirroringUpdateInProgress, kPropertyResent, updating);
        }
    } catch (...) {
        VariantClear(&text);
        VariantClear(&bays);
        throw;
    }
    VariantClear(&text);
    VariantClear(&bays);
}

BSTR CCorvaneHardwareDocument::BroadcastText() const
{
    std::u16string characters;
    for (const char byte : WordsToText(m_broadcastText))
        characters.push_back(static_cast<unsigned char>(byte));
    BSTR result = SysAllocStringLen(characters.data(), static_cast<UINT>(characters.size()));
    if (result == nullptr)
        AfxThrowMemoryException();
    return result;
}

VARIANT CCorvaneHardwareDocument::CachedSystemTime() const
{
    VARIANT value;
    value.vt = VT_DATE;
    value.date = m_dtSystemTime;
    return value;
}

void CCorvaneHardwareDocument::GoOffLineAndResetSystem()
{
    if (!IsOnLine() && !m_bDual)
        return;
    if (m_mirroring.GetMirroringUpdateCount() > 0 || m_mirroring.IsDigestCheckRunning()) {
        m_bDeferredReset = TRUE;
        return;
    }
    RunOffLineReset();
}

void CCorvaneHardwareDocument::RunOffLineReset()
{
    m_bDeferredReset = FALSE;
    if (!m_mirroring.IsMirroringEnabled()) {
        ResetSystem();
        return;
    }
    CMirroringEnabledSink* answer = nullptr;
    if (!CallSwallowingExceptions(LogCategory::Automation, "hardware document: the reset's mirroring sink",
                                  [&] { answer = new CMirroringEnabledSink(m_mirroringSite); })) {
        ResetSystem();
        return;
    }
    // The queued put holds the sink from here on.
    m_mirroring.PutControllerMirroringEnabled(answer->GetIDispatch(FALSE), 0, FALSE);
    answer->ExternalRelease();
}

SHORT CCorvaneHardwareDocument::GetControllerInUse(LPDISPATCH, LONG)
{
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
    if (!IsOnLine() && !m_bDual)
        return;
    for (CControllerLink* link : {m_pPrimaryLink, m_pBackUpLink})
        if (link)
            link->SetResetOnClose();
    Detach(nullptr);
}

void CCorvaneHardwareDocument::NotifySink(IDispatch* sink, LONG id, DISPID dispid, HRESULT status, const VARIANT& value)
{
    if (value.vt == VT_EMPTY) {
        ::NotifySink(GetSinkList(), sink, id, dispid, reinterpret_cast<const BYTE*>(VTS_SCODE), status);
        return;
    }
    ::NotifySink(GetSinkList(), sink, id, dispid, reinterpret_cast<const BYTE*>(VTS_SCODE VTS_VARIANT), status, &value);
}

HRESULT CCorvaneHardwareDocument::IsCompatibleOnLineDocument(IOnLineDocument& onLine, LONG model,
                                                             const CSystemCapacityRecord* capacity)
{
    auto* other = dynamic_cast<CCorvaneHardwareDocument*>(&onLine);
    if (!other || other->m_strCorvaneID != m_strCorvaneID || (model != -1 && model != other->m_nSystemModel))
        return kPortInUse;
    if (capacity && (!other->m_pCapacity || !other->m_pCapacity->IsEqual(*capacity)))
        return kPortInUse;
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
    return IsEnabled() && m_pBackUpController ? m_pBackUpController->GetIDispatch(TRUE) : nullptr;
}

LPDISPATCH CCorvaneHardwareDocument::TableDispatch(CCmdTarget* table)
{
    return IsEnabled() && table ? table->GetIDispatch(TRUE) : nullptr;
}

#define TABLE_PROPERTY(name, member)                                                                                   \
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, #name, D::name, GetTable<&CCorvaneHardwareDocument::member>,         \
                        SetNotSupported, VT_DISPATCH)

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
    TABLE_PROPERTY(CommunicationPortSetup, m_pCommunicationPortSetup)
    TABLE_PROPERTY(MiscellaneousSetup, m_pMiscellaneousSetup)
    TABLE_PROPERTY(QSLScript, m_pQSLScript)
    TABLE_PROPERTY(Cameras, m_pCameras)
    TABLE_PROPERTY(Monitors, m_pMonitors)
    TABLE_PROPERTY(Sequences, m_pSequences)
    TABLE_PROPERTY(Keyboards, m_pKeyboards)
    TABLE_PROPERTY(Users, m_pUsers)
    TABLE_PROPERTY(MonitorGroups, m_pMonitorGroups)
    TABLE_PROPERTY(Alarms, m_pAlarms)
    TABLE_PROPERTY(TimeEvents, m_pTimeEvents)
    TABLE_PROPERTY(AudioGroups, m_pAudioGroups)
    TABLE_PROPERTY(ServiceRequests, m_pServiceRequests)
END_DISPATCH_MAP()
