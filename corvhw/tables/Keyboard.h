// CKeyboard: one operator keyboard of the switcher. It mirrors what the switcher reports of
// the keyboard (the user logged on, the monitor it controls, whether it performs a remote
// function or beeps for an acknowledgement, and its user error) and carries four commands:
// log a user on (put User), select a monitor (put Monitor), SoundBeep and Acknowledge.
//
// Commands answer later on the caller's sink, once each: a put with (id, status, the cached
// value), a method with (id, status). The cache changes only through the switcher's status
// records, so a put's answer carries the value the switcher last reported. Every report of
// User, Monitor and PerformingRemoteFunction reaches the other sinks, changed or not; the
// beeping flag reaches them only when it changes.
//
// The keyboard table creates the keyboards and owns them (CKeyboards). Main thread only.
#pragma once

#include "corvhw/core/objects/UserError.h"
#include "corvhw/tables/DeviceRequest.h"

namespace corvane::corvhw {

class CKeyboards;
class CNumberFormat;

class CKeyboard final : public CCorvaneUserError, public IRequestDevice {
public:
    // table is the parent and outlives the keyboard; number is 1-based.
    CKeyboard(IObjectDocument* document, CKeyboards& table, LONG number);

    LONG GetObjectType() override;
    // The user error, then User, Monitor, PerformingRemoteFunction and BeepingAcknowledge,
    // to sink alone.
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override;
    // One status record of the keyboard (type: the low nibble of 0x60 + type).
    std::size_t OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id) override;

    // A command ended with status: the requester alone hears it under dispid (with the
    // cached value for a put).
    void ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status) override;
    CReplyWatch& GetReplyWatch() override { return m_replyWatch; }

    // The cached state, as the table writes it for the partner server.
    using CCorvaneUserError::GetDisplayingError;
    using CCorvaneUserError::GetErrorCode;
    using CCorvaneUserError::GetErrorDisplay;
    using CCorvaneUserError::GetLockingUser;
    LONG GetUserValue() const { return m_nUser; }
    LONG GetMonitorValue() const { return m_nMonitor; }
    LONG GetRemoteFunctionByte() const { return m_nPerformingRemoteFunction; }
    LONG GetBeepingByte() const { return m_nBeepingAcknowledge; }

protected:
    LONG GetUser(LPDISPATCH sink, LONG id);
    void SetUser(LPDISPATCH sink, LONG id, LONG user);
    LONG GetMonitor(LPDISPATCH sink, LONG id);
    void SetMonitor(LPDISPATCH sink, LONG id, LONG monitor);
    BOOL GetPerformingRemoteFunction();
    BOOL GetBeepingAcknowledge();
    void SoundBeep(LPDISPATCH sink, LONG id);
    void Acknowledge(LPDISPATCH sink, LONG id);

    // The keyboard lives in its table's item block: the last release only destroys it.
    void OnFinalRelease() override { this->~CKeyboard(); }

    DECLARE_DISPATCH_MAP()

private:
    // Sends code, the keyboard's number and, when argumentFormat is given, argument in it;
    // its end is told under dispid. Without a link, or detached, the caller hears E_FAIL now.
    void SendCommand(BYTE code, DISPID dispid, LPDISPATCH sink, LONG id, const CNumberFormat* argumentFormat,
                     LONG argument);
    // A reported number: stored; the requester and every other sink hear it, changed or not.
    void ReportNumber(LONG& field, LONG value, DISPID dispid, IDispatch* sink, LONG id);

    CKeyboards& m_table;
    CReplyWatch m_replyWatch;
    LONG m_nUser = 0;
    LONG m_nMonitor = 0;
    LONG m_nPerformingRemoteFunction = 0;
    LONG m_nBeepingAcknowledge = 0;
};

}  // namespace corvane::corvhw
