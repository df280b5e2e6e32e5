// Where windows stand: their rectangles on the screen, moved, sized and shown by SetWindowPos.
#include "data/resource.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>

namespace {

// Checks GetWindowRect and SetWindowPos on a top-level dialog, on a child text and on a null
// handle. Each test starts with a dialog that has been created but not shown, and reads rectangles
// back in screen coordinates through one helper. The expected values come from the underlying Qt
// widgets, so the Win32-style calls and Qt must agree on position, frame and size.
class WindowPlacementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
    void SetUp() override { ASSERT_TRUE(m_dialog.Create(IDD_CONTROLS)); }

    static RECT WindowRect(CWnd& window)
    {
        // Starts from values that no test expects, so an unfilled rectangle cannot pass as a
        // result.
        RECT rect{-1, -1, -1, -1};
        EXPECT_TRUE(GetWindowRect(window.m_hWnd, &rect));
        return rect;
    }

    CDialog m_dialog{IDD_CONTROLS};
};

TEST_F(WindowPlacementTest, ATopLevelWindowMovesUnsizedAndShows)
{
    // With move, size and z-order all suppressed, the call still succeeds but must not show the
    // window as a side effect.
    ASSERT_TRUE(SetWindowPos(m_dialog.m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_FALSE(m_dialog.IsWindowVisible()) << "shown only when asked";

    // SWP_NOSIZE makes the two zero extents meaningless, so the window moves to (40, 30) and keeps
    // its size.
    ASSERT_TRUE(SetWindowPos(m_dialog.m_hWnd, nullptr, 40, 30, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW));
    EXPECT_TRUE(m_dialog.IsWindowVisible());
    const RECT placed = WindowRect(m_dialog);
    EXPECT_EQ(placed.left, 40);
    EXPECT_EQ(placed.top, 30);
    // The window rectangle includes the frame, hence frameGeometry() and not the client width().
    EXPECT_EQ(placed.right - placed.left, m_dialog.GetWidget()->frameGeometry().width());
    EXPECT_EQ(placed.bottom - placed.top, m_dialog.GetWidget()->frameGeometry().height());
}

TEST_F(WindowPlacementTest, AChildIsPlacedInItsParentsClientAreaAndMeasuredOnTheScreen)
{
    CStatic text;
    // Starts at (1, 1) with a size of 10 by 10, so the call below has to change both position and
    // size.
    ASSERT_TRUE(text.Create("Label", WS_CHILD | WS_VISIBLE, RECT{1, 1, 11, 11}, &m_dialog));
    ASSERT_TRUE(SetWindowPos(text.m_hWnd, nullptr, 5, 6, 70, 20, SWP_NOZORDER));
    // A child's coordinates count from the parent's client origin, so that origin in screen
    // coordinates plus (5, 6) is the expected corner.
    const QPoint client = m_dialog.GetWidget()->mapToGlobal(QPoint(0, 0));
    const RECT rect = WindowRect(text);
    EXPECT_EQ(rect.left, client.x() + 5);
    EXPECT_EQ(rect.top, client.y() + 6);
    EXPECT_EQ(rect.right - rect.left, 70);
    EXPECT_EQ(rect.bottom - rect.top, 20);
}

TEST_F(WindowPlacementTest, AHandleOfNoWindowFails)
{
    RECT rect{1, 2, 3, 4};
    EXPECT_FALSE(GetWindowRect(nullptr, &rect));
    // A failed call leaves the caller's rectangle as it was.
    EXPECT_EQ(rect.left, 1);
    EXPECT_FALSE(SetWindowPos(nullptr, nullptr, 0, 0, 0, 0, SWP_NOSIZE));
}

}  // namespace
