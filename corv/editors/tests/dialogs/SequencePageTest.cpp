// The Sequence page in the main sheet over a document with sequences: its two grids bind to
// the table and stand side by side, a click on another sequence shows its steps, the transfer
// buttons refuse off line; and the two transfer mode dialogs end with the mode pressed.
#include "corv/editors/PropSht.h"
#include "corv/editors/tests/EditorHostStub.h"
#include "corv/editors/tests/SequenceFixture.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/PageGrid.h"
#include "corv/gridkit/GridWindowClass.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace corvane::corv {

namespace {

using editors_test::CSequenceTables;

// The tests run the real Sequence page, opened as a tab of the main sheet, over a small set of
// sequence tables. The frame owns the document and the document owns the tables, so a test can
// change the tables through Tables() and then read the effect in the grids or in the host's status
// text. Buttons are pressed through their Qt widgets, and cells are edited through the grid's own
// cell objects. The transfer mode dialogs need no sheet; RunModal drives them from timers while
// their modal loop runs.
class CTestApp : public CWinApp {};

class CSequenceDocument : public CEditorDocument {
public:
    CConfigurationDocument& GetConfiguration() override { return tables.document; }
    // Aborting ends the whole test program, so a page that asks for the on-line setup cannot go
    // unnoticed.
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

    // Three sequences that share a pool of six steps; the row counts expected below follow from
    // these two numbers.
    CSequenceTables tables{3, 6};
    std::vector<CString> hosts;
};

class CHostFrame : public CFrameWnd, public CEditorHostStub {
public:
    CEditorDocument* GetEditorDocument() override { return &document; }
    SHORT GetSystemModel() const override { return 3; }
    void SetStatusText(const CString& text) override { status = text.GetString(); }

    CSequenceDocument document;
};

// The result of a dialog that the watchdog had to close, so a hang shows up as a wrong result.
constexpr INT_PTR kNotEnded = -99;

// DoModal blocks until the dialog ends, so the action is queued first: a timer of 0 ms fires once
// the modal loop handles events, when the dialog is already up. The action has to end the dialog;
// if it does not, the watchdog does so after 60 seconds. Both timers are locals, so their
// connections, which refer to the dialog, are gone on return.
INT_PTR RunModal(CDialog& dialog, std::function<void(CDialog&)> action)
{
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&dialog, action] { action(dialog); });
    start.start(0);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&dialog] { dialog.EndDialog(int(kNotEnded)); });
    watchdog.start(60000);
    return dialog.DoModal();
}

// Clicks the Qt button itself, so a disabled button does nothing, as for a user. A missing control
// or one that is no button fails the test, but the ASSERT leaves this function alone and the
// caller goes on.
void Press(CWnd& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    auto* button = control != nullptr ? qobject_cast<QAbstractButton*>(control->GetWidget()) : nullptr;
    ASSERT_NE(button, nullptr) << "no button " << id;
    button->click();
}

class SequencePageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
        // The grids are windows of this class, so it is registered once before any page creates
        // them.
        ASSERT_TRUE(RegisterGridWindowClass());
    }

    void SetUp() override
    {
        m_app = std::make_unique<CTestApp>();
        m_pHost = new CHostFrame;
        ASSERT_TRUE(m_pHost->LoadFrame(1));
        m_app->m_pMainWnd = m_pHost;
        m_pHost->ShowWindow(SW_SHOW);
    }

    void TearDown() override
    {
        // The pointer is null in tests that did not call Open. The sheet goes before the frame,
        // because its pages work on the document inside the frame.
        if (m_pSheet != nullptr)
            m_pSheet->DestroyWindow();
        m_pHost->DestroyWindow();
        m_app.reset();
    }

    // Opens the sheet at tab 4, the Sequence page, in a size with room for both grids. Lengths
    // wanted at the start must be put into the tables beforehand, as the page counts its rows for
    // the first sequence on opening.
    CSeqPge& Open()
    {
        m_pSheet = new CPropSht("Main", m_pHost, 4);
        EXPECT_TRUE(m_pSheet->Create(m_pHost, WS_CHILD | WS_VISIBLE));
        EXPECT_TRUE(SetWindowPos(m_pSheet->m_hWnd, nullptr, 0, 0, 1000, 700, SWP_NOZORDER));
        return m_pSheet->m_sequencePage;
    }

    CSequenceTables& Tables() { return m_pHost->document.tables; }

    std::unique_ptr<CTestApp> m_app;
    CHostFrame* m_pHost = nullptr;
    CPropSht* m_pSheet = nullptr;
};

// Gives screen coordinates, so that windows with different parents can be compared directly.
RECT RectOf(CWnd& window)
{
    RECT rect{};
    GetWindowRect(window.m_hWnd, &rect);
    return rect;
}

TEST_F(SequencePageTest, TheGridsStandSideBySideOverTheTable)
{
    Tables().Steps(1).ForceLength(2);
    CSeqPge& page = Open();
    CSeqGrid* steps = page.GetStepGrid();
    CSeqTitleGrid* titles = page.GetTitleGrid();
    ASSERT_NE(steps, nullptr);
    ASSERT_NE(titles, nullptr);
    // A pool of 6, 2 of them the first sequence's.
    EXPECT_EQ(steps->m_nMaxRows, 7);
    EXPECT_EQ(titles->m_nMaxRows, 5);
    const RECT left = RectOf(*steps);
    const RECT right = RectOf(*titles);
    EXPECT_GT(right.left, left.right);
    EXPECT_EQ(right.top, left.top);
    EXPECT_EQ(right.bottom - right.top, left.bottom - left.top);
    // The dialog's own controls with these ids merely mark the places of the grids and stay
    // hidden.
    EXPECT_FALSE(page.GetDlgItem(IDC_SEQUENCE_STEP_GRID)->IsWindowVisible());
    EXPECT_FALSE(page.GetDlgItem(IDC_SEQUENCE_TITLE_GRID)->IsWindowVisible());
    // The loop relies on the button ids being consecutive from Save to Help.
    for (int id = IDC_SEQUENCE_SAVE; id <= IDC_SEQUENCE_HELP; ++id) {
        const RECT button = RectOf(*page.GetDlgItem(id));
        EXPECT_GT(button.top, left.bottom) << id;
    }
}

TEST_F(SequencePageTest, AnotherSequenceShowsItsStepsOrThatNoneAreLeft)
{
    Tables().Steps(1).ForceLength(6);
    Tables().Step(1, 1).SetMonitor(3);
    CSeqPge& page = Open();
    CSeqGrid* steps = page.GetStepGrid();
    ASSERT_NE(steps, nullptr);
    // The first sequence holds all 6 steps, so the second has none of its own and none free: 0 + 1
    // = 1 row, and the status says so.
    page.SelectSequence(2);
    EXPECT_EQ(steps->GetSequenceNumber(), 2);
    EXPECT_EQ(m_pHost->sequenceToPrint, 2);
    EXPECT_EQ(steps->m_nMaxRows, 1);
    EXPECT_EQ(m_pHost->status, "No sequence steps available");

    // The table changes behind the page's back; selecting a sequence makes it count again. Five
    // steps are now free, so the third sequence gets 5 + 1 = 6 rows. The status is cleared first,
    // or the earlier message would still be there.
    Tables().Steps(1).ForceLength(1);
    m_pHost->status.clear();
    page.SelectSequence(3);
    EXPECT_EQ(steps->m_nMaxRows, 6);
    EXPECT_EQ(m_pHost->status, "");
    EXPECT_EQ(steps->m_nCurRow, 1);
    EXPECT_EQ(steps->m_nCurColumn, 1);
}

TEST_F(SequencePageTest, TransfersNeedTheSystemOnLine)
{
    CSeqPge& page = Open();
    for (int id : {IDC_SEQUENCE_DOWNLOAD, IDC_SEQUENCE_UPLOAD}) {
        m_pHost->status.clear();
        Press(page, id);
        EXPECT_EQ(m_pHost->status, "Transfer can not be performed - system is not On-Line") << id;
    }
}

TEST_F(SequencePageTest, TheTitleEditorTakesTheTitleLength)
{
    CSeqPge& page = Open();
    CSeqTitleGrid* titles = page.GetTitleGrid();
    ASSERT_NE(titles, nullptr);
    titles->SetCurCell(2, kSequenceTitleColumn, 0, 0, 0);
    CGridCellObject* cell = titles->GetCell(2, kSequenceTitleColumn);
    ASSERT_NE(cell, nullptr);
    // F2 opens the editor in the current cell, which is why the cell was made current before.
    cell->OnKeyDown(VK_F2, 1, 0);
    QLineEdit* editor = nullptr;
    // The grid may hold hidden line edits too, so the visible one is taken as the open editor.
    for (QLineEdit* shown : titles->GetWidget()->findChildren<QLineEdit*>())
        if (shown->isVisible())
            editor = shown;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 8);
    editor->setText("Lobby");
    // setText resets Qt's modified flag, so it is set by hand to make the text count as typed.
    editor->setModified(true);
    dynamic_cast<CEditCell*>(cell)->EndEdit();
    // The title is stored at its full length of 8: the 5 letters of "Lobby" and 3 spaces.
    EXPECT_STREQ(Tables().Sequence(2).GetText().GetString(), "Lobby   ");
    EXPECT_EQ(m_pHost->status, "Sequence Title modified successfully");
}

TEST_F(SequencePageTest, TheTransferModeDialogsEndWithTheModePressed)
{
    struct Case {
        bool download;
        int button;
        INT_PTR result;
    };
    // The two dialogs have different buttons for the entire table but return the same value for
    // it, so a caller can treat both results alike.
    const Case cases[] = {
        {true, IDC_SEQUENCE_CURRENT, kTransferCurrentSequence},
        {true, IDC_SEQUENCE_DOWNLOAD_ENTIRE, kTransferEntireTable},
        {true, IDCANCEL, IDCANCEL},
        {false, IDC_SEQUENCE_CURRENT, kTransferCurrentSequence},
        {false, IDC_SEQUENCE_UPLOAD_ENTIRE, kTransferEntireTable},
        {false, IDCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CDialog> dialog;
        if (c.download)
            dialog = std::make_unique<CSeqDownloadModeDlg>();
        else
            dialog = std::make_unique<CSeqUploadModeDlg>();
        std::string caption;
        const INT_PTR result = RunModal(*dialog, [&](CDialog& shown) {
            // The caption is read inside the action, while the dialog's window exists, and checked
            // after DoModal has returned.
            caption = shown.GetWidget()->windowTitle().toStdString();
            Press(shown, c.button);
        });
        EXPECT_EQ(result, c.result) << c.download << " " << c.button;
        EXPECT_EQ(caption, "Select Transfer Mode");
    }
}

}  // namespace

}  // namespace corvane::corv
