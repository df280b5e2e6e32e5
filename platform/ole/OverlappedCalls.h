// Method calls without a result to many objects of other processes, the way events go out to
// their sinks, made so that the calls to different processes are under way at the same time:
// while one process handles its call the next process already has its own. Each process still
// gets its calls one after another, in the order they were made, each once it answered the one
// before, as plain calls would reach it. Waiting serves incoming calls, as a plain call does.
//
// Main thread only, like the proxies; the process's own objects are not taken (the caller
// calls them itself).
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/ole/EndpointId.h"
#include "platform/ole/Unknown.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace ole {

class Apartment;
class Proxy;

class OverlappedCalls {
public:
    // Hears what a call answered, as Invoke would have answered it.
    using Completion = std::function<void(HRESULT)>;

    OverlappedCalls() = default;
    OverlappedCalls(const OverlappedCalls&) = delete;
    OverlappedCalls& operator=(const OverlappedCalls&) = delete;
    // Gives up the calls not finished: answers that come later are dropped, calls not yet sent
    // are never sent, and their completions never run.
    ~OverlappedCalls();

    // Takes up target->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, params) with no result and
    // no exception information wanted: true when target is an object of another process and
    // params has no argument by reference; done then runs once the call answered, at the
    // latest in Finish (at once when it fails before it is sent). The arguments are read now,
    // so params may change afterwards. False, with nothing done, for any other target.
    bool Invoke(IDispatch* target, DISPID dispid, const DISPPARAMS& params, Completion done);
    // Waits until every call taken up has answered and its completion ran.
    void Finish();

private:
    struct Call {
        CComPtr<IDispatch> target;
        Proxy* proxy;
        std::vector<std::uint8_t> payload;
        Completion done;
    };
    // The calls to one process's objects: the first is under way while id is not 0, the others wait for it.
    struct Lane {
        Apartment* apartment;
        EndpointId owner;
        std::uint32_t id = 0;
        std::deque<Call> calls;
    };

    Lane& LaneOf(Apartment& apartment, const EndpointId& owner);
    // Sends the lane's next call unless one is under way; one that cannot be sent completes at once.
    void SendNext(Lane& lane);
    // Takes the answer of the lane's call under way, sends the next and completes the answered one.
    void Complete(Lane& lane);

    std::deque<Lane> m_lanes;
};

}  // namespace ole
