// Shows the alarm sheet's Normal tab in a sheet of its own, after a first tab, over a document
// of model 3 (or of the model given as the first argument) with 8 monitors, 12 monitor groups
// and 6 alarms, for driving by hand or with xdotool under a real X server. Each status text is
// written to standard output, one line each: "status <text>".
#include "../tests/dialogs/NormalAlarmHost.h"
#include "corv/gridkit/GridWindowClass.h"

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
using namespace corvane::corv::normal_alarm_test;

class CShownHost : public CHostFrame {
public:
    explicit CShownHost(SHORT model) : CHostFrame(model) {}

    void SetStatusText(const CString& text) override
    {
        CHostFrame::SetStatusText(text);
        std::printf("status %s\n", text.GetString());
        std::fflush(stdout);
    }
};

class CFirstPage : public CPropertyPage {
public:
    CFirstPage() : CPropertyPage(162) {}
};

}  // namespace

int main(int argc, char** argv)
{
    EnsureUiApplication();
    if (!RegisterGridWindowClass())
        return 1;
    const SHORT model = argc > 1 ? static_cast<SHORT>(std::atoi(argv[1])) : 3;
    int result = 0;
    {
        CTestApp app;
        auto* host = new CShownHost(model);
        if (!host->LoadFrame(1))
            return 1;
        app.m_pMainWnd = host;
        host->document.tables.Join(1, 1, TRUE, 0);
        host->document.tables.Join(2, 1, FALSE, 1);
        host->document.tables.Join(3, 2, TRUE, 0);
        host->document.tables.Group(1).SetAlarmCaptureTime(3725);
        for (int kind : {16, 18, 19})
            host->document.tables.base.sizes.InitWidths(kind) = TRUE;
        host->GetWidget()->setWindowTitle("Normal alarm sheet");
        host->GetWidget()->resize(1000, 700);
        host->ShowWindow(SW_SHOW);

        CFirstPage first;
        CNormalAlarmPge normal;
        normal.SetHost(host);
        CPropertySheet sheet("Alarm", host, 1);
        sheet.AddPage(&first);
        sheet.AddPage(&normal);
        if (!sheet.Create(host, WS_CHILD | WS_VISIBLE))
            return 1;
        SetWindowPos(sheet.m_hWnd, nullptr, 0, 0, 980, 640, SWP_NOZORDER);
        normal.FitSheetToParent();
        result = QApplication::exec();
        sheet.DestroyWindow();
        host->DestroyWindow();
    }
    EndUiApplication();
    return result;
}
