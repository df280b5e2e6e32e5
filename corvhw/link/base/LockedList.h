// CLockedList: an intrusive list with the critical section that guards it, for lists that
// several threads append to (the status queue's).
#pragma once

#include "shared/IntrusiveList.h"

#include "platform/win32/Kernel.h"

namespace corvane::corvhw {

// Enters and leaves section once, so that no thread is still inside, then deletes it.
void DeleteCriticalSectionSafe(LPCRITICAL_SECTION section);

class CLockedList {
public:
    CLockedList();
    CLockedList(const CLockedList&) = delete;
    CLockedList& operator=(const CLockedList&) = delete;
    // Waits until no thread is inside the section, deletes it and disposes of every node.
    ~CLockedList();

    // Any thread: appends node (not on a list) under the section.
    void AddTail(CListNode* node);

    // For the owner's other work on the list: enter the section first.
    LPCRITICAL_SECTION GetSection() { return &m_section; }
    CIntrusiveList& GetList() { return m_list; }

private:
    CRITICAL_SECTION m_section;
    CIntrusiveList m_list;
};

}  // namespace corvane::corvhw
