// CCookieDispatch: the hardware document's CentralizedDispatcher, through which a client
// that holds only cookies reaches every object of the server: one object per call as the
// shared CCookieDispatcher, or many in one vector call as the shared CVectorDispatcher (the
// configuration server advises its recorded sinks on its twins this way). Besides following
// its document's lifetime, it keeps the server running while it exists
// (CCorvHWApp::LockServer).
//
// Heap object, destroyed by its last Release. Main thread only.
#pragma once

#include "shared/automation/VectorDispatcher.h"

namespace corvane::corvhw {

class CCookieDispatch : public CVectorDispatcher {
public:
    // owner: the document's IDispatch, not referenced; one reference, the document's own.
    explicit CCookieDispatch(LPDISPATCH owner);

protected:
    ~CCookieDispatch() override;
};

}  // namespace corvane::corvhw
