#include "platform/ui/WinMain.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApplication.h"

namespace {

// The windows go while Qt still runs: the application object itself lives on until the
// process ends, after the Qt application, which ends before the exit handlers.
void CloseWindows(CWinApp& application)
{
    application.CloseAllDocuments(TRUE);
    if (auto* frame = dynamic_cast<CFrameWnd*>(application.m_pMainWnd))
        frame->DestroyWindow();
    application.m_pMainWnd = nullptr;
}

}  // namespace

int AfxWinMain(int argc, char** argv)
{
    CWinApp* application = AfxGetApp();
    if (!application)
        return 1;
    EnsureUiApplication();
    AfxWinInit(argc, argv);
    const int result = application->InitInstance() ? application->Run() : application->ExitInstance();
    CloseWindows(*application);
    EndUiApplication();
    return result;
}
