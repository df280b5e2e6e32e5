// CCookieDispatch: the hardware document's CentralizedDispatcher, through which a client
// that holds only cookies reaches every object of the server (the call convention is the
// shared CCookieDispatcher's). Besides following its document's lifetime, it keeps the
// server running while it exists (CCorvHWApp::LockServer).
//
// Heap object, destroyed by its last Release. Main thread only.
#pragma once

#include "shared/automation/CookieDispatcher.h"

class CCookieDispatch : public CCookieDispatcher {
public:
    // owner: the document's IDispatch, not referenced; one reference, the document's own.
    explicit CCookieDispatch(LPDISPATCH owner);

protected:
    ~CCookieDispatch() override;
};
