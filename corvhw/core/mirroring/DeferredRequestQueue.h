// CDeferredRequestQueue: the ControllerInUse and ControllerMirroringEnabled puts of a
// document, run one at a time on the main thread once no controller switch or mirroring
// operation runs. Each request holds a reference on the document until it ran.
//
// Push from any thread; the list is guarded because a request may be queued while another
// runs. The runner (the document's CControllerMirroring) outlives the queue.
#pragma once

#include "corvhw/core/server/DispatcherEvent.h"

#include "platform/ole/Dispatch.h"
#include "platform/win32/Kernel.h"

#include <deque>

namespace corvane::corvhw {

struct SDeferredRequest {
    // The property put: ControllerInUse or ControllerMirroringEnabled.
    DISPID dispid = DISPID_UNKNOWN;
    CComPtr<IDispatch> sink;
    LONG id = 0;
    SHORT value = 0;
};

class IDeferredRequestRunner {
public:
    virtual void ExternalAddRef() = 0;
    virtual void ExternalRelease() = 0;
    // A controller switch or a mirroring operation runs: the first request waits.
    virtual BOOL IsRequestBlocked() = 0;
    // Runs request; may throw.
    virtual void RunRequest(const SDeferredRequest& request) = 0;
    // Running request threw: whatever it started is undone and its caller hears E_FAIL.
    virtual void OnRequestFailed(const SDeferredRequest& request) = 0;

protected:
    ~IDeferredRequestRunner() = default;
};

class CDeferredRequestQueue final : public CDispatcherEvent {
public:
    explicit CDeferredRequestQueue(IDeferredRequestRunner& runner);
    ~CDeferredRequestQueue() override;

    // Queues request at the tail with a reference on the document and signals the queue.
    // FALSE when the queue could not be signalled: the request is not queued.
    BOOL Push(SDeferredRequest request);
    // Whether a request waits.
    BOOL IsEmpty();

protected:
    // Runs the first request unless the runner blocks it; then signals itself for the next.
    void OnSignalled() override;

private:
    IDeferredRequestRunner& m_runner;
    CRITICAL_SECTION m_section;
    std::deque<SDeferredRequest> m_requests;
};

}  // namespace corvane::corvhw
