/*
 * Runs googletest cases against property sheets and their pages: activation, tabs, nesting, keys,
 * data exchange, modal results and the controls on a page. The helper pages record what the sheet
 * asks of them, in a log, a counter or plain members, and a test compares that record with what
 * the sheet, its tab control and the Qt widgets report. Pages are handed to a sheet by address
 * with AddPage, then Create or DoModal makes the windows. Input comes in as Qt key events, tab
 * changes and button clicks sent from code, so no user is needed. The fixture has to set up the
 * application once before the first widget is made.
 */
#include "data/resource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class SheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The last argument 0 keeps a platform that is already set in the environment, so a run
        // can still be shown on a real screen. Qt reads the variable while the application object
        // is built, so this has to come before EnsureUiApplication.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
};

// A page that logs its activations into a shared list and refuses when told to.
class LoggingPage : public CPropertyPage {
public:
    // The log is kept by reference and shared between pages, so it must outlive them; sharing is
    // what lets a test see the order of calls across pages.
    LoggingPage(std::string pageName, std::vector<std::string>& pageLog, UINT templateId = IDD_PAGE_PLAIN)
        : CPropertyPage(templateId), name(std::move(pageName)), log(pageLog)
    {
    }

    BOOL OnSetActive() override
    {
        // Logged before the refusal is decided, so a refused attempt leaves its entry too.
        log.push_back("set " + name);
        return refuseSet ? FALSE : CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        log.push_back("kill " + name);
        return refuseKill ? FALSE : CPropertyPage::OnKillActive();
    }

    std::string name;
    std::vector<std::string>& log;
    bool refuseSet = false;
    bool refuseKill = false;
};

// Member order matters here. The log is built before the pages that refer to it, and the sheet
// comes last so that it is destroyed first, while the pages it points to still exist.
struct ThreePages {
    std::vector<std::string> log;
    LoggingPage a{"a", log};
    LoggingPage b{"b", log};
    LoggingPage c{"c", log};
    CPropertySheet sheet{"Sheet"};

    ThreePages()
    {
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        sheet.AddPage(&c);
    }
};

// One row of the page change test. Page a, at index 0, is active at the start of each row.
struct ActivationCase {
    const char* name;
    int target;
    bool refuseKill;  // page a refuses to be left
    bool refuseSet;   // the target refuses
    BOOL result;
    int activeAfter;
    std::vector<std::string> log;
};

TEST_F(SheetTest, ChangingPagesAsksTheOldPageThenTheNewOne)
{
    // The log column shows how far a change got. When a refuses, c is not asked at all; when b
    // refuses, a has already agreed with "kill a", yet stays active and gets no second "set a".
    // Choosing the active page succeeds with an empty log although a would refuse, which shows
    // that a was not asked.
    const ActivationCase cases[] = {
        {"plain move", 2, false, false, TRUE, 2, {"kill a", "set c"}},
        {"old page refuses", 2, true, false, FALSE, 0, {"kill a"}},
        {"new page refuses", 1, false, true, FALSE, 0, {"kill a", "set b"}},
        {"bad index", 3, false, false, FALSE, 0, {}},
        {"same page", 0, true, false, TRUE, 0, {}},
    };
    for (const ActivationCase& test : cases) {
        SCOPED_TRACE(test.name);
        ThreePages pages;
        ASSERT_TRUE(pages.sheet.Create(nullptr, WS_POPUP | WS_CAPTION));
        // Making the window already activates the start page, which logs "set a"; that entry is
        // dropped so only the change under test remains.
        pages.log.clear();
        pages.a.refuseKill = test.refuseKill;
        // The row with index 3 names no page. dynamic_cast passes a null pointer through, so that
        // row simply sets no flag.
        if (auto* target = dynamic_cast<LoggingPage*>(pages.sheet.GetPage(test.target)))
            target->refuseSet = test.refuseSet;
        EXPECT_EQ(pages.sheet.SetActivePage(test.target), test.result);
        EXPECT_EQ(pages.sheet.GetActiveIndex(), test.activeAfter);
        // The sheet's index and the tab control's selection are checked separately because a
        // refused change must leave both on the old page.
        EXPECT_EQ(pages.sheet.GetTabControl()->GetCurSel(), test.activeAfter);
        EXPECT_EQ(pages.log, test.log);
        // The sheet is created without WS_VISIBLE, so isVisible would be false for any page.
        // isVisibleTo asks whether the page would show once the sheet does.
        EXPECT_TRUE(pages.sheet.GetActivePage()->GetWidget()->isVisibleTo(pages.sheet.GetWidget()));
    }
}

TEST_F(SheetTest, ATabRefusedByThePageKeepsTheOldTab)
{
    ThreePages pages;
    ASSERT_TRUE(pages.sheet.Create(nullptr, WS_POPUP | WS_CAPTION));
    pages.a.refuseKill = true;
    // Works on the Qt tab bar itself, so the change starts at the tab and reaches the sheet from
    // there, the opposite way to SetActivePage.
    auto* tabs = pages.sheet.GetTabControl()->GetWidget()->findChild<QTabBar*>();
    tabs->setCurrentIndex(1);
    // The bar had been told to go to 1; after the refusal it must be back at 0, or the tab and the
    // page shown would disagree.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(pages.sheet.GetActivePage(), &pages.a);
    pages.a.refuseKill = false;
    tabs->setCurrentIndex(1);
    EXPECT_EQ(pages.sheet.GetActivePage(), &pages.b);
}

TEST_F(SheetTest, StartPageIsMadeFirstAndOthersOnlyWhenShown)
{
    std::vector<std::string> log;
    LoggingPage a{"a", log};
    LoggingPage b{"b", log};
    // The last argument is the index of the start page, so b is reported as active even before a
    // window exists.
    CPropertySheet sheet("Sheet", nullptr, 1);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    EXPECT_EQ(sheet.GetActivePage(), &b);
    ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION));
    EXPECT_EQ(log, std::vector<std::string>{"set b"});
    // A page gets its window when it is first shown, so code must expect a null widget on a page
    // the user has not visited.
    EXPECT_EQ(a.GetWidget(), nullptr);
    EXPECT_NE(b.GetWidget(), nullptr);
    EXPECT_NE(sheet.GetDlgItem(AFX_IDC_TAB_CONTROL), nullptr);
}

TEST_F(SheetTest, PagesComeAndGoWhileTheSheetIsShown)
{
    ThreePages pages;
    ASSERT_TRUE(pages.sheet.Create(nullptr, WS_POPUP | WS_CAPTION));
    ASSERT_TRUE(pages.sheet.SetActivePage(2));
    // A log of its own keeps the entries of d apart from those of the other three pages.
    std::vector<std::string> log;
    LoggingPage d{"d", log};
    pages.sheet.AddPage(&d);
    // Adding the same page again changes nothing: the counts below are 4, not 5.
    pages.sheet.AddPage(&d);
    EXPECT_EQ(pages.sheet.GetPageCount(), 4);
    EXPECT_EQ(pages.sheet.GetTabControl()->GetItemCount(), 4);
    EXPECT_EQ(pages.sheet.GetPageIndex(&d), 3);

    // A page before the active one goes: the same page stays active at its new index.
    pages.sheet.RemovePage(&pages.a);
    EXPECT_EQ(pages.sheet.GetActivePage(), &pages.c);
    // The pages were a, b, c, d with c at 2; without a they are b, c, d, so c sits at 1.
    EXPECT_EQ(pages.sheet.GetActiveIndex(), 1);
    EXPECT_EQ(pages.a.GetSheet(), nullptr);
    // The active page goes: the one before it becomes active.
    pages.log.clear();
    pages.sheet.RemovePage(1);
    EXPECT_EQ(pages.c.GetWidget(), nullptr);
    EXPECT_EQ(pages.sheet.GetActivePage(), &pages.b);
    // There is no "kill c" in the log: a page that is removed is not asked, so it cannot refuse.
    EXPECT_EQ(pages.log, std::vector<std::string>{"set b"});
    EXPECT_EQ(pages.sheet.GetTabControl()->GetCurSel(), 0);
    EXPECT_EQ(pages.sheet.GetTabControl()->GetItemCount(), 2);
    // An index past the end is ignored.
    pages.sheet.RemovePage(7);
    EXPECT_EQ(pages.sheet.GetPageCount(), 2);
    EXPECT_STREQ(pages.sheet.GetPage(1)->GetCaption().GetString(), "Plain");
}

TEST_F(SheetTest, APageNamesItsTabByStringOrTemplate)
{
    // The string given as second argument wins over the title in the template, which the page
    // without one falls back to.
    CPropertyPage named(IDD_PAGE_FIELDS, IDS_RENAMED);
    CPropertyPage plain(IDD_PAGE_FIELDS);
    EXPECT_STREQ(named.GetCaption().GetString(), "Renamed");
    EXPECT_STREQ(plain.GetCaption().GetString(), "Fields");
}

// A page holding a child sheet of its own, made in OnInitDialog, which deletes itself as its
// window goes.
class HostPage : public CPropertyPage {
public:
    HostPage(int levels, std::vector<std::string>& log) : CPropertyPage(IDD_PAGE_HOST), m_levels(levels), m_log(log) {}

    // Sheet placed inside a HostPage. It must be made with new, since it deletes itself in
    // PostNcDestroy, and it owns its pages, so they go with it.
    class InnerSheet : public CPropertySheet {
    public:
        InnerSheet(CWnd* parent, int levels, std::vector<std::string>& log)
            : CPropertySheet("Inner", parent), m_log(log), m_plain("plain", log)
        {
            // The host is added before the plain page, so it is the start page and its
            // OnInitDialog builds the next level during Create. With levels 2 this sheet has two
            // pages and the one inside it, with levels 1, has only the plain page.
            if (levels > 1) {
                m_host = std::make_unique<HostPage>(levels - 1, log);
                AddPage(m_host.get());
            }
            AddPage(&m_plain);
        }
        BOOL PreTranslateMessage(MSG* msg) override
        {
            // The page count tells the sheets apart in the shared log: 1 for the innermost, 2 for
            // the one around it.
            m_log.push_back("key " + std::to_string(GetPageCount()) + " " + std::to_string(msg->wParam));
            return msg->wParam == WPARAM(VK_OEM_MINUS) ? TRUE : CPropertySheet::PreTranslateMessage(msg);
        }

    protected:
        void PostNcDestroy() override
        {
            // The log entry has to come first, because m_log is a member and may not be touched
            // after the delete.
            m_log.push_back("gone");
            delete this;
        }

    private:
        std::vector<std::string>& m_log;
        std::unique_ptr<HostPage> m_host;
        LoggingPage m_plain;
    };

    // Not owned: the sheet frees itself when its window goes, and nothing sets this back to null.
    InnerSheet* sheet = nullptr;

protected:
    BOOL OnInitDialog() override
    {
        CPropertyPage::OnInitDialog();
        // No matching delete is needed for a sheet whose window was made; PostNcDestroy does it.
        sheet = new InnerSheet(this, m_levels, m_log);
        sheet->EnableStackedTabs(FALSE);
        if (!sheet->Create(this, WS_CHILD | WS_VISIBLE | WS_SYSMENU))
            return FALSE;
        return FALSE;
    }

private:
    int m_levels;
    std::vector<std::string>& m_log;
};

TEST_F(SheetTest, SheetsNestThreeDeepAndGoWithTheirPages)
{
    std::vector<std::string> log;
    HostPage outerHost(2, log);
    CPropertySheet outer("Outer");
    outer.AddPage(&outerHost);
    ASSERT_TRUE(outer.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
    ASSERT_NE(outerHost.sheet, nullptr);
    auto* middle = outerHost.sheet;
    // The host page is active because the middle sheet added it first; its own OnInitDialog has
    // run by now, so the innermost sheet exists.
    auto* middleHost = dynamic_cast<HostPage*>(middle->GetActivePage());
    ASSERT_NE(middleHost, nullptr);
    auto* inner = middleHost->sheet;
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetPageCount(), 1);
    QWidget* innermost = inner->GetActivePage()->GetWidget();
    EXPECT_TRUE(outer.GetWidget()->isAncestorOf(innermost));
    EXPECT_TRUE(middle->GetWidget()->isAncestorOf(innermost));
    EXPECT_FALSE(inner->GetWidget()->isWindow());

    // A key inside the innermost sheet reaches it first, then the sheet around it; a swallowed
    // key goes no further.
    log.clear();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::ShiftModifier);
    QApplication::sendEvent(innermost, &f1);
    const std::string f1Key = std::to_string(VK_F1);
    // One entry per InnerSheet, from the inside out. The outermost sheet is a plain CPropertySheet
    // and logs nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"key 1 " + f1Key, "key 2 " + f1Key}));
    log.clear();
    QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::AltModifier);
    QApplication::sendEvent(innermost, &minus);
    // The innermost sheet returns TRUE for this key, so the "key 2" entry of the middle sheet is
    // absent.
    EXPECT_EQ(log, std::vector<std::string>{"key 1 " + std::to_string(VK_OEM_MINUS)});

    // The outer window ends: both inner sheets delete themselves.
    log.clear();
    // From here on middle and inner point to deleted objects and must not be dereferenced.
    outer.DestroyWindow();
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("gone")), 2);
    EXPECT_EQ(outerHost.sheet, middle);  // the host's pointer is stale now, as it would be
}

TEST_F(SheetTest, ControlTabMovesBetweenPages)
{
    ThreePages pages;
    ASSERT_TRUE(pages.sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
    // The steps build on each other, starting at page 0: 1, 2, then round the end to 0, back round
    // the start to 2, and down to 1. Qt reports Shift+Tab as Key_Backtab, hence that key in the
    // fourth step.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int activeAfter;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},    {Qt::Key_PageDown, Qt::ControlModifier, 2},
        {Qt::Key_Tab, Qt::ControlModifier, 0},    {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {Qt::Key_PageUp, Qt::ControlModifier, 1},
    };
    for (const auto& step : steps) {
        QKeyEvent key(QEvent::KeyPress, step.key, step.modifiers);
        // The active page is looked up anew for each key, since the step before has changed it.
        QApplication::sendEvent(pages.sheet.GetActivePage()->GetWidget(), &key);
        EXPECT_EQ(pages.sheet.GetActiveIndex(), step.activeAfter);
    }
}

TEST_F(SheetTest, ASheetMayEndItsWindowWhileItLooksAtAKey)
{
    // Ends its own window in the middle of key handling and then returns FALSE, as if the key
    // should go on. The code that called it must not touch the sheet's or the page's widgets
    // afterwards without checking that they still exist.
    struct ClosingSheet : CPropertySheet {
        using CPropertySheet::CPropertySheet;
        BOOL PreTranslateMessage(MSG*) override
        {
            DestroyWindow();
            return FALSE;
        }
    };
    CPropertyPage page(IDD_PAGE_FIELDS);
    ClosingSheet sheet("Closing");
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // The key goes to an edit control on the page, so the control is destroyed while its own event
    // is being handled.
    QApplication::sendEvent(page.GetDlgItem(IDC_NAME)->GetWidget(), &press);
    EXPECT_EQ(sheet.GetWidget(), nullptr);
    EXPECT_EQ(page.GetWidget(), nullptr);
}

// A page that exchanges one member of each kind.
class FieldsPage : public CPropertyPage {
public:
    FieldsPage() : CPropertyPage(IDD_PAGE_FIELDS) {}

    int number = 0;
    UINT count = 0;
    CString name;
    int flag = 0;
    // Here and in choice, -1 stands for nothing selected; otherwise the value is a zero-based
    // index.
    int radio = -1;
    int choice = -1;
    int maxName = 8;

protected:
    BOOL OnInitDialog() override
    {
        // The items must be in the box before the base class runs, because that writes the members
        // to the controls and an index cannot be selected in an empty box.
        auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_CHOICE));
        for (const char* item : {"Zero", "One", "Two"})
            combo->AddString(item);
        return CPropertyPage::OnInitDialog();
    }
    // Used in both directions, members to controls and back. Each check stands right after the
    // exchange of its own field, so a refusal puts the focus on that control. The order also
    // decides which of several bad entries is reported: number before count before name.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NUMBER, number);
        DDV_MinMaxInt(pDX, number, 1, 100);
        DDX_Text(pDX, IDC_COUNT, count);
        DDX_Text(pDX, IDC_NAME, name);
        DDV_MaxChars(pDX, name, maxName);
        DDX_Check(pDX, IDC_FLAG, flag);
        DDX_Radio(pDX, IDC_FIRST, radio);
        DDX_CBIndex(pDX, IDC_CHOICE, choice);
    }
};

// Declares the sheet after its pages, so it is destroyed before them. The plain second page gives
// a test somewhere to move to when it tries to leave the fields.
struct FieldsSheet {
    FieldsPage fields;
    CPropertyPage plain{IDD_PAGE_PLAIN};
    CPropertySheet sheet{"Fields"};

    FieldsSheet()
    {
        sheet.AddPage(&fields);
        sheet.AddPage(&plain);
    }
    CString Text(int id) const
    {
        CString text;
        fields.GetDlgItemText(id, text);
        return text;
    }
};

TEST_F(SheetTest, DataExchangeWritesAndReadsEveryKind)
{
    FieldsSheet page;
    // The members are set before Create because making the page's window writes them to the
    // controls. A radio value of 2 therefore checks the third button, and a choice of 1 selects
    // "One".
    page.fields.number = 42;
    page.fields.count = 7;
    page.fields.name = "abc";
    page.fields.flag = 1;
    page.fields.radio = 2;
    page.fields.choice = 1;
    ASSERT_TRUE(page.sheet.Create(nullptr, WS_POPUP | WS_CAPTION));
    EXPECT_STREQ(page.Text(IDC_NUMBER).GetString(), "42");
    EXPECT_STREQ(page.Text(IDC_COUNT).GetString(), "7");
    EXPECT_STREQ(page.Text(IDC_NAME).GetString(), "abc");
    EXPECT_EQ(page.fields.IsDlgButtonChecked(IDC_FLAG), BST_CHECKED);
    EXPECT_EQ(page.fields.IsDlgButtonChecked(IDC_THIRD), BST_CHECKED);
    EXPECT_EQ(static_cast<CComboBox*>(page.fields.GetDlgItem(IDC_CHOICE))->GetCurSel(), 1);
    // The text limit follows the length check when the controls are written.
    EXPECT_EQ(qobject_cast<QLineEdit*>(page.fields.GetDlgItem(IDC_NAME)->GetWidget())->maxLength(), 8);

    // Blanks, a plus sign and a leading zero are accepted, and the number is decimal: 12, where
    // octal would give 10.
    page.fields.SetDlgItemText(IDC_NUMBER, " +012 ");
    // Above the largest 32-bit int, 2147483647, but within an unsigned one, so this fails if the
    // count is read as signed.
    page.fields.SetDlgItemText(IDC_COUNT, "4000000000");
    page.fields.SetDlgItemText(IDC_NAME, "xyz");
    page.fields.CheckDlgButton(IDC_FLAG, BST_UNCHECKED);
    page.fields.CheckRadioButton(IDC_FIRST, IDC_THIRD, IDC_FIRST);
    static_cast<CComboBox*>(page.fields.GetDlgItem(IDC_CHOICE))->SetCurSel(-1);
    ASSERT_TRUE(page.fields.UpdateData(TRUE));
    EXPECT_EQ(page.fields.number, 12);
    EXPECT_EQ(page.fields.count, 4000000000u);
    EXPECT_STREQ(page.fields.name.GetString(), "xyz");
    EXPECT_EQ(page.fields.flag, 0);
    EXPECT_EQ(page.fields.radio, 0);
    EXPECT_EQ(page.fields.choice, -1);
}

struct RefusalCase {
    const char* name;
    int control;
    const char* entry;
    const char* message;
};

TEST_F(SheetTest, RefusedEntriesKeepThePageWithTheirMessageAndTheFocus)
{
    // Text that is not a number or does not fit an int is refused by the read itself, so it gets
    // the plain message; only a number that was read, such as 101, gets the one with the range.
    const RefusalCase cases[] = {
        {"below the range", IDC_NUMBER, "0", "Please enter an integer between 1 and 100."},
        {"above the range", IDC_NUMBER, "101", "Please enter an integer between 1 and 100."},
        {"no number", IDC_NUMBER, "12a", "Please enter an integer."},
        {"too big for an int", IDC_NUMBER, "99999999999", "Please enter an integer."},
        {"negative count", IDC_COUNT, "-1", "Please enter a positive integer."},
        {"text too long", IDC_NAME, "", "Enter no more than 2 characters."},
    };
    for (const RefusalCase& test : cases) {
        SCOPED_TRACE(test.name);
        FieldsSheet page;
        // These values pass their checks, with 5 inside 1 to 100 and four characters under the
        // limit of 8, so the page opens without a message.
        page.fields.number = 5;
        page.fields.name = "abcd";
        ASSERT_TRUE(page.sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
        page.sheet.GetWidget()->activateWindow();
        QApplication::processEvents();
        // The limit is lowered after the text was written, so the text is too long for it.
        page.fields.maxName = 2;
        // With the limit at 2, "abcd" is too long in every row. The number and count rows still
        // show just their own message, because those fields are exchanged first and the exchange
        // ends at the first refusal.
        if (test.control != IDC_NAME)
            page.fields.SetDlgItemText(test.control, test.entry);
        // No row tests this control, so focus found on the tested one afterwards was put there by
        // the refusal.
        page.fields.GetDlgItem(IDC_FLAG)->SetFocus();
        // The answer must be queued before the page change, which brings up the message box and
        // waits for its result.
        QueueMessageBoxAnswer(IDOK);
        EXPECT_FALSE(page.sheet.SetActivePage(1));
        const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_STREQ(shown[0].text.GetString(), test.message);
        EXPECT_EQ(shown[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(page.sheet.GetActivePage(), &page.fields);
        EXPECT_EQ(CWnd::GetFocus(), page.fields.GetDlgItem(test.control));
    }
}

TEST_F(SheetTest, ModalSheetAppliesOnOkAndResetsOnCancel)
{
    struct ApplyingPage : CPropertyPage {
        ApplyingPage() : CPropertyPage(IDD_PAGE_PLAIN) {}
        BOOL OnApply() override
        {
            ++applied;
            return CPropertyPage::OnApply();
        }
        void OnReset() override { ++reset; }
        int applied = 0;
        int reset = 0;
    };
    const struct {
        int button;
        INT_PTR result;
        int applied;
        int reset;
    } cases[] = {{IDOK, IDOK, 1, 0}, {IDCANCEL, IDCANCEL, 0, 1}};
    for (const auto& test : cases) {
        ApplyingPage first;
        ApplyingPage second;
        CPropertySheet sheet("Modal");
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        // DoModal does not return until the sheet closes, so the clicks are queued first and run
        // in its event loop. The captured references stay valid because the locals outlive that
        // loop.
        QTimer::singleShot(0, qApp, [&] {
            first.SetModified();
            // The sheet's buttons carry their command id, written as a number, as the Qt object
            // name.
            auto* apply = sheet.GetWidget()->findChild<QPushButton*>(QString::number(ID_APPLY_NOW));
            EXPECT_TRUE(apply != nullptr && apply->isEnabled());
            sheet.GetWidget()->findChild<QPushButton*>(QString::number(test.button))->click();
        });
        EXPECT_EQ(sheet.DoModal(), test.result);
        // Only the page whose window was made takes part.
        EXPECT_EQ(first.applied, test.applied);
        EXPECT_EQ(first.reset, test.reset);
        // The second page was never shown, so it has no window and is neither applied nor reset.
        EXPECT_EQ(second.applied + second.reset, 0);
        EXPECT_EQ(sheet.GetWidget(), nullptr);
    }
}

// A page that exchanges the text of one combo box.
class ComboTextPage : public CPropertyPage {
public:
    ComboTextPage(UINT templateId, int comboId) : CPropertyPage(templateId), m_comboId(comboId) {}

    CString text;

protected:
    BOOL OnInitDialog() override
    {
        // Filled before the base class call, which looks for the text among the items.
        auto* combo = static_cast<CComboBox*>(GetDlgItem(m_comboId));
        for (const char* item : {"Apple", "Banana", "Cherry"})
            combo->AddString(item);
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_CBString(pDX, m_comboId, text); }

private:
    int m_comboId;
};

TEST_F(SheetTest, ComboTextSelectsTheItemItStartsOrStandsAlone)
{
    // Matching ignores case and accepts the start of an item: "ban" selects "Banana" at 1 and
    // reads back as the full item. For "Kiwi" the two kinds differ: a drop-down list can hold only
    // its items and reads back empty, while an editable box keeps the text with no selection. The
    // items are added in alphabetical order, so the sorted box gives the same indexes.
    const struct {
        const char* name;
        UINT templateId;
        int comboId;
        const char* written;
        int selected;
        const char* readBack;
    } cases[] = {
        {"drop-down list, start of an item", IDD_PAGE_FIELDS, IDC_CHOICE, "ban", 1, "Banana"},
        {"drop-down list, no such item", IDD_PAGE_FIELDS, IDC_CHOICE, "Kiwi", CB_ERR, ""},
        {"editable box, whole item", IDD_PAGE_LISTS, IDC_SORTED, "CHERRY", 2, "Cherry"},
        {"editable box, no such item", IDD_PAGE_LISTS, IDC_SORTED, "Kiwi", CB_ERR, "Kiwi"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ComboTextPage page(test.templateId, test.comboId);
        page.text = test.written;
        CPropertySheet sheet("Combo");
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION));
        EXPECT_EQ(static_cast<CComboBox*>(page.GetDlgItem(test.comboId))->GetCurSel(), test.selected);
        ASSERT_TRUE(page.UpdateData(TRUE));
        EXPECT_STREQ(page.text.GetString(), test.readBack);
    }
}

TEST_F(SheetTest, EnterAndEscapeGoToThePageOfASheetThatIsNotModal)
{
    // Records the commands without calling the base class.
    struct KeyPage : CPropertyPage {
        KeyPage() : CPropertyPage(IDD_PAGE_FIELDS) {}
        void OnOK() override { commands.push_back(IDOK); }
        void OnCancel() override { commands.push_back(IDCANCEL); }
        std::vector<int> commands;
    };
    KeyPage page;
    CPropertySheet sheet("Keys");
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
    QWidget* edit = page.GetDlgItem(IDC_NUMBER)->GetWidget();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(page.commands, (std::vector<int>{IDOK, IDCANCEL}));
    // In a sheet that is not modal, Enter and Escape are left to the page and do not close the
    // window.
    EXPECT_NE(sheet.GetWidget(), nullptr);

    // A dialog opened over the page keeps its keys from the sheet.
    CDialog over(IDD_POPUP, &page);
    ASSERT_TRUE(over.Create(IDD_POPUP, &page));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(over.GetDlgItem(IDC_NAME)->GetWidget(), &press);
    // Still the two commands from before: the Enter typed in the dialog did not reach the page,
    // although the page is its parent.
    EXPECT_EQ(page.commands.size(), 2u);
}

TEST_F(SheetTest, ListControlsKeepItemDataAndSelections)
{
    CPropertyPage lists(IDD_PAGE_LISTS);
    CPropertySheet sheet("Lists");
    sheet.AddPage(&lists);
    ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION));

    auto* sorted = dynamic_cast<CComboBox*>(lists.GetDlgItem(IDC_SORTED));
    ASSERT_NE(sorted, nullptr);
    // AddString returns the sorted position, and the data must move along with its item: "delta"
    // goes in at 0 and ends at 3 after the others are sorted in before it.
    for (const char* item : {"delta", "Alpha", "charlie", "bravo"})
        sorted->SetItemData(sorted->AddString(item), DWORD_PTR(item[0]));
    CString text;
    sorted->GetLBText(0, text);
    EXPECT_STREQ(text.GetString(), "Alpha");
    EXPECT_EQ(sorted->GetItemData(3), DWORD_PTR('d'));
    EXPECT_EQ(sorted->FindStringExact(-1, "CHARLIE"), 2);
    // An exact search ignores case but wants the whole text, so the start of "charlie" is not
    // enough.
    EXPECT_EQ(sorted->FindStringExact(-1, "char"), CB_ERR);
    EXPECT_EQ(sorted->SetItemData(9, 1), CB_ERR);
    EXPECT_EQ(sorted->SetCurSel(9), CB_ERR);
    EXPECT_EQ(sorted->GetCurSel(), CB_ERR);
    // Returns the number of items left, 3 of 4.
    EXPECT_EQ(sorted->DeleteString(0), 3);

    auto* many = dynamic_cast<CListBox*>(lists.GetDlgItem(IDC_MANY));
    ASSERT_NE(many, nullptr);
    for (int item = 0; item < 5; ++item)
        many->SetItemData(many->AddString(std::to_string(item).c_str()), DWORD_PTR(100 + item));
    many->SetSel(3);
    many->SetSel(1);
    int selected[4] = {};
    EXPECT_EQ(many->GetSelCount(), 2);
    ASSERT_EQ(many->GetSelItems(4, selected), 2);
    // Selected items come back in list order, not in the order they were selected, 3 and then 1.
    EXPECT_EQ(selected[0], 1);
    EXPECT_EQ(selected[1], 3);
    EXPECT_EQ(many->GetItemData(selected[1]), DWORD_PTR(103));
    // With room for one index it returns how many were copied, not how many are selected.
    EXPECT_EQ(many->GetSelItems(1, selected), 1);
    // An index of -1 applies to all items.
    many->SetSel(-1, FALSE);
    EXPECT_EQ(many->GetSelCount(), 0);
    EXPECT_EQ(many->GetCurSel(), LB_ERR);
    EXPECT_EQ(many->SetSel(5), LB_ERR);

    auto* single = dynamic_cast<CListBox*>(lists.GetDlgItem(IDC_SINGLE));
    single->AddString("only");
    EXPECT_EQ(single->SetCurSel(0), 0);
    EXPECT_EQ(single->GetCurSel(), 0);
    // The count of selected items exists only for lists with multiple selection; here it is an
    // error although one item is selected.
    EXPECT_EQ(single->GetSelCount(), LB_ERR);

    auto* bar = dynamic_cast<CProgressCtrl*>(lists.GetDlgItem(IDC_BAR));
    ASSERT_NE(bar, nullptr);
    bar->SetPos(60);
    bar->SetRange(0, 50);
    // Narrowing the range pulls the position in from 60 to 50.
    EXPECT_EQ(bar->GetPos(), 50);
    // Returns the position before the call, while the new one is held at the lower limit, 0.
    EXPECT_EQ(bar->SetPos(-5), 50);
    EXPECT_EQ(bar->GetPos(), 0);
    // The message packs the lower limit into the low word and the upper into the high word, and
    // answers with the old range packed alike: 0 to 200 goes in, 0 to 50 comes out.
    EXPECT_EQ(lists.SendDlgItemMessage(IDC_BAR, PBM_SETRANGE, 0, LPARAM(200) << 16), LRESULT(50) << 16);
    EXPECT_EQ(lists.SendDlgItemMessage(IDC_BAR, PBM_SETPOS, 150), 0);
    EXPECT_EQ(bar->GetPos(), 150);
}

TEST_F(SheetTest, AComboBoxReportsThePicksOfTheUserOnly)
{
    CPropertyPage lists(IDD_PAGE_LISTS);
    CPropertySheet sheet("Lists");
    sheet.AddPage(&lists);
    ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
    auto* combo = dynamic_cast<CComboBox*>(lists.GetDlgItem(IDC_SORTED));
    ASSERT_NE(combo, nullptr);
    for (const char* item : {"a", "b", "c"})
        combo->AddString(item);
    std::vector<int> picked;
    combo->SetNotify([&](UINT code) {
        if (code == CBN_SELCHANGE)
            picked.push_back(combo->GetCurSel());
    });
    // A selection made by code must not notify. The Down key then moves from 1 to 2 as a user
    // would, so the list holds just 2 and not 1 as well.
    combo->SetCurSel(1);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(combo->GetWidget(), &down);
    EXPECT_EQ(picked, (std::vector<int>{2}));
}

}  // namespace
