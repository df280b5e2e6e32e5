/*
 * Turns menu and accelerator resources into Qt actions and carries their commands to a frame. Each
 * action made for a command holds its id, in a property or in its handler, and ends in Send, which
 * queues the command for the router. A popup is refreshed on aboutToShow: the recent files and the
 * window list are brought up to date first, then the remaining commands are updated through the
 * router. Without a router nothing is updated or sent, so SetRouter or Install has to come before
 * use.
 */
#include "platform/ui/FrameMenu.h"

#include "platform/mfc/CmdUI.h"
#include "platform/mfc/CommandIds.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/LayerStrings.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/VirtualKeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <algorithm>

namespace {

// Marks the items made for the recent files, which each update replaces.
constexpr char kRecentFileProperty[] = "corvaneRecentFile";
// Holds the command id on an action; separators and popup titles have none, so CommandOf answers 0
// for them.
constexpr char kCommandProperty[] = "corvaneCommand";
// Marks the items made for the child frames of the Window popup.
constexpr char kWindowListProperty[] = "corvaneWindowList";

struct KeyMapping {
    WORD virtualKey;
    Qt::Key key;
};

// Keys whose Windows and Qt codes differ and follow no common offset; QtKeyOf handles letters,
// digits and F1 to F12 by arithmetic before it looks here.
constexpr KeyMapping kVirtualKeys[] = {
    {VK_BACK, Qt::Key_Backspace},  {VK_TAB, Qt::Key_Tab},       {VK_RETURN, Qt::Key_Return},
    {VK_ESCAPE, Qt::Key_Escape},   {VK_SPACE, Qt::Key_Space},   {VK_PRIOR, Qt::Key_PageUp},
    {VK_NEXT, Qt::Key_PageDown},   {VK_END, Qt::Key_End},       {VK_HOME, Qt::Key_Home},
    {VK_LEFT, Qt::Key_Left},       {VK_UP, Qt::Key_Up},         {VK_RIGHT, Qt::Key_Right},
    {VK_DOWN, Qt::Key_Down},       {VK_INSERT, Qt::Key_Insert}, {VK_DELETE, Qt::Key_Delete},
    {VK_OEM_MINUS, Qt::Key_Minus},
};

// The key of an accelerator; 0 for one Qt cannot name.
int QtKeyOf(const ACCEL& accel)
{
    const WORD key = accel.key;
    // Without FVIRTKEY the entry holds a character. Qt names letter keys by their capitals, so 'c'
    // becomes 'c' - 'a' + Key_A = Key_C; other characters pass unchanged.
    if (!(accel.fVirt & FVIRTKEY))
        return key >= 'a' && key <= 'z' ? key - 'a' + Qt::Key_A : key;
    // Virtual-key codes of digits and capital letters equal Qt's key codes, so they need no
    // mapping.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return key;
    // Both sets number the function keys in sequence: VK_F5 is VK_F1 + 4 and gives Key_F1 + 4,
    // which is Key_F5.
    if (key >= VK_F1 && key <= VK_F12)
        return Qt::Key_F1 + (key - VK_F1);
    for (const KeyMapping& mapping : kVirtualKeys) {
        if (mapping.virtualKey == key)
            return mapping.key;
    }
    return 0;
}

// Joins the key and its modifiers into one code, so 'S' with FCONTROL gives Ctrl+S. A key that
// QtKeyOf cannot name gives an empty sequence, which AddAccelerators skips.
QKeySequence SequenceOf(const ACCEL& accel)
{
    int key = QtKeyOf(accel);
    if (key == 0)
        return QKeySequence();
    if (accel.fVirt & FCONTROL)
        key |= Qt::ControlModifier;
    if (accel.fVirt & FSHIFT)
        key |= Qt::ShiftModifier;
    if (accel.fVirt & FALT)
        key |= Qt::AltModifier;
    return QKeySequence(key);
}

// The prompt of a command: the first line of its string.
void Describe(QAction& action, UINT id)
{
    const QString text = QString::fromLocal8Bit(static_cast<LPCTSTR>(AfxLayerString(id)));
    action.setStatusTip(text.section('\n', 0, 0));
}

UINT CommandOf(const QAction* action)
{
    const QVariant command = action->property(kCommandProperty);
    return command.isValid() ? command.toUInt() : 0;
}

// The update of one menu item: what the handler says is shown on the action.
class CMenuItemUI final : public CCmdUI {
public:
    explicit CMenuItemUI(QAction& action) : m_action(action) {}

    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        m_action.setEnabled(on != FALSE);
    }
    void SetCheck(int check) override
    {
        // An action shows a check mark only while it is checkable, so this comes first. Every
        // value but 0 is shown as checked.
        m_action.setCheckable(true);
        m_action.setChecked(check != 0);
    }
    void SetText(LPCTSTR text) override
    {
        // What follows a tab is the accelerator's text, which the menu shows right-aligned.
        m_action.setText(QString::fromLocal8Bit(text));
    }

private:
    QAction& m_action;
};

}  // namespace

// The accelerators are added even when the id has no menu, so a frame can have shortcuts without a
// menu bar.
CFrameMenu::CFrameMenu(UINT resourceId, QWidget* shortcutHost) : m_nResourceId(resourceId)
{
    if (const MenuResource* menu = FindMenuResource(resourceId)) {
        m_pRoot = std::make_unique<QMenu>();
        AddItems(m_pRoot.get(), menu->items.data(), menu->items.size());
    }
    AddAccelerators(resourceId, shortcutHost);
}

// Defined here because QMenu and QAction are only declared in the header, and the owning pointers
// need the complete types to delete them.
CFrameMenu::~CFrameMenu() = default;

// Builds one menu level and calls itself for each popup. The actions and submenus belong to their
// Qt parents, and so in the end to m_pRoot.
void CFrameMenu::AddItems(QMenu* menu, const MenuItem* items, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const MenuItem& item = items[i];
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        // An item's text after a tab names its accelerator; the menu shows it right-aligned.
        const QString label = QString::fromLocal8Bit(item.text);
        if (item.flags & MF_POPUP) {
            QMenu* popup = menu->addMenu(label);
            AddItems(popup, item.subItems, item.subItemCount);
            // The contents are refreshed just before each showing, so the state of a command need
            // not be tracked in between. The popup is also the connection's context, which ends
            // the connection with it.
            QObject::connect(popup, &QMenu::aboutToShow, popup, [this, popup] { UpdateItems(popup); });
            continue;
        }
        QAction* action = menu->addAction(label);
        action->setProperty(kCommandProperty, item.id);
        Describe(*action, item.id);
        // The resource's state is only the start; the popup's next update may change it through
        // CMenuItemUI.
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        const UINT id = item.id;
        QObject::connect(action, &QAction::triggered, action, [this, id] { Send(id); });
    }
}

void CFrameMenu::AddAccelerators(UINT resourceId, QWidget* shortcutHost)
{
    const AcceleratorTable* table = FindAcceleratorResource(resourceId);
    if (!table || !shortcutHost)
        return;
    for (const ACCEL& accel : table->entries) {
        const QKeySequence sequence = SequenceOf(accel);
        if (sequence.isEmpty())
            continue;
        auto action = std::make_unique<QAction>();
        action->setShortcut(sequence);
        // The shortcut acts only while the focus is in shortcutHost or a widget inside it, so
        // hosts in different windows can use the same keys for different commands.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        const UINT id = accel.cmd;
        QObject::connect(action.get(), &QAction::triggered, action.get(), [this, id] { Send(id); });
        // The host only lists the action; m_accelerators owns it, and deleting it takes it off the
        // host.
        shortcutHost->addAction(action.get());
        m_accelerators.push_back(std::move(action));
    }
}

// Looks a key up in the resource table itself, for key messages that do not pass through Qt's
// shortcuts. Entries written as characters, without FVIRTKEY, never match here.
UINT CFrameMenu::GetAcceleratorCommand(UINT virtualKey) const
{
    const AcceleratorTable* table = FindAcceleratorResource(m_nResourceId);
    if (!table)
        return 0;
    BYTE down = FVIRTKEY;
    down |= GetKeyState(VK_SHIFT) < 0 ? FSHIFT : 0;
    down |= GetKeyState(VK_CONTROL) < 0 ? FCONTROL : 0;
    down |= GetKeyState(VK_MENU) < 0 ? FALT : 0;
    // The modifiers must match exactly: with Ctrl and Shift down, an entry for Ctrl+S is passed
    // over. Other bits of fVirt are left out of the comparison.
    constexpr BYTE kMatched = FVIRTKEY | FSHIFT | FCONTROL | FALT;
    for (const ACCEL& accel : table->entries) {
        if (accel.key == virtualKey && (accel.fVirt & kMatched) == down)
            return accel.cmd;
    }
    return 0;
}

void CFrameMenu::Install(QMenuBar* bar, CFrameWnd* router)
{
    m_pRouter = router;
    // Clearing the bar does not delete the actions, which stay with the menus that own them, so a
    // menu taken off can be installed again.
    bar->clear();
    if (m_pRoot)
        bar->addActions(m_pRoot->actions());
}

QAction* CFrameMenu::FindItem(UINT id) const
{
    if (!m_pRoot)
        return nullptr;
    // The search goes through the submenus too, as they are children of the root.
    for (QAction* action : m_pRoot->findChildren<QAction*>()) {
        if (CommandOf(action) == id)
            return action;
    }
    return nullptr;
}

void CFrameMenu::UpdateItems(QMenu* menu)
{
    if (!m_pRouter)
        return;
    // The recent files and the window list come before the loop because they may add actions to
    // this menu. The loop then passes over those items, whose state is already set.
    if (QAction* placeholder = RecentFilePlaceholder(menu))
        UpdateRecentFiles(menu, placeholder);
    UpdateWindowList(menu);
    for (QAction* action : menu->actions()) {
        const UINT id = CommandOf(action);
        if (id == 0 || id == ID_FILE_MRU_FILE1 || action->property(kRecentFileProperty).isValid() ||
            action->property(kWindowListProperty).isValid())
            continue;
        CMenuItemUI state(*action);
        state.m_nID = id;
        state.DoUpdate(m_pRouter, TRUE);
    }
}

QAction* CFrameMenu::RecentFilePlaceholder(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        // The first recent-file item carries the same command id as the placeholder; only the
        // marker property tells them apart.
        if (CommandOf(action) == ID_FILE_MRU_FILE1 && !action->property(kRecentFileProperty).isValid())
            return action;
    }
    return nullptr;
}

std::vector<QAction*> CFrameMenu::RecentFileItems(QMenu* menu, QAction* placeholder, int count)
{
    // The object name makes the items findable. Children are returned in the order they were made,
    // so position i stands for recent file i.
    const QList<QAction*> made = menu->findChildren<QAction*>(QString::fromLatin1(kRecentFileProperty),
                                                              Qt::FindDirectChildrenOnly);
    std::vector<QAction*> items(made.begin(), made.end());
    while (static_cast<int>(items.size()) < count) {
        auto* item = new QAction(menu);
        item->setObjectName(QString::fromLatin1(kRecentFileProperty));
        item->setProperty(kRecentFileProperty, true);
        // The id follows from the position: with two items present, the third gets
        // ID_FILE_MRU_FILE1 + 2.
        const UINT id = ID_FILE_MRU_FILE1 + static_cast<UINT>(items.size());
        item->setProperty(kCommandProperty, id);
        Describe(*item, ID_FILE_MRU_FILE1);
        QObject::connect(item, &QAction::triggered, item, [this, id] { Send(id); });
        // Each new item goes directly before the placeholder and so after the earlier ones, which
        // keeps the list in order.
        menu->insertAction(placeholder, item);
        items.push_back(item);
    }
    return items;
}

void CFrameMenu::UpdateRecentFiles(QMenu* menu, QAction* placeholder)
{
    // The items are made once and only relabelled: deleting them on every showing left Qt
    // and this class holding items that no longer existed.
    CWinApp* application = AfxGetApp();
    CRecentFileList* list = application ? application->m_pRecentFileList : nullptr;
    const int count = list ? list->GetSize() : 0;
    const CString currentDir(QDir::currentPath().toLocal8Bit().constData());
    const std::vector<QAction*> items = RecentFileItems(menu, placeholder, count);
    bool anyShown = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        CString name;
        const int index = static_cast<int>(i);
        // Items beyond the present count are hidden rather than deleted: after a list of four
        // shrinks to two, the items at 2 and 3 stay for later use. A name the list cannot give
        // hides its item too.
        const bool used = index < count && list->GetDisplayName(name, index, currentDir);
        if (used) {
            items[i]->setText(
                QString::fromLatin1("&%1 %2").arg(index + 1).arg(QString::fromLocal8Bit(static_cast<LPCTSTR>(name))));
        }
        items[i]->setVisible(used);
        anyShown = anyShown || used;
    }
    // The placeholder is seen only when no recent file is shown, and then disabled, as it stands
    // for no file.
    placeholder->setVisible(!anyShown);
    placeholder->setEnabled(false);
}

void CFrameMenu::UpdateWindowList(QMenu* menu)
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(m_pRouter);
    const QList<QAction*> actions = menu->actions();
    // The Window popup is known by its Cascade command, not by its title, which may be translated.
    const bool windowMenu = std::any_of(actions.begin(), actions.end(),
                                        [](const QAction* action) { return CommandOf(action) == ID_WINDOW_CASCADE; });
    if (frame == nullptr || !windowMenu)
        return;
    const QList<QAction*> made = menu->findChildren<QAction*>(QString::fromLatin1(kWindowListProperty),
                                                              Qt::FindDirectChildrenOnly);
    std::vector<QAction*> items(made.begin(), made.end());
    // The first entry of items is the separator above the list, so child i is found at items[i +
    // 1].
    if (items.empty()) {
        QAction* separator = menu->addSeparator();
        separator->setObjectName(QString::fromLatin1(kWindowListProperty));
        separator->setProperty(kWindowListProperty, true);
        items.push_back(separator);
    }
    const int count = std::min(frame->ChildCount(), AFX_MDI_WINDOW_LIST_COUNT);
    // One more than the children, for the separator. With three children four entries are needed;
    // the first child's item is made when size is 1 and gets AFX_IDM_FIRST_MDICHILD + 0.
    while (static_cast<int>(items.size()) < count + 1) {
        auto* item = new QAction(menu);
        item->setObjectName(QString::fromLatin1(kWindowListProperty));
        item->setProperty(kWindowListProperty, true);
        item->setCheckable(true);
        const UINT id = AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(items.size() - 1);
        item->setProperty(kCommandProperty, id);
        Describe(*item, AFX_IDS_MDICHILD);
        QObject::connect(item, &QAction::triggered, item, [this, id] { Send(id); });
        menu->addAction(item);
        items.push_back(item);
    }
    const CMDIChildWnd* active = frame->MDIGetActive();
    items.front()->setVisible(count > 0);
    for (std::size_t i = 1; i < items.size(); ++i) {
        const int index = static_cast<int>(i) - 1;
        const bool used = index < count;
        if (used) {
            const CMDIChildWnd* child = frame->GetChild(index);
            items[i]->setText(QString::fromLatin1("&%1 %2").arg(index + 1).arg(child->GetSubWindow()->windowTitle()));
            // Choosing a checkable item toggles its mark by itself, so the mark is set anew from
            // the active child on every showing.
            items[i]->setChecked(child == active);
        }
        items[i]->setVisible(used);
    }
}

void CFrameMenu::Send(UINT id)
{
    if (!m_pRouter)
        return;
    // Delivered once the menu has closed, as the command may end the frame and this menu
    // with it; a frame gone by then gets nothing. What the menu covered is painted first.
    const HWND router = m_pRouter->m_hWnd;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [router, id] {
            if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(router))) {
                RepaintWindows();
                frame->SendMessage(WM_COMMAND, id, 0);
            }
        },
        Qt::QueuedConnection);
}
