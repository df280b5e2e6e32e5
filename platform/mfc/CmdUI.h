// CCmdUI: one user-interface item (a menu item, a toolbar button) asking its command's update
// handler whether it is enabled, checked or what it reads. The window layer derives one per
// kind of item; the base only notes what the handler did.
#pragma once

#include "platform/mfc/String.h"

class CCmdTarget;

class CCmdUI {
public:
    CCmdUI() = default;
    CCmdUI(const CCmdUI&) = delete;
    CCmdUI& operator=(const CCmdUI&) = delete;
    virtual ~CCmdUI() = default;

    // The handler's answers. The base records Enable in m_bEnableChanged; derived items
    // also show them.
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);  // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCTSTR text);
    // Called by a handler that wants the next target on the route to decide instead.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes the update of m_nID to target (CN_UPDATE_COMMAND_UI). When no handler answers
    // and disableIfNoHandler is set, the item is enabled when some target of the route has a
    // command handler for it, else disabled. TRUE when an update handler answered.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;     // position of the item in its menu or bar
    UINT m_nIndexMax = 0;  // number of items there
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};
