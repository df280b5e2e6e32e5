// The camera, keyboard and user pages in the main sheet over a document: their grids bind to its
// tables, take the page's place, and edit through their real in-place editors.
#include "corv/core/model/tests/RecordingSink.h"
#include "corv/editors/PropSht.h"
#include "corv/editors/tests/EditorHostStub.h"
#include "corv/editors/tests/TableEditorFixture.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "shared/SinkDispids.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/PageGrid.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridWindowClass.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace corvane::corv {

namespace {

using editors_test::CEditorTables;

class CTestApp : public CWinApp {};

// Puts real configuration tables and grid sizes behind the document interface. The services the
// pages need no answer from do nothing, and the refresh flags and the host list are plain members.
class CTestEditorDocument : public CEditorDocument {
public:
    CConfigurationDocument& GetConfiguration() override { return tables.document; }
    // There is no on-line setup to return a reference to, so a page that asks for one ends the run
    // at once. The backup controller below does the same.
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

    CEditorTables tables;
    std::vector<CString> hosts;
};

// One object is both the parent window and the host that pages ask for their document. It keeps
// only the last status text, so a test that compares several must clear it in between.
class CHostFrame : public CFrameWnd, public CEditorHostStub {
public:
    CEditorDocument* GetEditorDocument() override { return &document; }
    SHORT GetSystemModel() const override { return 3; }
    void SetStatusText(const CString& text) override { status = text.GetString(); }

    CTestEditorDocument document;
    std::string status;
};

// The suite prepares the application and the grid window class once, and each test gets its own
// frame with its own document. Tests of the whole sheet call Open; the others put a grid straight
// on the frame and leave m_pSheet null.
class TableEditorPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
        // The grids' windows are created from this class, so its registration precedes every test.
        ASSERT_TRUE(RegisterGridWindowClass());
    }

    void SetUp() override
    {
        m_app = std::make_unique<CTestApp>();
        m_pHost = new CHostFrame;
        ASSERT_TRUE(m_pHost->LoadFrame(1));
        m_app->m_pMainWnd = m_pHost;
        // Qt calls a widget visible only when its ancestors are shown too. EditCell and the
        // visibility checks depend on that, so the frame is shown before any page opens.
        m_pHost->ShowWindow(SW_SHOW);
    }

    void TearDown() override
    {
        // Children go before parents: the sheet is a child of the frame, and destroying the frame
        // first would take the sheet's window away under this call. The application goes last
        // because m_pMainWnd points to the frame.
        if (m_pSheet != nullptr)
            m_pSheet->DestroyWindow();
        m_pHost->DestroyWindow();
        m_app.reset();
    }

    // Opens the sheet with the given tab in front and answers the grid inside that page's wrapper.
    // Capacity and tables that shape the grid are set before this call. The checks are EXPECTs
    // because an ASSERT can't be used in a function that returns a value.
    CGridCtrl& Open(UINT tab)
    {
        m_pSheet = new CPropSht("Main", m_pHost, tab);
        EXPECT_TRUE(m_pSheet->Create(m_pHost, WS_CHILD | WS_VISIBLE));
        EXPECT_TRUE(SetWindowPos(m_pSheet->m_hWnd, nullptr, 0, 0, 1000, 700, SWP_NOZORDER));
        auto* grid = dynamic_cast<CPageGrid*>(m_pSheet->GetTabPage(static_cast<int>(tab))->GetGrid());
        EXPECT_NE(grid, nullptr);
        return grid->Grid();
    }

    // Starts editing the cell as F2 does and answers the editor's window.
    static QLineEdit* EditCell(CGridCtrl& grid, int row, int column)
    {
        // The current cell moves first, then the key goes straight to the cell object rather than
        // through the window's focus. A null answer means there is no cell or that no editor
        // became visible.
        grid.SetCurCell(row, column, 0, 0, 0);
        CGridCellObject* cell = grid.GetCell(row, column);
        if (cell == nullptr)
            return nullptr;
        cell->OnKeyDown(VK_F2, 1, 0);
        // Editors that ended are hidden until they go.
        for (QLineEdit* editor : grid.GetWidget()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }

    static void Commit(CGridCtrl& grid, int row, int column)
    {
        // Ends the edit, which stores a modified text. A cell of another type is left alone, and
        // the caller's check of the table then shows that nothing was stored.
        if (auto* cell = dynamic_cast<CEditCell*>(grid.GetCell(row, column)))
            cell->EndEdit();
    }

    std::unique_ptr<CTestApp> m_app;
    CHostFrame* m_pHost = nullptr;
    CPropSht* m_pSheet = nullptr;
};

TEST_F(TableEditorPagesTest, TheUserPageEditsItsUsersInPlace)
{
    CGridCtrl& grid = Open(3);
    CEditorTables& tables = m_pHost->document.tables;
    EXPECT_EQ(grid.m_nMaxRows, 7);
    // The control from the page's dialog template only marks the place; it is hidden once the grid
    // stands there.
    EXPECT_FALSE(m_pSheet->m_userPage.GetDlgItem(IDC_USER_GRID)->IsWindowVisible());
    // InitWidths answers false when the page's widths have been laid out already, so opening the
    // page must have done it.
    EXPECT_FALSE(tables.sizes.InitWidths(2)) << "the default widths were laid out once";

    QLineEdit* name = EditCell(grid, 2, kUserNameColumn);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->maxLength(), 8);
    name->setText("Operator");
    // Qt clears the modified flag in setText, so it is set by hand to make the text count as
    // typed.
    name->setModified(true);
    Commit(grid, 2, kUserNameColumn);
    EXPECT_STREQ(tables.User(2).GetText().GetString(), "Operator");
    EXPECT_EQ(m_pHost->status, "User Name modified successfully");

    QLineEdit* password = EditCell(grid, 2, kUserPasswordColumn);
    ASSERT_NE(password, nullptr);
    // The password is masked while it is typed, yet the table receives the plain text, "4711"
    // below.
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->maxLength(), 6);
    password->setText("4711");
    password->setModified(true);
    Commit(grid, 2, kUserPasswordColumn);
    EXPECT_STREQ(tables.User(2).GetPasswordText().GetString(), "4711");

    grid.SetCurCell(2, kUserAccessLevelColumn, 0, 0, 0);
    auto* level = dynamic_cast<CDropDownListCell*>(grid.GetCell(2, kUserAccessLevelColumn));
    ASSERT_NE(level, nullptr);
    level->BeginEdit(TRUE);
    ASSERT_NE(level->GetList(), nullptr);
    EXPECT_EQ(level->GetList()->GetCount(), 4);
    // The list counts from 0 and the stored priority from 1, so the first of the four items gives
    // priority 1.
    level->StoreItem(0);
    EXPECT_EQ(tables.User(2).GetPriority(), 1);
}

TEST_F(TableEditorPagesTest, TheCameraPageOpensEditorsOnlyWhereACameraTakesThem)
{
    CEditorTables& tables = m_pHost->document.tables;
    // Capacity and cameras are prepared before Open so that the page is built over these values.
    CCapacity& capacity = *tables.document.capacity;
    capacity.SetValue(CapacityIndex::SatelliteMaster, 1);
    capacity.SetValue(CapacityIndex::CameraTitleLength, 12);
    capacity.SetValue(CapacityIndex::LocalCameraLimit, 8);
    CCameras& cameras = *tables.document.cameras;
    // Row 3 becomes a trunk camera and row 4 loses its logical number, while row 2 stays a local
    // camera. The refusals below each rest on one of these three states.
    cameras.GetAt(3)->SetCameraType(static_cast<SHORT>(CameraInstallation::Trunk));
    cameras.GetAt(4)->SetLogicalNumber(kUnconfigured);
    CGridCtrl& grid = Open(0);
    EXPECT_EQ(grid.m_nMaxRows, 9);
    EXPECT_TRUE(grid.IsColumnHidden(kCameraIconColumn)) << "shown only for a document opened through automation";
    EXPECT_FALSE(tables.sizes.InitWidths(0)) << "the default widths were laid out once";

    struct Refusal {
        int row;
        int column;
        const char* status;
    };
    // The row is the camera's number. The same column can be refused for different reasons: the
    // title in row 3 because of the trunk installation, in row 4 because of the missing logical
    // number.
    const Refusal refusals[] = {
        {3, kCameraNumberColumn, "Can not enter Camera Number when Installation is Trunk"},
        {3, kCameraTitleColumn, "Can not enter Title when Installation is Trunk"},
        {4, kCameraTitleColumn, "A valid logical camera number must be entered before this selection can be made"},
        {2, kCameraBayColumn, "Can not enter Bay Number when Installation is local"},
        {2, kCameraMonitorColumn, "Can only enter Monitor Number when Installation is trunk"},
        {3, kCameraGroupColumn, "Cannot set camera group when camera type is Trunk"},
    };
    for (const Refusal& refusal : refusals) {
        // Cleared each time, so that a text left by the previous refusal can't pass for this one.
        m_pHost->status.clear();
        QLineEdit* editor = EditCell(grid, refusal.row, refusal.column);
        ASSERT_NE(editor, nullptr) << refusal.row << " " << refusal.column;
        // A refused cell still opens an editor, but a disabled one, and the reason goes to the
        // status text.
        EXPECT_FALSE(editor->isEnabled()) << refusal.row << " " << refusal.column;
        EXPECT_EQ(m_pHost->status, refusal.status);
        // The disabled editor is ended too; EditCell answers the first visible line edit and could
        // otherwise find this one on the next round.
        Commit(grid, refusal.row, refusal.column);
    }

    QLineEdit* title = EditCell(grid, 2, kCameraTitleColumn);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isEnabled());
    EXPECT_EQ(title->maxLength(), 12);
    title->setText("Dock");
    title->setModified(true);
    Commit(grid, 2, kCameraTitleColumn);
    // The title is stored at the full CameraTitleLength: "Dock" has 4 characters, so 8 spaces
    // follow to make 12.
    EXPECT_STREQ(cameras.GetAt(2)->GetText().GetString(), "Dock        ");

    // Inputs at the local limit are offered the remote installations only.
    capacity.SetValue(CapacityIndex::LocalCameraLimit, 4);
    // Each pair is a row and its expected number of items. With the limit at 4, camera 4 is still
    // offered all 4 installations, while camera 5 lies above it and gets 2.
    for (const auto& [row, items] : {std::pair{4, 4}, std::pair{5, 2}}) {
        grid.SetCurCell(row, kCameraInstallationColumn, 0, 0, 0);
        auto* installation = dynamic_cast<CDropDownListCell*>(grid.GetCell(row, kCameraInstallationColumn));
        ASSERT_NE(installation, nullptr);
        installation->BeginEdit(TRUE);
        ASSERT_NE(installation->GetList(), nullptr);
        EXPECT_EQ(installation->GetList()->GetCount(), items) << row;
        installation->BeginEdit(FALSE);
    }
}

TEST_F(TableEditorPagesTest, TheKeyboardPageShowsItsColumnsAndLimitsTitles)
{
    CGridCtrl& grid = Open(7);
    CEditorTables& tables = m_pHost->document.tables;
    EXPECT_EQ(grid.m_nMaxRows, 9);
    // These columns stay in the grid with their numbers and are only hidden, so the column
    // constants hold whether they are shown or not.
    for (int column : {kKeyboardAudioColumn, kKeyboardPrimaryColumn, kKeyboardPreviewColumn})
        EXPECT_TRUE(grid.IsColumnHidden(column)) << column;

    QLineEdit* title = EditCell(grid, 3, kKeyboardTitleColumn);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->maxLength(), 6);
    title->setText("Lobby");
    title->setModified(true);
    Commit(grid, 3, kKeyboardTitleColumn);
    // The limit is 6 characters, so the five of "Lobby" are stored with one space added.
    EXPECT_STREQ(tables.Keyboard(3).GetText().GetString(), "Lobby ");
    EXPECT_EQ(m_pHost->status, "Keyboard Title modified successfully");
}

// The grids alone on the frame, their window laid out, for the right button's targets.
class CTitleDialogGrid : public editors_test::CTestedGrid<CKeyboardGrid> {
public:
    using CTestedGrid::CTestedGrid;

    std::vector<SHORT> shown;
    std::vector<SHORT> edited;

protected:
    // Takes the place of the character dialog: it keeps what the grid passed in, hands back the
    // prepared characters and answers TRUE for OK. A test fills "edited" before it clicks.
    BOOL EditTitleCharacters(std::vector<SHORT>& chars) override
    {
        shown = chars;
        chars = edited;
        return TRUE;
    }
};

using CRightClickUserGrid = editors_test::CTestedGrid<CUserGrid>;

// The middle of a cell in the window's pixels.
POINT MiddleOf(CGridCtrl& grid, int row, int column)
{
    // The rectangle is computed against a device context of the grid, so the window must exist
    // first. A cell from 100 to 180 across gives x = 140.
    const CGridDC dc = grid.MakeGridDC();
    const RECT rect = grid.GetCellRect(row, column, &dc);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

TEST_F(TableEditorPagesTest, ARightClickOnATitleEditsItsCharactersAsAnUndoableEdit)
{
    // This grid has tables and a host of its own, apart from the frame's document; the frame
    // serves only as its parent window.
    CEditorTables tables;
    editors_test::CStatusHost host;
    CTitleDialogGrid grid(tables, host);
    ASSERT_TRUE(grid.Create(m_pHost, 1300, RECT{0, 0, 900, 500}));
    tables.Keyboard(2).SetText("Desk");
    // 500 doesn't fit in an 8-bit character, so it survives only if the title is kept as wide
    // characters throughout. The two spaces fill "Desk" up to the title's 6 places.
    grid.edited = {'D', 500, 's', 'k', ' ', ' '};
    const POINT title = MiddleOf(grid, 2, kKeyboardTitleColumn);
    grid.RightButtonDown(0, title.x, title.y);
    EXPECT_EQ(grid.shown, (std::vector<SHORT>{'D', 'e', 's', 'k', ' ', ' '}));
    // GetWideChars writes into the vector it is given, so the vector is sized to the title's
    // length beforehand.
    std::vector<SHORT> chars(6);
    tables.Keyboard(2).GetWideChars(chars);
    EXPECT_EQ(chars, grid.edited);
    // The characters set through the dialog are one undo step, which brings back exactly those the
    // dialog was shown.
    grid.OnEditUndo();
    tables.Keyboard(2).GetWideChars(chars);
    EXPECT_EQ(chars, grid.shown);
    grid.DestroyWindow();
}

TEST_F(TableEditorPagesTest, ARightClickInABlockOfIdsIsRefused)
{
    CEditorTables tables;
    editors_test::CStatusHost host;
    CRightClickUserGrid grid(tables, host);
    ASSERT_TRUE(grid.Create(m_pHost, 1301, RECT{0, 0, 900, 500}));
    // Any selection the new grid starts with is dropped first, so rows 2 to 3 of the ID column are
    // the only block.
    grid.ClearSelectedRects();
    grid.Select(kUserIdColumn, 2, kUserIdColumn, 3, 2, kUserIdColumn, -1, TRUE);
    const POINT inside = MiddleOf(grid, 3, kUserIdColumn);
    grid.RightButtonDown(0, inside.x, inside.y);
    EXPECT_EQ(host.status, "Block input not allowed for User ID Number column");
    EXPECT_EQ(grid.beeps, 1);
    const POINT outside = MiddleOf(grid, 5, kUserIdColumn);
    // Row 5 is outside the block, so the click is an ordinary one: the current cell moves there
    // and the beep count stays at 1.
    grid.RightButtonDown(0, outside.x, outside.y);
    EXPECT_EQ(grid.m_nCurRow, 5);
    EXPECT_EQ(grid.beeps, 1);
    grid.DestroyWindow();
}

TEST_F(TableEditorPagesTest, ARightClickInABlockOfCameraNumbersIsRefused)
{
    CEditorTables tables;
    editors_test::CStatusHost host;
    editors_test::CTestedGrid<CCamGrid> grid(tables, host);
    ASSERT_TRUE(grid.Create(m_pHost, 1302, RECT{0, 0, 900, 500}));
    grid.ClearSelectedRects();
    // The block reaches from the number column to the group column over rows 2 and 3. The click
    // lands on the number column inside it, and that column decides the refusal.
    grid.Select(kCameraNumberColumn, 2, kCameraGroupColumn, 3, 2, kCameraNumberColumn, -1, TRUE);
    const POINT inside = MiddleOf(grid, 3, kCameraNumberColumn);
    grid.RightButtonDown(0, inside.x, inside.y);
    EXPECT_EQ(host.status, "Block input not allowed for Camera Number column");
    EXPECT_EQ(grid.beeps, 1);
    // The refused click must leave the camera's logical number as it was.
    EXPECT_EQ(tables.document.cameras->GetAt(3)->GetLogicalNumber(), 30);
    const POINT outside = MiddleOf(grid, 5, kCameraNumberColumn);
    grid.RightButtonDown(0, outside.x, outside.y);
    EXPECT_EQ(grid.m_nCurRow, 5);
    EXPECT_EQ(grid.beeps, 1);
    grid.DestroyWindow();
}

TEST_F(TableEditorPagesTest, ARightClickOnACameraIconAsksItsClientsToConfigureIt)
{
    CEditorTables tables;
    editors_test::CStatusHost host;
    editors_test::CTestedGrid<CCamGrid> grid(tables, host);
    ASSERT_TRUE(grid.Create(m_pHost, 1303, RECT{0, 0, 900, 500}));
    CCamera& camera = *tables.document.cameras->GetAt(2);
    auto sink = sink_test::MakeSink();
    // The 7 is the client's own number, which comes back as the first argument of each call, "I4
    // 7".
    camera.Advise(sink, 7);
    camera.SetIconIdentity(0x51);
    const POINT icon = MiddleOf(grid, 2, kCameraIconColumn);
    grid.RightButtonDown(0, icon.x, icon.y);
    // The icon identity 0x51 arrives as 81 in decimal. The list holds just one call, so setting
    // the identity above has not called the sink itself.
    EXPECT_EQ(sink->Take(), (std::vector<sink_test::Call>{
                                {NotificationDispid::ConfigureIcon, {"I4 7", sink_test::Status(S_OK), "I4 81"}}}));
    // Elsewhere in the row it does not.
    const POINT number = MiddleOf(grid, 2, kCameraGroupColumn);
    grid.RightButtonDown(0, number.x, number.y);
    // Take also empties the record, so this sees only calls made since the icon was clicked.
    EXPECT_TRUE(sink->Take().empty());
    // The sink is disconnected before the camera goes with the local tables.
    camera.Unadvise(sink, 7);
    grid.DestroyWindow();
}

}  // namespace

}  // namespace corvane::corv
