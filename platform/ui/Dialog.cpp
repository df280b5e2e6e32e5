/*
 * Builds a dialog from its template as a Qt window and turns Qt's signals and events into calls of
 * a Windows-style dialog's overridable handlers. DoModal and Create both go through Build, which
 * makes the widgets from a table of control classes, keeps them in template order, runs
 * OnInitDialog and then asks for colours. Later clicks, edits and focus changes reach handlers
 * such as OnCommand and OnEditNotify through the Run functions, which catch the class library's
 * exceptions. Radio groups and label mnemonics are worked out from the template order. Destroy
 * drops the control windows before the widget that holds their widgets.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/Brush.h"
#include "platform/ui/CommandFailure.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MultiLineEdit.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <limits>
#include <map>
#include <string>

namespace {

// The Auto kinds change their own check mark on a click; CheckBox and Radio leave that to the
// program. Click and the arrow keys choose their behaviour by this, since Qt uses the same widget
// class for both sorts.
enum class ControlKind { Button, CheckBox, AutoCheckBox, Radio, AutoRadio, Other };

// The low bits of a button or static style hold a type number, not separate flags, so the type has
// to be masked out and compared as a whole.
constexpr DWORD kButtonTypeMask = 0x000F;
constexpr DWORD kStaticTypeMask = 0x001F;

COLORREF ColorRefOf(const QColor& colour)
{
    return RGB(BYTE(colour.red()), BYTE(colour.green()), BYTE(colour.blue()));
}

QColor ColorOf(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

std::string Upper(LPCTSTR name)
{
    // Window class names are compared without regard to case, so both the lookup and the
    // registration go through here. The name must not be null.
    std::string upper(name);
    // toupper is undefined for negative values, which a plain char above 127 may be; hence the
    // cast to unsigned char.
    for (char& ch : upper)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return upper;
}

QString Text(const DialogControl& control)
{
    return QString::fromLocal8Bit(control.text == nullptr ? "" : control.text);
}

QWidget* MakePushButton(const DialogControl& control, QWidget* parent)
{
    auto* button = new QPushButton(Text(control), parent);
    button->setDefault((control.style & kButtonTypeMask) == BS_DEFPUSHBUTTON);
    return button;
}

QWidget* MakeCheckBox(const DialogControl& control, QWidget* parent)
{
    return new QCheckBox(Text(control), parent);
}

QWidget* MakeRadioButton(const DialogControl& control, QWidget* parent)
{
    auto* radio = new QRadioButton(Text(control), parent);
    // Groups follow WS_GROUP in template order, not the Qt parent: the dialog keeps them.
    radio->setAutoExclusive(false);
    return radio;
}

// Hands a control's arrow keys to a handler, which answers whether it took the key.
class ArrowKeys : public QObject {
public:
    ArrowKeys(QObject* parent, std::function<bool(int key)> handler) : QObject(parent), m_handler(std::move(handler)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true swallows the key before the button sees it, so Qt's own arrow-key
        // handling does not move the focus a second time. A key the handler declines goes on as
        // usual.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right) &&
                m_handler(key))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(int key)> m_handler;
};

QWidget* MakeGroupBox(const DialogControl& control, QWidget* parent)
{
    return new QGroupBox(Text(control), parent);
}

QWidget* MakeMultiLineEdit(const DialogControl& control, QWidget* parent)
{
    auto* edit = new CMultiLineEditWidget(parent);
    edit->SetWindowText(Text(control));
    edit->setReadOnly((control.style & ES_READONLY) != 0);
    // Lines wrap at the right edge unless the control scrolls sideways.
    const bool sideways = (control.style & (WS_HSCROLL | ES_AUTOHSCROLL)) != 0;
    // Either WS_HSCROLL or ES_AUTOHSCROLL turns wrapping off, but the horizontal scroll bar below
    // depends on WS_HSCROLL alone: with just ES_AUTOHSCROLL long lines run on and no bar appears.
    edit->setLineWrapMode(sideways ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy((control.style & WS_VSCROLL) != 0 ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy((control.style & WS_HSCROLL) != 0 ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);
    return edit;
}

QWidget* MakeEdit(const DialogControl& control, QWidget* parent)
{
    if ((control.style & ES_MULTILINE) != 0)
        return MakeMultiLineEdit(control, parent);
    auto* edit = new QLineEdit(Text(control), parent);
    edit->setReadOnly((control.style & ES_READONLY) != 0);
    if ((control.style & ES_PASSWORD) != 0)
        edit->setEchoMode(QLineEdit::Password);
    if ((control.style & ES_RIGHT) != 0)
        edit->setAlignment(Qt::AlignRight);
    else if ((control.style & ES_CENTER) != 0)
        edit->setAlignment(Qt::AlignHCenter);
    return edit;
}

QWidget* MakeStatic(const DialogControl& control, QWidget* parent)
{
    auto* label = new QLabel(Text(control), parent);
    // Plain text keeps Qt from reading a caption with angle brackets as rich text.
    label->setTextFormat(Qt::PlainText);
    const DWORD type = control.style & kStaticTypeMask;
    // A static text wraps at its width by default; SS_LEFTNOWORDWRAP is the type that turns this
    // off. It also falls through to left alignment below.
    label->setWordWrap(type != SS_LEFTNOWORDWRAP);
    const Qt::Alignment horizontal = type == SS_CENTER  ? Qt::AlignHCenter
                                     : type == SS_RIGHT ? Qt::AlignRight
                                                        : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

QWidget* MakeListBox(const DialogControl& control, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setSortingEnabled((control.style & LBS_SORT) != 0);
    // The extended style is tested first, so it wins when a template sets both. With neither,
    // QListWidget keeps its default of a single selection.
    if ((control.style & LBS_EXTENDEDSEL) != 0)
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if ((control.style & LBS_MULTIPLESEL) != 0)
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    return list;
}

QWidget* MakeComboBox(const DialogControl& control, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // The two low bits hold the combo box type, again a number: only the drop-down list refuses
    // typed text.
    combo->setEditable((control.style & 0x0003) != CBS_DROPDOWNLIST);
    // QComboBox has no sorting of its own, so the style is kept as a property on the widget.
    combo->setProperty(kSortedProperty, (control.style & CBS_SORT) != 0);
    // Items go where the program puts them, not where Qt would insert typed text.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QWidget* MakeProgressBar(const DialogControl&, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    // A Windows progress bar starts with the range 0 to 100; PBM_SETRANGE replaces it later.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

// One row of the table that maps a template's class name and style type to a widget factory. A row
// matches when the masked style equals type, so a mask and type of 0 match whatever the style is.
// Class names must be written in upper case, because ClassOf compares them with an upper-cased
// name.
struct StandardClass {
    const char* className;
    DWORD typeMask;  // 0: every style of the class
    DWORD type;
    ControlKind kind;
    DialogControlFactory create;
};

constexpr StandardClass kStandardClasses[] = {
    {"BUTTON", kButtonTypeMask, BS_PUSHBUTTON, ControlKind::Button, MakePushButton},
    {"BUTTON", kButtonTypeMask, BS_DEFPUSHBUTTON, ControlKind::Button, MakePushButton},
    {"BUTTON", kButtonTypeMask, BS_CHECKBOX, ControlKind::CheckBox, MakeCheckBox},
    {"BUTTON", kButtonTypeMask, BS_AUTOCHECKBOX, ControlKind::AutoCheckBox, MakeCheckBox},
    {"BUTTON", kButtonTypeMask, BS_RADIOBUTTON, ControlKind::Radio, MakeRadioButton},
    {"BUTTON", kButtonTypeMask, BS_AUTORADIOBUTTON, ControlKind::AutoRadio, MakeRadioButton},
    {"BUTTON", kButtonTypeMask, BS_GROUPBOX, ControlKind::Other, MakeGroupBox},
    {"EDIT", 0, 0, ControlKind::Other, MakeEdit},
    {"STATIC", 0, 0, ControlKind::Other, MakeStatic},
    {"LISTBOX", 0, 0, ControlKind::Other, MakeListBox},
    {"COMBOBOX", 0, 0, ControlKind::Other, MakeComboBox},
    {"MSCTLS_PROGRESS32", 0, 0, ControlKind::Other, MakeProgressBar},
};

// A static inside the function is built at its first use, so classes can be registered from static
// initialisers of other files, whatever order those run in.
std::map<std::string, DialogControlFactory>& CustomClasses()
{
    static std::map<std::string, DialogControlFactory> classes;
    return classes;
}

struct ControlClass {
    ControlKind kind;
    DialogControlFactory create;  // null when the class is unknown
};

// The standard table is searched first, so a registered class cannot replace a standard one the
// table matches. A BUTTON whose type has no row falls through to the registered classes, and so
// can be supplied there under the name BUTTON. A null factory makes BuildControls give up on the
// dialog.
ControlClass ClassOf(const DialogControl& control)
{
    const std::string name = Upper(control.className);
    for (const StandardClass& standard : kStandardClasses)
        if (name == standard.className && (control.style & standard.typeMask) == standard.type)
            return {standard.kind, standard.create};
    auto custom = CustomClasses().find(name);
    return {ControlKind::Other, custom == CustomClasses().end() ? nullptr : custom->second};
}

// The title bar and its buttons as the template's style asks, and nothing more: the window
// system would otherwise give a dialog its minimise and maximise buttons.
Qt::WindowFlags WindowFlagsOf(DWORD style)
{
    // A child template (a property page) is a window inside its parent.
    if ((style & WS_CHILD) != 0)
        return Qt::Widget;
    // CustomizeWindowHint turns off Qt's default title bar hints, so that just the ones added
    // below appear.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    // WS_CAPTION is made of two bits, one of which is WS_BORDER. Comparing with the full value
    // keeps a dialog that merely has a border from getting a title bar.
    if ((style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if ((style & WS_SYSMENU) != 0)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((style & WS_MINIMIZEBOX) != 0)
        flags |= Qt::WindowMinimizeButtonHint;
    if ((style & WS_MAXIMIZEBOX) != 0)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// Converts dialog units to pixels, rounded to the nearest: 7 horizontal units with a base width of
// 6 give (7 * 6 + 2) / 4 = 11, for an exact 10.5.
int ToPixels(int units, int baseUnits, int unitsPerBase)
{
    return (units * baseUnits + unitsPerBase / 2) / unitsPerBase;
}

// A window system writes the caption in its own title font, often a little larger than the
// dialogs' bold font, beside the window's icon and up to three buttons with their padding, and
// cuts the middle out of a caption that does not fit: a dialog with a title bar is made at least
// as wide as its caption needs there.
void WidenForCaption(QWidget& dialog)
{
    // Child templates and dialogs without a caption stop here, so this needs the window flags and
    // the title to be set already.
    if (!dialog.windowFlags().testFlag(Qt::WindowTitleHint))
        return;
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    // The bold dialog font's width plus a tenth stands in for the title font. A caption 200 pixels
    // wide with a line height of 16 asks for 220 + 128 = 348 pixels.
    const int caption = title.horizontalAdvance(dialog.windowTitle()) * 11 / 10;
    // The icon and the buttons take about a line and a half each, the margins the rest.
    const int besideCaption = 8 * title.height();
    const int wanted = caption + besideCaption;
    if (dialog.width() < wanted)
        dialog.setFixedWidth(wanted);
}

// Horizontal units are quarters of the base width and vertical ones eighths of the base height.
// Position and size are rounded separately.
QRect PixelRect(const DialogControl& control, DialogBaseUnits base)
{
    return {ToPixels(control.x, base.x, 4), ToPixels(control.y, base.y, 8), ToPixels(control.cx, base.x, 4),
            ToPixels(control.cy, base.y, 8)};
}

}  // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

void RegisterDialogControlClass(LPCTSTR className, DialogControlFactory create)
{
    // Registering a name again replaces the earlier factory. A dialog picks the factory up when it
    // is built, so the class must be registered before then.
    CustomClasses()[Upper(className)] = create;
}

namespace {

// Attaches in the constructor, so a control's window is never seen without its widget. The call
// goes through this-> because the base class depends on the template parameter, and the name would
// not be found otherwise.
template <typename Window>
struct AttachedControl final : Window {
    AttachedControl(QWidget* widget, int id) { this->Attach(widget, id); }
};

// The window a control's widget gets: the list controls and the progress bar have classes of
// their own that a program may cast GetDlgItem's answer to.
std::unique_ptr<CWnd> ControlWindowOf(QWidget* widget, int id)
{
    // qobject_cast also accepts derived widgets, so a registered control class whose factory makes
    // a combo box of its own still gets a CComboBox.
    if (qobject_cast<QComboBox*>(widget) != nullptr)
        return std::make_unique<AttachedControl<CComboBox>>(widget, id);
    if (qobject_cast<QListWidget*>(widget) != nullptr)
        return std::make_unique<AttachedControl<CListBox>>(widget, id);
    if (qobject_cast<QProgressBar*>(widget) != nullptr)
        return std::make_unique<AttachedControl<CProgressCtrl>>(widget, id);
    return std::make_unique<AttachedControl<CWnd>>(widget, id);
}

}  // namespace

// What the dialog keeps for a control: its window, its kind and its place in the template. The Qt
// parent owns the widget; this owns just the window attached to it. The source is a reference into
// the dialog template, whose styles are read long after building, so the template must outlive the
// controls.
struct CDialog::Control {
    Control(QWidget* widget, const DialogControl& from, ControlKind controlKind, std::size_t templateIndex)
        : source(from), kind(controlKind), index(templateIndex), window(ControlWindowOf(widget, from.id))
    {
    }

    QWidget* GetWidget() const { return window->GetWidget(); }
    int GetDlgCtrlID() const { return window->GetDlgCtrlID(); }
    BOOL IsWindowEnabled() const { return window->IsWindowEnabled(); }

    const DialogControl& source;
    ControlKind kind;
    // Equals the control's position in m_controls, because BuildControls adds one entry per
    // template control or fails. The group searches rely on that.
    std::size_t index;
    std::unique_ptr<CWnd> window;
};

// Escape and the close box reject the dialog: that is the IDCANCEL command.
class CDialog::DialogWidget final : public QDialog {
public:
    DialogWidget(CDialog& owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}
    // A parent window that goes takes its modeless dialogs with it: the dialog must not
    // delete the widget a second time.
    ~DialogWidget() override { m_owner.WidgetGone(this); }
    void reject() override { m_owner.RunCommand(IDCANCEL); }

    // The focus events of the edit controls, for EN_SETFOCUS and EN_KILLFOCUS, and their
    // right-button presses, which show the edit's menu unless the dialog takes them.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::ContextMenu) {
            // The filter sits on the edit widgets, so the control's id is looked up from the
            // widget that got the event.
            CWnd* control = CWnd::FromWidget(qobject_cast<QWidget*>(watched));
            if (control != nullptr && m_owner.RunRButtonDown(UINT(control->GetDlgCtrlID())))
                return true;
            return QDialog::eventFilter(watched, event);
        }
        if (type != QEvent::FocusIn && type != QEvent::FocusOut)
            return QDialog::eventFilter(watched, event);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        CWnd* control = CWnd::FromWidget(qobject_cast<QWidget*>(watched));
        // Switching to another window or opening a popup moves Qt's focus although the user has
        // not left the edit within the dialog. Those events are not reported, so that code
        // checking a field on EN_KILLFOCUS does not run then.
        if (control != nullptr && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_owner.RunEditNotify(UINT(control->GetDlgCtrlID()), type == QEvent::FocusIn ? EN_SETFOCUS : EN_KILLFOCUS);
        return QDialog::eventFilter(watched, event);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Qt has filled the window with the palette's background before this, so a dialog whose
        // OnEraseBkgnd draws nothing still shows its face colour. The handler's answer is not
        // used. The painter is declared before the DC that draws through it and so outlives it.
        QPainter painter(this);
        const QPalette& colours = palette();
        CDC dc(&painter, ColorRefOf(colours.color(QPalette::WindowText)), ColorRefOf(colours.color(QPalette::Window)));
        m_owner.OnEraseBkgnd(&dc);
    }

private:
    CDialog& m_owner;
};

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog()
{
    Destroy();
}

INT_PTR CDialog::DoModal()
{
    // A template that cannot be found or built gives -1, the same value as a dialog that closes
    // without EndDialog having set a result.
    if (!Build(m_pParentWnd, true))
        return -1;
    // OnInitDialog may already have called EndDialog during Build. Entering exec then would show a
    // dialog that is meant to be over, and it would wait for the user.
    if (!m_bEnded)
        m_pDialog->exec();
    // The result comes from EndDialog's stored value and not from exec, which may have been
    // skipped.
    const int result = m_nModalResult;
    Destroy();
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    return Build(parent, false);
}

void CDialog::DestroyWindow()
{
    const bool built = m_pDialog != nullptr;
    Destroy();
    // Last on purpose: nothing touches the object afterwards, so an override may delete it, as
    // modeless dialogs commonly do. Without a window the call is skipped. Destroy itself does not
    // call it, so neither DoModal's end nor the destructor does.
    if (built)
        PostNcDestroy();
}

void CDialog::PostNcDestroy() {}

BOOL CDialog::Build(CWnd* parent, bool modal)
{
    // Qt needs its application object before the first widget is made.
    EnsureUiApplication();
    // Building twice is allowed: the window from an earlier Create goes first, with its controls.
    Destroy();
    const DialogTemplate* dialog = FindDialogResource(m_nIDTemplate);
    if (dialog == nullptr)
        return FALSE;
    m_pDialog = std::make_unique<DialogWidget>(*this, parent != nullptr ? parent->GetWidget() : nullptr);
    Attach(m_pDialog.get(), 0);
    m_bModal = modal;
    m_bEnded = false;
    // Set before OnInitDialog runs, because an EndDialog there must not have its result or
    // m_bEnded overwritten.
    m_nModalResult = -1;
    if (!BuildControls(*dialog)) {
        Destroy();
        return FALSE;
    }
    m_pDialog->setWindowFlags(WindowFlagsOf(dialog->style));
    if ((dialog->style & WS_CHILD) != 0) {
        // Whoever holds a child dialog (a property sheet) sizes it.
        const QSize size = m_pDialog->size();
        // BuildControls fixed the size, which sets minimum and maximum alike. Both are lifted
        // here, and the resize keeps the template's size until the holder chooses another.
        m_pDialog->setMinimumSize(0, 0);
        m_pDialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_pDialog->resize(size);
    }
    m_pDialog->setWindowTitle(QString::fromLocal8Bit(dialog->caption));
    WidenForCaption(*m_pDialog);
    // Everything OnInitDialog may reach exists by now: the controls, their windows and the
    // caption. A FALSE answer means it has placed the focus itself, so the search for the first
    // tab stop is left out.
    const BOOL focusFirst = OnInitDialog();
    // After OnInitDialog, so that OnCtlColor can use brushes and fonts prepared there.
    AskColors();
    if (focusFirst) {
        for (const auto& control : m_controls)
            if ((control->source.style & WS_TABSTOP) != 0 && control->IsWindowEnabled()) {
                control->GetWidget()->setFocus(Qt::TabFocusReason);
                break;
            }
    }
    // A modal dialog is shown by exec. A modeless one without WS_VISIBLE stays hidden until the
    // program shows it, and so does one that OnInitDialog has ended.
    if (!modal && (dialog->style & WS_VISIBLE) != 0 && !m_bEnded)
        m_pDialog->show();
    return TRUE;
}

// Makes the widgets in template order, each with its window and its signals. An unknown class or a
// factory that returns null ends the work with FALSE; Build then destroys the half-built dialog,
// which takes the widgets made so far with it as its children.
BOOL CDialog::BuildControls(const DialogTemplate& dialog)
{
    const QFont font = DialogFont(dialog.fontName != nullptr ? dialog.fontName : "MS Sans Serif",
                                  dialog.fontName != nullptr ? dialog.fontSize : 8, dialog.fontWeight,
                                  dialog.fontItalic);
    // The font has to come first, since the size of a dialog unit, and with it each position
    // below, is derived from it.
    const DialogBaseUnits base = BaseUnitsOf(font);
    m_pDialog->setFont(font);
    m_pDialog->setFixedSize(ToPixels(dialog.cx, base.x, 4), ToPixels(dialog.cy, base.y, 8));
    // The desktop's button face, which the program's own painting asks for as COLOR_BTNFACE.
    const QColor face = ColorOf(GetSysColor(COLOR_BTNFACE));
    QPalette palette = m_pDialog->palette();
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Button, face);
    m_pDialog->setPalette(palette);
    m_pDialog->setAutoFillBackground(true);
    for (std::size_t index = 0; index < dialog.controls.size(); ++index) {
        const DialogControl& source = dialog.controls[index];
        const ControlClass controlClass = ClassOf(source);
        QWidget* widget = controlClass.create != nullptr ? controlClass.create(source, m_pDialog.get()) : nullptr;
        if (widget == nullptr)
            return FALSE;
        QRect rect = PixelRect(source, base);
        // A combo box's template height includes its drop-down list; the closed box is
        // as tall as the font needs.
        if (qobject_cast<QComboBox*>(widget) != nullptr)
            rect.setHeight(widget->sizeHint().height());
        // The geometry is set before the signals are connected, and the factories have set the
        // template's text by then too, so building a control raises no notification.
        widget->setGeometry(rect);
        widget->setEnabled((source.style & WS_DISABLED) == 0);
        widget->setVisible((source.style & WS_VISIBLE) != 0);
        auto& control = m_controls.emplace_back(std::make_unique<Control>(widget, source, controlClass.kind, index));
        // clicked comes from the user or from click(), not from setChecked. Code that sets check
        // marks therefore runs no command. The lambdas hold the Control itself, whose address
        // stays the same while the vector of pointers grows.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            QObject::connect(button, &QAbstractButton::clicked, m_pDialog.get(),
                             [this, target = control.get()] { Click(*target); });
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            QObject::connect(combo, &QComboBox::activated, m_pDialog.get(),
                             [this, id = UINT(source.id)] { RunComboNotify(id, CBN_SELCHANGE); });
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            QObject::connect(edit, &QLineEdit::textChanged, m_pDialog.get(),
                             [this, id = UINT(source.id)] { RunEditNotify(id, EN_CHANGE); });
            edit->installEventFilter(m_pDialog.get());
        }
        if (auto* edit = dynamic_cast<CMultiLineEditWidget*>(widget)) {
            QObject::connect(edit, &QPlainTextEdit::textChanged, m_pDialog.get(),
                             [this, id = UINT(source.id)] { RunEditNotify(id, EN_CHANGE); });
            edit->onLimitReached = [this, id = UINT(source.id)] { RunEditNotify(id, EN_MAXTEXT); };
            edit->installEventFilter(m_pDialog.get());
        }
        // As the desktop's dialogs do, an arrow key moves within a group of automatic radio
        // buttons and chooses the one it comes to.
        if (control->kind == ControlKind::AutoRadio)
            widget->installEventFilter(new ArrowKeys(widget, [this, from = control.get()](int key) {
                // The group runs from the nearest control at or before this one with WS_GROUP (or
                // the first control) up to, but not including, the next one that has it. It is
                // searched at the key press, when the later controls exist.
                std::size_t first = from->index;
                while (first > 0 && (m_controls[first]->source.style & WS_GROUP) == 0)
                    --first;
                std::size_t end = from->index + 1;
                while (end < m_controls.size() && (m_controls[end]->source.style & WS_GROUP) == 0)
                    ++end;
                const std::size_t count = end - first;
                const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
                for (std::size_t step = 1; step < count; ++step) {
                    // Walks round the group and wraps at its ends. With first 4, count 3 and the
                    // focus on control 6, a forward step gives (2 + 1) % 3 = 0, control 4; a
                    // backward step gives (2 + 2) % 3 = 1, control 5.
                    const std::size_t offset = (from->index - first + (forward ? step : count - step)) % count;
                    const Control& to = *m_controls[first + offset];
                    QWidget* target = to.GetWidget();
                    // isHidden asks whether the button itself was hidden, not whether its window
                    // is on screen. Labels and other kinds inside the group are passed over.
                    if (to.kind != ControlKind::AutoRadio || target->isHidden() || !target->isEnabled())
                        continue;
                    target->setFocus(Qt::OtherFocusReason);
                    // click() runs the normal path through Click, so the move checks the button,
                    // clears the others and sends the command.
                    qobject_cast<QAbstractButton*>(target)->click();
                    return true;
                }
                // No other button can take the key, so it goes on to the widget.
                return false;
            }));
    }
    LinkMnemonics();
    return TRUE;
}

void CDialog::LinkMnemonics()
{
    // A static text's "&x" underlines x and, as a key, moves to the control after it; without
    // a buddy Qt would show the ampersand itself.
    for (std::size_t index = 0; index < m_controls.size(); ++index) {
        auto* label = qobject_cast<QLabel*>(m_controls[index]->GetWidget());
        if (!label || (m_controls[index]->source.style & SS_NOPREFIX) || !label->text().contains('&'))
            continue;
        for (std::size_t next = index + 1; next < m_controls.size(); ++next) {
            QWidget* widget = m_controls[next]->GetWidget();
            // Further labels and group boxes cannot take the focus, so they are passed over: for
            // "&Name:", a second label and an edit, the edit becomes the buddy.
            if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QGroupBox*>(widget)) {
                label->setBuddy(widget);
                break;
            }
        }
    }
}

// Asks once for the colours of the static texts and of the dialog and keeps the answers in the
// widgets' palettes. Painting does not ask again, so a later change of what OnCtlColor would
// answer does not show by itself.
void CDialog::AskColors()
{
    for (QWidget* child : m_pDialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        CWnd* control = CWnd::FromWidget(child);
        if (control == nullptr || qobject_cast<QLabel*>(child) == nullptr)
            continue;
        const QPalette& colours = child->palette();
        // This DC has no painter: it just carries the default colours to the handler and the
        // handler's text colour back.
        CDC dc(nullptr, ColorRefOf(colours.color(QPalette::WindowText)), ColorRefOf(colours.color(QPalette::Window)));
        // The control is asked before the dialog. Both get the same DC, so a text colour the
        // control sets survives when it returns no brush and the dialog supplies one.
        HBRUSH brush = control->CtlColor(&dc, CTLCOLOR_STATIC);
        if (brush == nullptr)
            brush = OnCtlColor(&dc, control, CTLCOLOR_STATIC);
        ApplyColors(*child, brush, dc);
    }
    const QPalette& colours = m_pDialog->palette();
    CDC dc(nullptr, ColorRefOf(colours.color(QPalette::WindowText)), ColorRefOf(colours.color(QPalette::Window)));
    ApplyColors(*m_pDialog, OnCtlColor(&dc, this, CTLCOLOR_DLG), dc);
}

void CDialog::ApplyColors(QWidget& widget, HBRUSH brush, const CDC& dc)
{
    const COLORREF ground = GetBrushColor(brush);
    // A brush without a colour leaves the palette as it was. A text colour set on the DC has no
    // effect then either.
    if (ground == CLR_INVALID)
        return;
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, ColorOf(ground));
    palette.setColor(QPalette::WindowText, ColorOf(dc.GetTextColor()));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// Runs after Qt has already toggled the button. It puts the check mark into the state the
// control's kind calls for and then sends the command, so OnCommand sees the final state.
void CDialog::Click(const Control& control)
{
    auto* button = qobject_cast<QAbstractButton*>(control.GetWidget());
    switch (control.kind) {
    case ControlKind::CheckBox:
    case ControlKind::Radio:
        // Only the program checks these; undo Qt's toggle.
        button->setChecked(!button->isChecked());
        break;
    case ControlKind::AutoRadio:
        // Qt's exclusive handling is off, so a click on a button already chosen has just unchecked
        // it. ChooseRadio checks it again and clears the rest of the group.
        ChooseRadio(control);
        break;
    default:
        break;
    }
    RunCommand(UINT(control.GetDlgCtrlID()));
}

// Called from Qt's signals and events, and Qt does not support exceptions passing through its
// event loop. A class library exception is therefore reported here and deleted, since whoever
// catches one by pointer has to free it. The other Run functions do the same for their handlers.
void CDialog::RunCommand(UINT id)
{
    try {
        OnCommand(id);
    } catch (CException* e) {
        ReportCommandFailure(*e);
        e->Delete();
    }
}

void CDialog::RunEditNotify(UINT id, UINT code)
{
    try {
        OnEditNotify(id, code);
    } catch (CException* e) {
        ReportCommandFailure(*e);
        e->Delete();
    }
}

void CDialog::RunComboNotify(UINT id, UINT code)
{
    try {
        OnComboNotify(id, code);
    } catch (CException* e) {
        ReportCommandFailure(*e);
        e->Delete();
    }
}

BOOL CDialog::RunRButtonDown(UINT id)
{
    try {
        return OnControlRButtonDown(id);
    } catch (CException* e) {
        ReportCommandFailure(*e);
        e->Delete();
        // Counts as handled, so the edit's menu does not open on top of a reported failure.
        return TRUE;
    }
}

// Checks one radio button and clears the others of its WS_GROUP run. Radio buttons of both kinds
// are cleared, while other controls in the run are left alone. setChecked emits no clicked, so
// this does not come back through Click.
void CDialog::ChooseRadio(const Control& chosen)
{
    std::size_t first = chosen.index;
    while (first > 0 && (m_controls[first]->source.style & WS_GROUP) == 0)
        --first;
    std::size_t end = chosen.index + 1;
    while (end < m_controls.size() && (m_controls[end]->source.style & WS_GROUP) == 0)
        ++end;
    for (std::size_t index = first; index < end; ++index) {
        const Control& control = *m_controls[index];
        if (control.kind == ControlKind::AutoRadio || control.kind == ControlKind::Radio)
            qobject_cast<QAbstractButton*>(control.GetWidget())->setChecked(&control == &chosen);
    }
}

void CDialog::Destroy()
{
    // The control windows go while their widgets still exist; deleting the dialog widget then
    // deletes those widgets. With nothing built this does nothing, so it may be called repeatedly.
    m_controls.clear();
    Detach();
    m_pDialog.reset();
}

void CDialog::WidgetGone(DialogWidget* widget)
{
    // Destroy resets m_pDialog before the widget goes, so only a widget deleted by its parent
    // is still held here.
    if (m_pDialog.get() != widget)
        return;
    // Qt is already deleting the widget, so ownership is given up without a delete. After that
    // come the same steps as in Destroy, and PostNcDestroy is last because it may delete this
    // object.
    static_cast<void>(m_pDialog.release());
    m_controls.clear();
    Detach();
    PostNcDestroy();
}

void CDialog::EndDialog(int result)
{
    // The result and the flag are stored even without a window or before exec has begun; DoModal
    // reads both.
    m_nModalResult = result;
    m_bEnded = true;
    if (m_pDialog == nullptr)
        return;
    if (m_bModal)
        m_pDialog->done(result);
    else
        m_pDialog->hide();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    if (m_pDialog == nullptr)
        return FALSE;
    CDataExchange exchange(this, saveAndValidate);
    try {
        DoDataExchange(&exchange);
    } catch (CUserException* e) {
        // The refusal was told to the user, and the focus is on the control in question.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// Collects the radio buttons from the control with firstId up to the next control with WS_GROUP,
// in template order, so that an index into the result is the group's value. Other controls in
// between are skipped without ending the group. An id the dialog lacks gives an empty list. The
// pointers hold until the controls are destroyed.
std::vector<CWnd*> CDialog::GetRadioGroup(int firstId) const
{
    std::vector<CWnd*> group;
    auto first = std::find_if(m_controls.begin(), m_controls.end(),
                              [firstId](const auto& control) { return control->GetDlgCtrlID() == firstId; });
    for (auto control = first; control != m_controls.end(); ++control) {
        if (control != first && ((*control)->source.style & WS_GROUP) != 0)
            break;
        if ((*control)->kind == ControlKind::Radio || (*control)->kind == ControlKind::AutoRadio)
            group.push_back((*control)->window.get());
    }
    return group;
}

HBRUSH CDialog::OnCtlColor(CDC*, CWnd*, UINT)
{
    return nullptr;
}

BOOL CDialog::OnEraseBkgnd(CDC*)
{
    return FALSE;
}

void CDialog::OnOK()
{
    // When a check refuses, the dialog stays open with the focus on the control in question.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::MapDialogRect(RECT& rect) const
{
    if (m_pDialog == nullptr)
        return;
    // Uses the dialog's own font, as BuildControls did, so a converted rectangle lines up with the
    // template's controls. The four edges are converted separately and in place; without a window
    // the rectangle stays in dialog units.
    const DialogBaseUnits base = BaseUnitsOf(m_pDialog->font());
    rect = {ToPixels(int(rect.left), base.x, 4), ToPixels(int(rect.top), base.y, 8),
            ToPixels(int(rect.right), base.x, 4), ToPixels(int(rect.bottom), base.y, 8)};
}

void CDialog::OnEditNotify(UINT, UINT) {}

void CDialog::OnComboNotify(UINT, UINT) {}

BOOL CDialog::OnControlRButtonDown(UINT)
{
    return FALSE;
}

// An override should pass ids it does not handle on to this one, or OK, Cancel, Escape and the
// close box stop working.
BOOL CDialog::OnCommand(UINT id)
{
    if (id == UINT(IDOK)) {
        OnOK();
        return TRUE;
    }
    if (id == UINT(IDCANCEL)) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CDialog::CheckRadioButton(int firstId, int lastId, int checkId)
{
    // Covers consecutive ids, both ends included; ids without a button are skipped. A checkId
    // outside the range clears the whole range.
    for (int id = firstId; id <= lastId; ++id)
        CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

UINT CDialog::IsDlgButtonChecked(int id) const
{
    CWnd* control = GetDlgItem(id);
    auto* button = control != nullptr ? qobject_cast<QAbstractButton*>(control->GetWidget()) : nullptr;
    return button != nullptr && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CDialog::CheckDlgButton(int id, UINT check)
{
    CWnd* control = GetDlgItem(id);
    auto* button = control != nullptr ? qobject_cast<QAbstractButton*>(control->GetWidget()) : nullptr;
    // Push buttons are not checkable and stay as they are. No command is sent, because setChecked
    // does not count as a click.
    if (button != nullptr && button->isCheckable())
        button->setChecked(check == BST_CHECKED);
}

int CDialog::GetDlgItemText(int id, CString& text) const
{
    // Emptied first, so an unknown id gives an empty text and length 0.
    text = "";
    if (CWnd* control = GetDlgItem(id))
        control->GetWindowText(text);
    return text.GetLength();
}

void CDialog::SetDlgItemText(int id, LPCTSTR text)
{
    if (CWnd* control = GetDlgItem(id))
        control->SetWindowText(text);
}

// Reads the whole text as one decimal number. Leading spaces are skipped, but anything after the
// digits makes it fail. Since 0 is also the answer on failure, translated is what tells the two
// apart. A negative number comes back as its unsigned pattern: "-5" read as signed gives
// 4294967291, which the caller casts to int.
UINT CDialog::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    if (translated != nullptr)
        *translated = FALSE;
    CString text;
    GetDlgItemText(id, text);
    // A view into text's buffer, so text must stay unchanged until the parsing is done.
    std::string_view digits(text.GetString());
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return 0;
    // Parsed as long long so that both ranges can be tested: "4000000000" is accepted as unsigned
    // and refused as signed, while "-5" is the other way round.
    const bool inRange = isSigned ? value >= std::numeric_limits<INT>::min() && value <= std::numeric_limits<INT>::max()
                                  : value >= 0 && value <= std::numeric_limits<UINT>::max();
    if (!inRange)
        return 0;
    if (translated != nullptr)
        *translated = TRUE;
    return UINT(value);
}

void CDialog::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    // The cast brings a negative number back from its unsigned pattern, the reverse of
    // GetDlgItemInt.
    const std::string text = isSigned ? std::to_string(INT(value)) : std::to_string(value);
    SetDlgItemText(id, text.c_str());
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control == nullptr || control->GetWidget() == nullptr)
        return;
    control->GetWidget()->setFocus(Qt::TabFocusReason);
    // Selecting the text lets the user type over a refused value at once. Multi-line edits and
    // combo boxes just get the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(control->GetWidget()))
        edit->selectAll();
}

namespace {

// The editing messages of an edit control, single- or multi-line.
template <typename Edit>
bool EditOperation(Edit& edit, UINT message, LRESULT& result)
{
    switch (message) {
    case WM_CUT:
        edit.cut();
        return true;
    case WM_COPY:
        edit.copy();
        return true;
    case WM_PASTE:
        edit.paste();
        return true;
    case WM_UNDO:
    case EM_UNDO:
        edit.undo();
        result = 1;
        return true;
    default:
        return false;
    }
}

LRESULT MultiLineEditMessage(CMultiLineEditWidget& edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (EditOperation(edit, message, result))
        return result;
    switch (message) {
    case WM_CLEAR:
        edit.InsertFitting(QString());
        return 0;
    case EM_CANUNDO:
        return edit.document()->isUndoAvailable() ? 1 : 0;
    case EM_LIMITTEXT:
        // WPARAM can be wider than int, so it is capped first; a huge limit would otherwise turn
        // negative in the cast.
        edit.SetLimit(static_cast<int>(std::min<WPARAM>(wParam, WPARAM(std::numeric_limits<int>::max()))));
        return 0;
    case EM_GETSEL: {
        int first = 0;
        int end = 0;
        edit.GetSelection(first, end);
        // wParam and lParam are addresses of DWORDs here, and either may be 0 when the caller does
        // not want that value.
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = DWORD(first);
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = DWORD(end);
        // The start is in the low word and the end in the high word: a selection from 3 to 8 gives
        // 0x00080003. Positions above 65535 do not fit, so long texts need the two addresses.
        return LRESULT((DWORD(end) << 16) | (DWORD(first) & 0xFFFF));
    }
    case EM_SETSEL:
        edit.SetSelection(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    case WM_KEYDOWN:
        // Enter is the one key this message acts on; it inserts a line break at the program's
        // request.
        if (wParam == WPARAM(VK_RETURN))
            edit.InsertFitting(QStringLiteral("\n"));
        return 0;
    default:
        return 0;
    }
}

}  // namespace

// Carries out a control message by calling the matching Qt method, choosing by the widget's class.
// An unknown id, or a message the control has no case for, gives 0.
LRESULT CDialog::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* control = GetDlgItem(id);
    if (control == nullptr)
        return 0;
    if (auto* multiLine = dynamic_cast<CMultiLineEditWidget*>(control->GetWidget()))
        return MultiLineEditMessage(*multiLine, message, wParam, lParam);
    if (auto* combo = qobject_cast<QComboBox*>(control->GetWidget()); combo != nullptr && message == CB_LIMITTEXT) {
        constexpr WPARAM kLargest = 32767;
        // A drop-down list has no line edit and so nothing to limit, yet the answer is still 1.
        if (QLineEdit* edit = combo->lineEdit())
            edit->setMaxLength(static_cast<int>(wParam == 0 || wParam > kLargest ? kLargest : wParam));
        return 1;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control->GetWidget())) {
        LRESULT result = 0;
        if (EditOperation(*edit, message, result))
            return result;
        if (message == WM_CLEAR) {
            edit->del();
            return 0;
        }
        if (message == EM_CANUNDO)
            return edit->isUndoAvailable() ? 1 : 0;
        if (message == EM_SETSEL) {
            const int length = int(edit->text().size());
            const int first = std::clamp(static_cast<int>(wParam), 0, length);
            // A negative end means the end of the text: with 10 characters, 0 and -1 become
            // setSelection(0, 10). An end before the start gives a negative length, which
            // QLineEdit takes as a selection running backwards.
            const int end = static_cast<int>(lParam) < 0 ? length : std::clamp(static_cast<int>(lParam), 0, length);
            edit->setSelection(first, end - first);
            return 0;
        }
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control->GetWidget()); edit != nullptr && message == EM_GETSEL) {
        // Without a selection, selectionStart is -1, so the cursor position stands for both ends.
        const DWORD first = DWORD(edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition());
        const DWORD end = DWORD(edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition());
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = first;
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = end;
        return LRESULT((end << 16) | (first & 0xFFFF));
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control->GetWidget()); edit != nullptr && message == EM_LIMITTEXT) {
        // The edit's own largest limit stands for none.
        constexpr WPARAM kLargest = 32767;
        edit->setMaxLength(static_cast<int>(wParam == 0 || wParam > kLargest ? kLargest : wParam));
        return 0;
    }
    auto* bar = dynamic_cast<CProgressCtrl*>(control);
    if (bar == nullptr)
        return 0;
    if (message == PBM_SETPOS)
        return bar->SetPos(static_cast<int>(wParam));
    if (message != PBM_SETRANGE)
        return 0;
    int lower = 0;
    int upper = 0;
    bar->GetRange(lower, upper);
    // The new range in the low and high words of lParam; the answer holds the old one alike.
    bar->SetRange(static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF));
    // The mask keeps a negative lower bound from spilling into the high word. After the initial
    // range of 0 to 100 the answer is 0x00640000.
    return LRESULT((lower & 0xFFFF) | ((upper & 0xFFFF) << 16));
}
