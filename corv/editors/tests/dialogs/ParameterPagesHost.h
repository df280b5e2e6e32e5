// The view's side and a small document of model 2 (broadcasts of up to 9999 seconds) for the
// parameter sheet's Miscellaneous and Options pages, for their tests and the program that shows
// them under a real X server.
#pragma once

#include "corv/editors/EditorDocument.h"
#include "corv/editors/MiscGrid.h"
#include "corv/editors/tests/EditorHostStub.h"
#include "corv/gridkit/GridSize.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/MiscellaneousSetup.h"

#include "corv/core/model/tests/ModelFixture.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::corv::test {

// A document and a frame answer the calls that the pages make to their surroundings. The frame
// owns the document and hands it out through GetEditorDocument; the document holds the
// configuration, the capacity table and the miscellaneous setup built on it. What a page tells the
// frame is kept in plain fields for a test to read afterwards, while busy and subPage can also be
// set beforehand to steer the page. Offer fills the capacity table, so a test decides which option
// rows are available.
class CTestApp : public CWinApp {};

// Model 2 allows broadcasts of up to 9999 seconds.
constexpr SHORT kModel = 2;

class CPagesDocument : public CEditorDocument {
public:
    // The model is set before the capacity is built on the configuration, and the capacity is in
    // its place before the setup is built, so each constructor sees what was filled in ahead of
    // it.
    CPagesDocument()
    {
        configuration.systemModel = kModel;
        capacity = new CCapacity(&configuration);
        configuration.capacity = capacity;
        setup = new CMiscellaneousSetup(&configuration);
        configuration.miscellaneousSetup = setup;
    }
    // Releases in the reverse order of creation. The configuration is a member and so outlives
    // this body, which keeps it valid while the two tables built on it are released.
    ~CPagesDocument()
    {
        setup->InternalRelease();
        capacity->InternalRelease();
    }

    CConfigurationDocument& GetConfiguration() override { return configuration; }
    // Throwing makes an unexpected call fail the test with a message, as there is no object to
    // return a reference to.
    COnLineSetup& GetOnLineSetup() override { throw std::logic_error("not used by the pages"); }
    CBackUpController& GetBackUpController() override { throw std::logic_error("not used by the pages"); }
    CGridSize& GetGridSize() override { return gridSize; }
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

    // Offers only the options of rows, with limit monitors.
    void Offer(std::initializer_list<int> rows, LONG monitors = 16)
    {
        // Rows count from 1. Clearing them all first removes what an earlier call offered:
        // Offer({2, 5}) after Offer({1}) leaves row 1 at 0 and rows 2 and 5 at 1. An empty list
        // leaves no row available.
        for (int row = 1; row <= kMiscOptionRows; ++row)
            capacity->SetValue(MiscOptionRowAt(row).availability, 0);
        for (int row : rows)
            capacity->SetValue(MiscOptionRowAt(row).availability, 1);
        capacity->SetValue(CapacityIndex::MonitorLimit, monitors);
    }
    LONG Option(int option) const { return setup->GetOption(option); }

    model_test::CTestDocument configuration;
    CCapacity* capacity;
    CMiscellaneousSetup* setup;
    CGridSize gridSize;
    std::vector<CString> hosts;
};

// The view's side as the pages see it.
class CHostFrame : public CFrameWnd, public CEditorHostStub {
public:
    CEditorDocument* GetEditorDocument() override { return &document; }
    BOOL IsBusy() const override { return busy; }
    SHORT GetSystemModel() const override { return document.configuration.systemModel; }
    void SaveTable(CCorvaneTable* table) override { saved = table; }
    void SetCurrentGridPage(CPropPage* page) override { current = page; }
    void SetPageIndex(SHORT index) override { pageIndex = index; }
    void SetStatusText(const CString& text) override { status = text.GetString(); }
    SHORT GetParameterSubPage() const override { return subPage; }
    void SetParameterSubPage(SHORT index) override { subPage = index; }
    void SetRowToShow(LONG row) override
    {
        // Counts just the requests for the first row: calls with 1, 7 and 1 leave rowResets at 2.
        if (row == 1)
            ++rowResets;
    }

    CPagesDocument document;
    BOOL busy = FALSE;
    // Borrowed pointer to the last table passed to SaveTable, kept for comparison; the frame does
    // not release it.
    CCorvaneTable* saved = nullptr;
    CPropPage* current = nullptr;
    SHORT pageIndex = -1;
    SHORT subPage = -1;
    int rowResets = 0;
    std::string status;
};

}  // namespace corvane::corv::test
