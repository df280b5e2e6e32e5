// CDocumentCounter: how many hardware documents are alive, and whether the last one is
// being destroyed (then nothing needs to wait for other threads any more: memory handed to
// DeferredDelete is freed at once). A member of every hardware document. Any thread.
#pragma once

#include "platform/win32/Types.h"

namespace corvane::corvhw {

class CDocumentCounter {
public:
    // One more document; clears the last-document flag.
    CDocumentCounter();
    CDocumentCounter(const CDocumentCounter&) = delete;
    CDocumentCounter& operator=(const CDocumentCounter&) = delete;
    // One document less.
    ~CDocumentCounter();

    // The first thing the document's destructor does: sets the last-document flag when this
    // is the only document left.
    void OnDestroying();

    static LONG GetDocumentCount();
    // Set from the last document's OnDestroying until the next document is made.
    static BOOL IsLastDocument();
};

}  // namespace corvane::corvhw
