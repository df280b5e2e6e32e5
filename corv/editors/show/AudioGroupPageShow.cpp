// Shows the audio group page, which the main sheet holds without a tab, in a sheet of its own
// over 4 groups of at most 6 cameras (cameras 1 to 8 numbered 1001 to 1008), for driving by
// hand or with xdotool under a real X server. Each status text is written to standard output
// with the groups after it, one line each: "status <text>", then per group
// "group <row> <logical number> <cameras>".
#include "../tests/AudioServiceFixture.h"
#include "corv/editors/EditorDocument.h"
#include "corv/gridkit/GridWindowClass.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WindowStyles.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace corvane::corv;

// The application object; main sets its m_pMainWnd to the host frame once that has loaded.
class CShowApp : public CWinApp {};

// Serves the page from the fixture's tables and grid sizes. The other services do nothing, return
// an empty text or report failure, except the two that return a reference to an object this class
// does not hold: they abort.
class CShownDocument : public CEditorDocument {
public:
    CConfigurationDocument& GetConfiguration() override { return tables.document; }
    COnLineSetup& GetOnLineSetup() override { std::abort(); }
    CBackUpController& GetBackUpController() override { std::abort(); }
    CGridSize& GetGridSize() override { return tables.sizes; }
    BOOL SuspendStatusApplication() override { return TRUE; }
    void ResumeStatusApplication() override {}
    std::vector<CString>& GetHostList() override { return hosts; }
    void SetupCommPort(HWND) override {}
    void GoOnLine(LPDISPATCH, LONG) override {}
    CString FormatDate(const CTime&) const override { return CString(); }
    CString FormatTime(const CTime&) const override { return CString(); }
    BOOL ParseDate(LPCTSTR, CTime&) const override { return FALSE; }
    BOOL ParseTime(LPCTSTR, CTime&) const override { return FALSE; }
    void SetMonitorBroadcastMessage(LPDISPATCH, LONG, LPCTSTR) override {}
    void ExecuteAlarmGuide(SHORT) override {}
    BOOL& RefreshAlarmGroupPage() override { return refreshAlarmGroupPage; }
    BOOL& RefreshAlarmMonitorPage() override { return refreshAlarmMonitorPage; }
    void UpdateMonitorConfiguredFlags() override {}
    BOOL refreshAlarmGroupPage = FALSE;
    BOOL refreshAlarmMonitorPage = FALSE;

    editors_test::CAudioServiceTables tables;
    std::vector<CString> hosts;
};

// Frame window and editor host in one, so the page under show reports its status texts to the
// window that contains it.
class CShownHost : public CFrameWnd, public CEditorHostStub {
public:
    CEditorDocument* GetEditorDocument() override { return &document; }
    SHORT GetSystemModel() const override { return 3; }
    // Reads the groups back from the tables after the status line, so the output tells what the
    // entry left there and not what was typed. Until main sets page, a status prints without
    // groups.
    void SetStatusText(const CString& text) override
    {
        std::printf("status %s\n", text.GetString());
        CAudioGrid* grid = page != nullptr ? page->GetAudioGrid() : nullptr;
        // Row 0 holds the headers and m_nMaxRows counts it: with 5 rows, groups 1 to 4 are
        // printed.
        for (LONG row = 1; grid != nullptr && row < grid->m_nMaxRows; ++row) {
            CAudioGroup& group = document.tables.Group(row);
            std::printf("group %ld %ld %s\n", static_cast<long>(row), static_cast<long>(group.GetLogicalNumber()),
                        grid->FormatCameraList(group.GetCameraSet()).GetString());
        }
        // Standard output into a pipe is block-buffered, so without the flush a driving script
        // would wait for lines already printed.
        std::fflush(stdout);
    }

    CShownDocument document;
    // Not owned: points to the page on main's stack, null until main sets it.
    CAudioPge* page = nullptr;
};

}  // namespace

int main()
{
    EnsureUiApplication();
    if (!RegisterGridWindowClass())
        return 1;
    // The inner block ends the lives of the sheet, the page and the application object before
    // EndUiApplication runs.
    int result = 0;
    {
        CShowApp app;
        auto* host = new CShownHost;
        if (!host->LoadFrame(1))
            return 1;
        app.m_pMainWnd = host;
        host->GetWidget()->setWindowTitle("Audio group page");
        host->GetWidget()->resize(900, 600);
        host->ShowWindow(SW_SHOW);

        CAudioPge audio;
        // The page gets its host before the sheet is created, so that it has the document when its
        // window is set up.
        audio.SetHost(host);
        host->page = &audio;
        CPropertySheet sheet("Audio");
        sheet.AddPage(&audio);
        if (!sheet.Create(host, WS_CHILD | WS_VISIBLE))
            return 1;
        SetWindowPos(sheet.m_hWnd, nullptr, 0, 0, 880, 560, SWP_NOZORDER);
        // Blocks until the event loop ends; then the sheet is destroyed before the frame that is
        // its parent.
        result = QApplication::exec();
        sheet.DestroyWindow();
        host->DestroyWindow();
    }
    EndUiApplication();
    return result;
}
