// CCamera: the hardware server's live image of one camera input of the switcher: whether
// the switcher can detect loss of its video and responds to it, whether video is present,
// who holds its remote functions locked, whether an alarm shows its video and whether its
// position is known. Every get answers from this cache at once; the put and the command
// methods send one command (a CDeviceRequest) and answer later on the caller's sink. Only
// the switcher's status records (OnEntryMessage) and the live-state reset change the cache.
// The flags hold the byte the switcher sent (0, 1, or 255 for a byte it left out).
//
// The camera table builds one camera per camera number and owns it for its life; site and
// numbers are the table's and outlive the camera. Main thread only.
#pragma once

#include "corvhw/core/DeviceRequest.h"
#include "corvhw/core/TableEntry.h"

class IDeviceSite;
struct SDeviceNumbers;

class CCamera final : public CTableEntry, public IRequestDevice {
public:
    // Camera number of table (not owned), with site and numbers (not owned).
    CCamera(IObjectDocument* document, CCmdTarget* table, LONG number, IDeviceSite& site,
            const SDeviceNumbers& numbers);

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

    void ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status) override;
    CReplyWatch& GetReplyWatch() override { return m_replyWatch; }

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

    // The camera lives in its table's item block: the last release only destroys it.
    void OnFinalRelease() override { this->~CCamera(); }

    DECLARE_DISPATCH_MAP()

private:
    // Sends the command message for member dispid; without a document link, or detached,
    // the requester hears E_FAIL at once.
    void Send(DISPID dispid, std::span<const std::uint8_t> message, LPDISPATCH sink, LONG id);
    std::size_t OnLockRecord(std::span<const std::uint8_t> data, IDispatch* sink, LONG id);
    std::size_t OnFlagRecord(BOOL& flag, DISPID dispid, std::span<const std::uint8_t> data);

    IDeviceSite& m_site;
    const SDeviceNumbers& m_numbers;
    CReplyWatch m_replyWatch;

    BOOL m_bVideoLossDetectionCapable = FALSE;
    BOOL m_bVideoLossResponseActive = FALSE;
    BOOL m_bVideoPresent = FALSE;
    LONG m_nRemoteLockUser = 0;
    BOOL m_bAlarmDisplayingVideo = FALSE;
    BOOL m_bPositionDataAvailable = FALSE;
};
