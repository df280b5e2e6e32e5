// CCmdTarget's message map and the search through it.
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/CmdUI.h"

namespace {

// The end marker alone, so FindEntry stops at once and reports no match.
const AFX_MSGMAP_ENTRY kNoEntries[] = {{.nMessage = 0, .nCode = 0, .nID = 0, .nLastID = 0, .nSig = AfxSig_end}};

// The ID range is inclusive at both ends, and the first matching entry in table order wins. A
// table without its AfxSig_end entry would be read past its end.
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP_ENTRY* entry, UINT id, int code)
{
    for (; entry->nSig != AfxSig_end; ++entry) {
        if (entry->nMessage == WM_COMMAND && entry->nCode == code && entry->nID <= id && id <= entry->nLastID)
            return entry;
    }
    return nullptr;
}

BOOL CallCommand(CCmdTarget& target, const AFX_MSGMAP_ENTRY& entry, UINT id)
{
    // nSig tells which member pointer of the entry is valid. Handlers that return nothing count as
    // having handled the command; only AfxSig_bw lets the handler decline.
    switch (entry.nSig) {
    case AfxSig_vv:
        (target.*entry.pfnVoid)();
        return TRUE;
    case AfxSig_vw:
        (target.*entry.pfnVoidId)(id);
        return TRUE;
    case AfxSig_bw:
        return (target.*entry.pfnBoolId)(id);
    default:
        return FALSE;
    }
}

BOOL CallUpdate(CCmdTarget& target, const AFX_MSGMAP_ENTRY& entry, CCmdUI& cmdUI)
{
    // Cleared before each call because the same CCmdUI travels on to further targets, and an
    // earlier ContinueRouting must not count against this handler.
    cmdUI.m_bContinueRouting = FALSE;
    (target.*entry.pfnCmdUI)(&cmdUI);
    return !cmdUI.m_bContinueRouting;
}

}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP messageMap = {nullptr, kNoEntries};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The walk goes from the object's own map towards its bases, so a nearer entry hides a base
    // entry for the same command.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* entry = FindEntry(map->lpEntries, nID, nCode);
        if (!entry)
            continue;
        // With handlerInfo the call is only a query: it names the target and runs nothing.
        // CCmdUI::DoUpdate relies on this to learn whether a command has a handler.
        if (handlerInfo) {
            handlerInfo->pTarget = this;
            return TRUE;
        }
        // The first handler found decides; one that declines (ON_COMMAND_EX answering FALSE,
        // ContinueRouting) leaves the command to the next target of the route.
        if (nCode == CN_UPDATE_COMMAND_UI)
            return CallUpdate(*this, *entry, *static_cast<CCmdUI*>(extra));
        return CallCommand(*this, *entry, nID);
    }
    return FALSE;
}
