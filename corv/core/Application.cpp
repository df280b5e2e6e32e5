/*
 * Implements the automation object that the class factory creates for clients, whose calls arrive
 * through the dispatch map at the end. The object keeps no window or document of its own: the
 * window methods look up the process's main frame afresh, and have no effect without one. Showing
 * and hiding also pass control of the server's lifetime between the user and COM, while the
 * constructor and destructor hold one lock on the application for as long as the object exists.
 */
#include "corv/core/Application.h"

#include "corv/core/CorvApp.h"
#include "corv/core/CorvClassIds.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/core/Documents.h"
#include "corv/core/MainFrame.h"
#include "shared/ApplicationDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/automation/VariantConversion.h"

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/ObjectFactory.h"
#include "platform/mfc/OleLock.h"
#include "platform/ui/Rect.h"
#include "platform/win32/Module.h"

namespace corvane::corv {

namespace {

// FALSE is the factory's multi-instance flag: one running process may create any number of these
// objects, rather than a new process starting for each.
COleObjectFactory g_applicationFactory(kCorvApplicationClass, RUNTIME_CLASS(CApplication), FALSE,
                                       kCorvApplicationProgId);

// The longest program path FullName answers, in characters.
constexpr DWORD kModuleNameLength = 260;
constexpr char kDefaultTitle[] = "Corvane";

CFrameWnd* MainFrame()
{
    // Null when there is no main window or it is not a frame window, so callers test the result.
    return dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

void HideAllDocuments(CWinApp& application)
{
    // GetNextDocTemplate moves position on, to null after the last template; templates of another
    // class are passed over.
    for (POSITION position = application.GetFirstDocTemplatePosition(); position != nullptr;) {
        if (auto* docTemplate = dynamic_cast<CCorvDocTemplate*>(application.GetNextDocTemplate(position)))
            docTemplate->HideAllDocuments();
    }
}

// The first time of a server started hidden the frame shows as the program was asked to
// start, painted at once; after that it is only restored.
void ShowMainFrame(CFrameWnd& frame)
{
    auto* mainFrame = dynamic_cast<CMainFrame*>(&frame);
    if (mainFrame == nullptr || !mainFrame->IsStartingUp()) {
        frame.ShowWindow(SW_RESTORE);
        return;
    }
    frame.ActivateFrame(AfxGetApp()->m_nCmdShow);
    // Clearing the flag sends later calls to the restore branch above, so the start-up show
    // command is not applied again.
    mainFrame->SetStartingUp(FALSE);
    frame.UpdateWindow();
}

}  // namespace

IMPLEMENT_DYNCREATE(CApplication, CCmdTarget)

CApplication::CApplication() : CCorvCmdTarget(nullptr)
{
    EnableAutomation();
    // The locks are counted, so this one must be matched by exactly one unlock, in the destructor.
    AfxOleLockApp();
}

CApplication::~CApplication()
{
    AfxOleUnlockApp();
}

LPDISPATCH CApplication::GetParent()
{
    return GetIDispatch(TRUE);
}

LPDISPATCH CApplication::GetDocuments()
{
    // FALSE adds no reference: the new object's initial count of one passes to the caller, whose
    // release then deletes it.
    return (new CDocuments(*CCorvApp::GetApp()))->GetIDispatch(FALSE);
}

LONG CApplication::GetObjectType()
{
    return ObjectTypeCode::Application;
}

BOOL CApplication::GetVisible()
{
    CFrameWnd* frame = MainFrame();
    return frame != nullptr && frame->IsWindowVisible();
}

void CApplication::SetVisible(BOOL visible)
{
    CFrameWnd* frame = MainFrame();
    if (frame == nullptr)
        return;
    if (!visible) {
        HideAllDocuments(*AfxGetApp());
        frame->ShowWindow(SW_HIDE);
        // The zeros are ignored because of the NOMOVE and NOSIZE flags; only the stacking order
        // changes, and no window is activated.
        SetWindowPos(frame->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Without user control the server can end once its last lock is released; the TRUE in the
        // other branch lets it outlive its clients.
        AfxOleSetUserCtrl(FALSE);
        return;
    }
    ShowMainFrame(*frame);
    AfxOleSetUserCtrl(TRUE);
    frame->SetForegroundWindow();
    frame->BringWindowToTop();
}

void CApplication::Activate()
{
    if (CFrameWnd* frame = MainFrame())
        frame->BringWindowToTop();
}

void CApplication::Quit(const VARIANT&)
{
    // SendMessage waits, so the client's call returns only after the frame has handled the close.
    if (CFrameWnd* frame = MainFrame())
        frame->SendMessage(WM_CLOSE);
}

void CApplication::DoAbout()
{
    CCorvApp::GetApp()->OnAppAbout();
}

BSTR CApplication::GetFullName()
{
    char path[kModuleNameLength + 1] = "";
    GetModuleFileName(nullptr, path, sizeof path);
    return BstrFromUtf8(path);
}

BSTR CApplication::GetName()
{
    return BstrFromUtf8(AfxGetAppName());
}

void CApplication::SetTitle(const VARIANT& title)
{
    CFrameWnd* frame = MainFrame();
    if (frame == nullptr)
        return;
    // The frame's own title is its caption, and it stays when documents come and go.
    if (title.vt == VT_BSTR && title.bstrVal == nullptr) {
        frame->SetTitle(kDefaultTitle);
        return;
    }
    CString text;
    // A value with no string form reaches the client as a type mismatch error, and the caption
    // stays as it was.
    if (!VariantToString(title, text))
        AfxThrowOleException(DISP_E_TYPEMISMATCH);
    frame->SetTitle(text);
}

// Properties paired with SetNotSupported are read-only: a client that tries to set one gets an
// automation error.
BEGIN_DISPATCH_MAP(CApplication, CCorvCmdTarget)
    DISP_PROPERTY_EX_ID(CApplication, "Documents", ApplicationDispid::Documents, GetDocuments, SetNotSupported,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CApplication, "ObjectType", ObjectDispid::ObjectType, GetObjectType, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CApplication, "Visible", ApplicationDispid::Visible, GetVisible, SetVisible, VT_BOOL)
    DISP_FUNCTION_ID(CApplication, "Activate", ApplicationDispid::Activate, Activate, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION_ID(CApplication, "Quit", ApplicationDispid::Quit, Quit, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION_ID(CApplication, "DoAbout", ApplicationDispid::DoAbout, DoAbout, VT_EMPTY, VTS_NONE)
    DISP_PROPERTY_EX_ID(CApplication, "FullName", ApplicationDispid::FullName, GetFullName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX_ID(CApplication, "Name", ApplicationDispid::Name, GetName, SetNotSupported, VT_BSTR)
    DISP_FUNCTION_ID(CApplication, "SetTitle", ApplicationDispid::SetTitle, SetTitle, VT_EMPTY, VTS_VARIANT)
END_DISPATCH_MAP()

}  // namespace corvane::corv
