/*
 * Drives the print selection dialogs from inside their own modal loops and checks what the
 * operator sees and what the caller gets back. A test queues an action on a zero timer and calls
 * DoModal; the action then reads controls and clicks buttons, and the results are read from the
 * dialog's fields. Message boxes and the file dialog are answered from queues that must be filled
 * before the step that raises them. Boxes shown and beeps made go into records that outlast a
 * case, so they are taken after use. The last test prints a grid to a PDF file and looks for its
 * texts there.
 */
#include "FakePrintGrid.h"
#include "PdfText.h"
#include "corv/gridkit/CustomizeSelectionDlg.h"
#include "corv/gridkit/GridPrintDialog.h"
#include "corv/gridkit/PrintPreviewSelectionDlg.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/gridkit/res/PrintSelectionIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace corvane::corv {

namespace {

using testing::FakePrintGrid;
using testing::PdfText;

// Differs from IDOK and IDCANCEL, so a dialog ended by the watchdog fails the check of its result.
constexpr INT_PTR kNotEnded = -99;

class PrintSelectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
    void SetUp() override { RecordBeeps(TRUE); }
    void TearDown() override
    {
        RecordBeeps(FALSE);
        // What a test leaves in the records is dropped before the next one counts its own.
        TakeRecordedBeeps();
        TakeShownMessageBoxes();
    }
};

template <typename Widget>
Widget* WidgetOf(CWnd& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    // Null stands both for a missing control and for a widget of another type.
    return control != nullptr ? qobject_cast<Widget*>(control->GetWidget()) : nullptr;
}

void Click(CWnd& dialog, int id)
{
    auto* button = WidgetOf<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    // QAbstractButton::click moves no focus and does nothing on a disabled button. The ASSERT
    // above returns from this helper only, so the caller goes on after a failure.
    button->click();
}

// OK as a mouse click gives it: with the focus on the button.
void ClickOk(CDialog& dialog)
{
    // The focus decides what OK does: with it in a row edit, the rows are taken but the dialog
    // stays open.
    dialog.GotoDlgCtrl(dialog.GetDlgItem(IDOK));
    Click(dialog, IDOK);
}

bool IsEnabled(CWnd& dialog, int id)
{
    return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE;
}

std::vector<std::string> Items(CWnd& dialog, int id)
{
    std::vector<std::string> items;
    auto* list = WidgetOf<QListWidget>(dialog, id);
    for (int row = 0; list != nullptr && row < list->count(); ++row)
        items.push_back(list->item(row)->text().toStdString());
    return items;
}

void SelectItem(CWnd& dialog, int id, int row)
{
    // Adds the row to the selection without a mouse click, so two calls leave two rows chosen in
    // the column lists. Rows count from 0.
    WidgetOf<QListWidget>(dialog, id)->item(row)->setSelected(true);
}

// The modal dialog open now (the innermost).
CDialog* ActiveDialog()
{
    // Null when no modal widget is open or when it does not belong to a CDialog.
    return dynamic_cast<CDialog*>(CWnd::FromWidget(QApplication::activeModalWidget()));
}

// Runs dialog modally with action inside its loop; a dialog the action leaves open ends after
// a minute with kNotEnded.
INT_PTR RunWith(CDialog& dialog, std::function<void()> action)
{
    QTimer::singleShot(0, qApp, action);
    // The watchdog is local, so it is gone once DoModal returns and cannot fire on a dialog that
    // has already ended.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&dialog] { dialog.EndDialog(int(kNotEnded)); });
    watchdog.start(60000);
    return dialog.DoModal();
}

std::vector<std::string> MessagesShown()
{
    // Taking the boxes empties the record, so a second call gives only those shown since.
    std::vector<std::string> texts;
    for (const ShownMessageBox& box : TakeShownMessageBoxes())
        texts.emplace_back(box.text.GetString());
    return texts;
}

TEST_F(PrintSelectionTest, AColumnListMarksItsColumnsAndDropsThoseTheGridLacks)
{
    FakePrintGrid grid(14, 5);
    grid.HideColumn(7);
    // 99 is past the last column, 13, so it must vanish from the list; hidden column 7 appears on
    // neither side.
    CCustomizeSelectionDlg dialog(grid, 1, 1, "3,12,99", nullptr);
    std::vector<std::string> toPrint;
    std::vector<std::string> notToPrint;
    const INT_PTR result = RunWith(dialog, [&] {
        toPrint = Items(dialog, IDC_TO_PRINT);
        notToPrint = Items(dialog, IDC_NOT_TO_PRINT);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(toPrint, (std::vector<std::string>{"Column 3", "Column 12"}));
    EXPECT_EQ(notToPrint.size(), 10u);  // columns 1 to 13 but 3, 7 and 12
    EXPECT_TRUE(dialog.IsColumnMarked(3));
    EXPECT_TRUE(dialog.IsColumnMarked(12));
    EXPECT_FALSE(dialog.IsColumnMarked(13));
}

TEST_F(PrintSelectionTest, RowsOutOfRangeAreRefusedAndTheDialogStays)
{
    FakePrintGrid grid(3, 12);
    grid.HideRow(1);
    grid.HideRow(4);  // ten rows shown: 2, 3, 5, ..., 12
    // The numbers typed count the rows shown, not the grid's own: with 1 and 4 hidden, 2 to 3
    // means rows 3 to 5, and 10 means row 12. Refused are one past the end, zero, a start after
    // the end, a letter and a negative number.
    const struct {
        const char* start;
        const char* end;
        bool accepted;
        int startRow;
        int endRow;
    } cases[] = {
        {"1", "10", true, 2, 12}, {"2", "3", true, 3, 5},  {"1", "11", false, 0, 0}, {"0", "3", false, 0, 0},
        {"4", "3", false, 0, 0},  {"x", "3", false, 0, 0}, {"-1", "3", false, 0, 0},
    };
    for (const auto& c : cases) {
        CCustomizeSelectionDlg dialog(grid, 1, 1, "1", nullptr);
        EXPECT_EQ(dialog.GetMaxRow(), 10);
        // The answer has to be waiting before OK is clicked, since the message box is raised
        // within that click.
        if (!c.accepted)
            QueueMessageBoxAnswer(IDOK);
        const INT_PTR result = RunWith(dialog, [&] {
            dialog.SetDlgItemText(IDC_START_ROW, c.start);
            dialog.SetDlgItemText(IDC_END_ROW, c.end);
            ClickOk(dialog);
            if (!c.accepted)
                Click(dialog, IDCANCEL);
        });
        if (c.accepted) {
            EXPECT_EQ(result, IDOK) << c.start << "-" << c.end;
            EXPECT_EQ(dialog.m_nStartRow, c.startRow) << c.start;
            EXPECT_EQ(dialog.m_nEndRow, c.endRow) << c.end;
            EXPECT_TRUE(MessagesShown().empty());
        } else {
            // IDCANCEL shows that OK had left the dialog open for the Cancel click that follows
            // it.
            EXPECT_EQ(result, IDCANCEL) << c.start << "-" << c.end;
            EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Start/End row out of range"});
            EXPECT_EQ(TakeRecordedBeeps().size(), 1u);
        }
    }
}

TEST_F(PrintSelectionTest, EnterInARowEditTakesTheRowsButKeepsTheDialogOpen)
{
    FakePrintGrid grid(3, 6);
    grid.HideRow(2);
    CCustomizeSelectionDlg dialog(grid, 1, 1, "1", nullptr);
    int startWhileOpen = 0;
    int endWhileOpen = 0;
    const INT_PTR result = RunWith(dialog, [&] {
        // Five rows are shown, so one digit is enough.
        EXPECT_EQ(WidgetOf<QLineEdit>(dialog, IDC_START_ROW)->maxLength(), 1);
        dialog.SetDlgItemText(IDC_START_ROW, "2");
        dialog.SetDlgItemText(IDC_END_ROW, "4");
        dialog.GotoDlgCtrl(dialog.GetDlgItem(IDC_START_ROW));
        // Click, unlike ClickOk, leaves the focus in the row edit, the state that Enter gives. The
        // rows shown are 1, 3, 4, 5 and 6, so 2 to 4 become rows 3 to 5, and they are read before
        // the dialog ends.
        Click(dialog, IDOK);
        startWhileOpen = dialog.m_nStartRow;
        endWhileOpen = dialog.m_nEndRow;
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(startWhileOpen, 3);
    EXPECT_EQ(endWhileOpen, 5);
}

TEST_F(PrintSelectionTest, ColumnsMoveBetweenTheListsAndTheButtonsFollow)
{
    FakePrintGrid grid(5, 3);
    CCustomizeSelectionDlg dialog(grid, 1, 1, "", nullptr);
    std::vector<std::string> steps;
    // Each step gives one line: the columns to print, the others, then the states of Add, Add All,
    // Remove and Remove All. substr(7) drops "Column " and leaves the number.
    const auto state = [&](const char* step) {
        std::string line = step;
        line += ":";
        for (const std::string& item : Items(dialog, IDC_TO_PRINT))
            line += " " + item.substr(7);
        line += " |";
        for (const std::string& item : Items(dialog, IDC_NOT_TO_PRINT))
            line += " " + item.substr(7);
        line += " |";
        for (int id : {IDC_ADD, IDC_ADD_ALL, IDC_REMOVE, IDC_REMOVE_ALL})
            line += IsEnabled(dialog, id) ? " on" : " off";
        steps.push_back(line);
    };
    QueueMessageBoxAnswer(IDOK);
    const INT_PTR result = RunWith(dialog, [&] {
        state("start");
        // List row 3 is chosen before row 1, columns 4 and 2, yet they are added as 2 4: the lists
        // keep grid order, not the order of choice.
        SelectItem(dialog, IDC_NOT_TO_PRINT, 3);
        SelectItem(dialog, IDC_NOT_TO_PRINT, 1);
        state("chosen");
        Click(dialog, IDC_ADD);
        state("added");
        SelectItem(dialog, IDC_TO_PRINT, 0);
        state("chosen again");
        // Choosing in one list clears the choice in the other: Remove goes off as Add comes on.
        SelectItem(dialog, IDC_NOT_TO_PRINT, 0);
        state("other list");
        Click(dialog, IDC_ADD_ALL);
        state("all");
        SelectItem(dialog, IDC_TO_PRINT, 1);
        Click(dialog, IDC_REMOVE);
        state("removed");
        Click(dialog, IDC_REMOVE_ALL);
        state("none");
        // No column is left to print here, so OK raises the message answered from the queue and
        // the dialog stays.
        ClickOk(dialog);
        state("refused");
        SelectItem(dialog, IDC_NOT_TO_PRINT, 3);
        SelectItem(dialog, IDC_NOT_TO_PRINT, 1);
        Click(dialog, IDC_ADD);
        ClickOk(dialog);
    });
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "start: | 1 2 3 4 | off on off off",
                         "chosen: | 1 2 3 4 | on on off off",
                         "added: 2 4 | 1 3 | off on off on",
                         "chosen again: 2 4 | 1 3 | off on on on",
                         "other list: 2 4 | 1 3 | on on off on",
                         "all: 1 2 3 4 | | off off off on",
                         "removed: 1 3 4 | 2 | off on off on",
                         "none: | 1 2 3 4 | off on off off",
                         "refused: | 1 2 3 4 | off on off off",
                     }));
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Printing columns did not specify"});
    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(dialog.m_strColumns.GetString(), "2,4");
}

TEST_F(PrintSelectionTest, ThePreviewListOffersTheAlarmTablesOfTheTypesThereAre)
{
    // Eighteen entries are there without any alarm type; type 0 adds three, and types 1 and 2 one
    // each. {0, 0} gives 21, so a repeated type counts once, and {2, 0, 1} gives 18 + 3 + 1 + 1 =
    // 23.
    const struct {
        std::vector<int> types;
        std::size_t entries;
        bool normal;
        bool switching;
        bool custom;
    } cases[] = {
        {{}, 18, false, false, false},
        {{0, 0}, 21, true, false, false},
        {{1}, 19, false, true, false},
        {{2, 0, 1}, 23, true, true, true},
    };
    for (const auto& c : cases) {
        CPrintPreviewSelectionDlg dialog(c.types);
        std::vector<std::string> items;
        int selected = -1;
        const INT_PTR result = RunWith(dialog, [&] {
            items = Items(dialog, IDC_PREVIEW_TABLES);
            selected = WidgetOf<QListWidget>(dialog, IDC_PREVIEW_TABLES)->currentRow();
            Click(dialog, IDOK);
        });
        const auto has = [&items](const char* text) {
            return std::find(items.begin(), items.end(), text) != items.end();
        };
        EXPECT_EQ(items.size(), c.entries);
        EXPECT_EQ(has("Normal Alarm Groups Table"), c.normal);
        EXPECT_EQ(has("Switch Alarm Table"), c.switching);
        EXPECT_EQ(has("Custom Alarm Table"), c.custom);
        EXPECT_EQ(selected, 0);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.m_nIndex, 0);
    }
}

TEST_F(PrintSelectionTest, ADoubleClickPreviewsTheEntryByItsOwnIndex)
{
    CPrintPreviewSelectionDlg dialog({1});
    const INT_PTR result = RunWith(dialog, [&] {
        auto* list = WidgetOf<QListWidget>(dialog, IDC_PREVIEW_TABLES);
        // Camera, Monitor, Alarm Type, Switch Alarm, User, ...: row 4 is the user table.
        list->setCurrentRow(4);
        emit list->itemDoubleClicked(list->item(4));
    });
    EXPECT_EQ(result, IDOK);
    // The index also counts the entries left out of the list. With type 1 alone, the three of type
    // 0 and the one of type 2 are missing ahead of this entry, so row 4 has index 4 + 4 = 8.
    EXPECT_EQ(dialog.m_nIndex, 8);
}

TEST_F(PrintSelectionTest, TheGridPrintDialogOffersTheSelectionOnlyWhenThereIsOne)
{
    FakePrintGrid grid(3, 3);
    const struct {
        int mode;
        bool selectedEnabled;
        // No cell of the grid is selected in either case, so it is the mode set beforehand that
        // enables the selection button.
        int checked;
    } cases[] = {{kPrintAllCells, false, IDC_ALL_GRID_CELLS}, {kPrintSelectedCells, true, IDC_SELECTED_GRID_CELLS}};
    for (const auto& c : cases) {
        CGridPrintDialog dialog(FALSE, &grid);
        dialog.m_nMode = c.mode;
        bool enabled = false;
        UINT checked = 0;
        QTimer::singleShot(0, qApp, [&] {
            CDialog* form = ActiveDialog();
            ASSERT_NE(form, nullptr);
            enabled = IsEnabled(*form, IDC_SELECTED_GRID_CELLS);
            checked = form->IsDlgButtonChecked(c.checked);
            ClickOk(*form);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(enabled, c.selectedEnabled);
        EXPECT_EQ(checked, BST_CHECKED);
        EXPECT_EQ(dialog.m_nMode, c.mode);
        EXPECT_EQ(dialog.m_pd.Flags & (PD_NOPAGENUMS | PD_NOSELECTION | PD_PRINTSETUP), 0u);
        EXPECT_NE(dialog.m_pd.Flags & PD_ENABLEPRINTTEMPLATE, 0u);
    }
}

TEST_F(PrintSelectionTest, ACustomSelectionWithoutColumnsIsRefusedUntilCustomized)
{
    FakePrintGrid grid(6, 8);
    CGridPrintDialog dialog(FALSE, &grid);
    std::vector<std::string> messages;
    QueueMessageBoxAnswer(IDOK);
    QTimer::singleShot(0, qApp, [&] {
        CDialog* form = ActiveDialog();
        ASSERT_NE(form, nullptr);
        form->CheckRadioButton(IDC_ALL_GRID_CELLS, IDC_CUSTOMIZE_SELECTION, IDC_CUSTOMIZE_SELECTION);
        ClickOk(*form);
        messages = MessagesShown();
        // Customize Selection...: columns 2 and 5, rows 3 to 6.
        QTimer::singleShot(0, qApp, [] {
            CDialog* customize = ActiveDialog();
            ASSERT_NE(customize, nullptr);
            // List rows 1 and 4 are columns 2 and 5. No row is hidden in this grid, so the row
            // numbers typed are also the grid's own.
            SelectItem(*customize, IDC_NOT_TO_PRINT, 1);
            SelectItem(*customize, IDC_NOT_TO_PRINT, 4);
            Click(*customize, IDC_ADD);
            customize->SetDlgItemText(IDC_START_ROW, "3");
            customize->SetDlgItemText(IDC_END_ROW, "6");
            ClickOk(*customize);
        });
        // This click returns only after the inner dialog has ended, so the timer that drives that
        // dialog had to be set first. The second OK then finds columns and ends the form.
        Click(*form, IDC_CUSTOMIZE_SELECTION);
        ClickOk(*form);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(messages, std::vector<std::string>{"Custom print columns was not specified."});
    EXPECT_EQ(dialog.m_nMode, kPrintCustomSelection);
    EXPECT_STREQ(dialog.m_strColumns.GetString(), "2,5");
    EXPECT_EQ(dialog.m_nStartRow, 3);
    EXPECT_EQ(dialog.m_nEndRow, 6);
}

TEST_F(PrintSelectionTest, AGridWithASelectionPrintsTheSelectedCellsWhenChosen)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("selected-" + std::to_string(::getpid()) + ".pdf");
    FakePrintGrid grid(5, 9);
    for (int row : {2, 7})
        for (int col : {1, 4})
            grid.Select(row, col);
    CTablePrinter printer;
    int mode = -1;
    QTimer::singleShot(0, qApp, [&] {
        CDialog* form = ActiveDialog();
        ASSERT_NE(form, nullptr);
        mode = form->IsDlgButtonChecked(IDC_SELECTED_GRID_CELLS) == BST_CHECKED ? 1 : 0;
        ClickOk(*form);
    });
    // PrintGrid asks for the output file through the file dialog, so the answer must be queued
    // before the call.
    QueueFileDialogAnswer(file.c_str());
    EXPECT_EQ(printer.PrintGrid(kPrintUsers, grid), 0);
    EXPECT_EQ(mode, 1);
    // An unreadable file gives an empty text. The checks for absent words would pass on it, and
    // the checks for the words shown catch it.
    const std::string text = PdfText(file);
    std::filesystem::remove(file);
    for (const char* shown : {"Corvane User Table", "Column 1", "Column 4", "r2c1", "r7c4"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
    // r3c1 lies in a printed column and r2c3 in a row with selected cells, but neither cell is
    // itself selected.
    for (const char* left : {"Column 2", "r3c1", "r2c3"})
        EXPECT_EQ(text.find(left), std::string::npos) << left;
}

}  // namespace

}  // namespace corvane::corv
