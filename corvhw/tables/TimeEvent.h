// CTimeEvent: one time event of the switcher, an action that the switcher runs by itself at
// set times. It makes the switcher run its action at once (Execute), answered once to its
// caller alone, and passes on the state byte that the switcher reports for it. It keeps no
// state of its own.
//
// The time event table creates the events and owns them (CTimeEvents). Main thread only.
#pragma once

#include "corvhw/core/objects/TableEntry.h"
#include "corvhw/tables/DeviceRequest.h"

namespace corvane::corvhw {

class CTimeEvents;

class CTimeEvent final : public CTableEntry, public IRequestDevice {
public:
    // table is the parent and outlives the event; number is 1-based.
    CTimeEvent(IObjectDocument* document, CTimeEvents& table, LONG number);

    LONG GetObjectType() override;
    // Nothing: the event keeps no state to re-send.
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override;
    // Type 2: the state byte (0xFF when missing), one BOOL to every advised sink; any other
    // type uses the whole record and tells nobody.
    std::size_t OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id) override;
    // Execute ended: its requester alone hears status.
    void ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status) override;
    CReplyWatch& GetReplyWatch() override { return m_replyWatch; }

protected:
    void Execute(LPDISPATCH sink, LONG id);

    // The event lives in its table's item block: the last release only destroys it.
    void OnFinalRelease() override { this->~CTimeEvent(); }

    DECLARE_DISPATCH_MAP()

private:
    CTimeEvents& m_table;
    CReplyWatch m_replyWatch;
};

}  // namespace corvane::corvhw
