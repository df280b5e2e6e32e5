// The requests that begin and end a camera's repetitive position updates. Each is a larger
// node than the pooled device requests and is allocated on its own. Both end exactly once on
// the requester's sink, as every device request does (CDeviceRequest).
//
// CCameraBeginPositionUpdatesRequest counts as a position update in flight of its camera
// from construction until its completion, or its destruction when it never completed.
// CCameraEndPositionUpdatesRequest carries whether its (sink, id) was subscribed when the
// subscription was taken off, which its completion reports.
//
// Main thread only, as every device.
#pragma once

#include "corvhw/tables/DeviceRequest.h"

namespace corvane::corvhw {

// What the requests need of their camera.
class IPositionUpdateTarget {
public:
    virtual void RaisePositionUpdatesInFlight() = 0;
    virtual void LowerPositionUpdatesInFlight() = 0;
    // A begin request ended with status: subscribes (sink, id) when the switcher took it,
    // lowers the count in flight and tells the requester.
    virtual void OnPositionUpdatesBegun(LPDISPATCH sink, LONG id, HRESULT status) = 0;
    // An end request ended with status: tells the requester.
    virtual void OnPositionUpdatesEnded(LPDISPATCH sink, LONG id, HRESULT status, BOOL wasSubscribed) = 0;

protected:
    ~IPositionUpdateTarget() = default;
};

// Allocated on the heap rather than from the device requests' pool.
class CHeapDeviceRequest : public CDeviceRequest {
public:
    using CDeviceRequest::CDeviceRequest;

    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* block) noexcept { ::operator delete(block); }
};

class CCameraBeginPositionUpdatesRequest final : public CHeapDeviceRequest {
public:
    // Raises camera's count of position updates in flight; camera outlives the node.
    CCameraBeginPositionUpdatesRequest(IDispatch* sink, LONG id, IRequestOwner& owner, IRequestDevice& device,
                                       IPositionUpdateTarget& camera, std::span<const std::uint8_t> message);
    // Lowers the count when the request never completed.
    ~CCameraBeginPositionUpdatesRequest() override;

    void Process() override;

private:
    IPositionUpdateTarget& m_camera;
    BOOL m_bInFlight = TRUE;
};

class CCameraEndPositionUpdatesRequest final : public CHeapDeviceRequest {
public:
    // camera outlives the node.
    CCameraEndPositionUpdatesRequest(IDispatch* sink, LONG id, IRequestOwner& owner, IRequestDevice& device,
                                     IPositionUpdateTarget& camera, BOOL wasSubscribed,
                                     std::span<const std::uint8_t> message);

    void Process() override;

private:
    IPositionUpdateTarget& m_camera;
    BOOL m_bWasSubscribed;
};

}  // namespace corvane::corvhw
