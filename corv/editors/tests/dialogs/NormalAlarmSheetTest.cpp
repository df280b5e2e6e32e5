// The alarm sheet's Normal tab standing alone in a sheet of the test's: its own sheet of the
// Groups, Monitors and Alarms pages opened on the remembered page, the tab indexes it keeps
// for the view, the pages' buttons on and off the model 6900, the Alarms grid made again
// after alarms changed type, and the default widths of the Groups grid.
#include "corv/editors/tests/dialogs/NormalAlarmHost.h"

#include "corv/gridkit/GridWindowClass.h"

#include "platform/ui/Rect.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WindowStyles.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace corvane::corv {

namespace {

using normal_alarm_test::CHostFrame;
using normal_alarm_test::CTestApp;

// A page before the Normal tab, as the alarm sheet's Type tab stands there.
class CFirstPage : public CPropertyPage {
public:
    CFirstPage() : CPropertyPage(900) {}
};

class NormalAlarmSheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
        // The pages create grid windows as they open, so the window class has to be registered
        // before the first sheet is made.
        RegisterGridWindowClass();
    }

    // The tests call this themselves instead of using SetUp, because the model and the remembered
    // tab must be known before the windows are made.
    void Open(SHORT model, SHORT normalIndex)
    {
        m_app = std::make_unique<CTestApp>();
        // No code here deletes the frame. Its life ends through DestroyWindow in TearDown, after
        // which the pointer must not be used.
        m_pHost = new CHostFrame(model);
        ASSERT_TRUE(m_pHost->LoadFrame(1));
        m_app->m_pMainWnd = m_pHost;
        m_pHost->ShowWindow(SW_SHOW);
        SetWindowPos(m_pHost->m_hWnd, nullptr, 0, 0, 900, 700, SWP_NOZORDER);
        // The remembered tab and the host are set before the sheet is created, because the Normal
        // page looks at them as it opens.
        m_pHost->normalAlarmSheetIndex = normalIndex;
        m_normalPage.SetHost(m_pHost);
        // The last argument is the index of the page to start on, here the Normal tab, which is
        // added second.
        m_pAlarmSheet = std::make_unique<CPropertySheet>(LPCTSTR("Alarm"), m_pHost, 1);
        m_pAlarmSheet->AddPage(&m_firstPage);
        m_pAlarmSheet->AddPage(&m_normalPage);
        ASSERT_TRUE(m_pAlarmSheet->Create(m_pHost, WS_CHILD | WS_VISIBLE));
        SetWindowPos(m_pAlarmSheet->m_hWnd, nullptr, 0, 0, 880, 680, SWP_NOZORDER);
    }

    // The alarm sheet is a child of the frame, so it goes first, and the application last. The
    // null checks cover a test in which Open failed early and one that has already cleaned up
    // after itself.
    void TearDown() override
    {
        if (m_pAlarmSheet != nullptr && m_pAlarmSheet->m_hWnd != nullptr)
            m_pAlarmSheet->DestroyWindow();
        if (m_pHost != nullptr)
            m_pHost->DestroyWindow();
        m_app.reset();
    }

    // The inner sheet exists once the Normal tab has been shown, so Open has to come first.
    CNormalAlarmSht& Sheet()
    {
        CNormalAlarmSht* sheet = m_normalPage.GetNormalSheet();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }

    std::unique_ptr<CTestApp> m_app;
    CHostFrame* m_pHost = nullptr;
    CFirstPage m_firstPage;
    CNormalAlarmPge m_normalPage;
    // Declared after the pages so that it is destroyed before them, since the sheet was given
    // their addresses.
    std::unique_ptr<CPropertySheet> m_pAlarmSheet;
};

TEST_F(NormalAlarmSheetTest, OpensOnTheRememberedPageAndKeepsTheTabsForTheView)
{
    Open(3, kNormalAlarmAlarmsTab);
    CNormalAlarmSht& sheet = Sheet();
    const char* const captions[] = {"Groups", "Monitors", "Alarms"};
    ASSERT_EQ(sheet.GetPageCount(), 3);
    for (int index = 0; index < 3; ++index)
        EXPECT_STREQ(sheet.GetPage(index)->GetCaption().GetString(), captions[index]) << index;
    EXPECT_EQ(sheet.GetActiveIndex(), kNormalAlarmAlarmsTab);
    // This is the Normal tab's place in the outer sheet. It is separate from
    // normalAlarmSheetIndex, which holds the page within the inner one.
    EXPECT_EQ(m_pHost->alarmSheetIndex, 1);

    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_monitorPage));
    // Each change of page in the inner sheet is written back to the host, and that is what a later
    // opening starts from.
    EXPECT_EQ(m_pHost->normalAlarmSheetIndex, kNormalAlarmMonitorsTab);
    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_groupPage));
    EXPECT_EQ(m_pHost->normalAlarmSheetIndex, kNormalAlarmGroupsTab);
    EXPECT_NE(sheet.m_groupPage.GetGroupGrid(), nullptr);

    // Leaving the Normal tab is noted, and coming back activates the remembered page again.
    m_pHost->pageLeft = FALSE;
    ASSERT_TRUE(m_pAlarmSheet->SetActivePage(0));
    EXPECT_TRUE(m_pHost->pageLeft);
    ASSERT_TRUE(m_pAlarmSheet->SetActivePage(1));
    EXPECT_EQ(m_pHost->alarmSheetIndex, 1);
    // Groups was the last inner page activated before leaving, so it comes back and not the Alarms
    // page the sheet first opened on.
    EXPECT_EQ(sheet.GetActiveIndex(), kNormalAlarmGroupsTab);
}

TEST_F(NormalAlarmSheetTest, AutoSetIsOffOnTheModel6900)
{
    // Model 5 is the one the pages treat as the 6900, and model 3 stands for the others.
    for (SHORT model : {SHORT(3), SHORT(5)}) {
        Open(model, kNormalAlarmGroupsTab);
        CNormalAlarmSht& sheet = Sheet();
        CNormalAlarmTablePage* pages[] = {&sheet.m_groupPage, &sheet.m_monitorPage, &sheet.m_alarmPage};
        for (CNormalAlarmTablePage* page : pages) {
            // Each page is activated first so that its window and buttons exist when they are
            // looked up.
            ASSERT_TRUE(sheet.SetActivePage(page));
            ASSERT_NE(page->GetDlgItem(IDC_PAGE_AUTO_SET), nullptr);
            EXPECT_EQ(page->GetDlgItem(IDC_PAGE_AUTO_SET)->IsWindowEnabled() != FALSE, model != 5)
                << model << " " << page->GetDialogId();
            EXPECT_TRUE(page->GetDlgItem(IDC_PAGE_WIZARD)->IsWindowEnabled()) << model;
        }
        // Disabling has to reach all three pages, not just the active one.
        m_normalPage.EnablePages(FALSE);
        for (CNormalAlarmTablePage* page : pages)
            EXPECT_FALSE(page->GetDlgItem(IDC_PAGE_SAVE)->IsWindowEnabled()) << model;
        m_normalPage.EnablePages(TRUE);
        // Enabling the pages again must not switch Auto Set on for model 5, where it stays off on
        // its own account.
        EXPECT_EQ(sheet.m_alarmPage.GetDlgItem(IDC_PAGE_AUTO_SET)->IsWindowEnabled() != FALSE, model != 5);
        // The wizard starts on the page of the tab.
        sheet.m_alarmPage.OnControlCommand(IDC_PAGE_WIZARD);
        // The Alarms page asks for wizard page 12 and the Monitors page for 6. The document only
        // records the number.
        EXPECT_EQ(m_pHost->document.wizardPage, 12);
        sheet.m_monitorPage.OnControlCommand(IDC_PAGE_WIZARD);
        EXPECT_EQ(m_pHost->document.wizardPage, 6);
        // The loop opens a second set of windows, so the first is taken down by hand. Clearing the
        // sheet and the host pointer lets the next Open start afresh, and gives the framework's
        // own TearDown nothing to destroy twice.
        TearDown();
        m_pAlarmSheet.reset();
        m_pHost = nullptr;
    }
}

TEST_F(NormalAlarmSheetTest, AlarmsGridIsMadeAgainAfterTypesChanged)
{
    Open(3, kNormalAlarmGroupsTab);
    CNormalAlarmSht& sheet = Sheet();
    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_alarmPage));
    ASSERT_EQ(sheet.m_alarmPage.GetAlarmGrid()->m_nMaxRows, 7);
    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_groupPage));
    m_pHost->document.tables.Alarm(2).SetAlarmType(1);
    // The grid is not watching the alarm's type; this flag on the host tells the Alarms page to
    // make it again when it is next activated.
    m_pHost->alarmGridRebuild[0] = TRUE;
    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_alarmPage));
    // The grid is fetched again because the page has made a new one, so a pointer taken before the
    // change would be stale.
    CAlarmAlarmGrid* grid = sheet.m_alarmPage.GetAlarmGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->m_nMaxRows, 6);
    // Alarm 2 has changed type and dropped out, which takes the rows from 7 to 6. Row 2 now
    // belongs to alarm 3.
    EXPECT_EQ(grid->GetIconPhysicalNumber(2), 3);
    EXPECT_FALSE(m_pHost->alarmGridRebuild[0]);
    EXPECT_NE(grid->GetWnd(), nullptr);
}

TEST_F(NormalAlarmSheetTest, Model6900PagesForgetMonitorsWithoutNumbers)
{
    // Opening on Alarms means that neither the Groups nor the Monitors page has been activated
    // before the data and the flags are set.
    Open(5, kNormalAlarmAlarmsTab);
    CNormalAlarmSht& sheet = Sheet();
    m_pHost->document.tables.Join(3, 2, TRUE, 0);
    m_pHost->document.tables.Monitor(3).SetLogicalNumber(-1);
    m_pHost->document.refreshGroups = TRUE;
    m_pHost->document.refreshMonitors = TRUE;
    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_groupPage));
    // Each page clears its own flag when activated, so the Monitors flag is still set until that
    // page is shown further down.
    EXPECT_FALSE(m_pHost->document.refreshGroups);
    // Monitor 3 was joined above and then lost its logical number, so activating the Groups page
    // takes it out of its groups.
    EXPECT_EQ(m_pHost->document.tables.Monitor(3).GetMonitorGroupValue(), 0);
    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_monitorPage));
    EXPECT_FALSE(m_pHost->document.refreshMonitors);
    EXPECT_TRUE(sheet.m_monitorPage.GetMonitorGrid()->IsRowHidden(3));
}

TEST_F(NormalAlarmSheetTest, AcknowledgeKeyboardColumnWidensWithTheKeyboards)
{
    Open(3, kNormalAlarmGroupsTab);
    // Pairs of the capacity's keyboard limit and the expected column width in width units: 8
    // keyboards take 20 units, 12 take 30 and 20 take 60.
    for (const auto& [keyboards, units] : {std::pair{8, 20}, std::pair{12, 30}, std::pair{20, 60}}) {
        m_pHost->document.tables.base.document.capacity->SetValue(CapacityIndex::KeyboardLimit, keyboards);
        // InitializeColWidths clears this flag, as the end of the loop checks, so it is set again
        // for each pair.
        m_pHost->document.tables.base.sizes.InitWidths(18) = TRUE;
        CCustomAlarmGrid& grid = *Sheet().m_groupPage.GetGroupGrid();
        grid.InitializeColWidths();
        // Widths are kept in whole pixels.
        const int unit = grid.DefaultWidthUnit();
        // Half a unit of tolerance absorbs the rounding but still catches a width that is one unit
        // off. With a unit of 8 pixels, 20 units must come to 160, give or take 4.
        EXPECT_NEAR(grid.GetColWidth(kGroupKeyboardsColumn), units * unit, unit / 2) << keyboards;
        // The capture time column stays at 10 units for each limit, so only the keyboards column
        // follows the capacity.
        EXPECT_NEAR(grid.GetColWidth(kGroupCaptureTimeColumn), 10 * unit, unit / 2) << keyboards;
        EXPECT_FALSE(m_pHost->document.tables.base.sizes.InitWidths(18));
    }
}

// The warning answered as the test says.
class CAnsweredConfigDlg : public CNormalAlarmConfigDlg {
public:
    explicit CAnsweredConfigDlg(int answer) : m_nAnswer(answer) {}
    int warnings = 0;

protected:
    // Overriding the question keeps a message box from blocking the test, and the counter shows
    // how often it would have come up.
    int ConfirmChange() override
    {
        ++warnings;
        return m_nAnswer;
    }

private:
    int m_nAnswer;
};

TEST(NormalAlarmConfigDlgTest, OkAfterTheWarningGivesTheChosenSetUp)
{
    // This test does not use the fixture above, so it does the same set-up for itself.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureUiApplication();
    // The modes run in the order of the radio buttons: 0 for Basic, 1 for Autobuild, 2 for
    // Display. The last case refuses the warning, which makes the whole dialog end with IDCANCEL.
    const struct {
        int radio;  // 0: as the dialog opens
        int warning;
        INT_PTR result;
        SHORT mode;
    } cases[] = {
        {0, IDOK, IDOK, 0},
        {IDC_NORMAL_ALARM_AUTOBUILD, IDOK, IDOK, 1},
        {IDC_NORMAL_ALARM_DISPLAY, IDOK, IDOK, 2},
        {IDC_NORMAL_ALARM_DISPLAY, IDCANCEL, IDCANCEL, 0},
    };
    for (const auto& c : cases) {
        CAnsweredConfigDlg dialog(c.warning);
        // Queued before DoModal so that it runs inside the open dialog, when the buttons exist.
        // The captured references stay good because DoModal returns within the same round of the
        // loop.
        QTimer::singleShot(0, qApp, [&dialog, &c] {
            EXPECT_TRUE(dialog.IsDlgButtonChecked(IDC_NORMAL_ALARM_BASIC));
            if (c.radio != 0)
                dialog.CheckRadioButton(IDC_NORMAL_ALARM_BASIC, IDC_NORMAL_ALARM_DISPLAY, c.radio);
            dialog.OnControlCommand(IDC_NORMAL_ALARM_OK);
        });
        EXPECT_EQ(dialog.DoModal(), c.result) << c.radio;
        // The warning comes once even when the choice is left as the dialog opened.
        EXPECT_EQ(dialog.warnings, 1) << c.radio;
        // The mode is compared only after OK, so the 0 in the cancelled case is not checked.
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.m_nMode, c.mode) << c.radio;
        }
    }
}

}  // namespace

}  // namespace corvane::corv
