// CMonitor: the hardware server's live image of one monitor output of the switcher: the
// camera it shows, the sequence that runs on it, who locked it, its alarm state and the
// messages on it. Every get answers from this cache at once; every put and method sends one
// command (a CDeviceRequest) and answers later on the caller's sink. Only the switcher's
// status records (OnEntryMessage) and the live-state reset (HoldNotifications) change the
// cache; a put never does.
//
// The monitor table builds one monitor per monitor number and owns it for its life; site
// and numbers are the table's and outlive the monitor. Main thread only.
#pragma once

#include "corvhw/core/objects/UserError.h"
#include "corvhw/tables/DeviceEntry.h"

#include <string>

namespace corvane::corvhw {

class CMonitor final : public CDeviceEntry<CCorvaneUserError> {
public:
    // Monitor number of table (not owned), with site and numbers (not owned).
    CMonitor(IObjectDocument* document, CCmdTarget* table, LONG number, IDeviceSite& site,
             const SDeviceNumbers& numbers);

    // The user-error hold; unless the document retains live state, the sequence and its
    // details become 0 and the extra message empty, without notifications.
    void HoldNotifications() override;
    LONG GetObjectType() override;
    // The user-error part, then Camera, Sequence, SequenceForward, SequenceRun, LockUser,
    // MonitorArmed, RespondingToAlarm, AlarmSequenceForward, AlarmSequenceRun,
    // BroadcastingMessage and ExtraMessage to sink alone, as re-sent values.
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override;
    // One status record of type (after the monitor number): stores what it reports and tells
    // the sinks; the bytes used. A type this monitor does not decode uses the whole record.
    std::size_t OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id) override;

    void ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status) override;

    // The cached state, for the table's state block.
    LONG GetCachedCamera() const { return m_nCamera; }
    LONG GetCachedSequence() const { return m_nSequence; }
    LONG GetCachedSequenceFirstMonitor() const { return m_nSequenceFirstMonitor; }
    LONG GetCachedSequenceUser() const { return m_nSequenceUser; }
    LONG GetCachedSequenceKeyboard() const { return m_nSequenceKeyboard; }
    BOOL GetCachedSequenceForward() const { return m_bSequenceForward; }
    BOOL GetCachedSequenceRun() const { return m_bSequenceRun; }
    LONG GetCachedLockUser() const { return m_nLockUser; }
    SHORT GetCachedMonitorArmed() const { return m_nMonitorArmed; }
    BOOL GetCachedCameraArmed() const { return m_bCameraArmed; }
    BOOL GetCachedRespondingToAlarm() const { return m_bRespondingToAlarm; }
    LONG GetCachedCameraAlarm() const { return m_nCameraAlarm; }
    LONG GetCachedAlarmVideoIndex() const { return m_nAlarmVideoIndex; }
    BOOL GetCachedAlarmSequenceForward() const { return m_bAlarmSequenceForward; }
    BOOL GetCachedAlarmSequenceRun() const { return m_bAlarmSequenceRun; }
    BOOL GetCachedBroadcastingMessage() const { return m_bBroadcastingMessage; }
    // The document's broadcast text changed: the monitor shows it or not. Nobody is told.
    void SetCachedBroadcastingMessage(BOOL broadcasting) { m_bBroadcastingMessage = broadcasting; }
    SHORT GetCachedDisplayingError() { return GetDisplayingError(); }
    SHORT GetCachedErrorDisplay() { return GetErrorDisplay(); }
    SHORT GetCachedErrorCode() { return GetErrorCode(); }
    LONG GetCachedLockingUser() { return GetLockingUser(); }

protected:
    LPDISPATCH GetVCR();
    LONG GetCamera(LONG user, LPDISPATCH sink, LONG id);
    void SetCamera(LONG user, LPDISPATCH sink, LONG id, LONG camera);
    LONG GetSequence(LONG user, LPDISPATCH sink, LONG id);
    void SetSequence(LONG user, LPDISPATCH sink, LONG id, LONG sequence);
    LONG GetSequenceFirstMonitor() { return m_nSequenceFirstMonitor; }
    LONG GetSequenceUser() { return m_nSequenceUser; }
    LONG GetSequenceKeyboard() { return m_nSequenceKeyboard; }
    BOOL GetSequenceForward(LONG user, LPDISPATCH sink, LONG id);
    void SetSequenceForward(LONG user, LPDISPATCH sink, LONG id, BOOL forward);
    BOOL GetSequenceRun(LONG user, LPDISPATCH sink, LONG id);
    void SetSequenceRun(LONG user, LPDISPATCH sink, LONG id, BOOL run);
    LONG GetLockUser(LONG user, LPDISPATCH sink, LONG id);
    void SetLockUser(LONG user, LPDISPATCH sink, LONG id, LONG lockUser);
    SHORT GetMonitorArmed() { return m_nMonitorArmed; }
    BOOL GetCameraArmed() { return m_bCameraArmed; }
    BOOL GetRespondingToAlarm() { return m_bRespondingToAlarm; }
    LONG GetCameraAlarm() { return m_nCameraAlarm; }
    LONG GetAlarmVideoIndex() { return m_nAlarmVideoIndex; }
    BOOL GetAlarmSequenceForward(LONG user, LPDISPATCH sink, LONG id);
    void SetAlarmSequenceForward(LONG user, LPDISPATCH sink, LONG id, BOOL forward);
    BOOL GetAlarmSequenceRun(LONG user, LPDISPATCH sink, LONG id);
    void SetAlarmSequenceRun(LONG user, LPDISPATCH sink, LONG id, BOOL run);
    BOOL GetBroadcastingMessage(LPDISPATCH sink, LONG id);
    // Only false is sent (it takes the message off the monitor); true is refused.
    void SetBroadcastingMessage(LPDISPATCH sink, LONG id, BOOL broadcasting);
    void AdvanceSequence(LONG user, LPDISPATCH sink, LONG id);
    void AdvanceAlarmSequence(LONG user, LPDISPATCH sink, LONG id);
    void AcknowledgeAlarm(LONG user, LPDISPATCH sink, LONG id);
    BSTR GetExtraMessage(LPDISPATCH sink, LONG id);
    // The text goes one byte a character; a text with a character above 255 is refused.
    void SetExtraMessage(LPDISPATCH sink, LONG id, LPCTSTR text);

    // The monitor lives in its table's item block: the last release only destroys it.
    void OnFinalRelease() override { this->~CMonitor(); }

    DECLARE_DISPATCH_MAP()

private:
    // A command of code by user with one more value in format (none: no value), or one
    // byte (the flag commands).
    void SendNumberCommand(DISPID dispid, BYTE code, LONG user, const CNumberFormat* format, LONG value,
                           LPDISPATCH sink, LONG id);
    void SendFlagCommand(DISPID dispid, BYTE code, LONG user, BOOL value, LPDISPATCH sink, LONG id);
    // The extra message the switcher reported, as NotifyReported tells a value.
    void NotifyExtraMessage(LPDISPATCH sink, LONG id);

    std::size_t OnCameraRecord(std::span<const std::uint8_t> data, IDispatch* sink, LONG id);
    std::size_t OnSequenceRecord(std::span<const std::uint8_t> data, IDispatch* sink, LONG id);
    std::size_t OnFlagRecord(BOOL& flag, DISPID dispid, std::span<const std::uint8_t> data, IDispatch* sink, LONG id);
    std::size_t OnLockRecord(std::span<const std::uint8_t> data, IDispatch* sink, LONG id);
    std::size_t OnArmedRecord(std::span<const std::uint8_t> data);
    std::size_t OnExtraMessageRecord(std::span<const std::uint8_t> data, IDispatch* sink, LONG id);
    void SetRespondingToAlarm(BOOL responding);

    LONG m_nCamera = 0;
    LONG m_nSequence = 0;
    LONG m_nSequenceFirstMonitor = 0;
    LONG m_nSequenceUser = 0;
    LONG m_nSequenceKeyboard = 0;
    BOOL m_bSequenceForward = FALSE;
    BOOL m_bSequenceRun = FALSE;
    LONG m_nLockUser = 0;
    SHORT m_nMonitorArmed = 0;
    BOOL m_bCameraArmed = FALSE;
    BOOL m_bRespondingToAlarm = FALSE;
    LONG m_nCameraAlarm = 0;
    LONG m_nAlarmVideoIndex = 0;
    BOOL m_bAlarmSequenceForward = FALSE;
    BOOL m_bAlarmSequenceRun = FALSE;
    BOOL m_bBroadcastingMessage = FALSE;
    std::u16string m_extraMessage;
};

}  // namespace corvane::corvhw
