/*
 * Runs the status server for a document: creates it, starts and ends its runs, and keeps its
 * options in the document's file. The saved wishes for display and logging are what the file
 * holds; the working wishes are what Start applies, and they are reset from the saved ones on
 * coming on line and after each serialization. The server's own options travel through m_pPersist
 * into a storage of their own. Shutdown has to run while the document can still be reached, since
 * it uses the document's reference count.
 */
#include "corv/core/Status.h"

#include "corv/core/ClientDocument.h"
#include "corv/core/ClientDocumentScope.h"
#include "corv/core/CorvClassIds.h"
#include "corv/res/resource.h"
#include "shared/StatusCodes.h"
#include "shared/StatusServerDispids.h"
#include "shared/SwallowedException.h"

#include "platform/log/Log.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/ObjectFactory.h"
#include "platform/ole/StorageText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

namespace corvane::corv {

namespace {

COleObjectFactory g_statusFactory(kCorvStatusClass, RUNTIME_CLASS(CStatus), FALSE, nullptr);

constexpr char kStorageName[] = "Status App Storage";
constexpr char kStreamName[] = "Status App Stream";
constexpr DWORD kOpenStorageMode = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kOpenStreamMode = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// Transacted, so what is written below this storage takes effect only with the Commit in
// StoreServerOptions. STGM_CREATE replaces an element of the same name left by an earlier save.
constexpr DWORD kCreateStorageMode = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kCreateStreamMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// What the configuration server tells the status server about the run it starts.
constexpr BOOL kInitializeFlag = FALSE;
constexpr SHORT kInitializeKind = 1;
constexpr SHORT kInitializeUserLevel = 1;
// The options dialog the operator edits.
constexpr SHORT kLoggingOptionsKind = 1;

constexpr char kCannotInitialize[] = "Cannot Initialize On-Line System Status\\Logging.  %s";
constexpr char kNotInstalled[] =
    "Cannot Start On-Line System Status\\Logging.  Software may not be installed properly.";
constexpr char kNotOnLine[] = "Not On-Line.";
constexpr char kInitializeFailure[] = "Initialize Failure.";
constexpr char kInitializeRefused[] =
    "Cannot Initialize On-Line System Status\\Logging.  Software may not be installed properly (%x).";
constexpr char kOptionsFailed[] = "Cannot Modify On-Line Status System Logging Options.  Software may not be installed "
                                  "properly or Disk may be Full.(%x).";

// Files of these schemas were written before the status options existed.
bool HoldsNoOptions(UINT schema)
{
    // The two all-ones values are far above 4 and so have to be named. Schema 4 holds no options,
    // schema 5 does.
    return schema <= 4 || schema == 0xFFFF || schema == 0xFFFFFFFF;
}

void ShowFormatted(LPCTSTR format, LPCTSTR text)
{
    CString message;
    message.Format(format, text);
    AfxMessageBox(message);
}

// The code is printed in hexadecimal without a prefix: E_FAIL shows as 80004005.
void ShowFormatted(LPCTSTR format, SCODE code)
{
    CString message;
    message.Format(format, static_cast<unsigned>(code));
    AfxMessageBox(message);
}

}  // namespace

IMPLEMENT_DYNCREATE(CStatus, CCmdTarget)

CStatus::CStatus() : m_pDocument(nullptr)
{
    EnableAutomation();
}

CStatus::CStatus(CClientDocument* document) : m_pDocument(document)
{
    // A missing server does not fail the construction. It is reported once here, and the calls
    // that need the server test HasServer first.
    EnableAutomation();
    if (!CreateServer())
        ReportMissingServer();
}

CStatus::~CStatus() = default;

// Tries up to kStatusServerAttempts times, logging each failure, then asks the server for the
// interface that loads and saves its options. FALSE when either cannot be had.
BOOL CStatus::CreateServer()
{
    for (int attempt = 1; attempt <= kStatusServerAttempts; ++attempt) {
        COleException error;
        if (m_driver.CreateDispatch(kStatusServerProgId, &error))
            break;
        Log(LogCategory::Automation, LogLevel::Warning, "Archive fail {}, SCode: 0x{:08X}", attempt,
            static_cast<unsigned>(error.m_sc));
    }
    // The loop ends alike after a success and after the last failure; only the driver tells which
    // it was.
    if (!HasServer())
        return FALSE;
    // CComPtr adds a reference of its own, so its release at the end leaves the driver's
    // untouched.
    CComPtr<IDispatch> server(m_driver.m_lpDispatch);
    return SUCCEEDED(server.QueryInterface(IID_IPersistStreamInit, m_pPersist));
}

void CStatus::ReportMissingServer()
{
    CString text;
    text.LoadString(IDS_STATUS_NOT_INSTALLED);
    // A message box waits for an answer and would hold up the call, so within a client document
    // scope the text is only logged.
    if (CClientDocumentScope::IsActive())
        Log(LogCategory::Automation, LogLevel::Warning, "{}", static_cast<LPCTSTR>(text));
    else
        AfxMessageBox(text);
}

void CStatus::Shutdown()
{
    m_pPersist.Release();
    // Ending the run may call back into the document, which is being destroyed: its count
    // must not reach its final release meanwhile.
    CCmdTarget& document = m_pDocument->GetDocumentTarget();
    // With a count of 0, a callback's AddRef and Release now go 1, 2, 1 instead of 0, 1, 0.
    ++document.m_dwRef;
    CallSwallowingExceptions(LogCategory::Automation, "ending the status run", [this] { Stop(TRUE); });
    // A plain decrement: InternalRelease would carry out the final release on reaching 0.
    --document.m_dwRef;
}

BOOL CStatus::IsRunning()
{
    // The order matters: the server is asked for its state only once it is known to exist and the
    // document is on line.
    return HasServer() && m_pDocument->IsOnLine() && m_driver.GetInitialized() == StatusServerState::Running;
}

BOOL CStatus::IsVisible()
{
    return IsRunning() && m_driver.GetVisible();
}

BOOL CStatus::IsLogging()
{
    return IsRunning() && m_driver.GetLogToFile();
}

void CStatus::StopLogging()
{
    // Logging has to end before Stop(FALSE), which otherwise finds the server still logging to
    // file and merely hides the window. While the display is wished for, the run goes on.
    if (HasServer())
        m_driver.LogToFile(FALSE);
    if (!m_bDisplayWish)
        Stop(FALSE);
}

// Ends the run, or only hides the window when the server is logging and force is not set. TRUE
// therefore does not prove that the run has ended; it is also the answer without a server.
BOOL CStatus::Stop(BOOL force)
{
    if (!HasServer())
        return TRUE;
    if (!force && m_driver.GetInitialized() == StatusServerState::Running && m_driver.GetLogToFile()) {
        // Logging goes on while the window is away.
        m_driver.SetVisible(FALSE);
        return TRUE;
    }
    CWaitCursor wait;
    m_driver.SetVisible(FALSE);
    return m_driver.UnInitialize() == S_OK;
}

// With checkOnly it tests just that there is a server, on line or not, and starts nothing.
// Otherwise it makes sure of a running server and then applies both working wishes, a FALSE one
// included, so a window not wished for is hidden. InitializeServer shows its own message on
// refusal, hence the direct return there.
BOOL CStatus::Start(BOOL checkOnly)
{
    LPCTSTR error = nullptr;
    if (!HasServer())
        error = kNotInstalled;
    else if (checkOnly)
        return TRUE;
    else if (!m_pDocument->IsOnLine())
        error = kNotOnLine;
    else if (!InitializeServer())
        return FALSE;
    else if (m_driver.GetInitialized() != StatusServerState::Running)
        error = kInitializeFailure;
    if (error != nullptr) {
        ShowFormatted(kCannotInitialize, error);
        return FALSE;
    }
    m_driver.SetVisible(m_bDisplayWish);
    m_driver.LogToFile(m_bLoggingWish);
    return TRUE;
}

BOOL CStatus::InitializeServer()
{
    // A server whose run has ended (Uninitialized) takes a new one as a fresh server does.
    const SHORT state = m_driver.GetInitialized();
    // Any other state counts as already begun, and Start then checks that it really is Running.
    if (state != StatusServerState::NotInitialized && state != StatusServerState::Uninitialized)
        return TRUE;
    CWaitCursor wait;
    CComPtr<IDispatch> hardware;
    // Attach takes over the reference that comes with the pointer and releases it on leaving.
    // GetIDispatch(FALSE) below adds none, so nothing is released for it.
    hardware.Attach(m_pDocument->GetHardwareDocumentDispatch());
    const SCODE result = m_driver.Initialize(m_pDocument->GetDocumentTarget().GetIDispatch(FALSE), hardware,
                                             kInitializeFlag, kInitializeKind, kInitializeUserLevel,
                                             TitledText(IDS_SYSTEM_STATUS));
    if (result == S_OK)
        return TRUE;
    ShowFormatted(kInitializeRefused, result);
    return FALSE;
}

CString CStatus::TitledText(UINT id) const
{
    CString name;
    name.LoadString(id);
    CString text;
    text.Format("%s: %s", name, m_pDocument->GetDocumentTitle());
    return text;
}

// Works off line too, as Start(TRUE) asks only for a server. Accepted options mark the document
// modified, so that the next save stores them; unchanged ones count as success without that.
BOOL CStatus::EditOptions()
{
    if (!Start(TRUE))
        return FALSE;
    const SCODE result = m_driver.GetEventOptions(kLoggingOptionsKind, TitledText(IDS_SYSTEM_STATUS_LOGGING_OPTIONS));
    if (result == S_OK) {
        SetModified(TRUE);
        return TRUE;
    }
    if (result == kEventOptionsUnchanged)
        return TRUE;
    ShowFormatted(kOptionsFailed, result);
    return FALSE;
}

BOOL CStatus::EditOptionsOnce()
{
    // A second request while the options are being edited is answered TRUE and does nothing.
    if (m_bEditingOptions)
        return TRUE;
    m_bEditingOptions = TRUE;
    // The destructor clears the flag even when a driver call throws; otherwise the options could
    // not be edited again.
    struct Reset {
        BOOL& flag;
        ~Reset() { flag = FALSE; }
    } reset{m_bEditingOptions};
    return EditOptions();
}

void CStatus::ComeOnLine()
{
    // Forced, so that a run still logging ends as well and the new one starts from the saved
    // wishes alone.
    Stop(TRUE);
    TakeSavedWishes();
    if (m_bDisplayWish || m_bLoggingWish)
        Start(FALSE);
}

void CStatus::SetModified(BOOL modified)
{
    m_bModified = modified;
    // An object made by the default constructor has no document to mark.
    if (m_pDocument != nullptr)
        m_pDocument->MarkDocumentModified();
}

void CStatus::TakeSavedWishes()
{
    m_bDisplayWish = m_bSavedDisplayWish;
    m_bLoggingWish = m_bSavedLoggingWish;
}

// The two wishes come first in the archive, in the same order both ways. When storing, the
// server's options are written only if they changed or the schema holds none yet. When loading
// such a schema nothing is read and the saved wishes stay as they are.
void CStatus::SerializeOptions(CArchive& ar, UINT schema)
{
    if (ar.IsStoring()) {
        ar << m_bSavedDisplayWish << m_bSavedLoggingWish;
        if (m_bModified || HoldsNoOptions(schema))
            StoreServerOptions();
    } else if (!HoldsNoOptions(schema)) {
        ar >> m_bSavedDisplayWish >> m_bSavedLoggingWish;
        LoadServerOptions();
    }
    TakeSavedWishes();
    // Reached only when nothing threw, so a failed save leaves the options marked for the next
    // one.
    m_bModified = FALSE;
}

void CStatus::LoadServerOptions()
{
    // What a file saved without a status server holds is of no use to one.
    if (!m_pPersist)
        return;
    IStorage* root = m_pDocument->GetRootStorage();
    CComPtr<IStorage> storage;
    CComPtr<IStream> stream;
    // Each step needs the one before, and || stops at the first failure. Whichever it is, the
    // caller gets kStatusOptionsUnavailable.
    if (root == nullptr ||
        FAILED(root->OpenStorage(StorageWideFromUtf8(kStorageName).c_str(), nullptr, kOpenStorageMode, nullptr, 0,
                                 &storage)) ||
        FAILED(storage->OpenStream(StorageWideFromUtf8(kStreamName).c_str(), nullptr, kOpenStreamMode, 0, &stream)))
        AfxThrowOleException(kStatusOptionsUnavailable);
    // A file saved without a server holds an empty stream: nothing of the server's to load.
    STATSTG stat{};
    // STATFLAG_NONAME leaves out the stream's name, which would otherwise have to be freed here.
    const HRESULT described = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(described))
        AfxThrowOleException(described);
    if (stat.cbSize.QuadPart == 0)
        return;
    const HRESULT loaded = m_pPersist->Load(stream);
    if (FAILED(loaded))
        AfxThrowOleException(loaded);
}

// Creates the storage and stream even without a server, so that a later load finds them and does
// not throw. A throw before the commit drops what was written in the storage.
void CStatus::StoreServerOptions()
{
    IStorage* root = m_pDocument->GetRootStorage();
    CComPtr<IStorage> storage;
    CComPtr<IStream> stream;
    if (root == nullptr ||
        FAILED(root->CreateStorage(StorageWideFromUtf8(kStorageName).c_str(), kCreateStorageMode, 0, 0, &storage)) ||
        FAILED(storage->CreateStream(StorageWideFromUtf8(kStreamName).c_str(), kCreateStreamMode, 0, 0, &stream)))
        AfxThrowOleException(kStatusOptionsUnavailable);
    // Without a server the stream stays empty, so that saving never depends on it.
    if (m_pPersist) {
        // TRUE lets the server clear its own changed mark.
        const HRESULT saved = m_pPersist->Save(stream, TRUE);
        if (FAILED(saved))
            AfxThrowOleException(saved);
    }
    // The stream is let go first, so that it is closed when its storage is committed.
    stream.Release();
    // Commits this storage into its parent only; the root storage is not committed here.
    const HRESULT committed = storage->Commit(STGC_OVERWRITE);
    if (FAILED(committed))
        AfxThrowOleException(committed);
}

}  // namespace corvane::corv
