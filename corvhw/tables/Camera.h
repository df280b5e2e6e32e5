// CCamera: the hardware server's live image of one camera input of the switcher: whether
// the switcher can detect loss of its video and responds to it, whether video is present,
// who holds its remote functions locked, whether an alarm shows its video and whether its
// position is known. Every get answers from this cache at once; the put and the command
// methods send one command (a CDeviceRequest) and answer later on the caller's sink. Only
// the switcher's status records (OnEntryMessage) and the live-state reset change the cache.
// The flags hold the byte the switcher sent (0, 1, or 255 for a byte it left out).
//
// Queries: the switcher takes GetDeviceInfo and GetAbsolutePosition at once and answers
// later with a status record; meanwhile each requester waits in the query's reply queue,
// watched by a CReplyWatchdog that tells it of a time-out when no answer comes. An answer
// reaches every queued requester in order, then the record's own requester. A requester
// still queued when the camera is detached or destroyed hears E_FAIL.
//
// Position updates: BeginRepetitivePositionUpdates subscribes (sink, id) to a sink list of
// its own, apart from the advise list, which hears every position update record;
// EndRepetitivePositionUpdates takes the subscription off and tells the switcher to stop
// once nobody is subscribed and no begin is in flight. A subscriber whose process is gone
// is dropped at the next update.
//
// The camera table builds one camera per camera number and owns it for its life; site and
// numbers are the table's and outlive the camera. Main thread only.
#pragma once

#include "corvhw/core/objects/TableEntry.h"
#include "corvhw/tables/CameraPositionUpdateRequests.h"
#include "corvhw/tables/DeviceEntry.h"
#include "corvhw/tables/PendingReply.h"
#include "corvhw/tables/ReplyWatchdog.h"

#include <array>
#include <list>

namespace corvane::corvhw {

class CCamera final : public CDeviceEntry<CTableEntry>, public IReplyQueueOwner, public IPositionUpdateTarget {
public:
    // Camera number of table (not owned), with site and numbers (not owned).
    CCamera(IObjectDocument* document, CCmdTarget* table, LONG number, IDeviceSite& site,
            const SDeviceNumbers& numbers);
    // Stops the watchdogs; the requesters still queued hear E_FAIL.
    ~CCamera() override;

    // The base's detach; then the watchdogs stop, the requesters still queued hear E_FAIL
    // and the position-update subscriptions are dropped.
    void Detach(LPDISPATCH hardware) override;

    // The base's hold; unless the document retains live state, the remote lock user also
    // becomes 0, without a notification.
    void HoldNotifications() override;
    LONG GetObjectType() override;
    // VideoLossDetectionCapable, VideoLossResponseActive, VideoPresent, RemoteLockUser,
    // AlarmDisplayingVideo and PositionDataAvailable to sink alone, as re-sent values.
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override;
    // One status record of type (after the camera number): stores what it reports and tells
    // the sinks; the bytes used. A type this camera does not decode uses the whole record.
    std::size_t OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id) override;

    // A query's completion queues its requester (the switcher took it) or tells it the
    // failure; every other member's tells the requester alone.
    void ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status) override;

    BOOL ExpireFirstRequester(EReplyQueue queue) override;
    std::size_t GetQueuedCount(EReplyQueue queue) override;
    void EndWatchdog(EReplyQueue queue) override;

    void RaisePositionUpdatesInFlight() override { ++m_nPositionUpdatesInFlight; }
    void LowerPositionUpdatesInFlight() override { --m_nPositionUpdatesInFlight; }
    void OnPositionUpdatesBegun(LPDISPATCH sink, LONG id, HRESULT status) override;
    void OnPositionUpdatesEnded(LPDISPATCH sink, LONG id, HRESULT status, BOOL wasSubscribed) override;

    // The period of the reply watchdogs started from now on; tests shorten it.
    void SetReplyPeriod(DWORD periodMs) { m_dwReplyPeriodMs = periodMs; }

    // The cached state, for the table's state block.
    BOOL GetCachedVideoLossDetectionCapable() const { return m_bVideoLossDetectionCapable; }
    BOOL GetCachedVideoLossResponseActive() const { return m_bVideoLossResponseActive; }
    BOOL GetCachedVideoPresent() const { return m_bVideoPresent; }
    LONG GetCachedRemoteLockUser() const { return m_nRemoteLockUser; }
    BOOL GetCachedAlarmDisplayingVideo() const { return m_bAlarmDisplayingVideo; }
    BOOL GetCachedPositionDataAvailable() const { return m_bPositionDataAvailable; }

protected:
    BOOL GetVideoLossDetectionCapable() { return m_bVideoLossDetectionCapable; }
    BOOL GetVideoLossResponseActive() { return m_bVideoLossResponseActive; }
    BOOL GetVideoPresent() { return m_bVideoPresent; }
    LONG GetRemoteLockUser(LONG user, LPDISPATCH sink, LONG id);
    void SetRemoteLockUser(LONG user, LPDISPATCH sink, LONG id, LONG lockUser);
    BOOL GetAlarmDisplayingVideo() { return m_bAlarmDisplayingVideo; }
    BOOL GetPositionDataAvailable() { return m_bPositionDataAvailable; }
    // osrd, action and duration go to the switcher unchanged.
    void PerformRemoteFunction(LONG user, SHORT osrd, LPDISPATCH sink, LONG id);
    void PerformExtendedRemoteFunction(LONG user, LONG action, SHORT duration, LPDISPATCH sink, LONG id);
    // Refused with kNotSupportedBySpecification, unsent, below the position version.
    void SetAbsolutePosition(LONG user, LONG pan, LONG tilt, LONG lens, LPDISPATCH sink, LONG id);
    // Always refused: the switcher has no such command.
    void DigitalSetup(LPDISPATCH sink, LONG id);
    // The queries: the answer reaches sink later as (id, status, values).
    void GetDeviceInfo(LPDISPATCH sink, LONG id);
    void GetAbsolutePosition(LPDISPATCH sink, LONG id);
    // mode goes to the switcher unchanged (its low byte).
    void BeginRepetitivePositionUpdates(LONG mode, LPDISPATCH sink, LONG id);
    void EndRepetitivePositionUpdates(LPDISPATCH sink, LONG id);

    // The camera lives in its table's item block: the last release only destroys it.
    void OnFinalRelease() override { this->~CCamera(); }

    DECLARE_DISPATCH_MAP()

private:
    // The values a query reports: five for the device information, three for a position.
    using SQueryValues = std::array<LONG, 5>;

    // The requesters of one query waiting for its answer, and their watchdog.
    struct SReplyQueue {
        std::list<CPendingReply> requesters;
        CReplyWatchdog* watchdog = nullptr;
    };

    // The controller in use knows messages of version.
    BOOL Knows(WORD version);

    SReplyQueue& Queue(EReplyQueue queue) { return queue == EReplyQueue::DeviceInfo ? m_deviceInfo : m_position; }
    void Query(EReplyQueue queue, BYTE code, WORD version, LPDISPATCH sink, LONG id);
    void OnQueryCompleted(EReplyQueue queue, LPDISPATCH sink, LONG id, HRESULT status);
    // sink hears (id, status, the query's values) through list, which keeps its owner alive.
    void ReportQuery(CSinkList& list, EReplyQueue queue, LPDISPATCH sink, LONG id, HRESULT status,
                     const SQueryValues& values);
    // The answer record of queue: every queued requester, then the record's own, hear it.
    std::size_t OnQueryAnswer(EReplyQueue queue, std::span<const std::uint8_t> data, IDispatch* sink, LONG id);
    // Stops the queue's watchdog; the requesters still queued hear status through list.
    void EndQueue(CSinkList& list, EReplyQueue queue, HRESULT status);
    void ReportSubscription(DISPID dispid, LPDISPATCH sink, LONG id, HRESULT status, BOOL unchanged);
    std::size_t OnPositionUpdate(std::span<const std::uint8_t> data);
    std::size_t OnLockRecord(std::span<const std::uint8_t> data, IDispatch* sink, LONG id);
    std::size_t OnFlagRecord(BOOL& flag, DISPID dispid, std::span<const std::uint8_t> data);

    BOOL m_bVideoLossDetectionCapable = FALSE;
    BOOL m_bVideoLossResponseActive = FALSE;
    BOOL m_bVideoPresent = FALSE;
    LONG m_nRemoteLockUser = 0;
    BOOL m_bAlarmDisplayingVideo = FALSE;
    BOOL m_bPositionDataAvailable = FALSE;

    SReplyQueue m_deviceInfo;
    SReplyQueue m_position;
    DWORD m_dwReplyPeriodMs = CReplyWatchdog::kPeriodMs;
    LONG m_nPositionUpdatesInFlight = 0;
    CSinkList m_positionUpdateSinks{this};
};

}  // namespace corvane::corvhw
