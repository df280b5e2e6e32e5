// CDocumentLinkSlots: the links of an on-line hardware document and their retries: the
// primary and the back-up link slot, each holding one reference on its link, the active link
// (the one the document's requests use; one of the two or none) and the retry handler of
// each controller. The slots change on the main thread only; the link threads read them.
#pragma once

#include "platform/win32/Types.h"

namespace corvane::corvhw {

class CControllerLink;
class CLinkChannel;
class CRetryHandler;

class CDocumentLinkSlots {
public:
    CDocumentLinkSlots() = default;
    CDocumentLinkSlots(const CDocumentLinkSlots&) = delete;
    CDocumentLinkSlots& operator=(const CDocumentLinkSlots&) = delete;
    ~CDocumentLinkSlots() { ReleaseAll(); }

    CControllerLink* GetActive() const { return m_pActive; }
    CControllerLink* GetPrimary() const { return m_pPrimary; }
    CControllerLink* GetBackUp() const { return m_pBackUp; }
    CControllerLink* Get(BOOL backUp) const { return backUp ? m_pBackUp : m_pPrimary; }
    // link must be one of the slots' links, or null.
    void SetActive(CControllerLink* link) { m_pActive = link; }

    // Stores link in the slot of its kind, with a reference; a single controller's link is
    // active at once.
    void Take(CControllerLink& link);
    // Replaces the slot's link (closed first when it is the active one, which leaves no link
    // active) by link, with a reference.
    void Replace(BOOL backUp, CControllerLink& link);
    // Gives back the slot's reference and empties it.
    void Release(BOOL backUp);
    void ReleaseAll();
    // The slots' link that owns channel; null when neither does.
    CControllerLink* OfChannel(const CLinkChannel& channel) const;

    CRetryHandler*& RetrySlot(BOOL backUp) { return backUp ? m_pBackUpRetry : m_pPrimaryRetry; }

private:
    CControllerLink*& Slot(BOOL backUp) { return backUp ? m_pBackUp : m_pPrimary; }

    CControllerLink* m_pActive = nullptr;
    CControllerLink* m_pPrimary = nullptr;  // one reference held
    CControllerLink* m_pBackUp = nullptr;   // one reference held
    CRetryHandler* m_pPrimaryRetry = nullptr;
    CRetryHandler* m_pBackUpRetry = nullptr;
};

}  // namespace corvane::corvhw
