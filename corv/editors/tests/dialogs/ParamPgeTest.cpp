// The main sheet's parameter tab: its own sheet of three pages, opened on the page the view
// remembers; the Comm Port page's grid over a document, with the rows of the capacity's
// ports, each cell's class and list, and the buttons that follow the view's transfers.
#include "corv/editors/ParamGrid.h"
#include "corv/editors/PropSht.h"
#include "corv/editors/tests/EditorHostStub.h"

#include "corv/core/model/tests/ModelFixture.h"
#include "corv/editors/EditorDocument.h"
#include "corv/editors/PageGrid.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridSize.h"
#include "corv/gridkit/GridWindowClass.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/CommunicationPortSetup.h"
#include "corv/tables/ControllerInterfaces.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WindowStyles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace corvane::corv {

namespace {

using model_test::CTestDocument;

// Gives the windows an application whose m_pMainWnd can point to the test's frame.
class CTestApp : public CWinApp {};

// The document's side: a configuration of model 2 with the ports the test's capacity has.
class CTestEditorDocument : public CEditorDocument {
public:
    // By the time this body runs the member initialisers have created the tables, so it only has
    // to link the capacity and the port set-up into the configuration.
    CTestEditorDocument()
    {
        configuration.systemModel = 2;
        configuration.capacity = capacity;
        configuration.communicationPortSetup = setup;
    }
    // The configuration is a member and so outlives this body. Its pointers are cleared first so
    // that it is not left holding tables that have just been released.
    ~CTestEditorDocument()
    {
        configuration.communicationPortSetup = nullptr;
        configuration.capacity = nullptr;
        // The tables are reference counted, so the reference taken with new is given back by
        // InternalRelease and not by delete.
        setup->InternalRelease();
        capacity->InternalRelease();
        onLineSetup->InternalRelease();
        backUp->InternalRelease();
    }

    CConfigurationDocument& GetConfiguration() override { return configuration; }
    COnLineSetup& GetOnLineSetup() override { return *onLineSetup; }
    CBackUpController& GetBackUpController() override { return *backUp; }
    CGridSize& GetGridSize() override { return sizes; }
    BOOL SuspendStatusApplication() override { return TRUE; }
    void ResumeStatusApplication() override {}
    std::vector<CString>& GetHostList() override { return hosts; }
    void SetupCommPort(HWND) override {}
    void GoOnLine(LPDISPATCH, LONG) override {}
    CString FormatDate(const CTime&) const override { return CString(); }
    CString FormatTime(const CTime&) const override { return CString(); }
    // Answers that the text is no date and leaves the time as it was.
    BOOL ParseDate(LPCTSTR, CTime&) const override { return FALSE; }
    BOOL ParseTime(LPCTSTR, CTime&) const override { return FALSE; }
    void SetMonitorBroadcastMessage(LPDISPATCH, LONG, LPCTSTR) override {}
    void ExecuteAlarmGuide(SHORT) override {}
    BOOL& RefreshAlarmGroupPage() override { return refreshAlarmGroupPage; }
    BOOL& RefreshAlarmMonitorPage() override { return refreshAlarmMonitorPage; }
    void UpdateMonitorConfiguredFlags() override {}
    BOOL refreshAlarmGroupPage = FALSE;
    BOOL refreshAlarmMonitorPage = FALSE;

    // The tests call this before OpenSheet, so the grid is built with the ports and speeds offered
    // here.
    void Offer(int index, LONG value) { capacity->SetValue(index, value); }

    // Declared ahead of the tables because members are initialised in order of declaration and
    // each table is given this object's address.
    CTestDocument configuration;
    CCapacity* capacity = new CCapacity(&configuration);
    CCommunicationPortSetup* setup = new CCommunicationPortSetup(&configuration);
    COnLineSetup* onLineSetup = new COnLineSetup(&configuration);
    CBackUpController* backUp = new CBackUpController(&configuration);
    // The cast gives the null pointer the type of a document, so the sizes stand without one.
    CGridSize sizes{static_cast<CDocument*>(nullptr)};
    std::vector<CString> hosts;
};

// The view's side as the pages see it.
class CHostFrame : public CFrameWnd, public CEditorHostStub {
public:
    CEditorDocument* GetEditorDocument() override { return &document; }
    // The pages ask this to learn whether a transfer is running, and a test sets the answer
    // through the field.
    BOOL IsBusy() const override { return busy; }
    SHORT GetSystemModel() const override { return document.configuration.systemModel; }
    // Only the pointer is kept, which lets a test check which table a page wanted saved without
    // anything being written.
    void SaveTable(CCorvaneTable* table) override { saved = table; }
    void SetCurrentGridPage(CPropPage* page) override { current = page; }
    void SetPageIndex(SHORT index) override { pageIndex = index; }
    void SetStatusText(const CString& text) override { status = text.GetString(); }
    SHORT GetParameterSubPage() const override { return parameterSubPage; }
    void SetParameterSubPage(SHORT index) override { parameterSubPage = index; }
    void SetRowToShow(LONG row) override { rowToShow = row; }

    CTestEditorDocument document;
    BOOL busy = FALSE;
    CCorvaneTable* saved = nullptr;
    CPropPage* current = nullptr;
    // Starts at -1, which is no page, so a test can tell that a page has reported its index.
    SHORT pageIndex = -1;
    std::string status;
    SHORT parameterSubPage = 0;
    LONG rowToShow = 0;
};

// The parameter tab's index in the main sheet. It serves both as the page to start on and as the
// index the host should be told.
constexpr int kParameterTab = 8;

class ParamPgeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
        RegisterGridWindowClass();
    }

    // The frame is made here but the sheet is not, so a test can still set the host's state and
    // the capacity before OpenSheet reads them.
    void SetUp() override
    {
        m_app = std::make_unique<CTestApp>();
        m_pHost = new CHostFrame;
        ASSERT_TRUE(m_pHost->LoadFrame(1));
        // The frame becomes the application's main window before any sheet is created over it.
        m_app->m_pMainWnd = m_pHost;
        m_pHost->ShowWindow(SW_SHOW);
        SetWindowPos(m_pHost->m_hWnd, nullptr, 0, 0, 900, 700, SWP_NOZORDER);
    }

    // The sheet is a child of the frame and goes first. It is null when a test never opened one.
    // The document is a member of the frame, so its tables are not to be used after this.
    void TearDown() override
    {
        if (m_pSheet != nullptr)
            m_pSheet->DestroyWindow();
        m_pHost->DestroyWindow();
        m_app.reset();
    }

    // The main sheet, opened on the parameter tab.
    CPropSht& OpenSheet()
    {
        // Nothing here deletes the sheet. It is ended by DestroyWindow in TearDown, so m_pSheet
        // keeps it within reach until then.
        m_pSheet = new CPropSht("Main", m_pHost, kParameterTab);
        EXPECT_TRUE(m_pSheet->Create(m_pHost, WS_CHILD | WS_VISIBLE));
        SetWindowPos(m_pSheet->m_hWnd, nullptr, 0, 0, 880, 680, SWP_NOZORDER);
        return *m_pSheet;
    }

    // Needs the sheet to be open and the parameter tab to have been shown, since that tab makes
    // the inner sheet.
    CParamSht& ParamSheet()
    {
        CParamSht* sheet = m_pSheet->m_parameterPage.GetParamSheet();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }

    // The Comm Port page must have been opened, which is the case after OpenSheet while
    // parameterSubPage is 0. The page holds a window and the grid sits inside it, hence the two
    // casts. The second is to a reference and throws if the grid is of another class.
    CParamGrid& Grid()
    {
        auto* window = dynamic_cast<CPageGrid*>(ParamSheet().m_commPortPage.GetGrid());
        EXPECT_NE(window, nullptr);
        return dynamic_cast<CParamGrid&>(window->Grid());
    }

    std::unique_ptr<CTestApp> m_app;
    CHostFrame* m_pHost = nullptr;
    CPropSht* m_pSheet = nullptr;
};

TEST_F(ParamPgeTest, TheParameterTabOpensItsSheetOnTheRememberedPage)
{
    // Set before the sheet opens, since the tab reads it to choose its first page. Index 2 is the
    // Options page.
    m_pHost->parameterSubPage = 2;
    OpenSheet();
    CParamSht& sheet = ParamSheet();
    const char* const captions[] = {"Comm Port", "Miscellaneous", "Options"};
    ASSERT_EQ(sheet.GetPageCount(), 3);
    for (int index = 0; index < 3; ++index)
        EXPECT_STREQ(sheet.GetPage(index)->GetCaption().GetString(), captions[index]) << index;
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    // The host is told the index in the main sheet, not that of the inner page, which is 2 here.
    EXPECT_EQ(m_pHost->pageIndex, kParameterTab);

    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_commPortPage));
    EXPECT_EQ(m_pHost->parameterSubPage, 0);
    EXPECT_EQ(m_pHost->current, &sheet.m_commPortPage);
    // Changing the inner page updates the remembered sub-page and the current page, while the main
    // index stays at 8.
    EXPECT_EQ(m_pHost->pageIndex, kParameterTab);
}

TEST_F(ParamPgeTest, ComingBackToTheTabActivatesTheCommPortPageAgain)
{
    CPropSht& sheet = OpenSheet();
    ASSERT_TRUE(sheet.SetActivePage(0));
    // An arbitrary row other than 1, set after the tab was left the first time, so that the 1 at
    // the end has to come from a later step.
    m_pHost->rowToShow = 7;
    EXPECT_EQ(m_pHost->pageIndex, 0);
    m_pHost->parameterSubPage = 0;
    ASSERT_TRUE(sheet.SetActivePage(kParameterTab));
    // The inner sheet already had this page active, so coming back must announce it to the host
    // again even though no inner page changes.
    EXPECT_EQ(m_pHost->current, &ParamSheet().m_commPortPage);
    EXPECT_EQ(m_pHost->pageIndex, kParameterTab);
    // Leaving the tab makes a rebuilt sheet show row 1.
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(m_pHost->rowToShow, 1);
}

TEST_F(ParamPgeTest, TheCommPortButtonsFollowTheViewsTransfers)
{
    // The page takes its buttons' state from the host as it opens, so the transfer has to be under
    // way before OpenSheet.
    m_pHost->busy = TRUE;
    CPropSht& sheet = OpenSheet();
    CCommPtPg& page = ParamSheet().m_commPortPage;
    for (int id : {IDC_PAGE_SAVE, IDC_PAGE_PRINT, IDC_PAGE_DOWNLOAD, IDC_PAGE_UPLOAD, IDC_PAGE_HELP})
        EXPECT_FALSE(page.GetDlgItem(id)->IsWindowEnabled()) << id;
    // The host still answers busy here, so the call's argument alone decides that the buttons come
    // on.
    sheet.EnablePages(TRUE);
    for (int id : {IDC_PAGE_SAVE, IDC_PAGE_PRINT, IDC_PAGE_DOWNLOAD, IDC_PAGE_UPLOAD, IDC_PAGE_HELP})
        EXPECT_TRUE(page.GetDlgItem(id)->IsWindowEnabled()) << id;
    // Save writes the communication-port set-up.
    page.OnControlCommand(IDC_PAGE_SAVE);
    // The very table object of the document must be handed over, so the pointers are compared.
    EXPECT_EQ(m_pHost->saved, m_pHost->document.setup);
}

TEST_F(ParamPgeTest, TheGridHidesTheRowsOfPortsTheCapacityLacks)
{
    // The printer and Comm 1 ports are offered, the alarm and Comm 2 ports are not. The console
    // and keyboard rows depend on none of these values.
    m_pHost->document.Offer(CapacityIndex::PrinterPortAvailable, TRUE);
    m_pHost->document.Offer(CapacityIndex::AlarmPortAvailable, FALSE);
    m_pHost->document.Offer(CapacityIndex::Comm1PortAvailable, TRUE);
    m_pHost->document.Offer(CapacityIndex::Comm2PortAvailable, FALSE);
    OpenSheet();
    CParamGrid& grid = Grid();
    // Indexed by row, with the header as row 0. Rows 3 and 5 are those of the alarm and Comm 2
    // ports. Hidden rows keep their numbers, so the rows after them do not move up.
    const bool hidden[] = {false, false, false, true, false, true, false};
    for (int row = 0; row < kCommPortRowCount; ++row)
        EXPECT_EQ(grid.IsRowHidden(row) != FALSE, hidden[row]) << row;
    EXPECT_EQ(grid.GetPort(kComm1Row), &m_pHost->document.setup->GetComm1Port());
    // One past the last row has no port, and the grid answers null for it.
    EXPECT_EQ(grid.GetPort(kCommPortRowCount), nullptr);
}

// One cell of the grid and the exact class expected there.
struct CellCase {
    int row;
    int column;
    CRuntimeClass* cellClass;
};

TEST_F(ParamPgeTest, EachCellOpensTheListOfItsPort)
{
    // All ports are offered so that no row under test is hidden, and the highest speed is switched
    // on as well, which may lengthen the speed lists.
    for (int index :
         {CapacityIndex::PrinterPortAvailable, CapacityIndex::AlarmPortAvailable, CapacityIndex::Comm1PortAvailable,
          CapacityIndex::Comm2PortAvailable, CapacityIndex::Baud115200Supported})
        m_pHost->document.Offer(index, TRUE);
    OpenSheet();
    CParamGrid& grid = Grid();
    // Handshake can be ticked for the console but is a disabled box for Comm 1 and the keyboard.
    // The stop bits of Comm 1 are a plain cell without a list, whereas those of the alarm port can
    // be chosen.
    const CellCase cases[] = {
        {kConsoleRow, kBaudColumn, RUNTIME_CLASS(CConsoleBaudCombo)},
        {kPrinterRow, kBaudColumn, RUNTIME_CLASS(CPrinterBaudCombo)},
        {kAlarmRow, kBaudColumn, RUNTIME_CLASS(CAlarmBaudCombo)},
        {kComm1Row, kBaudColumn, RUNTIME_CLASS(CComBaudCombo)},
        {kComm2Row, kBaudColumn, RUNTIME_CLASS(CComBaudCombo)},
        {kKeyboardRow, kBaudColumn, RUNTIME_CLASS(CKeyboardBaudCombo)},
        {kAlarmRow, kStopBitsColumn, RUNTIME_CLASS(CStopBitsCombo)},
        {kPrinterRow, kDataBitsColumn, RUNTIME_CLASS(CDataBitsCombo)},
        {kConsoleRow, kParityColumn, RUNTIME_CLASS(CParityCombo)},
        {kConsoleRow, kHandshakeColumn, RUNTIME_CLASS(CCheckBoxCell)},
        {kComm1Row, kHandshakeColumn, RUNTIME_CLASS(CDisabledCheckBox)},
        {kKeyboardRow, kHandshakeColumn, RUNTIME_CLASS(CDisabledCheckBox)},
        {kComm1Row, kStopBitsColumn, RUNTIME_CLASS(CGridCellObject)},
        {0, kBaudColumn, RUNTIME_CLASS(CHeaderCell)},
        {kKeyboardRow, 0, RUNTIME_CLASS(CHeaderCell)},
    };
    for (const CellCase& c : cases) {
        CGridCellObject* cell = grid.GetCell(c.row, c.column);
        ASSERT_NE(cell, nullptr) << c.row << "," << c.column;
        // Comparing the runtime classes themselves demands the exact class, so a derived cell
        // would not pass for its base.
        EXPECT_EQ(cell->GetRuntimeClass(), c.cellClass) << c.row << "," << c.column;
        // Headers, check boxes and plain cells are no drop-down lists, so for them the class check
        // is all there is.
        auto* list = dynamic_cast<CDropDownListCell*>(cell);
        if (list == nullptr)
            continue;
        // The cell is made current before editing begins, so that the list opens for this row and
        // column.
        grid.SetCurCell(c.row, c.column, 0, 0, 0);
        list->BeginEdit(TRUE);
        ASSERT_NE(list->GetList(), nullptr);
        const std::vector<CString> items = grid.ListItems(c.row, c.column);
        // The counts must agree before the items are compared, so that the loop stays within the
        // opened list.
        ASSERT_EQ(list->GetList()->GetCount(), int(items.size())) << c.row << "," << c.column;
        for (int i = 0; i < int(items.size()); ++i)
            EXPECT_EQ(list->GetList()->GetItemText(i), items[size_t(i)]);
        // The list is closed again before the next case moves the current cell.
        list->BeginEdit(FALSE);
    }
}

TEST_F(ParamPgeTest, APickInTheListStoresIntoThePort)
{
    OpenSheet();
    CParamGrid& grid = Grid();
    grid.SetCurCell(kKeyboardRow, kBaudColumn, 0, 0, 0);
    auto* cell = dynamic_cast<CDropDownListCell*>(grid.GetCell(kKeyboardRow, kBaudColumn));
    ASSERT_NE(cell, nullptr);
    cell->BeginEdit(TRUE);
    // Items count from 0, so this picks the second speed in the keyboard's list, which must reach
    // the port as 19200.
    cell->StoreItem(1);
    EXPECT_EQ(m_pHost->document.setup->GetKeyboardPort().GetBaud(), 19200);
    // Storing must also mark the set-up as changed and not just alter the value.
    EXPECT_TRUE(m_pHost->document.setup->IsModified());
    cell->BeginEdit(FALSE);
}

}  // namespace

}  // namespace corvane::corv
