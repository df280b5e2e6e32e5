// The custom-drawn child window's events, scroll bars and children, and the system
// clipboard's text and registered formats, also from a data source.
#include "platform/ui/CustomWnd.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Drives a custom-drawn child window, the edit and drop list placed on it, and the clipboard
// through real Qt widgets. The fixture wraps a plain QWidget as host, creates the recording window
// inside it and shows the host; tests then send Qt input to the canvas and compare the strings the
// handlers stored. Scrolling runs both ways, as the handler moves the bar that called it. The
// clipboard tests use no fixture, so they start the UI application themselves.
class HostWnd : public CWnd {
public:
    HostWnd()
    {
        m_widget.resize(400, 300);
        // The base is built before m_widget, so attaching has to wait for the constructor's body.
        Attach(&m_widget, 0);
    }
    // The body runs before the members are destroyed, so the window lets go of m_widget while the
    // widget still exists.
    ~HostWnd() override { Detach(); }

    QWidget m_widget;
};

// Records every event as text; a scroll handler moves the bar by 10 per line.
class RecordingWnd : public CCustomWnd {
public:
    // In call order. Nothing here empties it; a test starts with an empty list because gtest
    // builds a new fixture for each test.
    std::vector<std::string> m_events;

protected:
    void OnLButtonDown(UINT flags, POINT point) override { Add("down", flags, point.x, point.y); }
    void OnLButtonUp(UINT flags, POINT point) override { Add("up", flags, point.x, point.y); }
    void OnMouseMove(UINT flags, POINT point) override { Add("move", flags, point.x, point.y); }
    void OnKeyDown(UINT key, UINT, UINT) override { Add("key", key, 0, 0); }
    void OnChar(UINT ch, UINT, UINT) override { Add("char", ch, 0, 0); }
    void OnScrollVert(UINT code, UINT position) override
    {
        Add("vscroll", code, static_cast<int>(position), 0);
        // Code 1 is a line down. The new position is counted from the bar's own position and not
        // from the argument: at 0 the argument proposes 1, yet the bar goes to 10. Other codes,
        // such as 3 (page down) and 8 (end of scroll), are recorded and leave the bar alone.
        if (code == 1)
            SetScrollPos(kBarVert, GetScrollPos(kBarVert) + 10, TRUE);
    }

private:
    // Four fields parted by blanks, with 0 for what an event does not have, so key 65 reads "key
    // 65 0 0".
    void Add(const char* what, UINT a, int b, int c)
    {
        m_events.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                           std::to_string(c));
    }
};

class CustomWndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt reads the platform when the application object is built, so this comes first. The
        // last argument, 0, keeps a platform already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
    void SetUp() override
    {
        // The outer size is 200 by 100 and the control id 77; the tests count on these numbers. A
        // failed assertion here keeps the test body from running.
        ASSERT_TRUE(m_window.CreateChild(&m_host, WS_VISIBLE | WS_BORDER | WS_VSCROLL, RECT{10, 10, 210, 110}, 77));
        m_host.m_widget.show();
        QApplication::processEvents();
    }
    QWidget* Canvas() { return m_window.GetClientWidget(); }

    // Declared before m_window and so destroyed after it: the child window goes while its host
    // still exists.
    HostWnd m_host;
    RecordingWnd m_window;
};

TEST_F(CustomWndTest, ClientAreaLeavesOutTheFrameAndTheShownBars)
{
    EXPECT_EQ(m_window.GetDlgCtrlID(), 77);
    EXPECT_EQ(CWnd::FromHandle(m_window.m_hWnd), &m_window);
    RECT client{};
    m_window.GetClientRect(&client);
    int barWidth = 0;
    // Picks the bar by its orientation, as the search would also return a horizontal one.
    for (const QScrollBar* bar : m_window.GetWidget()->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Vertical)
            barWidth = bar->width();
    EXPECT_GT(barWidth, 0);
    // 200 is the outer width, 210 - 10. The border takes one pixel on each side and the vertical
    // bar its own width; the height loses the border alone, as no horizontal bar is shown.
    EXPECT_EQ(client.right, 200 - 2 - barWidth);
    EXPECT_EQ(client.bottom, 100 - 2);
    EXPECT_TRUE(m_window.IsScrollBarShown(kBarVert));
    EXPECT_FALSE(m_window.IsScrollBarShown(kBarHorz));
}

TEST_F(CustomWndTest, MouseAndKeysReachTheHandlersInTheirOrder)
{
    // The flags are 1 for the left button plus 4 for Shift, hence "down 5". At the release the
    // button no longer counts and Shift is up, hence "up 0".
    QTest::mousePress(Canvas(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
    QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(7, 8));
    QTest::keyClick(Canvas(), Qt::Key_A);
    QTest::keyClick(Canvas(), Qt::Key_F2);
    QTest::keyClick(Canvas(), Qt::Key_Tab);
    QTest::keyClick(Canvas(), Qt::Key_Return);
    // The key code is that of the capital letter, 65, while the character is the small one, 97, as
    // Shift is not held. keyClick also sends a release, which leaves no entry because only
    // OnKeyDown is recorded.
    const std::vector<std::string> expected = {
        "down 5 5 6",  // left button and Shift
        "up 0 7 8",    "key 65 0 0",  "char 97 0 0",
        "key 113 0 0",                // F2 types nothing
        "key 9 0 0",   "char 9 0 0",  // Tab stays in the window
        "key 13 0 0",  "char 13 0 0",
    };
    EXPECT_EQ(m_window.m_events, expected);
}

TEST_F(CustomWndTest, TheScrollBarStaysWhereTheHandlerPutsIt)
{
    m_window.SetScrollRange(kBarVert, 0, 100, TRUE);
    QScrollBar* bar = nullptr;
    for (QScrollBar* each : m_window.GetWidget()->findChildren<QScrollBar*>())
        if (each->orientation() == Qt::Vertical)
            bar = each;
    ASSERT_NE(bar, nullptr);
    // Qt proposes 1, the handler sets 10, and 10 has to survive the end of Qt's own action, which
    // would otherwise put its proposal into the bar.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(m_window.GetScrollPos(kBarVert), 10);
    EXPECT_EQ(bar->value(), 10);
    // A page down the handler ignores leaves the bar where it was.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar->value(), 10);
    const std::vector<std::string> expected = {"vscroll 1 1 0", "vscroll 8 0 0", "vscroll 3 10 0", "vscroll 8 0 0"};
    // The line's position is the one Qt proposes; the handler decides.
    ASSERT_EQ(m_window.m_events.size(), expected.size());
    EXPECT_EQ(m_window.m_events[1], expected[1]);
    // Nine characters cover the word and the code; the position after them depends on Qt's page
    // step and is left open.
    EXPECT_EQ(m_window.m_events[2].substr(0, 9), "vscroll 3");
    // The call answers the position before the change, 10. The 500 is then cut to the range's
    // upper end, 100.
    EXPECT_EQ(m_window.SetScrollPos(kBarVert, 500, TRUE), 10);
    EXPECT_EQ(m_window.GetScrollPos(kBarVert), 100) << "kept inside the range";
}

TEST_F(CustomWndTest, EditChildFiltersKeysAndTypes)
{
    CChildEdit edit;
    ASSERT_TRUE(edit.Create(&m_window, 28038));
    EXPECT_EQ(edit.GetWidget()->parentWidget(), Canvas());
    EXPECT_FALSE(edit.GetWidget()->isVisible());
    std::vector<UINT> filtered;
    // TRUE swallows the key: Return is noted but goes no further, while Y is noted and still types
    // its letter.
    edit.m_keyFilter = [&](UINT key, BOOL) {
        filtered.push_back(key);
        return key == VK_RETURN;
    };
    edit.MoveWindow(RECT{1, 2, 81, 22});
    edit.GetWidget()->show();
    edit.SetWindowText("ab");
    // 0 to -1 selects the whole text, so the typed x replaces "ab" instead of joining it.
    edit.SetSel(0, -1);
    edit.TypeChar('x');
    // The temporary CString lives until the whole comparison has ended, so the pointer into it
    // stays valid.
    EXPECT_STREQ(static_cast<LPCTSTR>([&] {
                     CString text;
                     edit.GetWindowText(text);
                     return text;
                 }()),
                 "x");
    QTest::keyClick(edit.GetWidget(), Qt::Key_Y);
    QTest::keyClick(edit.GetWidget(), Qt::Key_Return);
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(static_cast<LPCTSTR>(text), "xy");
    // The x is missing here: TypeChar puts its character in without asking the filter.
    EXPECT_EQ(filtered, (std::vector<UINT>{'Y', VK_RETURN}));
    EXPECT_EQ(edit.GetCaret(), 2);
    EXPECT_EQ(edit.GetWindowRectInParent().right, 81);
}

TEST_F(CustomWndTest, EditChildKeepsToItsLimitAndCanHideItsText)
{
    CChildEdit edit;
    ASSERT_TRUE(edit.Create(&m_window, 28038));
    edit.GetWidget()->show();
    edit.LimitText(3);
    // The limit holds on both ways in: the 4 is refused from TypeChar and the 5 below from a Qt
    // key event.
    for (char ch : {'1', '2', '3', '4'})
        edit.TypeChar(static_cast<UINT>(ch));
    QTest::keyClick(edit.GetWidget(), Qt::Key_5);
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(static_cast<LPCTSTR>(text), "123");
    auto* line = qobject_cast<QLineEdit*>(edit.GetWidget());
    ASSERT_NE(line, nullptr);
    edit.SetPasswordChar('*');
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    EXPECT_NE(line->displayText(), line->text());
    // Character 0 takes the mask off again, and the text underneath is unchanged.
    edit.SetPasswordChar(0);
    EXPECT_EQ(line->displayText(), line->text());
}

TEST_F(CustomWndTest, DropListTellsOfItsPick)
{
    CChildDropList list;
    ASSERT_TRUE(list.Create(&m_window, 28039));
    int picks = 0;
    list.m_onSelEndOk = [&] { ++picks; };
    list.AddString("one");
    list.AddString("two");
    auto* box = qobject_cast<QComboBox*>(list.GetWidget());
    ASSERT_NE(box, nullptr);
    // Sends the signal Qt gives for a user's choice without opening the list. One pick in all also
    // shows that adding the strings counted as none.
    emit box->activated(1);
    EXPECT_EQ(picks, 1);
    list.SetSelectionHeight(19);
    EXPECT_EQ(box->height(), 19);
}

TEST_F(CustomWndTest, ParentTakesTheWindowWithIt)
{
    // On the heap, so that the host can end before the window, the reverse of the fixture's order.
    auto* host = new HostWnd;
    RecordingWnd window;
    ASSERT_TRUE(window.CreateChild(host, WS_VISIBLE, RECT{0, 0, 50, 50}, 1));
    delete host;
    EXPECT_EQ(window.GetWidget(), nullptr);
    // Filled with ones, so a 0 afterwards proves that the call writes an empty rectangle even
    // without a widget.
    RECT client{1, 1, 1, 1};
    window.GetClientRect(&client);
    EXPECT_EQ(client.right, 0);
}

TEST(Clipboard, TextAndARegisteredFormatTravelTogether)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureUiApplication();
    const UINT format = RegisterClipboardFormat("Test device data");
    // The zero in the middle shows that the bytes travel by length and do not end at a NUL, as
    // text would.
    ASSERT_TRUE(SetClipboardContents("a\tb\r\n", format, {1, 0, 255}));
    EXPECT_TRUE(IsClipboardTextAvailable());
    CString text;
    ASSERT_TRUE(GetClipboardText(text));
    EXPECT_STREQ(static_cast<LPCTSTR>(text), "a\tb\r\n");
    std::vector<BYTE> bytes;
    ASSERT_TRUE(GetClipboardFormatData(format, bytes));
    EXPECT_EQ(bytes, (std::vector<BYTE>{1, 0, 255}));
    // Text alone replaces the format's data.
    ASSERT_TRUE(SetClipboardContents("plain"));
    EXPECT_FALSE(GetClipboardFormatData(format, bytes));
    EXPECT_FALSE(GetClipboardFormatData(0x1234, bytes)) << "a number never registered";
}

TEST(Clipboard, ADataSourceOffersItsTextUpToTheNulAndItsRegisteredFormats)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureUiApplication();
    const UINT format = RegisterClipboardFormat("Test source data");
    COleDataSource source;
    // The text stops at the zero, so the x never reaches the clipboard. The same zero in the
    // registered format below is plain data.
    source.CacheGlobalData(CF_TEXT, {'1', '\t', '2', 0, 'x'});
    source.CacheGlobalData(format, {7, 0, 7});
    source.CacheGlobalData(0x1234, {9});
    ASSERT_NE(source.GetCachedData(format), nullptr);
    EXPECT_EQ(source.GetCachedData(0x4321), nullptr);
    ASSERT_TRUE(source.SetClipboard());
    CString text;
    ASSERT_TRUE(GetClipboardText(text));
    EXPECT_STREQ(static_cast<LPCTSTR>(text), "1\t2");
    std::vector<BYTE> bytes;
    ASSERT_TRUE(GetClipboardFormatData(format, bytes));
    EXPECT_EQ(bytes, (std::vector<BYTE>{7, 0, 7}));
    EXPECT_FALSE(GetClipboardFormatData(0x1234, bytes)) << "a number never registered stays behind";

    // Never created, so it has no widget a drag could start from; the answer is that nothing was
    // dropped.
    CWnd windowless;
    EXPECT_EQ(source.DoDragDrop(windowless), DROPEFFECT_NONE);
}

}  // namespace
