// Static texts added to a dialog at run time.
#include "platform/ui/Static.h"
#include "data/resource.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Exercises static texts created at run time on a dialog built from IDD_CONTROLS: where they land,
// how they align, how they are looked up by id and when they disappear. The fixture builds a new
// dialog for each test, and each CStatic attaches itself to that dialog through Create. Windows
// are reached both through their CWnd objects and through raw handles, so the tests can see that
// the two views end together. Clicks are checked separately, with a dialog that records the
// command ids it receives from synthetic mouse events.
constexpr UINT kTextId = 4000;

class StaticTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Set before the application exists, because Qt picks its platform plugin when the
        // application object is constructed. The final 0 keeps a value already in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
    // A fatal failure here keeps googletest from running the test body, so the bodies may rely on
    // a built dialog.
    void SetUp() override { ASSERT_TRUE(m_dialog.Create(IDD_CONTROLS)); }

    CDialog m_dialog{IDD_CONTROLS};
};

TEST_F(StaticTest, ClientRectIsTheWindowsSize)
{
    // The seed of -1 differs from the expected origin, so a call that returned TRUE without
    // filling the rectangle would be noticed.
    RECT client{-1, -1, -1, -1};
    ASSERT_TRUE(GetClientRect(m_dialog.m_hWnd, &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, m_dialog.GetWidget()->width());
    EXPECT_EQ(client.bottom, m_dialog.GetWidget()->height());
    EXPECT_FALSE(GetClientRect(nullptr, &client));
}

struct AlignmentCase {
    DWORD style;
    Qt::Alignment alignment;
};

TEST_F(StaticTest, TextIsPlacedAlignedAndFoundByItsId)
{
    const AlignmentCase cases[] = {{SS_LEFT, Qt::AlignLeft}, {SS_CENTER, Qt::AlignHCenter}, {SS_RIGHT, Qt::AlignRight}};
    // The text lives inside the loop body, so it is destroyed after each case and kTextId is free
    // again for the next one.
    for (const AlignmentCase& c : cases) {
        SCOPED_TRACE(c.style);
        CStatic text;
        ASSERT_TRUE(text.Create("a path", WS_CHILD | WS_VISIBLE | c.style, RECT{10, 15, 110, 55}, &m_dialog, kTextId));
        // A second Create on an object that already has a window must fail, and the checks below
        // show that the first text and geometry survive it.
        EXPECT_FALSE(text.Create("again", WS_CHILD, RECT{0, 0, 1, 1}, &m_dialog));
        EXPECT_EQ(m_dialog.GetDlgItem(kTextId), &text);
        auto* label = qobject_cast<QLabel*>(text.GetWidget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "a path");
        // RECT holds edges while QRect takes a position and a size: 110 - 10 = 100 wide and 55 -
        // 15 = 40 high.
        EXPECT_EQ(label->geometry(), QRect(10, 15, 100, 40));
        // Masked instead of compared, since the label's alignment may carry a vertical flag too.
        EXPECT_TRUE(label->alignment() & c.alignment);
        EXPECT_EQ(label->font(), m_dialog.GetWidget()->font());
    }
    EXPECT_EQ(m_dialog.GetDlgItem(kTextId), nullptr) << "each text goes with its object";
}

TEST_F(StaticTest, TextGoesWithItsParent)
{
    CStatic text;
    ASSERT_TRUE(text.Create("gone", WS_CHILD, RECT{0, 0, 50, 10}, &m_dialog, kTextId));
    // Copied first, because m_hWnd is null once the parent has been destroyed.
    const HWND handle = text.m_hWnd;
    m_dialog.DestroyWindow();
    EXPECT_EQ(text.GetWidget(), nullptr);
    EXPECT_EQ(text.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandle(handle), nullptr);
}

TEST_F(StaticTest, NeedsAParentWindow)
{
    // Constructed but never created, so it is a valid object without a window to hold a child.
    CDialog notBuilt(IDD_CONTROLS);
    CStatic text;
    EXPECT_FALSE(text.Create("x", WS_CHILD, RECT{0, 0, 1, 1}, &notBuilt));
    EXPECT_FALSE(text.Create("x", WS_CHILD, RECT{0, 0, 1, 1}, nullptr));
}

// A dialog that writes down the commands its controls report.
class CCommandRecorder : public CDialog {
public:
    CCommandRecorder() : CDialog(IDD_CONTROLS) {}
    std::vector<UINT> m_commands;

protected:
    BOOL OnCommand(UINT id) override
    {
        // Keeps every id in order of arrival, so a command reported twice would show up as two
        // entries.
        m_commands.push_back(id);
        return TRUE;
    }
};

struct ClickCase {
    const char* name;
    DWORD style;
    Qt::MouseButton button;
    bool reported;
};

TEST(StaticClickTest, OnlyANotifyingTextReportsALeftClickToItsDialog)
{
    // This test does not use the StaticTest fixture, so it has to prepare the application itself.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureUiApplication();
    const ClickCase cases[] = {
        {"notifying, left", SS_NOTIFY, Qt::LeftButton, true},
        {"notifying, right", SS_NOTIFY, Qt::RightButton, false},
        {"plain, left", SS_LEFT, Qt::LeftButton, false},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCommandRecorder dialog;
        ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
        CStatic text;
        ASSERT_TRUE(text.Create("click", WS_CHILD | WS_VISIBLE | c.style, RECT{0, 0, 50, 10}, &dialog, kTextId));
        // Point (1, 1) lies inside the 50 by 10 text.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), c.button, c.button, Qt::NoModifier);
        // sendEvent delivers synchronously, so the recorded commands can be compared without
        // running an event loop.
        QApplication::sendEvent(text.GetWidget(), &press);
        EXPECT_EQ(dialog.m_commands, c.reported ? std::vector<UINT>{kTextId} : std::vector<UINT>{});
    }
}

}  // namespace
