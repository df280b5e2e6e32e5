// The main sheet's Alarm tab: its alarm sheet, whose tabs follow the alarm types in a fixed
// order once a type store has returned, the remembered tabs it starts from, the pages' buttons,
// the grids that are built anew on their next showing, the key it swallows; and the alarm
// simulation dialog, which sends only a valid alarm number and only on line.
#include "corv/editors/AlarmPge.h"
#include "corv/editors/EditorDocument.h"
#include "corv/editors/PropSht.h"
#include "corv/editors/SimulateAlarmDlg.h"
#include "corv/editors/tests/AlarmEditorFixture.h"

#include "corv/gridkit/GridWindowClass.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"
#include "platform/win32/Messages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corv {

namespace {

using editors_test::CAlarmTables;

using Tabs = std::vector<BYTE>;

class CTestApp : public CWinApp {};

// Gives the pages the alarm tables and records the wizard pages they ask for. The other services
// do nothing or return neutral values, except the two getters that throw, so that an unexpected
// use of them fails the test.
class CTestEditorDocument : public CEditorDocument {
public:
    CConfigurationDocument& GetConfiguration() override { return tables.document; }
    COnLineSetup& GetOnLineSetup() override { throw std::logic_error("not used by the alarm pages"); }
    CBackUpController& GetBackUpController() override { throw std::logic_error("not used by the alarm pages"); }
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
    void ExecuteAlarmGuide(SHORT page) override { wizardPages.push_back(page); }
    // Handed out by reference, so a caller can set the flag as well as read it.
    BOOL& RefreshAlarmGroupPage() override { return refreshAlarmGroupPage; }
    BOOL& RefreshAlarmMonitorPage() override { return refreshAlarmMonitorPage; }
    void UpdateMonitorConfiguredFlags() override {}
    BOOL refreshAlarmGroupPage = FALSE;
    BOOL refreshAlarmMonitorPage = FALSE;

    CAlarmTables tables;
    std::vector<CString> hosts;
    std::vector<SHORT> wizardPages;
};

// One object serves as the main window and as the editors' host. It owns the document, so the
// tables live as long as the frame, and it keeps the last page and tab index reported to it.
class CHostFrame : public CFrameWnd, public CEditorHostStub {
public:
    CEditorDocument* GetEditorDocument() override { return &document; }
    BOOL IsOnLine() const override { return document.tables.document.onLine; }
    void SetCurrentGridPage(CPropPage* page) override { current = page; }
    void SetPageIndex(SHORT index) override { pageIndex = index; }

    CTestEditorDocument document;
    CPropPage* current = nullptr;
    SHORT pageIndex = -1;
};

// Work that a handled message posts may itself post more, so the queue is run several times before
// a test looks at the result.
void RunPostedWork()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

class AlarmSheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Must come before the application object is made, as Qt chooses its platform then. The
        // final 0 keeps a value already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
        RegisterGridWindowClass();
    }

    void SetUp() override
    {
        m_app = std::make_unique<CTestApp>();
        m_pHost = new CHostFrame;
        ASSERT_TRUE(m_pHost->LoadFrame(1));
        m_app->m_pMainWnd = m_pHost;
        // The frame has to be visible for the child sheet and its pages to count as shown, and its
        // 900 by 700 leaves room for the sheet's 880 by 680.
        m_pHost->ShowWindow(SW_SHOW);
        SetWindowPos(m_pHost->m_hWnd, nullptr, 0, 0, 900, 700, SWP_NOZORDER);
    }

    void TearDown() override
    {
        // The sheet goes before the frame that is its parent and host, and the application object
        // goes last. The pointer is null in the simulation test, which opens no sheet.
        if (m_pSheet != nullptr)
            m_pSheet->DestroyWindow();
        m_pHost->DestroyWindow();
        m_app.reset();
    }

    CAlarmTables& Tables() { return m_pHost->document.tables; }

    // The main sheet, opened on the Alarm tab.
    CPropSht& OpenSheet()
    {
        m_pSheet = new CPropSht("Main", m_pHost, kAlarmPageTab);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns a reference.
        EXPECT_TRUE(m_pSheet->Create(m_pHost, WS_CHILD | WS_VISIBLE));
        SetWindowPos(m_pSheet->m_hWnd, nullptr, 0, 0, 880, 680, SWP_NOZORDER);
        return *m_pSheet;
    }

    // Needs OpenSheet first: the alarm sheet is reached through the main sheet's Alarm page, and
    // m_pSheet is null until then.
    CAlarmSht& AlarmSheet()
    {
        CAlarmSht* sheet = m_pSheet->m_alarmPage.GetAlarmSheet();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }

    std::vector<std::string> Captions()
    {
        std::vector<std::string> captions;
        for (int index = 0; index < AlarmSheet().GetPageCount(); ++index)
            captions.emplace_back(AlarmSheet().GetPage(index)->GetCaption().GetString());
        return captions;
    }

    // A type chosen in the Type grid, as the list's pick stores it.
    void ChooseType(int alarm, const char* type)
    {
        // Calls the store directly, so the alarm's type has changed on return, but the tabs follow
        // only after RunPostedWork.
        CAlarmTypeGrid* grid = AlarmSheet().m_typePage.GetTypeGrid();
        ASSERT_NE(grid, nullptr);
        grid->OnCellChange(alarm, kAlarmTypeColumn, type);
    }

    std::unique_ptr<CTestApp> m_app;
    CHostFrame* m_pHost = nullptr;
    CPropSht* m_pSheet = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(AlarmSheetTest, TheTabsFollowTheTypesOnceTheStoreHasReturned)
{
    OpenSheet();
    // The remembered list was empty: all four tabs were made, and the alarms, all Normal, keep
    // two of them.
    EXPECT_EQ(Captions(), (Names{"Type", "Normal"}));
    // The list holds tab numbers: 0 Type, 1 Normal, 2 Switch, 3 Custom. An alarm type's tab is its
    // type value plus one, since SetTypes uses 0 for Normal, 1 for Switch and 2 for Custom.
    EXPECT_EQ(m_pHost->alarmTabList, (Tabs{0, 1}));
    ASSERT_EQ(AlarmSheet().GetActivePage(), &AlarmSheet().m_typePage);

    // The store comes from a grid inside the sheet, so the tabs are left alone until it has
    // returned. The captions are compared once before and once after the posted work to show this.
    ChooseType(3, "Custom");
    EXPECT_EQ(Captions(), (Names{"Type", "Normal"})) << "the tabs changed inside the store";
    RunPostedWork();
    EXPECT_EQ(Captions(), (Names{"Type", "Normal", "Custom"}));
    EXPECT_EQ(m_pHost->alarmTabList, (Tabs{0, 1, 3}));

    // Switch is added after Custom but lands before it: the place follows the type, not the time
    // of adding.
    ChooseType(5, "Switch");
    RunPostedWork();
    EXPECT_EQ(Captions(), (Names{"Type", "Normal", "Switch", "Custom"}));
    EXPECT_EQ(m_pHost->alarmTabList, (Tabs{0, 1, 2, 3}));
    // The user stays where the change was made.
    EXPECT_EQ(AlarmSheet().GetActivePage(), &AlarmSheet().m_typePage);
    EXPECT_EQ(m_pHost->alarmSheetIndex, 0);

    // Alarm 3 was the only Custom one, so its tab leaves with it.
    ChooseType(3, "Normal");
    RunPostedWork();
    EXPECT_EQ(Captions(), (Names{"Type", "Normal", "Switch"}));
    // With no Normal alarm left, the Normal tab goes as well. Only Type stays whatever the alarms
    // are.
    for (int alarm = 1; alarm <= 6; ++alarm)
        ChooseType(alarm, alarm == 5 ? "Switch" : "Custom");
    RunPostedWork();
    EXPECT_EQ(Captions(), (Names{"Type", "Switch", "Custom"}));
    EXPECT_EQ(m_pHost->alarmTabList, (Tabs{0, 2, 3}));
}

TEST_F(AlarmSheetTest, ARebuiltSheetReopensTheRememberedTabWithoutRepeats)
{
    Tables().SetTypes({2, 0, 1});
    // The list is out of order, repeats 3 and contains 9, which is no tab. The rebuilt list must
    // have each needed tab once and in the fixed order.
    m_pHost->alarmTabList = {0, 3, 3, 1, 9, 2};
    // The remembered current tab is the first Custom of that list.
    m_pHost->alarmSheetIndex = 1;
    OpenSheet();
    EXPECT_EQ(Captions(), (Names{"Type", "Normal", "Switch", "Custom"}));
    EXPECT_EQ(m_pHost->alarmTabList, (Tabs{0, 1, 2, 3}));
    EXPECT_EQ(AlarmSheet().GetActivePage(), &AlarmSheet().m_customPage);
    // Index 1 pointed at a 3, the Custom tab, in the old list. The sheet reopens that page and
    // stores its index in the new list, which is 3.
    EXPECT_EQ(m_pHost->alarmSheetIndex, 3);
    EXPECT_EQ(m_pHost->current, &AlarmSheet().m_customPage);
    EXPECT_EQ(m_pHost->pageIndex, kAlarmPageTab);
}

TEST_F(AlarmSheetTest, EveryPageOfTheSheetEditsTheViewsDocument)
{
    OpenSheet();
    CAlarmSht& sheet = AlarmSheet();
    // The frame has two base classes, so it is converted once to the host type that the pages'
    // pointers are compared with.
    const CEditorHost* view = m_pHost;
    EXPECT_EQ(sheet.m_typePage.GetHost(), view);
    EXPECT_EQ(sheet.m_switchPage.GetHost(), view);
    EXPECT_EQ(sheet.m_customPage.GetHost(), view);
    // The normal alarm sheet's pages take theirs from the Normal page.
    EXPECT_EQ(sheet.m_normalPage.GetHost(), view);
}

TEST_F(AlarmSheetTest, ATypeChangeRebuildsTheGridsOfItsTypesOnTheirNextShowing)
{
    // Alarms 1 and 4 are Switch and alarm 2 is Custom. With the header row, the Switch grid has 3
    // rows and the Custom grid 2.
    Tables().SetTypes({1, 2, 0, 1});
    OpenSheet();
    CAlarmSht& sheet = AlarmSheet();
    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_switchPage));
    ASSERT_NE(sheet.m_switchPage.GetSwitchGrid(), nullptr);
    EXPECT_EQ(sheet.m_switchPage.GetSwitchGrid()->m_nMaxRows, 3);
    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_customPage));
    EXPECT_EQ(sheet.m_customPage.GetActivationGrid()->m_nMaxRows, 2);
    // Both grids are hidden again before the type changes, so they can only be marked for
    // rebuilding and must keep their old rows until shown.
    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_typePage));

    // Alarm 4 moves from Switch to Custom, which changes the rows of both grids, so both flags are
    // set. The flags are indexed by type value: 1 for Switch, 2 for Custom.
    ChooseType(4, "Custom");
    RunPostedWork();
    EXPECT_TRUE(m_pHost->alarmGridRebuild[1]);
    EXPECT_TRUE(m_pHost->alarmGridRebuild[2]);
    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_switchPage));
    EXPECT_EQ(sheet.m_switchPage.GetSwitchGrid()->m_nMaxRows, 2);
    // Showing a page clears only its own flag; the Custom grid waits for its own showing.
    EXPECT_FALSE(m_pHost->alarmGridRebuild[1]);
    EXPECT_EQ(m_pHost->alarmSheetIndex, 2);
    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_customPage));
    EXPECT_EQ(sheet.m_customPage.GetActivationGrid()->m_nMaxRows, 3);
    EXPECT_FALSE(m_pHost->alarmGridRebuild[2]);
}

TEST_F(AlarmSheetTest, ThePagesHaveSixButtonsAndTheirWizardPages)
{
    // One Switch and one Custom alarm are needed, or those two pages would have no tab to
    // activate.
    Tables().SetTypes({1, 2});
    OpenSheet();
    CAlarmSht& sheet = AlarmSheet();
    const std::pair<CAlarmEditorPage*, SHORT> pages[] = {
        {&sheet.m_typePage, 0}, {&sheet.m_switchPage, 2}, {&sheet.m_customPage, 3}};
    const char* const labels[] = {"Save", "Print...", "Download", "Upload", "Wizard...", "Help"};
    for (const auto& [page, wizard] : pages) {
        ASSERT_TRUE(sheet.SetActivePage(page));
        ASSERT_EQ(page->GetButtonCount(), 6);
        for (int i = 0; i < 6; ++i) {
            CString caption;
            page->GetButtonCaption(caption, i);
            EXPECT_STREQ(caption.GetString(), labels[i]);
            EXPECT_NE(page->GetDlgItem(page->GetButtonId(i)), nullptr) << i;
        }
        EXPECT_EQ(page->GetTable(), Tables().document.alarms);
        // Cleared for each page, so the list afterwards holds exactly the one wizard page that
        // this click asked for.
        m_pHost->document.wizardPages.clear();
        // Clicks the real button, which covers the whole way from the button through the page to
        // the document's ExecuteAlarmGuide.
        auto* wizardButton = qobject_cast<QAbstractButton*>(page->GetDlgItem(IDC_PAGE_WIZARD)->GetWidget());
        ASSERT_NE(wizardButton, nullptr);
        wizardButton->click();
        EXPECT_EQ(m_pHost->document.wizardPages, std::vector<SHORT>{wizard});
    }
}

TEST_F(AlarmSheetTest, AltWithMinusIsSwallowedAndAPlainMinusIsNot)
{
    OpenSheet();
    MSG altMinus{};
    // Windows reports a key as WM_SYSKEYDOWN while Alt is held and as WM_KEYDOWN otherwise, so the
    // two messages differ only in that. A TRUE result means the message is consumed and goes no
    // further.
    altMinus.message = WM_SYSKEYDOWN;
    altMinus.wParam = 189;
    EXPECT_TRUE(AlarmSheet().PreTranslateMessage(&altMinus));
    MSG plainMinus{};
    plainMinus.message = WM_KEYDOWN;
    plainMinus.wParam = 189;
    EXPECT_FALSE(AlarmSheet().PreTranslateMessage(&plainMinus));
}

TEST_F(AlarmSheetTest, TheWizardsKindsReachTheirTabs)
{
    Tables().SetTypes({1, 2});
    CPropSht& main = OpenSheet();
    ASSERT_TRUE(main.SetActivePage(0));
    CAlarmPge& page = main.m_alarmPage;
    CAlarmSht& sheet = AlarmSheet();
    // Kinds 2 and 3 both lead to the Normal page and differ in its inner tab, 1 or 2. The order
    // makes each step move to another tab or inner tab, so a call that did nothing would be
    // noticed.
    const struct {
        SHORT kind;
        CPropertyPage* page;
        SHORT normalIndex;
    } cases[] = {
        {5, &sheet.m_customPage, 0}, {0, &sheet.m_typePage, 0},   {4, &sheet.m_switchPage, 0},
        {2, &sheet.m_normalPage, 1}, {3, &sheet.m_normalPage, 2},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(main.SetActivePage(kAlarmPageTab));
        EXPECT_TRUE(page.ShowSubPage(cases[i].kind)) << cases[i].kind;
        EXPECT_EQ(sheet.GetActivePage(), cases[i].page) << cases[i].kind;
        EXPECT_EQ(m_pHost->alarmSheetIndex, sheet.GetActiveIndex()) << cases[i].kind;
        if (cases[i].page == &sheet.m_normalPage) {
            EXPECT_EQ(m_pHost->normalAlarmSheetIndex, cases[i].normalIndex);
        }
    }
    // Without custom alarms there is no Custom tab to show.
    ChooseType(2, "Normal");
    // The Custom tab is still there until the posted work has run, so asking for kind 5 any
    // earlier would not test its absence.
    RunPostedWork();
    EXPECT_FALSE(page.ShowSubPage(5));
}

// ---- simulation dialog ----

class CRecordingSimulateDlg : public CSimulateAlarmDlg {
public:
    using CSimulateAlarmDlg::CSimulateAlarmDlg;
    std::vector<std::pair<LONG, BOOL>> writes;

protected:
    // Keeps each write in order instead of sending it, which lets the cases check the sequence as
    // well as the values.
    void WriteActive(LONG alarm, BOOL active) override { writes.emplace_back(alarm, active); }
};

struct SimulateCase {
    const char* number;
    const char* button;
    BOOL onLine;
    std::vector<std::pair<LONG, BOOL>> writes;
    const char* message;  // the message box shown, "" for none
};

TEST_F(AlarmSheetTest, TheSimulationSendsAValidAlarmOnlyOnLine)
{
    const SimulateCase cases[] = {
        {"3", "Activate", TRUE, {{3, FALSE}, {3, TRUE}}, ""},
        {"6", "Deactivate", TRUE, {{6, FALSE}}, ""},
        {"0", "Activate", TRUE, {}, "Invalid alarm number entered"},
        {"7", "Deactivate", TRUE, {}, "Invalid alarm number entered"},
        {"x1", "Activate", TRUE, {}, "Invalid alarm number entered"},
        {"", "Activate", TRUE, {}, "Invalid alarm number entered"},
        // Only the first four characters count.
        {"12345", "Activate", TRUE, {}, "Invalid alarm number entered"},
        {"00052", "Activate", TRUE, {{5, FALSE}, {5, TRUE}}, ""},
        {"2", "Activate", FALSE, {}, "Transfer can not be performed - system is not On-Line"},
    };
    // Activating writes the alarm off and then on, while deactivating writes it off once. The
    // number is cut to four characters before it is checked: "00052" becomes "0005", alarm 5,
    // while "12345" becomes 1234, beyond the six alarms.
    for (const SimulateCase& c : cases) {
        Tables().document.onLine = c.onLine;
        CRecordingSimulateDlg dialog(*m_pHost, m_pHost);
        int items = -1;
        // DoModal returns only when the dialog closes, so the input is queued beforehand and runs
        // inside the dialog's own event loop. If it never ran, items would still be -1.
        QTimer::singleShot(0, qApp, [&] {
            auto* box = dynamic_cast<CComboBox*>(dialog.GetDlgItem(IDC_SIMULATE_ALARM_NUMBER));
            ASSERT_NE(box, nullptr);
            items = box->GetCount();
            box->SetWindowText(c.number);
            // Queued before the click, because the click itself may open a message box and would
            // wait there for an answer.
            QueueMessageBoxAnswer(IDOK);
            for (QAbstractButton* button : dialog.GetWidget()->findChildren<QAbstractButton*>())
                if (button->text() == c.button)
                    button->click();
            // Close is pressed after the action has finished, and it ends the dialog with IDCANCEL
            // whether or not anything was sent.
            for (QAbstractButton* button : dialog.GetWidget()->findChildren<QAbstractButton*>())
                if (button->text() == "Close")
                    button->click();
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.number;
        EXPECT_EQ(items, 6);
        EXPECT_EQ(dialog.writes, c.writes) << c.number;
        const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
        if (*c.message == '\0') {
            EXPECT_TRUE(shown.empty()) << c.number;
            TakeShownMessageBoxes();
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.number;
            EXPECT_STREQ(shown[0].text.GetString(), c.message);
        }
    }
}

}  // namespace

}  // namespace corvane::corv
