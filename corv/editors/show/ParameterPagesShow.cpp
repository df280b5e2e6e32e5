// Shows the parameter sheet's Miscellaneous and Options pages in a sheet of their own over a
// document of model 2 with every option offered and 32 monitors, for driving by hand or with
// xdotool under a real X server. Each status text is written to standard output with the
// document's options after it, one line each: "status <text>", then "options <v0> <v1> ...".
#include "../tests/dialogs/ParameterPagesHost.h"
#include "corv/editors/DatTimPg.h"
#include "corv/editors/MiscPg.h"
#include "corv/gridkit/GridWindowClass.h"

#include "platform/ui/PropertySheet.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WindowStyles.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

using namespace corvane::corv;
using namespace corvane::corv::test;

class CShownHost : public CHostFrame {
public:
    void SetStatusText(const CString& text) override
    {
        CHostFrame::SetStatusText(text);
        std::printf("status %s\noptions", text.GetString());
        for (int option = 0; option < MiscellaneousOption::Count; ++option)
            std::printf(" %ld", static_cast<long>(document.Option(option)));
        std::printf("\n");
        std::fflush(stdout);
    }
};

}  // namespace

int main()
{
    EnsureUiApplication();
    if (!RegisterGridWindowClass())
        return 1;
    int result = 0;
    {
        CTestApp app;
        auto* host = new CShownHost;
        if (!host->LoadFrame(1))
            return 1;
        app.m_pMainWnd = host;
        host->document.Offer({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}, 32);
        host->document.gridSize.InitWidths(kMiscGridSizeKind) = TRUE;
        host->GetWidget()->setWindowTitle("Parameter pages");
        host->GetWidget()->resize(900, 700);
        host->ShowWindow(SW_SHOW);

        CDatTimPg dateTime;
        CMiscPg options;
        dateTime.SetHost(host);
        options.SetHost(host);
        CPropertySheet sheet("Parameter");
        sheet.AddPage(&dateTime);
        sheet.AddPage(&options);
        if (!sheet.Create(host, WS_CHILD | WS_VISIBLE))
            return 1;
        SetWindowPos(sheet.m_hWnd, nullptr, 0, 0, 880, 640, SWP_NOZORDER);
        result = QApplication::exec();
        sheet.DestroyWindow();
        host->DestroyWindow();
    }
    EndUiApplication();
    return result;
}
