// The special character dialog driven as an operator would: the rows a title needs, the
// text and the codes shown, codes refused and taken, the text edited, and how OK and Cancel
// end it.
#include "corv/gridkit/CharacterEntryDlg.h"
#include "corv/gridkit/res/resource.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::corv {

namespace {

// What DoModal answers when the script left the dialog open.
constexpr int kLeftOpen = -99;
constexpr char kRangeText[] = "Special character entry must be number 0 to 1023";
constexpr char kPrompt[] = "For Help, press F1";

class CTestApp : public CWinApp {};

class CharacterEntryDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The 0 keeps a platform already set in the environment. Qt reads the variable when the
        // application object is built, so this line must come before EnsureUiApplication.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }

    void SetUp() override
    {
        m_app = std::make_unique<CTestApp>();
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->LoadFrame(1));
        // StatusText reads this frame's status bar, so the frame has to be the application's main
        // window before a dialog tells the operator anything.
        m_app->m_pMainWnd = m_pFrame;
        RecordBeeps(TRUE);
    }

    // A dialog of its own for each case of a table.
    void NewDialog()
    {
        m_dialog = std::make_unique<CSpecialCharacterDlg>();
        // Beeps left by an earlier case are dropped here, or they would be counted against the new
        // dialog.
        TakeRecordedBeeps();
    }

    void TearDown() override
    {
        RecordBeeps(FALSE);
        // The frame's window goes first, while m_app, whose m_pMainWnd points at the frame, still
        // exists. m_dialog outlives both and is freed with the fixture.
        m_pFrame->DestroyWindow();
        m_app.reset();
    }

    // Runs the dialog with the title's codes; script runs once it is shown.
    INT_PTR Run(const std::vector<SHORT>& codes, const std::function<void()>& script)
    {
        // The loop below writes m_codes without a bound of its own, so the list must fit that
        // array; the longest one passed here has six codes.
        m_dialog->m_nLength = int(codes.size());
        for (std::size_t position = 0; position < codes.size(); ++position)
            m_dialog->m_codes[position] = codes[position];
        // The timer is set before DoModal because DoModal blocks: the script runs inside the
        // dialog's own event loop. Tests copy control values to locals there and read m_codes
        // after Run returns.
        QTimer::singleShot(0, qApp, [this, script] {
            // Qt gives keyboard focus only within the active window, and the checks made when a
            // box loses the focus depend on it.
            QApplication::setActiveWindow(m_dialog->GetWidget());
            script();
            // Tied to the dialog's window: a dialog the script ended takes the check with it.
            QTimer::singleShot(0, m_dialog->GetWidget(), [this] {
                if (m_dialog->GetWidget() != nullptr && m_dialog->GetWidget()->isVisible())
                    m_dialog->EndDialog(kLeftOpen);
            });
        });
        return m_dialog->DoModal();
    }

    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(m_dialog->GetDlgItem(id)->GetWidget()); }
    QLineEdit* CodeBox(int position) const { return Edit(IDC_SPECIAL_CODE_FIRST + position); }
    QWidget* Button(int id) const { return m_dialog->GetDlgItem(id)->GetWidget(); }

    // Types text over whatever the box holds, as the operator would after tabbing into it.
    static void TypeInto(QLineEdit* edit, const char* text)
    {
        // Backspace removes the selected text, so typing an empty string leaves an empty box. Key
        // events, unlike setText, also fire the textEdited signal as real typing does.
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    QString StatusText() const
    {
        return static_cast<QMainWindow*>(m_pFrame->GetWidget())->statusBar()->currentMessage();
    }

    std::unique_ptr<CTestApp> m_app;
    CFrameWnd* m_pFrame = nullptr;
    std::unique_ptr<CSpecialCharacterDlg> m_dialog = std::make_unique<CSpecialCharacterDlg>();
};

TEST_F(CharacterEntryDlgTest, ShowsOneRowOfCodeBoxesPerEightCharacters)
{
    struct Case {
        int length;
        int shrink;  // pixels off the template's height
    };
    // Both edges of each row are tried: 8 characters still fit one row and 9 need a second. One
    // row takes 65 pixels off, two take 35 off, and three leave the template's height.
    const Case cases[] = {{1, 65}, {5, 65}, {8, 65}, {9, 35}, {16, 35}, {17, 0}, {24, 0}};
    int fullHeight = 0;
    {
        // 24 characters fill all three rows, so this is the height with nothing taken off. The
        // cases are compared with it by difference, and no fixed pixel height is needed.
        CSpecialCharacterDlg full;
        full.m_nLength = 24;
        QTimer::singleShot(0, qApp, [&] {
            fullHeight = full.GetWidget()->height();
            full.EndDialog(IDCANCEL);
        });
        full.DoModal();
    }
    for (const Case& c : cases) {
        CSpecialCharacterDlg dialog;
        dialog.m_nLength = c.length;
        int height = 0;
        int shown = 0;
        QTimer::singleShot(0, qApp, [&] {
            height = dialog.GetWidget()->height();
            for (int id = IDC_SPECIAL_CODE_FIRST; id <= IDC_SPECIAL_CODE_LAST; ++id)
                shown += dialog.GetDlgItem(id)->IsWindowVisible() ? 1 : 0;
            dialog.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_EQ(height, fullHeight - c.shrink) << c.length;
        EXPECT_EQ(shown, c.length);
    }
}

TEST_F(CharacterEntryDlgTest, ShowsPrintableCodesAsTheirCharactersAndTheRestAsDots)
{
    QString text;
    std::vector<QString> boxes;
    int textLimit = 0;
    int boxLimit = 0;
    // 72, 105 and 200 have characters to show. 300 is above 255, 7 is a control code and 0x81 has
    // no printable character, so these three read as dots while their boxes still give the
    // numbers, 129 for 0x81.
    Run({72, 105, 200, 300, 7, 0x81}, [&] {
        text = Edit(IDC_SPECIAL_TEXT)->text();
        for (int position = 0; position < 6; ++position)
            boxes.push_back(CodeBox(position)->text());
        textLimit = Edit(IDC_SPECIAL_TEXT)->maxLength();
        boxLimit = CodeBox(0)->maxLength();
    });
    EXPECT_EQ(text, QString::fromUtf8("Hi\u00C8..."));
    EXPECT_EQ(boxes, (std::vector<QString>{"72", "105", "200", "300", "7", "129"}));
    EXPECT_EQ(textLimit, 6);
    EXPECT_EQ(boxLimit, 4);
    EXPECT_EQ(StatusText(), kPrompt);
}

TEST_F(CharacterEntryDlgTest, ACodeIsCheckedWhenTheFocusLeavesItsBox)
{
    struct Case {
        const char* typed;
        int maxCode;
        bool taken;
        SHORT code;  // afterwards
    };
    // 1024 is refused under 1023 but taken under 2000, so the bound comes from m_nMaxCode. A
    // refusal leaves the old code 65, and an empty box counts as 0.
    const Case cases[] = {
        {"1024", 1023, false, 65}, {"1023", 1023, true, 1023}, {"1024", 2000, true, 1024},
        {"12a", 1023, false, 65},  {"", 1023, true, 0},        {"66", 1023, true, 66},
    };
    for (const Case& c : cases) {
        NewDialog();
        m_dialog->m_nMaxCode = c.maxCode;
        bool focusKept = false;
        QString text;
        QString status;
        Run({65, 66}, [&] {
            TypeInto(CodeBox(0), c.typed);
            // Moving the focus sets off the check. A refused box must have the focus back by the
            // time setFocus returns, as hasFocus is read at once.
            CodeBox(1)->setFocus(Qt::TabFocusReason);
            focusKept = CodeBox(0)->hasFocus();
            text = Edit(IDC_SPECIAL_TEXT)->text();
            status = StatusText();
        });
        EXPECT_EQ(m_dialog->m_codes[0], c.code) << c.typed;
        EXPECT_EQ(focusKept, !c.taken) << c.typed;
        // The count also covers the closing by Run, so ending the dialog must not beep a second
        // time for the refused box.
        EXPECT_EQ(TakeRecordedBeeps().size(), c.taken ? 0u : 1u) << c.typed;
        if (c.taken) {
            EXPECT_EQ(status, kPrompt);
        } else if (c.maxCode == 1023) {
            EXPECT_EQ(status, kRangeText);
        }
        if (c.code == 66) {
            EXPECT_EQ(text, "BB");
        }
    }
}

TEST_F(CharacterEntryDlgTest, EnterInACodeBoxChecksItAndOnlyTheOkButtonEndsTheDialog)
{
    const INT_PTR result = Run({65, 66}, [&] {
        TypeInto(CodeBox(1), "2000");
        QTest::keyClick(CodeBox(1), Qt::Key_Return);
        // Taking the beeps empties the record, so the later check for none sees just those made
        // since. A failed ASSERT leaves only the script; Run still ends the dialog.
        ASSERT_EQ(TakeRecordedBeeps().size(), 1u);
        TypeInto(CodeBox(1), "67");
        QTest::keyClick(CodeBox(1), Qt::Key_Return);
        ASSERT_TRUE(TakeRecordedBeeps().empty());
        ASSERT_TRUE(m_dialog->GetWidget()->isVisible());
        QTest::mouseClick(Button(IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_dialog->m_codes[1], 67);
}

TEST_F(CharacterEntryDlgTest, OkRefusesToEndWhileTheFocusIsInAnInvalidBox)
{
    const INT_PTR result = Run({65, 66}, [&] {
        TypeInto(CodeBox(0), "5000");
        QTest::mouseClick(Button(IDOK), Qt::LeftButton);
    });
    // kLeftOpen comes from Run's own check, which shows that the click on OK did not end the
    // dialog.
    EXPECT_EQ(result, kLeftOpen);
    EXPECT_EQ(m_dialog->m_codes[0], 65);
    EXPECT_FALSE(TakeRecordedBeeps().empty());
}

TEST_F(CharacterEntryDlgTest, CancelClosesWithoutCheckingTheBoxThatHasTheFocus)
{
    const INT_PTR result = Run({65, 66}, [&] {
        TypeInto(CodeBox(0), "5000");
        QTest::mouseClick(Button(IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The same 5000 beeps on the way to OK, so silence here shows that Cancel skips the check.
    EXPECT_TRUE(TakeRecordedBeeps().empty());
    EXPECT_EQ(m_dialog->m_codes[0], 65);
}

TEST_F(CharacterEntryDlgTest, EditingTheTextChangesTheCodesOfTheCharactersTyped)
{
    struct Case {
        const char* label;
        std::vector<SHORT> codes;
        int selectFrom;
        int selectLength;
        const char* typed;
        std::vector<SHORT> after;
    };
    // "A.B" with its last character typed over becomes "A.C", and the untouched dot keeps 300. A
    // dot typed over both characters is a real full stop, code 46, and the missing second
    // character becomes a blank, 32. The bytes C3 88 are one UTF-8 character, code 200.
    const Case cases[] = {
        // The dot before the caret only stands for code 300.
        {"DotKeepsItsCode", {65, 300, 66}, 2, 1, "C", {65, 300, 67}},
        {"DotTypedAtTheCaret", {300, 301}, 0, 2, ".", {46, 32}},
        {"ShorterTextEndsInBlanks", {65, 66, 67}, 0, 3, "\xC3\x88", {200, 32, 32}},
    };
    for (const Case& c : cases) {
        NewDialog();
        std::vector<QString> boxes;
        Run(c.codes, [&] {
            QLineEdit* text = Edit(IDC_SPECIAL_TEXT);
            text->setFocus(Qt::TabFocusReason);
            // QLineEdit selects all its text when Tab brings the focus, so the case's own
            // selection must be set afterwards.
            text->setSelection(c.selectFrom, c.selectLength);
            QTest::keyClicks(text, QString::fromUtf8(c.typed));
            for (std::size_t position = 0; position < c.codes.size(); ++position)
                boxes.push_back(CodeBox(int(position))->text());
            QTest::keyClick(text, Qt::Key_Return);
        });
        std::vector<SHORT> after(m_dialog->m_codes, m_dialog->m_codes + c.codes.size());
        EXPECT_EQ(after, c.after) << c.label;
        std::vector<QString> shown;
        for (SHORT code : c.after)
            shown.push_back(QString::number(code));
        EXPECT_EQ(boxes, shown) << c.label;
    }
}

TEST_F(CharacterEntryDlgTest, TheTextShownAgainOnTheWayToTheTextBoxIsNoEditOfTheUsers)
{
    QString text;
    Run({65, 300}, [&] {
        TypeInto(CodeBox(0), "66");
        Edit(IDC_SPECIAL_TEXT)->setFocus(Qt::TabFocusReason);
        text = Edit(IDC_SPECIAL_TEXT)->text();
    });
    // Leaving the code box rewrites the text as "B.". Were that taken as typing, the dot would
    // turn code 300 into 46.
    EXPECT_EQ(text, "B.");
    EXPECT_EQ(m_dialog->m_codes[0], 66);
    EXPECT_EQ(m_dialog->m_codes[1], 300);
}

TEST_F(CharacterEntryDlgTest, ALongerTitleIsEditedInItsFirstTwentyFourCharacters)
{
    m_dialog->m_nLength = 40;
    QTimer::singleShot(0, qApp, [this] { m_dialog->EndDialog(IDOK); });
    EXPECT_EQ(m_dialog->DoModal(), IDOK);
    // m_nLength itself is cut from 40, so the caller can see how many codes were open to editing.
    EXPECT_EQ(m_dialog->m_nLength, CSpecialCharacterDlg::kMaxLength);
}

}  // namespace

}  // namespace corvane::corv
