// The multi-line edit control: its text with "\r\n" line ends, a limit that counts them and
// refuses input past it whole, and the editing messages through the system clipboard.
#include "data/resource.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class LinesDialog : public CDialog {
public:
    LinesDialog() : CDialog(IDD_LINES) {}

    std::vector<UINT> heard;

    std::string Text() const
    {
        CString text;
        GetDlgItemText(IDC_LINES, text);
        return text.GetString();
    }
    QPlainTextEdit* Edit() const { return dynamic_cast<QPlainTextEdit*>(GetDlgItem(IDC_LINES)->GetWidget()); }

protected:
    void OnEditNotify(UINT id, UINT code) override
    {
        if (id == IDC_LINES && code != EN_SETFOCUS && code != EN_KILLFOCUS)
            heard.push_back(code);
    }
};

class MultiLineEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
    void SetUp() override { ASSERT_TRUE(m_dialog.Create(IDD_LINES)); }

    LinesDialog m_dialog;
};

TEST_F(MultiLineEditTest, TheProgramSeesCarriageReturnLineFeedBetweenLinesAndTheLimitCountsBoth)
{
    struct Case {
        WPARAM limit;
        const char* given;
        const char* kept;
    };
    const Case cases[] = {
        {0, "one\r\ntwo\nthree\rfour", "one\r\ntwo\r\nthree\r\nfour"},
        {0, "\r\n\r\n", "\r\n\r\n"},
        {8, "one\r\ntwo\r\n", "one\r\ntwo"},
        // A line end that does not fit whole is not kept in half.
        {4, "one\r\ntwo", "one"},
        {5, "one\r\ntwo", "one\r\n"},
    };
    for (const Case& c : cases) {
        m_dialog.SendDlgItemMessage(IDC_LINES, EM_LIMITTEXT, c.limit);
        m_dialog.SetDlgItemText(IDC_LINES, c.given);
        EXPECT_EQ(m_dialog.Text(), c.kept) << c.given << " limit " << c.limit;
    }
    // Text already there is cut when a smaller limit comes.
    m_dialog.SendDlgItemMessage(IDC_LINES, EM_LIMITTEXT, 0);
    m_dialog.SetDlgItemText(IDC_LINES, "abc\r\ndef");
    m_dialog.SendDlgItemMessage(IDC_LINES, EM_LIMITTEXT, 6);
    EXPECT_EQ(m_dialog.Text(), "abc\r\nd");
}

TEST_F(MultiLineEditTest, InputPastTheLimitIsRefusedWholeAndReported)
{
    m_dialog.SendDlgItemMessage(IDC_LINES, EM_LIMITTEXT, 6);
    m_dialog.SetDlgItemText(IDC_LINES, "ab");
    m_dialog.SendDlgItemMessage(IDC_LINES, EM_SETSEL, 2, 2);
    m_dialog.heard.clear();

    // Typing and Enter go in while they fit; Alt with a letter is the menus', not the text's.
    QTest::keyClick(m_dialog.Edit(), Qt::Key_F, Qt::AltModifier);
    QTest::keyClicks(m_dialog.Edit(), "c");
    m_dialog.SendDlgItemMessage(IDC_LINES, WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(m_dialog.Text(), "abc\r\n");
    EXPECT_EQ(m_dialog.heard, (std::vector<UINT>{EN_CHANGE, EN_CHANGE}));
    m_dialog.heard.clear();

    // A paste of two characters into the one left changes nothing.
    QApplication::clipboard()->setText("xy");
    m_dialog.SendDlgItemMessage(IDC_LINES, WM_PASTE);
    EXPECT_EQ(m_dialog.Text(), "abc\r\n");
    EXPECT_EQ(m_dialog.heard, std::vector<UINT>{EN_MAXTEXT});
    m_dialog.heard.clear();

    // Nor does a line end, which takes two; a last character still goes in.
    m_dialog.SendDlgItemMessage(IDC_LINES, WM_KEYDOWN, VK_RETURN);
    QTest::keyClick(m_dialog.Edit(), Qt::Key_Return);
    QTest::keyClicks(m_dialog.Edit(), "z");
    QTest::keyClicks(m_dialog.Edit(), "q");
    EXPECT_EQ(m_dialog.Text(), "abc\r\nz");
    EXPECT_EQ(m_dialog.heard, (std::vector<UINT>{EN_MAXTEXT, EN_MAXTEXT, EN_CHANGE, EN_MAXTEXT}));

    // A paste that replaces a selection counts what it replaces.
    m_dialog.SendDlgItemMessage(IDC_LINES, EM_SETSEL, 0, 3);
    m_dialog.SendDlgItemMessage(IDC_LINES, WM_PASTE);
    EXPECT_EQ(m_dialog.Text(), "xy\r\nz");
}

TEST_F(MultiLineEditTest, CutCopyPasteClearAndUndoWorkOnTheSelection)
{
    m_dialog.SetDlgItemText(IDC_LINES, "first\r\nsecond");
    EXPECT_EQ(m_dialog.SendDlgItemMessage(IDC_LINES, EM_CANUNDO), 0);

    // "t\r\ns" selected: positions count the line end as two characters.
    m_dialog.SendDlgItemMessage(IDC_LINES, EM_SETSEL, 4, 8);
    DWORD first = 0;
    DWORD end = 0;
    m_dialog.SendDlgItemMessage(IDC_LINES, EM_GETSEL, WPARAM(&first), LPARAM(&end));
    EXPECT_EQ(first, 4u);
    EXPECT_EQ(end, 8u);
    m_dialog.SendDlgItemMessage(IDC_LINES, WM_COPY);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "t\ns");
    m_dialog.SendDlgItemMessage(IDC_LINES, WM_CUT);
    EXPECT_EQ(m_dialog.Text(), "firsecond");
    EXPECT_NE(m_dialog.SendDlgItemMessage(IDC_LINES, EM_CANUNDO), 0);

    m_dialog.SendDlgItemMessage(IDC_LINES, EM_SETSEL, 0, -1);
    m_dialog.SendDlgItemMessage(IDC_LINES, WM_PASTE);
    EXPECT_EQ(m_dialog.Text(), "t\r\ns");

    m_dialog.SendDlgItemMessage(IDC_LINES, EM_SETSEL, 0, 1);
    m_dialog.SendDlgItemMessage(IDC_LINES, WM_CLEAR);
    EXPECT_EQ(m_dialog.Text(), "\r\ns");
    m_dialog.SendDlgItemMessage(IDC_LINES, WM_UNDO);
    EXPECT_EQ(m_dialog.Text(), "t\r\ns");
}

}  // namespace
