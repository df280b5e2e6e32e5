#include "platform/mfc/CmdUI.h"

#include "platform/mfc/CmdTarget.h"

void CCmdUI::Enable(BOOL)
{
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int) {}

void CCmdUI::SetRadio(BOOL on)
{
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR) {}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    m_bEnableChanged = FALSE;
    const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (handled || !disableIfNoHandler || m_bEnableChanged)
        return handled;
    AFX_CMDHANDLERINFO info{nullptr};
    if (!target->OnCmdMsg(m_nID, CN_COMMAND, this, &info))
        Enable(FALSE);
    return handled;
}
