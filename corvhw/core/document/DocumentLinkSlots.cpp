/*
 * Keeps the document's two links alive by holding one reference for each filled slot, while the
 * active pointer holds none of its own. Take expects an empty slot, since it overwrites the
 * pointer without giving a reference back.
 */
#include "corvhw/core/document/DocumentLinkSlots.h"

#include "corvhw/link/session/ControllerLink.h"

namespace corvane::corvhw {

void CDocumentLinkSlots::Take(CControllerLink& link)
{
    const LONG kind = link.GetKind();
    if (kind == CControllerLink::kSingleController)
        m_pActive = &link;
    link.AddRef();
    Slot(kind == CControllerLink::kBackUpController) = &link;
}

void CDocumentLinkSlots::Replace(BOOL backUp, CControllerLink& link)
{
    CControllerLink*& slot = Slot(backUp);
    if (slot && m_pActive == slot) {
        slot->Close();
        m_pActive = nullptr;
    }
    // Comes before Release so that a link replacing itself keeps at least one reference
    // throughout.
    link.AddRef();
    Release(backUp);
    slot = &link;
}

void CDocumentLinkSlots::Release(BOOL backUp)
{
    CControllerLink*& slot = Slot(backUp);
    if (slot)
        slot->Release();
    slot = nullptr;
}

void CDocumentLinkSlots::ReleaseAll()
{
    Release(FALSE);
    Release(TRUE);
}

CControllerLink* CDocumentLinkSlots::OfChannel(const CLinkChannel& channel) const
{
    for (CControllerLink* link : {m_pPrimary, m_pBackUp})
        if (link && link->UsesChannel(channel))
            return link;
    return nullptr;
}

}  // namespace corvane::corvhw
