// The Duocom Actions page in the main sheet and the audio group page over a document: their
// grids bind to the tables of their own view's document, take the page's place and edit
// through their real in-place editors.
#include "corv/editors/PropSht.h"
#include "corv/editors/tests/AudioServiceFixture.h"
#include "corv/editors/tests/EditorHostStub.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/PageGrid.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridWindowClass.h"

#include "corv/core/model/TextBstr.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace corvane::corv {

namespace {

using editors_test::CAudioServiceTables;

// Checks that the pages' grids read from and write to the document of the view they are opened
// over, and not to the main window's. The fixture builds two frames, each with its own document
// and status text, makes one the application's main window and opens the sheet over the other, so
// an edit that goes astray shows up in the wrong frame. An editing test runs through Open,
// EditCell and Commit in that order, then compares both documents. The other tests need no sheet:
// one asks bare pages for their ids and tables, the other clicks in a grid created directly.
class CTestApp : public CWinApp {};

// Only the configuration and the grid sizes come from the shared tables; the remaining answers are
// neutral fillers that satisfy the interface.
class CTestEditorDocument : public CEditorDocument {
public:
    CConfigurationDocument& GetConfiguration() override { return tables.document; }
    // A reference cannot be null, so these two abort: a page that reaches for either ends the run
    // instead of working on a made-up object.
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

    CAudioServiceTables tables;
    std::vector<CString> hosts;
};

// It is the frame window and the editors' host in one object. The status keeps just the last text,
// and since it starts empty, an empty value later proves that no message arrived here.
class CHostFrame : public CFrameWnd, public CEditorHostStub {
public:
    CEditorDocument* GetEditorDocument() override { return &document; }
    SHORT GetSystemModel() const override { return 3; }
    void SetStatusText(const CString& text) override { status = text.GetString(); }

    CTestEditorDocument document;
    std::string status;
};

class AudioServicePagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt reads this variable when its application object is created, so it must be set before
        // EnsureUiApplication. The 0 leaves a platform already chosen in the environment as it is.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
        ASSERT_TRUE(RegisterGridWindowClass());
    }

    void SetUp() override
    {
        m_app = std::make_unique<CTestApp>();
        m_pMain = new CHostFrame;
        ASSERT_TRUE(m_pMain->LoadFrame(1));
        m_app->m_pMainWnd = m_pMain;
        m_pMain->ShowWindow(SW_SHOW);
        // The sheet's view belongs to a second document, not to the main window's.
        m_pHost = new CHostFrame;
        ASSERT_TRUE(m_pHost->LoadFrame(1));
        m_pHost->ShowWindow(SW_SHOW);
    }

    void TearDown() override
    {
        // The pointer is set in Open alone, so it is still null in tests without a sheet. The
        // sheet is a child of m_pHost and goes before it; the application, which points to
        // m_pMain, goes last.
        if (m_pSheet != nullptr)
            m_pSheet->DestroyWindow();
        m_pHost->DestroyWindow();
        m_pMain->DestroyWindow();
        m_app.reset();
    }

    // Shows the given tab in a sheet over m_pHost and returns the grid inside that page. The
    // reference belongs to the page, so it must not be used once the sheet is destroyed.
    CGridCtrl& Open(UINT tab)
    {
        m_pSheet = new CPropSht("Main", m_pHost, tab);
        EXPECT_TRUE(m_pSheet->Create(m_pHost, WS_CHILD | WS_VISIBLE));
        EXPECT_TRUE(SetWindowPos(m_pSheet->m_hWnd, nullptr, 0, 0, 1000, 700, SWP_NOZORDER));
        auto* grid = dynamic_cast<CPageGrid*>(m_pSheet->GetTabPage(static_cast<int>(tab))->GetGrid());
        EXPECT_NE(grid, nullptr);
        return grid->Grid();
    }

    // Makes the cell current, opens its editor with F2 as a user would, and finds the editor as
    // the visible line edit below the grid's widget; hidden ones are passed over. Null means that
    // there is no such cell or that F2 opened nothing.
    static QLineEdit* EditCell(CGridCtrl& grid, int row, int column)
    {
        grid.SetCurCell(row, column, 0, 0, 0);
        CGridCellObject* cell = grid.GetCell(row, column);
        if (cell == nullptr)
            return nullptr;
        cell->OnKeyDown(VK_F2, 1, 0);
        for (QLineEdit* editor : grid.GetWidget()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }

    // A cell that is not a CEditCell is passed over silently, so the caller has to check the
    // stored value afterwards.
    static void Commit(CGridCtrl& grid, int row, int column)
    {
        if (auto* cell = dynamic_cast<CEditCell*>(grid.GetCell(row, column)))
            cell->EndEdit();
    }

    std::unique_ptr<CTestApp> m_app;
    // The application's main window; its document is the one that must stay untouched.
    CHostFrame* m_pMain = nullptr;
    CHostFrame* m_pHost = nullptr;
    CPropSht* m_pSheet = nullptr;
};

// The action's text; the BSTR the getter hands over is freed.
CString ActivationText(CServiceRequestAction& action)
{
    // The text is taken into a CString first, because the pointer is dead after SysFreeString.
    BSTR text = action.GetActivationAction();
    CString result = TextFromBstr(text);
    SysFreeString(text);
    return result;
}

TEST_F(AudioServicePagesTest, TheDuocomPageEditsTheRequestsOfItsOwnDocument)
{
    CAudioServiceTables& tables = m_pHost->document.tables;
    // Set in one document only and before the grid opens, so finding this text in the editor
    // proves which document the grid reads.
    tables.Action(2, 0).SetActivationAction("+OWN 2");
    CGridCtrl& grid = Open(10);
    EXPECT_EQ(m_pSheet->GetPageIndex(&m_pSheet->m_serviceRequestActionsPage), 10);
    EXPECT_FALSE(m_pSheet->m_serviceRequestActionsPage.GetDlgItem(IDC_SERVICE_REQUEST_GRID)->IsWindowVisible());
    EXPECT_EQ(grid.m_nMaxRows, 7);
    // A cast to a reference throws on a wrong type, so a different grid class fails the test here.
    EXPECT_EQ(dynamic_cast<CRssrGrid&>(grid).GetDocument(), &tables.document);

    QLineEdit* activation = EditCell(grid, 2, 2);
    ASSERT_NE(activation, nullptr);
    EXPECT_EQ(activation->text().toStdString(), "+OWN 2");
    activation->setText("+CAM 12");
    // QLineEdit clears its modified flag in setText, so the flag is set by hand to make the text
    // count as typed.
    activation->setModified(true);
    Commit(grid, 2, 2);
    CString stored = ActivationText(tables.Action(2, 0));
    EXPECT_STREQ(stored.GetString(), "+CAM 12");
    EXPECT_EQ(m_pHost->status, "Activation Action modified successfully");
    EXPECT_EQ(m_pMain->status, "");
    CString other = ActivationText(m_pMain->document.tables.Action(2, 0));
    EXPECT_STREQ(other.GetString(), "+ALARM 0m2");
}

// No window is created here: with SetHost alone the pages can already answer, including which
// table they edit.
TEST_F(AudioServicePagesTest, PagesAnswerTheirButtonsHelpAndTables)
{
    CAudioPge audio;
    CRssrPge requests;
    audio.SetHost(m_pHost);
    requests.SetHost(m_pHost);
    const int buttons[] = {1006, 1008, 1000, 1002, 1004};
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(audio.GetButtonId(index), buttons[index]);
        EXPECT_EQ(requests.GetButtonId(index), buttons[index]);
    }
    EXPECT_EQ(audio.GetDialogId(), 210u);
    EXPECT_EQ(requests.GetDialogId(), 211u);
    EXPECT_EQ(audio.GetGridPlaceholderId(), 1375);
    EXPECT_EQ(requests.GetGridPlaceholderId(), 1387);
    EXPECT_EQ(audio.GetSheetIndex(), 11);
    EXPECT_EQ(requests.GetSheetIndex(), 10);
    // The closing 0 is the answer for a column past the last one with help, here column 3.
    const UINT audioHelp[] = {32832, 32833, 32834, 0};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(audio.GetColumnHelpId(column), audioHelp[column]) << column;
    // Three ids repeat over four groups of three columns, so column 4 gives 64250 just as column 1
    // does. Columns 12 to 14 have ids of their own, and column 15 has none.
    const UINT requestHelp[] = {64249, 64250, 64251, 64249, 64250, 64251, 64249, 64250,
                                64251, 64249, 64250, 64251, 64253, 64254, 64255, 0};
    for (int column = 0; column < 16; ++column)
        EXPECT_EQ(requests.GetColumnHelpId(column), requestHelp[column]) << column;
    EXPECT_EQ(audio.GetTable(), m_pHost->document.tables.document.audioGroups);
    EXPECT_EQ(requests.GetTable(), m_pHost->document.tables.document.serviceRequests);
}

// The middle of a cell in the window's pixels.
POINT MiddleOf(CGridCtrl& grid, int row, int column)
{
    const CGridDC dc = grid.MakeGridDC();
    const RECT rect = grid.GetCellRect(row, column, &dc);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

TEST_F(AudioServicePagesTest, ARightClickInABlockOfGroupNumbersIsRefused)
{
    CAudioServiceTables tables;
    editors_test::CStatusHost host;
    editors_test::CAnsweringAudioGrid grid(tables, host);
    ASSERT_TRUE(grid.Create(m_pHost, 1302, RECT{0, 0, 900, 500}));
    grid.ClearSelectedRects();
    // Select takes the column before the row, the reverse of MiddleOf. The block covers rows 1 and
    // 2, so row 2 is inside it and row 4 is outside.
    grid.Select(kAudioGroupNumberColumn, 1, kAudioGroupNumberColumn, 2, 1, kAudioGroupNumberColumn, -1, TRUE);
    const POINT inside = MiddleOf(grid, 2, kAudioGroupNumberColumn);
    grid.RightButtonDown(0, inside.x, inside.y);
    EXPECT_EQ(host.status, "Block input not allowed for Group number column");
    EXPECT_EQ(grid.beeps, 1);
    const POINT outside = MiddleOf(grid, 4, kAudioGroupNumberColumn);
    // Outside the block the click is an ordinary one: it moves the current row, and the beep count
    // stays at 1.
    grid.RightButtonDown(0, outside.x, outside.y);
    EXPECT_EQ(grid.m_nCurRow, 4);
    EXPECT_EQ(grid.beeps, 1);
    // The grid is a local object, so its window is destroyed before the object ends and before
    // TearDown destroys the parent.
    grid.DestroyWindow();
}

}  // namespace

}  // namespace corvane::corv
