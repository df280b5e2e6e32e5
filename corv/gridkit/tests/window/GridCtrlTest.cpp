// The grid window over a table in memory: its creation over a placeholder, typing and F2 into
// the in-place edit, the in-place list, Tab, a drag selection, and copy and paste through the
// system clipboard.
#include "MemoryGrid.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridWindowClass.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace corvane::corv::test {

namespace {

// In the creation test the placeholder has this id too, which is how the grid comes to take its
// place.
constexpr UINT kGridId = 1001;

// Gives each test a filled grid that has the focus, in a shown host window beside a line edit that
// can take the focus over.
class GridCtrlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartOffscreenGridWindows(); }
    void SetUp() override
    {
        m_grid.Fill(5, 3);
        ASSERT_TRUE(m_grid.Create(&m_host, kGridId, RECT{10, 10, 510, 310}));
        m_next = new QLineEdit(&m_host.m_widget);
        m_next->setGeometry(10, 350, 100, 20);
        m_host.m_widget.show();
        m_host.m_widget.activateWindow();
        // Lets the showing and activation take effect before the focus is set, as the key helpers
        // send to whatever widget has it.
        QApplication::processEvents();
        m_grid.SetFocus();
    }
    QWidget* Canvas() { return m_grid.GetClientWidget(); }
    QPoint Centre(int row, int column)
    {
        // The cell is measured with the grid's own device context, and the result is in the
        // canvas's coordinates, where the mouse events are sent.
        const CGridDC dc = m_grid.MakeGridDC();
        const RECT rect = m_grid.GetCellRect(row, column, &dc);
        return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    void Click(int row, int column)
    {
        QTest::mouseMove(Canvas(), Centre(row, column));
        QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, Centre(row, column));
    }
    // Keys go where the focus is, as the user's do.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The focus is looked up at each call, because opening or closing the in-place edit moves
        // it between the canvas and the edit.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static void Type(const char* text)
    {
        // One character at a time, with the focus read anew: the first opens the in-place edit,
        // and the next has to go there. Sent in one call, "ab" would go to the canvas as a whole.
        for (; *text != '\0'; ++text)
            QTest::keyClicks(QApplication::focusWidget(), QString(QChar(*text)));
    }

    // Declared before the grid and so destroyed after it, since the grid's window lies in the
    // host's. The host's widget also owns m_next.
    HostWnd m_host;
    MemoryGrid m_grid{10, 4};
    QLineEdit* m_next = nullptr;
};

}  // namespace

TEST(GridCtrlCreate, WithoutTheWindowClassNoWindowIsMade)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The application alone is readied here, without the class registration that the grid needs.
    // The test therefore has to run before another one in the same process registers the class.
    EnsureUiApplication();
    HostWnd host;
    MemoryGrid grid(3, 3);
    EXPECT_FALSE(grid.Create(&host, kGridId, RECT{0, 0, 100, 100}));
    EXPECT_EQ(grid.GetWidget(), nullptr);
    EXPECT_FALSE(grid.m_bInitialized) << "the table is not bound";
}

TEST(GridCtrlCreate, TakesThePlaceholdersPlaceOrTheGivenRectangle)
{
    StartOffscreenGridWindows();
    HostWnd host;
    CStatic placeholder;
    ASSERT_TRUE(placeholder.Create("", WS_VISIBLE, RECT{20, 30, 220, 130}, &host, kGridId));
    host.m_widget.show();
    MemoryGrid over(3, 3);
    // The rectangle passed here is ignored in favour of the placeholder's, 200 by 100 at (20, 30),
    // and the placeholder is hidden.
    ASSERT_TRUE(over.Create(&host, kGridId, RECT{0, 0, 50, 50}));
    const RECT placed = over.GetWindowRectInParent();
    EXPECT_EQ(placed.left, 20);
    EXPECT_EQ(placed.top, 30);
    EXPECT_EQ(placed.right, 220);
    EXPECT_EQ(placed.bottom, 130);
    EXPECT_FALSE(placeholder.GetWidget()->isVisible());
    EXPECT_TRUE(over.m_bInitialized);
    EXPECT_EQ(over.GetDlgCtrlID(), static_cast<int>(kGridId));

    MemoryGrid free(3, 3);
    free.m_bHidden = TRUE;
    // No placeholder has the next id, so the given rectangle counts.
    ASSERT_TRUE(free.Create(&host, kGridId + 1, RECT{5, 6, 105, 56}));
    EXPECT_EQ(free.GetWindowRectInParent().right, 105);
    EXPECT_FALSE(free.GetWidget()->isVisible()) << "a hidden grid is made without WS_VISIBLE";
}

TEST_F(GridCtrlTest, TypingOpensTheEditAndEnterStores)
{
    Click(2, 1);
    Type("ab");
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr) << "the in-place edit has the focus";
    EXPECT_EQ(edit->parentWidget(), Canvas());
    // The cell held "2.1": typing replaces the old text instead of adding to it.
    EXPECT_EQ(edit->text(), "ab");
    Key(Qt::Key_Return);
    EXPECT_STREQ(static_cast<LPCTSTR>(m_grid.Text(2, 1)), "ab");
}

TEST_F(GridCtrlTest, F2EditsTheTextAndAnArrowKeyMovesOn)
{
    Click(3, 3);
    Key(Qt::Key_F2);
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "3.3");
    // Moves the caret behind "3.3", so that the x is appended. This key stays within the edit,
    // while Down stores the text and moves the current cell from row 3 to 4.
    Key(Qt::Key_End);
    Type("x");
    Key(Qt::Key_Down);
    EXPECT_STREQ(static_cast<LPCTSTR>(m_grid.Text(3, 3)), "3.3x");
    EXPECT_EQ(m_grid.m_nCurRow, 4);
    EXPECT_EQ(QApplication::focusWidget(), Canvas()) << "the grid has the focus back";
}

TEST_F(GridCtrlTest, TheListCellStoresThePickedItem)
{
    Click(1, 2);
    // The list opens as the current cell is painted.
    Canvas()->repaint();
    QComboBox* box = Canvas()->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    ASSERT_EQ(box->count(), 10);
    box->setCurrentIndex(3);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself. Index 3 is the fourth item, "D".
    emit box->activated(3);
    EXPECT_STREQ(static_cast<LPCTSTR>(m_grid.Text(1, 2)), "D");
}

TEST_F(GridCtrlTest, TabLeavesTheGrid)
{
    Click(1, 1);
    Key(Qt::Key_Tab);
    // The line edit of the fixture is the widget that follows the grid in the host.
    EXPECT_EQ(QApplication::focusWidget(), m_next);
    EXPECT_EQ(m_grid.m_nCurColumn, 1) << "Tab never moves between cells";
}

TEST_F(GridCtrlTest, DraggedSelectionCopiesAndPastesThroughTheClipboard)
{
    // From a cell that is not the current one: a press on the current edit cell edits it.
    QTest::mouseMove(Canvas(), Centre(2, 1));
    QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, Centre(2, 1));
    for (const QPoint at : {Centre(2, 2), Centre(3, 3)}) {
        // Built by hand to carry the left button as held during the move, which is what makes it a
        // drag; the move itself has no button of its own.
        QMouseEvent move(QEvent::MouseMove, at, Canvas()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Canvas(), &move);
    }
    QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, Centre(3, 3));
    RECT selection{};
    ASSERT_TRUE(m_grid.GetSelection(selection, 0));
    EXPECT_EQ(selection.left, 1);
    EXPECT_EQ(selection.right, 3);
    // Rows 2 to 3 give a difference of 1, as both bounds belong to the selection.
    EXPECT_EQ(selection.bottom - selection.top, 1);

    m_grid.OnCmdEditCopy();
    CString clip;
    ASSERT_TRUE(GetClipboardText(clip));
    // Tabs part the columns and CRLF the rows, with no line break after the last row.
    EXPECT_STREQ(static_cast<LPCTSTR>(clip), "2.1\t2.2\t2.3\r\n3.1\t3.2\t3.3");

    SetClipboardContents("p\tq\r\n");
    Click(5, 1);
    // The shift click extends the selection from the clicked cell to (5, 2), so the paste has a
    // place for both "p" and "q".
    QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::ShiftModifier, Centre(5, 2));
    m_grid.OnCmdEditPaste();
    EXPECT_STREQ(static_cast<LPCTSTR>(m_grid.Text(5, 1)), "p");
    EXPECT_STREQ(static_cast<LPCTSTR>(m_grid.Text(5, 2)), "q");
}

}  // namespace corvane::corv::test

namespace corvane::corv::test {

// A grid in a document's window tells its texts in the main window's status bar.
TEST(GridCtrlStatus, TheMainWindowOfADocumentWindowShowsTheText)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureUiApplication();
    RegisterGridWindowClass();
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(1));
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->LoadFrame(1, WS_OVERLAPPEDWINDOW, main));
    {
        // The inner block destroys the grid before the frame windows it lies in.
        MemoryGrid grid(10, 4);
        ASSERT_TRUE(grid.Create(child, kGridId, RECT{0, 0, 300, 200}));
        grid.SetStatusText(IDS_GRID_HELP_PROMPT);
        // Searched for in the frame, though the grid's parent is the document window: the text has
        // to travel up from there.
        QStatusBar* bar = static_cast<QMainWindow*>(main->GetWidget())->findChild<QStatusBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->currentMessage(), "For Help, press F1");
    }
    main->DestroyWindow();
}

TEST(GridCtrlScroll, TheVerticalBarScrollsRowsThatDoNotFit)
{
    StartOffscreenGridWindows();
    HostWnd host;
    MemoryGrid grid(100, 4);
    grid.Fill(99, 3);
    ASSERT_TRUE(grid.Create(&host, kGridId, RECT{0, 0, 400, 300}));
    host.m_widget.show();
    QApplication::processEvents();
    QScrollBar* vertical = nullptr;
    // Only direct children are searched, which passes over scroll bars belonging to widgets nested
    // deeper.
    for (QScrollBar* bar : grid.GetWidget()->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->orientation() == Qt::Vertical)
            vertical = bar;
    ASSERT_NE(vertical, nullptr);
    // The bar's value is the number of the top row, so it starts at 1, the first row below the
    // header row.
    EXPECT_EQ(vertical->minimum(), 1);
    // The exact end depends on how many rows fit in the window, so the bounds here and for the
    // page step are loose.
    EXPECT_GT(vertical->maximum(), 80);
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_GT(grid.m_nTopRow, 5) << "a page down moves a page of rows";
    EXPECT_EQ(vertical->value(), grid.m_nTopRow);
}

TEST_F(GridCtrlTest, ThePointerShowsTheCursorOfTheSpotUnderIt)
{
    // Each cursor is told apart by its hot spot: the middle, or an arrow's tip.
    const struct {
        const char* spot;
        int row;
        int column;
        QPoint hotSpot;
    } cases[] = {
        {"data cell", 2, 2, QPoint(15, 15)},
        {"row header", 3, 0, QPoint(27, 15)},
        {"column header", 0, 2, QPoint(15, 27)},
        {"corner", 0, 0, QPoint(15, 15)},
    };
    for (const auto& c : cases) {
        QTest::mouseMove(Canvas(), Centre(c.row, c.column));
        // The shape is the same for each of the four spots, so it cannot tell them apart; the hot
        // spot does.
        EXPECT_EQ(Canvas()->cursor().shape(), Qt::BitmapCursor) << c.spot;
        EXPECT_EQ(Canvas()->cursor().hotSpot(), c.hotSpot) << c.spot;
    }
    // Past the last column no cell lies under the pointer: the window class's arrow.
    QTest::mouseMove(Canvas(), QPoint(Canvas()->width() - 5, Centre(2, 1).y()));
    // The corner case left a cursor set on the canvas. An unset attribute means it was taken away
    // again, so the canvas has none of its own here.
    EXPECT_FALSE(Canvas()->testAttribute(Qt::WA_SetCursor));
}

}  // namespace corvane::corv::test
