// CAlarm: one alarm of the switcher. It mirrors the alarm's two live states, Active and
// DisplayingVideo, as the switcher reports them, and carries two commands: set the alarm
// active or inactive (put Active) and reset it (ResetAlarm). A command answers its caller
// once, later, on its sink: the put with (id, status, the cached Active), the reset with
// (id, status); every report of Active or DisplayingVideo reaches the other sinks, changed
// or not.
//
// The alarm table creates the alarms and owns them (CAlarms). Main thread only.
#pragma once

#include "corvhw/core/objects/TableEntry.h"
#include "corvhw/tables/DeviceRequest.h"

namespace corvane::corvhw {

class CAlarms;

class CAlarm final : public CTableEntry, public IRequestDevice {
public:
    // table is the parent and outlives the alarm; number is 1-based.
    CAlarm(IObjectDocument* document, CAlarms& table, LONG number);

    LONG GetObjectType() override;
    // Active, then DisplayingVideo, to sink alone.
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override;
    // Type 1: Active; type 2: DisplayingVideo; one byte each (0xFF when missing).
    std::size_t OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id) override;
    // A command ended with status: the requester alone hears it under dispid (with the
    // cached Active for the put).
    void ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status) override;
    CReplyWatch& GetReplyWatch() override { return m_replyWatch; }

    // The cached states as the switcher reported their bytes.
    LONG GetActiveByte() const { return m_nActive; }
    LONG GetDisplayingVideoByte() const { return m_nDisplayingVideo; }

protected:
    BOOL GetActive(LPDISPATCH sink, LONG id);
    void SetActive(LPDISPATCH sink, LONG id, BOOL active);
    BOOL GetDisplayingVideo();
    void ResetAlarm(LPDISPATCH sink, LONG id);

    // The alarm lives in its table's item block: the last release only destroys it.
    void OnFinalRelease() override { this->~CAlarm(); }

    DECLARE_DISPATCH_MAP()

private:
    // Sends message for member dispid.
    void Send(DISPID dispid, std::span<const std::uint8_t> message, LPDISPATCH sink, LONG id);

    CAlarms& m_table;
    CReplyWatch m_replyWatch;
    LONG m_nActive = 0;
    LONG m_nDisplayingVideo = 0;
};

}  // namespace corvane::corvhw
