// Every control of the first editor pages and of the dialogs around them, worked as an operator
// would on a new off-line document: each tab and sub-page brought forward, each button clicked,
// each box toggled, each edit given a good and a bad text, each combo item chosen, each grid's
// first rows keyed and edited through the view's Edit commands, and the Transfer and
// Communication Setup dialogs walked the same way and cancelled. The assertions are light: the
// walk is there for the address sanitizer to see every handler run.
#include "corv/core/CorvApp.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/core/CorvView.h"
#include "corv/core/tests/support/ClientCalls.h"
#include "corv/editors/PropSht.h"
#include "corv/editors/res/resource.h"
#include "corv/gridkit/GridEngine.h"
#include "corv/res/resource.h"
#include "platform/mfc/CommandIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"
#include "tests/kit/Process.h"
#include "tests/kit/SimulatedSwitcher.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace corvane::corv {

namespace {

constexpr LONG kZvt6100 = 7;

CCorvApp& App()
{
    return *CCorvApp::GetApp();
}

CFrameWnd& MainFrame()
{
    return dynamic_cast<CFrameWnd&>(*App().m_pMainWnd);
}

// The modal dialog shown now, null when there is none or it is not one of the layer's.
CDialog* ModalDialog()
{
    for (QWidget* each = QApplication::activeModalWidget(); each != nullptr; each = each->parentWidget())
        if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromWidget(each)))
            return dialog;
    return nullptr;
}

int ControlId(QWidget* widget)
{
    CWnd* window = CWnd::FromWidget(widget);
    return window != nullptr ? window->GetDlgCtrlID() : 0;
}

void SendKey(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
    QApplication::processEvents();
}

// Moves the focus into edit and then away from it, so that the edit's leaving is handled.
void FocusInAndOut(QLineEdit* edit)
{
    edit->setFocus(Qt::OtherFocusReason);
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(edit, &in);
    QApplication::processEvents();
    if (edit->isVisible())
        edit->clearFocus();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
    QApplication::processEvents();
}

// Works every shown, enabled control under root; push buttons with an id in skip are left.
// Widgets are held weakly: a handler may take the page's windows away. Answers how many
// controls were worked.
int WalkControls(QWidget* root, const std::set<int>& skip = {})
{
    int worked = 0;
    std::vector<QPointer<QWidget>> controls;
    for (QWidget* each : root->findChildren<QWidget*>())
        controls.emplace_back(each);
    const auto usable = [](const QPointer<QWidget>& widget) {
        return !widget.isNull() && widget->isVisible() && widget->isEnabled();
    };
    for (const QPointer<QWidget>& control : controls) {
        if (!usable(control))
            continue;
        ++worked;
        if (auto* box = qobject_cast<QCheckBox*>(control.data())) {
            box->click();
            if (!control.isNull())
                box->click();
        } else if (auto* radio = qobject_cast<QRadioButton*>(control.data())) {
            radio->click();
        } else if (auto* button = qobject_cast<QPushButton*>(control.data())) {
            if (skip.count(ControlId(button)) == 0)
                button->click();
        } else if (auto* edit = qobject_cast<QLineEdit*>(control.data())) {
            if (edit->isReadOnly())
                continue;
            const QString was = edit->text();
            for (const QString& text : {QString("12"), QString("~x!#"), was}) {
                if (control.isNull())
                    break;
                edit->setText(text);
                FocusInAndOut(edit);
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(control.data())) {
            const int was = combo->currentIndex();
            for (int index = 0; !control.isNull() && index < combo->count(); ++index) {
                combo->setCurrentIndex(index);
                emit combo->activated(index);
                QApplication::processEvents();
            }
            if (!control.isNull() && was >= 0) {
                combo->setCurrentIndex(was);
                emit combo->activated(was);
            }
        }
        QApplication::processEvents();
    }
    return worked;
}

void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    QApplication::processEvents();
}

// Every column of the grid's first two rows: selected, keyed, edited through the view's Edit
// commands and right-clicked; the dialogs they open go to the modal answerer.
void WalkGrid(CEditorGrid& grid)
{
    CWnd* window = grid.GetWindow();
    auto* engine = dynamic_cast<CGridEngine*>(window);
    if (window == nullptr || window->GetWidget() == nullptr || engine == nullptr)
        return;
    QPointer<QWidget> widget = window->GetWidget();
    const int firstRow = std::max(engine->m_nFixedRows, 1);
    for (int row = firstRow; row < firstRow + 2 && row < engine->m_nMaxRows; ++row)
        for (int column = engine->m_nFixedColumns; column < engine->m_nMaxColumns; ++column) {
            if (widget.isNull())
                return;
            grid.SetSelection(row, column);
            QApplication::processEvents();
            SendKey(widget, Qt::Key_F2);
            SendKey(widget, Qt::Key_Escape);
            SendKey(widget, Qt::Key_7, "7");
            SendKey(widget, Qt::Key_Return);
            SendKey(widget, Qt::Key_A, "a");
            SendKey(widget, Qt::Key_Escape);
            for (UINT command : {ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_UNDO})
                MainFrame().SendMessage(WM_COMMAND, command);
            SendKey(widget, Qt::Key_Delete);
            MainFrame().SendMessage(WM_COMMAND, ID_EDIT_UNDO);
            if (widget.isNull())
                return;
            const CGridDC dc = engine->MakeGridDC();
            const RECT cell = engine->GetCellRect(row, column, &dc);
            if (cell.right <= cell.left)
                continue;
            const QPoint point((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
            // The press goes to the widget under the point, as a real one would.
            QPointer<QWidget> target = widget->childAt(point) != nullptr ? widget->childAt(point) : widget.data();
            const QPoint at = target->mapFrom(widget.data(), point);
            SendMouse(target, QEvent::MouseButtonPress, Qt::RightButton, at);
            if (!target.isNull())
                SendMouse(target, QEvent::MouseButtonRelease, Qt::RightButton, at);
            if (!widget.isNull())
                SendKey(widget, Qt::Key_Escape);
        }
}

// Every tab bar under root gets each of its tabs forward in turn, with its page and grid walked.
int WalkSubPages(QWidget* root, const std::set<int>& skip)
{
    int worked = 0;
    for (QTabBar* tabs : root->findChildren<QTabBar*>()) {
        QPointer<QTabBar> held = tabs;
        for (int index = 0; !held.isNull() && index < held->count(); ++index) {
            held->setCurrentIndex(index);
            QApplication::processEvents();
            for (QWidget* each : root->findChildren<QWidget*>())
                if (auto* subPage = dynamic_cast<CPropPage*>(CWnd::FromWidget(each));
                    subPage != nullptr && each->isVisible() && subPage->GetGrid() != nullptr)
                    WalkGrid(*subPage->GetGrid());
            worked += WalkControls(root, skip);
        }
    }
    return worked;
}

// Answers every modal window that opens: a dialog of the layer's has its controls worked and
// is then cancelled; a dialog that opens while one is worked, a message box and the standard
// dialogs are cancelled at once. Two timers, as a timer does not fire again inside its own
// handler.
class CModalAnswerer {
public:
    CModalAnswerer()
    {
        QObject::connect(&m_walk, &QTimer::timeout, [this] {
            CDialog* dialog = ModalDialog();
            if (dialog == nullptr || dialog->GetWidget() != QApplication::activeModalWidget())
                return;
            m_pWalking = dialog;
            ++m_nWalked;
            WalkControls(dialog->GetWidget(), {IDOK, IDCANCEL, IDC_TRANSFER_ACTION});
            // A refusal the OK button shows is answered by the other timer.
            if (m_acceptOnce.erase(dialog->GetWidget()->windowTitle().toStdString()) != 0)
                if (CWnd* ok = dialog->GetDlgItem(IDOK); ok != nullptr && ok->GetWidget()->isEnabled())
                    if (auto* button = qobject_cast<QAbstractButton*>(ok->GetWidget()))
                        button->click();
            m_pWalking = nullptr;
            if (ModalDialog() == dialog)
                dialog->EndDialog(IDCANCEL);
        });
        QObject::connect(&m_cancel, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr)
                return;
            CDialog* dialog = ModalDialog();
            const bool walkable = dialog != nullptr && dialog->GetWidget() == modal;
            if (walkable && (m_pWalking == nullptr || dialog == m_pWalking))
                return;
            if (walkable)
                dialog->EndDialog(IDCANCEL);
            else if (auto* plain = qobject_cast<QDialog*>(modal))
                plain->reject();
            else
                modal->close();
        });
        m_walk.start(5);
        m_cancel.start(5);
    }
    int Walked() const { return m_nWalked; }
    // The dialogs, by title, whose first showing is ended with OK after its walk.
    std::set<std::string> m_acceptOnce;

private:
    QTimer m_walk;
    QTimer m_cancel;
    CDialog* m_pWalking = nullptr;
    int m_nWalked = 0;
};

class EditorWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(App().m_pMainWnd, nullptr);
        ASSERT_EQ(testkit::RunProgram(testkit::kHardwareServer, {"/RegServer"}), 0);
        TakeShownMessageBoxes();
    }
    void TearDown() override
    {
        App().CWinApp::CloseAllDocuments(TRUE);
        TakeShownMessageBoxes();
    }

    static CCorvView& NewDocumentView()
    {
        App().m_nNewDocumentModel = kZvt6100;
        auto* document = dynamic_cast<CCorvDoc*>(App().m_pDocTemplate->OpenDocumentFile(nullptr));
        return dynamic_cast<CCorvView&>(*document->GetFirstView());
    }

    // Runs the menu command, walks the first modal dialog it opens and cancels it.
    // Runs the menu command, whose dialog is walked and cancelled.
    void WalkDialogOf(UINT command)
    {
        const int before = m_answerer.Walked();
        MainFrame().SendMessage(WM_COMMAND, command);
        EXPECT_GT(m_answerer.Walked(), before) << command;
    }

    CModalAnswerer m_answerer;
};

TEST_F(EditorWalkTest, EveryControlOfEveryPageIsWorkedWithThePagesStillShown)
{
    CCorvView& view = NewDocumentView();
    CPropSht* sheet = view.GetSheet();
    ASSERT_NE(sheet, nullptr);
    m_answerer.m_acceptOnce = {"Change Date", "Change Time", "Function", "Special Character Entry"};
    const std::set<int> skip{IDOK, IDCANCEL};
    int total = 0;
    for (int index = 0; index < sheet->GetPageCount(); ++index) {
        ASSERT_TRUE(sheet->SetActivePage(index)) << index;
        QApplication::processEvents();
        CPropertyPage* page = sheet->GetActivePage();
        ASSERT_NE(page, nullptr) << index;
        if (CPropPage* tablePage = sheet->GetTabPage(index); tablePage != nullptr && tablePage->GetGrid() != nullptr)
            WalkGrid(*tablePage->GetGrid());
        const int worked = WalkControls(page->GetWidget(), skip) + WalkSubPages(page->GetWidget(), skip);
        total += worked;
        ASSERT_EQ(view.GetSheet(), sheet) << index;
        EXPECT_EQ(sheet->GetActivePage(), page) << index;
    }
    EXPECT_GT(total, 0) << "the pages' controls were reached";
}

TEST_F(EditorWalkTest, TheTransferAndCommunicationDialogsAreWorkedAndCancelled)
{
    NewDocumentView();
    WalkDialogOf(ID_FILE_PRINT);
    WalkDialogOf(ID_COMMUNICATION_SETUP);
}

// The same on the simulated switcher's line, where Download and Upload open their dialogs.
class EditorWalkOnLineTest : public EditorWalkTest {
protected:
    static constexpr LONG kSwitcherModel = 2;
    static constexpr SHORT kPort = 3;

    void SetUp() override
    {
        EditorWalkTest::SetUp();
        m_switcher.Start();
    }
    void TearDown() override
    {
        EditorWalkTest::TearDown();
        m_switcher.Kill();
    }

    CCorvDoc& NewOnLineDocument()
    {
        using namespace corv_test;
        namespace D = ConfigurationDocumentDispid;
        App().m_nNewDocumentModel = kSwitcherModel;
        auto* document = dynamic_cast<CCorvDoc*>(App().m_pDocTemplate->OpenDocumentFile(nullptr));
        IDispatch* automation = document->GetIDispatch(FALSE);
        EXPECT_EQ(Call(automation, D::ComPort, DISPATCH_PROPERTYPUT, {Short(kPort)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Baud, DISPATCH_PROPERTYPUT, {Long(testkit::kSwitcherRate)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::DataBits, DISPATCH_PROPERTYPUT, {Short(8)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::StopBits, DISPATCH_PROPERTYPUT, {Short(1)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Parity, DISPATCH_PROPERTYPUT, {Short(0)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Handshaking, DISPATCH_PROPERTYPUT, {Bool(FALSE)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::AutoBaud, DISPATCH_PROPERTYPUT, {Bool(FALSE)}).hr, S_OK);
        RecordingDispatch& sink = m_sinks.emplace_back();
        EXPECT_EQ(Call(automation, D::GoOnLine, DISPATCH_METHOD, {Dispatch(&sink), Long(4)}).hr, S_OK);
        EXPECT_TRUE(testkit::WaitFor([&] {
            QApplication::processEvents();
            return document->IsOnLine() != FALSE;
        })) << m_switcher.Log();
        return *document;
    }

    testkit::CSimulatedSwitcher m_switcher{std::getenv("CORVANE_ROOT"), kPort};
    std::deque<RecordingDispatch> m_sinks;
};

TEST_F(EditorWalkOnLineTest, TheDownloadAndUploadDialogsAreWorkedAndCancelled)
{
    CCorvDoc& document = NewOnLineDocument();
    ASSERT_TRUE(document.IsOnLine());
    for (UINT command : {UINT(ID_DOWNLOAD), UINT(ID_UPLOAD)})
        WalkDialogOf(command);
    auto& view = dynamic_cast<CCorvView&>(*document.GetFirstView());
    EXPECT_FALSE(view.IsBusy()) << "a cancelled dialog starts no transfer";
}

}  // namespace

}  // namespace corvane::corv
