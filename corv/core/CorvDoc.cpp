#include "corv/core/CorvDoc.h"

#include "corv/core/CorvApp.h"
#include "corv/core/CorvExceptions.h"
#include "corv/core/DocumentDateTime.h"
#include "corv/res/resource.h"
#include "shared/HardwareDocumentDispids.h"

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

namespace {

// A title is cut to this many characters, and at the first character unfit for a file name,
// to propose a file name for it.
constexpr int kProposedNameLength = 8;
constexpr LPCTSTR kUnfitNameCharacters = " #%;/\\";
constexpr int kConfigFileKind = 0;
constexpr DWORD kTemporaryRootMode = STGM_DELETEONRELEASE | STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE |
                                     STGM_READWRITE;

// The serial speeds a new document of a model starts with; models not listed (0) keep the
// settings' own defaults.
struct ModelBaudRates {
    LONG model;
    DWORD onLine;
    DWORD backUp;  // 0: the back-up controller keeps its own
};

constexpr ModelBaudRates kModelBaudRates[] = {
    {1, 19200, 0},       {2, 115200, 0}, {3, 19200, 0}, {4, 115200, 0},
    {5, 115200, 115200}, {6, 19200, 0},  {7, 19200, 0}, {8, 19200, 0},
};

}  // namespace

IMPLEMENT_DYNCREATE(CCorvDoc, COleDocument)

BEGIN_MESSAGE_MAP(CCorvDoc, COleDocument)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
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
{
    EnableAutomation();
    EnableCompoundFile();
    const CCorvApp* app = CCorvApp::GetApp();
    m_nSystemModel = app != nullptr ? app->m_nNewDocumentModel : 0;
    CreateHardwareDocument();
    SetDefaultBaudRates();
}

CCorvDoc::~CCorvDoc() = default;

void CCorvDoc::SetDefaultBaudRates()
{
    for (const ModelBaudRates& rates : kModelBaudRates) {
        if (rates.model != m_nSystemModel)
            continue;
        m_onLineSetup.SetBaudRate(rates.onLine);
        if (rates.backUp != 0)
            m_backUpController.SetBaudRate(rates.backUp);
        return;
    }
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

LONG CCorvDoc::AttachHardwareDocument(COleDispatchDriver& driver)
{
    LPDISPATCH dispatcher = nullptr;
    driver.GetProperty(HardwareDocumentDispid::CentralizedDispatcher, VT_DISPATCH, &dispatcher);
    LONG cookie = 0;
    try {
        driver.GetProperty(HardwareDocumentDispid::Cookie, VT_I4, &cookie);
    } catch (CException*) {
        if (dispatcher != nullptr)
            dispatcher->Release();
        throw;
    }
    m_hardwareDocument.GetHandle().Attach(dispatcher, TRUE);
    m_hardwareDocument.GetHandle().SetCookie(cookie);
    return cookie;
}

void CCorvDoc::GoOffLineAndResetSystem()
{
    m_hardwareDocument.GoOffLineAndResetSystem();
}

CString CCorvDoc::FormatDate(const CTime& time) const
{
    return FormatDateText(m_miscellaneousSetup.GetDateFormat(), time);
}

CString CCorvDoc::FormatTime(const CTime& time) const
{
    return FormatTimeText(m_miscellaneousSetup.GetTimeFormat(), time);
}

BOOL CCorvDoc::ParseDate(LPCTSTR text, CTime& time) const
{
    return ParseDateText(m_miscellaneousSetup.GetDateFormat(), text, time);
}

BOOL CCorvDoc::ParseTime(LPCTSTR text, CTime& time) const
{
    return ParseTimeText(m_miscellaneousSetup.GetTimeFormat(), text, time);
}

BOOL CCorvDoc::GetVisible() const
{
    POSITION position = GetFirstViewPosition();
    while (position != nullptr) {
        if (GetNextView(position)->IsWindowVisible())
            return TRUE;
    }
    return FALSE;
}

void CCorvDoc::Activate()
{
    POSITION position = GetFirstViewPosition();
    if (position == nullptr)
        return;
    if (CFrameWnd* frame = GetNextView(position)->GetParentFrame())
        frame->ActivateFrame();
}

void CCorvDoc::OnFileClose()
{
    // A document made for automation clients ends with their last reference.
    if (m_bEmbedded && m_dwRef > 0)
        return;
    COleDocument::OnFileClose();
}

void CCorvDoc::OnFinalRelease()
{
    m_bAutoDelete = TRUE;
    OnCloseDocument();
}

void CCorvDoc::ClearAllModified()
{
    SetModifiedFlag(FALSE);
}

void CCorvDoc::MarkAllModified()
{
    SetModifiedFlag(TRUE);
}

void CCorvDoc::OnFileSaveAs()
{
    MarkAllModified();
    DoSave(nullptr);
}

BOOL CCorvDoc::SaveModified()
{
    if (!COleDocument::SaveModified())
        return FALSE;
    ClearAllModified();
    return TRUE;
}

void CCorvDoc::SetPathName(LPCTSTR path, BOOL addToMRU)
{
    if (m_strPathName == path)
        return;
    const BOOL embedded = m_bEmbedded;
    COleDocument::SetPathName(path, addToMRU);
    m_bEmbedded = embedded;
}

BOOL CCorvDoc::OnOpenDocument(LPCTSTR pathName)
{
    if (COleDocument::OnOpenDocument(pathName))
        return TRUE;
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
    if (asked) {
        CCorvApp* app = CCorvApp::GetApp();
        if (app == nullptr)
            return FALSE;
        const CString proposal = replace && m_strPathName.IsEmpty() ? ProposedFileName() : m_strPathName;
        newName = app->PromptConfigFileName(kConfigFileKind, FALSE, "Save As", proposal);
        if (newName.IsEmpty())
            return FALSE;
        CCorvDoc* open = nullptr;
        if (app->FindOpenDocument(newName, open)) {
            AfxMessageBox(IDS_FILE_OPEN_ELSEWHERE);
            return FALSE;
        }
    }
    CWaitCursor wait;
    if (!EnsureRootStorage()) {
        AfxMessageBox(IDS_SAVE_FAILED);
        return FALSE;
    }
    if (!SaveUnderName(newName, asked)) {
        MarkAllModified();
        return FALSE;
    }
    if (replace)
        SetPathName(newName);
    ClearAllModified();
    return TRUE;
}
