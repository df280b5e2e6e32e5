// CCorvaneUserError: the operator error a monitor or keyboard of the switcher shows (a locked
// camera requested, for example), mirrored as four read-only properties of the device's
// object: DisplayingError, ErrorDisplay, ErrorCode and LockingUser, all 0 in a new object.
// The switcher reports the error in the device's status record of type 0; only a change of
// DisplayingError is told to the sinks, and clients read the other three then. The device
// classes derive from it and pass their type-0 records to OnEntryMessage.
//
// Main thread only.
#pragma once

#include "corvhw/core/objects/TableEntry.h"

namespace corvane::corvhw {

class CCorvaneUserError : public CTableEntry {
public:
    using CTableEntry::CTableEntry;

    // Holds the object's notifications; unless the document retains live state, the four
    // values also become 0, without notifications.
    void HoldNotifications() override;
    // DisplayingError to sink alone (it hears status 0; nobody else is told).
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override;
    // A record of type 0: the display byte (255 when missing), a big-endian 16-bit error
    // display (0xFFFF when fewer than two bytes are left, which are used up), the error code
    // byte (255 when missing) and the locking user in the document's user number format.
    // The values are stored and the change of DisplayingError is fired to every sink; the
    // bytes used. Any other type uses the whole record without effect.
    std::size_t OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id) override;

protected:
    SHORT GetDisplayingError() { return m_nDisplayingError; }
    SHORT GetErrorDisplay() { return m_nErrorDisplay; }
    SHORT GetErrorCode() { return m_nErrorCode; }
    LONG GetLockingUser() { return m_nLockingUser; }

    DECLARE_DISPATCH_MAP()

private:
    SHORT m_nDisplayingError = 0;
    SHORT m_nErrorDisplay = 0;
    SHORT m_nErrorCode = 0;
    LONG m_nLockingUser = 0;
};

}  // namespace corvane::corvhw
