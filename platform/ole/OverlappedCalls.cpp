/*
 * Keeps one queue (lane) per pair of apartment and owner, so requests to different owners overlap
 * while those to one owner go out singly. Invoke marshals a call at once, queues it and starts it
 * if its lane is idle. Finish waits for answers, and Complete pops the answered call, starts the
 * next and then runs the completion. A lane's id is 0 while no request is under way; otherwise it
 * belongs to the call at the front.
 */
#include "platform/ole/OverlappedCalls.h"

#include "platform/ole/Apartment.h"
#include "platform/ole/Proxy.h"

#include <algorithm>
#include <utility>

namespace ole {
namespace {

bool HasByRef(const DISPPARAMS& params)
{
    return std::any_of(params.rgvarg, params.rgvarg + params.cArgs,
                       [](const VARIANT& arg) { return (arg.vt & VT_BYREF) != 0; });
}

}  // namespace

OverlappedCalls::~OverlappedCalls()
{
    for (Lane& lane : m_lanes) {
        if (lane.id != 0)
            lane.apartment->AbandonRequest(lane.id);
    }
}

bool OverlappedCalls::Invoke(IDispatch* target, DISPID dispid, const DISPPARAMS& params, Completion done)
{
    auto* proxy = dynamic_cast<Proxy*>(target);
    if (proxy == nullptr || HasByRef(params))
        return false;
    // The target reference keeps the proxy alive while the call is queued; the proxy pointer
    // beside it owns nothing.
    Call call{target, proxy, {}, std::move(done)};
    if (const HRESULT written = proxy->WriteMethodCall(dispid, params, call.payload); FAILED(written)) {
        call.done(written);
        return true;
    }
    Lane& lane = LaneOf(*proxy->GetApartment(), proxy->Owner());
    lane.calls.push_back(std::move(call));
    SendNext(lane);
    return true;
}

void OverlappedCalls::Finish()
{
    for (;;) {
        const auto busy = std::find_if(m_lanes.begin(), m_lanes.end(), [](const Lane& lane) { return lane.id != 0; });
        if (busy == m_lanes.end())
            return;
        Apartment& apartment = *busy->apartment;
        std::vector<std::uint32_t> ids;
        for (const Lane& lane : m_lanes) {
            if (lane.id != 0 && lane.apartment == &apartment)
                ids.push_back(lane.id);
        }
        apartment.AwaitAny(ids);
        // By index: a completion may take up more calls.
        for (std::size_t i = 0; i < m_lanes.size(); ++i) {
            if (m_lanes[i].id != 0 && m_lanes[i].apartment == &apartment && apartment.Answered(m_lanes[i].id))
                Complete(m_lanes[i]);
        }
    }
}

OverlappedCalls::Lane& OverlappedCalls::LaneOf(Apartment& apartment, const EndpointId& owner)
{
    const auto found = std::find_if(m_lanes.begin(), m_lanes.end(), [&](const Lane& lane) {
        return lane.apartment == &apartment && lane.owner == owner;
    });
    if (found != m_lanes.end())
        return *found;
    // Growing a deque at its end leaves references to its elements valid, so a Lane& held by
    // SendNext or Complete survives a completion that calls Invoke and adds a lane.
    return m_lanes.emplace_back(Lane{&apartment, owner, 0, {}});
}

void OverlappedCalls::SendNext(Lane& lane)
{
    while (lane.id == 0 && !lane.calls.empty()) {
        Call& next = lane.calls.front();
        // Disconnected while it waited: its owner ended.
        const HRESULT sent = next.proxy->GetApartment() == nullptr
                                 ? CO_E_OBJNOTCONNECTED
                                 : lane.apartment->StartRequest(lane.owner, MessageKind::Call, next.payload, lane.id);
        if (SUCCEEDED(sent))
            return;
        lane.id = 0;
        // The failed call leaves the queue before its completion runs, because that completion may
        // call Invoke and reach this same lane.
        Call failed = std::move(next);
        lane.calls.pop_front();
        failed.done(sent);
    }
}

void OverlappedCalls::Complete(Lane& lane)
{
    Reply reply;
    const HRESULT answer = lane.apartment->FinishRequest(std::exchange(lane.id, 0), reply);
    Call answered = std::move(lane.calls.front());
    lane.calls.pop_front();
    // The lane's apartment is passed along because the proxy may have been disconnected since the
    // request went out, leaving its own pointer null.
    const HRESULT result = answered.proxy->ReadMethodAnswer(*lane.apartment, answer, reply);
    SendNext(lane);
    answered.done(result);
}

}  // namespace ole
