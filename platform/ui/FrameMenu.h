// CFrameMenu: a frame's menu bar and accelerators, built from the MENU and ACCELERATORS
// resources of its resource id. Choosing an item or pressing an accelerator sends the command
// to the frame that routes it (SendMessage(WM_COMMAND)) as soon as the event loop runs again;
// before a popup opens, each of its
// items is updated through the same route, the recent-file item ID_FILE_MRU_FILE1 is
// replaced by the application's recent files, and the Window popup (the one with
// ID_WINDOW_CASCADE) of an MDI frame ends with the list of its child frames. An item under
// the mouse shows its prompt (the first line of its command's string) in the frame's status
// bar, as a toolbar button does. GUI thread only.
#pragma once

#include "platform/win32/Types.h"

#include <memory>
#include <vector>

class CFrameWnd;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;
struct MenuItem;

class CFrameMenu {
public:
    // The menu of resourceId (none when there is no such menu) and its accelerators as
    // shortcuts of shortcutHost (for as long as the host lives).
    CFrameMenu(UINT resourceId, QWidget* shortcutHost);
    CFrameMenu(const CFrameMenu&) = delete;
    CFrameMenu& operator=(const CFrameMenu&) = delete;
    ~CFrameMenu();

    BOOL HasMenu() const { return m_pRoot != nullptr; }
    // Shows the menu in bar (which it replaces what it showed); its commands go to router.
    void Install(QMenuBar* bar, CFrameWnd* router);
    // Accelerators and the items of a menu not shown send their commands to router too.
    void SetRouter(CFrameWnd* router) { m_pRouter = router; }
    // The first item of command id; null when there is none.
    QAction* FindItem(UINT id) const;
    // The command of the accelerator for virtualKey with the modifier keys GetKeyState now
    // answers; 0 when there is none.
    UINT GetAcceleratorCommand(UINT virtualKey) const;

private:
    void AddItems(QMenu* menu, const MenuItem* items, std::size_t count);
    void AddAccelerators(UINT resourceId, QWidget* shortcutHost);
    void UpdateItems(QMenu* menu);
    // The item of the resource that stands for the recent files, or null.
    static QAction* RecentFilePlaceholder(QMenu* menu);
    // The items that show the recent files in menu, before placeholder: at least count of
    // them, made on first need and kept for the life of the menu.
    std::vector<QAction*> RecentFileItems(QMenu* menu, QAction* placeholder, int count);
    void UpdateRecentFiles(QMenu* menu, QAction* placeholder);
    // The child frames' items at the end of menu, made on first need and relabelled since.
    void UpdateWindowList(QMenu* menu);
    void Send(UINT id);

    UINT m_nResourceId;
    std::unique_ptr<QMenu> m_pRoot;  // its actions are the menu bar's items
    std::vector<std::unique_ptr<QAction>> m_accelerators;
    CFrameWnd* m_pRouter = nullptr;
};
