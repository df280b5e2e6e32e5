/*
 * Both requests send a message the caller has already built and hand its outcome to the camera
 * through IPositionUpdateTarget, where a plain device request would call ReportCompletion. The
 * begin request also guards a count on the camera: one raise in the constructor is matched by one
 * lowering, made either by the camera in OnPositionUpdatesBegun or by the destructor. The end
 * request leaves that count alone.
 */
#include "corvhw/tables/CameraPositionUpdateRequests.h"

#include "shared/CameraDispids.h"

namespace corvane::corvhw {

CCameraBeginPositionUpdatesRequest::CCameraBeginPositionUpdatesRequest(IDispatch* sink, LONG id, IRequestOwner& owner,
                                                                       IRequestDevice& device,
                                                                       IPositionUpdateTarget& camera,
                                                                       std::span<const std::uint8_t> message)
    : CHeapDeviceRequest(sink, id, owner, device, CameraDispid::BeginRepetitivePositionUpdates, message),
      m_camera(camera)
{
    // Raised last, in the body: if the base constructor throws, no destructor runs, so a count
    // raised earlier would never be lowered.
    m_camera.RaisePositionUpdatesInFlight();
}

CCameraBeginPositionUpdatesRequest::~CCameraBeginPositionUpdatesRequest()
{
    if (m_bInFlight)
        m_camera.LowerPositionUpdatesInFlight();
}

void CCameraBeginPositionUpdatesRequest::Process()
{
    // Cleared first because OnPositionUpdatesBegun lowers the count itself; with the flag still
    // set, the destructor would lower it a second time.
    m_bInFlight = FALSE;
    m_camera.OnPositionUpdatesBegun(GetSink(), GetId(), GetStatus());
}

CCameraEndPositionUpdatesRequest::CCameraEndPositionUpdatesRequest(IDispatch* sink, LONG id, IRequestOwner& owner,
                                                                   IRequestDevice& device,
                                                                   IPositionUpdateTarget& camera, BOOL wasSubscribed,
                                                                   std::span<const std::uint8_t> message)
    : CHeapDeviceRequest(sink, id, owner, device, CameraDispid::EndRepetitivePositionUpdates, message),
      m_camera(camera), m_bWasSubscribed(wasSubscribed)
{
}

void CCameraEndPositionUpdatesRequest::Process()
{
    m_camera.OnPositionUpdatesEnded(GetSink(), GetId(), GetStatus(), m_bWasSubscribed);
}

}  // namespace corvane::corvhw
