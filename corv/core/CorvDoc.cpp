#include "corv/core/CorvDoc.h"

#include "corv/core/ClientDocumentScope.h"
#include "corv/core/CorvApp.h"
#include "corv/core/CorvExceptions.h"
#include "corv/core/CorvView.h"
#include "corv/core/DocumentDateTime.h"
#include "corv/core/EventHandler.h"
#include "corv/editors/SettingsChangedDlg.h"
#include "corv/res/resource.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/SwallowedException.h"

#include "platform/log/Log.h"
#include "platform/mfc/CommandIds.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/OleLock.h"
#include "platform/ole/Storage.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WaitCursor.h"

#include <algorithm>

namespace corvane::corv {

namespace {

// A title is cut to this many characters, and at the first character unfit for a file name,
// to propose a file name for it.
constexpr int kProposedNameLength = 8;
constexpr LPCTSTR kUnfitNameCharacters = " #%;/\\";
constexpr int kConfigFileKind = 0;
constexpr DWORD kTemporaryRootMode = STGM_DELETEONRELEASE | STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE |
                                     STGM_READWRITE;

}  // namespace

IMPLEMENT_SERIAL(CCorvDoc, COleDocument, VERSIONABLE_SCHEMA | kDocumentSchema)

BEGIN_MESSAGE_MAP(CCorvDoc, COleDocument)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
    ON_COMMAND(ID_ONLINE_GO_OFF_LINE, OnGoOffLine)
END_MESSAGE_MAP()

CCorvDoc::CAppLock::CAppLock()
{
    AfxOleLockApp();
}

CCorvDoc::CAppLock::~CAppLock()
{
    AfxOleUnlockApp();
}

CCorvDoc::CCorvDoc()
    : m_adviseList(this),
      // The model comes first: the set-ups take their defaults from it.
      m_sizing(*this, m_capacity, m_modelCapacity,
               CCorvApp::GetApp() != nullptr ? CCorvApp::GetApp()->m_nNewDocumentModel : 0),
      m_gridSize(this)
{
    // Made one after the other, each seeing the ones before it in place and the later ones
    // still null.
    m_onLineSetup.Reset(new COnLineSetup(this));
    m_users.Reset(new CUsers(this, 0));
    m_keyboards.Reset(new CKeyboards(this, 0));
    m_cameras.Reset(new CCameras(this));
    m_monitors.Reset(new CMonitors(this, 0));
    m_monitorGroups.Reset(new CMonitorGroups(this, 0));
    m_alarms.Reset(new CAlarms(this, 0));
    m_sequences.Reset(new CSequences(this, 0));
    m_timeEvents.Reset(new CTimeEvents(this, 0));
    m_communicationPortSetup.Reset(new CCommunicationPortSetup(this));
    m_miscellaneousSetup.Reset(new CMiscellaneousSetup(this));
    m_audioGroups.Reset(new CAudioGroups(this, 0));
    m_serviceRequests.Reset(new CServiceRequests(this, 0));
    m_script.Reset(new CScript(this));
    m_backUpController.Reset(new CBackUpController(this));
    EnableAutomation();
    EnableCompoundFile();
    GetDeviceControlClipboardFormat();
    m_sizing.ReplaceCapacity();
    m_sizing.ReplaceModelCapacity();
    ResizeTablesToCapacity();
    CreateHardwareDocument();
    m_pStatus = std::make_unique<CStatus>(this);
    m_sizing.SetDefaultBaudRates();
    UpdateMonitorFlags();
    m_pVideoLossResponseSink.reset(new CConfigureVideoLossResponseSink(this));
    // Building the tables set their flags; a new document has no changes yet.
    ClearAllModified();
}

CCorvDoc::~CCorvDoc()
{
    // The holds the objects take on their owners while they let go of their sinks count on
    // the document too: they must not end it a second time.
    InternalAddRef();
    if (m_pStatus)
        m_pStatus->Shutdown();
    LeaveHardwareForDestruction();
    // The tables' own ends must not reach back into a document that is going.
    m_cameras.Forget();
    m_alarms.Forget();
    m_monitors.Forget();
    m_monitorGroups.Forget();
    m_users.Forget();
    m_keyboards.Forget();
    m_sequences.Forget();
    m_timeEvents.Forget();
    m_audioGroups.Forget();
    m_serviceRequests.Forget();
    m_script.Forget();
    m_communicationPortSetup.Forget();
    m_miscellaneousSetup.Forget();
    m_backUpController.Forget();
    m_onLineSetup.Forget();
    m_pStatus.reset();
    // What the main window showed of the document, its panes among it, is out of date.
    if (CWnd* main = AfxGetMainWnd())
        main->Invalidate();
}

void CCorvDoc::CreateHardwareDocument()
{
    for (int attempt = 1; attempt <= kHardwareDocumentAttempts; ++attempt) {
        COleDispatchDriver driver;
        COleException error;
        if (!driver.CreateDispatch(kHardwareDocumentProgId, &error)) {
            Log(LogCategory::Automation, LogLevel::Warning, "Archive fail {}, SCode: 0x{:08X}", attempt,
                static_cast<unsigned>(error.m_sc));
            continue;
        }
        try {
            AttachHardwareDocument(driver);
        } catch (CException* e) {
            // A hardware document that cannot be attached is as good as none.
            e->Delete();
            throw CHardwareDocCreationException();
        }
        return;
    }
    throw CHardwareDocCreationException();
}

void CCorvDoc::GoOffLineAndResetSystem()
{
    m_hardwareDocument.GoOffLineAndResetSystem();
}

CString CCorvDoc::FormatDate(const CTime& time) const
{
    return FormatDateText(static_cast<SHORT>(m_miscellaneousSetup->GetOption(MiscellaneousOption::DateFormat)), time);
}

CString CCorvDoc::FormatTime(const CTime& time) const
{
    return FormatTimeText(static_cast<SHORT>(m_miscellaneousSetup->GetOption(MiscellaneousOption::TimeFormat)), time);
}

BOOL CCorvDoc::ParseDate(LPCTSTR text, CTime& time) const
{
    return ParseDateText(static_cast<SHORT>(m_miscellaneousSetup->GetOption(MiscellaneousOption::DateFormat)), text,
                         time);
}

BOOL CCorvDoc::ParseTime(LPCTSTR text, CTime& time) const
{
    return ParseTimeText(static_cast<SHORT>(m_miscellaneousSetup->GetOption(MiscellaneousOption::TimeFormat)), text,
                         time);
}

void CCorvDoc::OnFinalRelease()
{
    m_bAutoDelete = TRUE;
    OnCloseDocument();
}

void CCorvDoc::OnFileSaveAs()
{
    MarkAllModified();
    DoSave(nullptr);
}

BOOL CCorvDoc::SaveModified()
{
    UpdateModifiedFlag();
    if (!COleDocument::SaveModified())
        return FALSE;
    ClearAllModified();
    return TRUE;
}

BOOL CCorvDoc::OnOpenDocument(LPCTSTR pathName)
{
    try {
        if (COleDocument::OnOpenDocument(pathName))
            return TRUE;
    } catch (...) {
        ClearAllModified();
        throw;
    }
    ClearAllModified();
    return FALSE;
}

CString CCorvDoc::ProposedFileName() const
{
    CString name = m_strTitle.Left(kProposedNameLength);
    const int unfit = name.FindOneOf(kUnfitNameCharacters);
    if (unfit >= 0)
        name = name.Left(unfit);
    CString extension;
    if (m_pDocTemplate != nullptr && m_pDocTemplate->GetDocString(extension, CDocTemplate::filterExt))
        name += extension;
    return name;
}

BOOL CCorvDoc::EnsureRootStorage()
{
    return m_lpRootStg != nullptr || SUCCEEDED(StgCreateDocfile(nullptr, kTemporaryRootMode, 0, &m_lpRootStg));
}

BOOL CCorvDoc::DoSave(LPCTSTR pathName, BOOL replace)
{
    CString newName = pathName;
    const bool asked = newName.IsEmpty();
    CCorvApp* app = CCorvApp::GetApp();
    if (asked) {
        if (app == nullptr)
            return FALSE;
        const CString proposal = replace && m_strPathName.IsEmpty() ? ProposedFileName() : m_strPathName;
        newName = app->PromptConfigFileName(kConfigFileKind, FALSE, "Save As", proposal);
        if (newName.IsEmpty())
            return FALSE;
    }
    // Its own file the document may write again; another open document's it may not, whether
    // the operator chose the name or a client gave it.
    CCorvDoc* open = nullptr;
    if (app != nullptr && app->FindOpenDocument(newName, open) && open != this) {
        CString text;
        text.LoadString(IDS_FILE_OPEN_ELSEWHERE);
        if (!CClientDocumentScope::KeepFailure(IDS_FILE_OPEN_ELSEWHERE, text))
            AfxMessageBox(text);
        return FALSE;
    }
    CWaitCursor wait;
    if (!EnsureRootStorage()) {
        CString text;
        text.LoadString(IDS_SAVE_FAILED);
        if (!CClientDocumentScope::KeepFailure(IDS_SAVE_FAILED, text))
            AfxMessageBox(text);
        return FALSE;
    }
    // The tables write themselves only when they changed: that is enough for the document's own
    // file, but any other file starts empty and needs every table.
    if (!AfxComparePath(newName, m_strPathName))
        MarkAllModified();
    if (!SaveUnderName(newName, asked)) {
        MarkAllModified();
        return FALSE;
    }
    if (replace)
        SetPathName(newName);
    // The hand-off component keeps changes of its own: while it refuses the save, the
    // document still has something to save.
    if (!m_viruvad.ViruvadAcceptsSave(newName))
        return FALSE;
    ClearAllModified();
    return TRUE;
}

void CCorvDoc::UpdateMonitorFlags()
{
    // Every monitor the tables have needs its flag, also after the model or the file changed
    // their count.
    const LONG monitors = m_capacity->GetMonitorLimit();
    m_monitorFlags.resize(static_cast<size_t>(std::max<LONG>(monitors, 0)), 1);
}

void CCorvDoc::RecomputeMonitorFlags()
{
    for (size_t position = 0; position < m_monitorFlags.size(); ++position) {
        CMonitor* monitor = m_monitors->GetAt(static_cast<LONG>(position) + 1);
        m_monitorFlags[position] = monitor != nullptr && monitor->GetLogicalNumber() != kUnconfigured;
    }
}

BOOL CCorvDoc::GetMonitorPhysicalNumber(LONG logical, LONG& physical)
{
    physical = m_monitors->PhysicalNumber(logical);
    return physical != 0;
}

BOOL CCorvDoc::IsMonitorUsedByKeyboard(LONG monitor)
{
    const LONG keyboards = std::min(m_capacity->GetKeyboardLimit(), m_keyboards->GetCount());
    for (LONG index = 1; index <= keyboards; ++index) {
        const CKeyboard* keyboard = m_keyboards->GetAt(index);
        if (keyboard->GetATPrimaryMon() == monitor || keyboard->GetATPreviewMon() == monitor)
            return TRUE;
    }
    return FALSE;
}

void CCorvDoc::UpdateModifiedFlag()
{
    SetModifiedFlag(FALSE);
    COleDocument::UpdateModifiedFlag();
    if (!IsModified() && (m_modifiedFlags.AnyTableModified() || (m_pStatus && m_pStatus->GetModified()) ||
                          m_viruvad.IsViruvadModified()))
        SetModifiedFlag(TRUE);
}

LPDISPATCH CCorvDoc::GetSystemCapacityDispatch()
{
    return m_capacity->GetIDispatch(TRUE);
}

LPDISPATCH CCorvDoc::GetApplicationDispatch()
{
    return GetApplicationMember();
}

void CCorvDoc::CutKeyboardTitles(SHORT length)
{
    for (LONG index = 1; index <= m_keyboards->GetCount(); ++index) {
        CKeyboard* keyboard = m_keyboards->GetAt(index);
        keyboard->SetTitle(keyboard->GetText().Left(length));
    }
}

CCommunicationPort& CCorvDoc::PortOf(CommunicationPortRole port)
{
    switch (port) {
    case CommunicationPortRole::Console:
        return m_communicationPortSetup->GetConsolePort();
    case CommunicationPortRole::Printer:
        return m_communicationPortSetup->GetPrinterPort();
    case CommunicationPortRole::Alarm:
        break;
    }
    return m_communicationPortSetup->GetAlarmPort();
}

LONG CCorvDoc::GetPortBaud(CommunicationPortRole port)
{
    return PortOf(port).GetBaud();
}

void CCorvDoc::SetPortBaud(CommunicationPortRole port, LONG baud)
{
    PortOf(port).SetBaud(baud);
}

void CCorvDoc::InvalidateIconCell(int pageCode, LONG row)
{
    for (POSITION position = GetFirstViewPosition(); position != nullptr;) {
        if (auto* view = dynamic_cast<CCorvView*>(GetNextView(position)))
            view->InvalidateIconCell(pageCode, row);
    }
}

void CCorvDoc::UpdateAllViews()
{
    COleDocument::UpdateAllViews(nullptr);
}

LPDISPATCH CCorvDoc::GetHardwareDocumentDispatch()
{
    // The clients call this while starting their servers and expect no exception; a hardware
    // server that cannot answer leaves them with null, as off line.
    LPDISPATCH hardware = nullptr;
    CallSwallowingExceptions(LogCategory::Automation, "asking the hardware server for its document",
                             [&] { hardware = GetHardwareMember(); });
    return hardware;
}

SHORT CCorvDoc::GetAlarmType(LONG number)
{
    return m_alarms->GetAt(number)->GetAlarmType();
}

void CCorvDoc::SetAlarmType(LONG number, SHORT type)
{
    m_alarms->GetAt(number)->SetAlarmType(type);
}

void CCorvDoc::ShowAlarmGuidePage(SHORT page)
{
    POSITION position = GetFirstViewPosition();
    if (auto* view = position != nullptr ? dynamic_cast<CCorvView*>(GetNextView(position)) : nullptr)
        view->ShowAlarmSubPage(page);
}

void CCorvDoc::RefreshAlarmPage()
{
    POSITION position = GetFirstViewPosition();
    if (auto* view = position != nullptr ? dynamic_cast<CCorvView*>(GetNextView(position)) : nullptr)
        view->RefreshAlarmPage();
}

BOOL CCorvDoc::AskKeepChangedSettings(const CString& text)
{
    return CSettingsChangedDlg(nullptr, text).DoModal() == IDYES;
}

}  // namespace corvane::corv
