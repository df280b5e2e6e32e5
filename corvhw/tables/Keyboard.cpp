/*
 * Mirrors one keyboard's state from status records and sends its commands to the switcher. The two
 * directions meet only in the cached fields: OnEntryMessage is what changes them, while
 * SendCommand leaves them alone and ReportCompletion reads them to answer a put. A status record
 * may be cut short, so each case says how many bytes it used and has a result for missing data.
 */
#include "corvhw/tables/Keyboard.h"

#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/link/wire/BigEndian.h"
#include "corvhw/tables/Keyboards.h"

#include "shared/KeyboardDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/StatusCodes.h"

namespace corvane::corvhw {

namespace {

namespace K = KeyboardDispid;

// Status record types of a keyboard.
enum : BYTE {
    // These values arrive as the type argument of OnEntryMessage; types not listed go to the base
    // class.
    kUserRecord = 1,
    kMonitorRecord = 2,
    kRemoteFunctionRecord = 3,
    kBeepingRecord = 4,
    kReportedValueRecord = 7,
};

// Command codes.
constexpr BYTE kUserCode = 0x61;
constexpr BYTE kMonitorCode = 0x62;
constexpr BYTE kSoundBeepCode = 0x65;
constexpr BYTE kAcknowledgeCode = 0x66;

// What a flag byte or a value reads as when its record ends before it.
constexpr LONG kMissingByte = 0xFF;
constexpr LONG kMissingValue = -1;
constexpr std::size_t kValueSize = 4;

// Tells the two puts, whose answers include the cached number, from the methods, whose answers
// have no value.
bool CarriesValue(DISPID dispid)
{
    return dispid == K::User || dispid == K::Monitor;
}

}  // namespace

CKeyboard::CKeyboard(IObjectDocument* document, CKeyboards& table, LONG number)
    : CCorvaneUserError(document, &table, number), m_table(table)
{
}

LONG CKeyboard::GetObjectType()
{
    return ObjectTypeCode::HardwareKeyboard;
}

void CKeyboard::SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id)
{
    CCorvaneUserError::SendAllHardwarePropertyChangeNotifications(sink, id);
    CSinkList& list = GetSinkList();
    NotifyPropertyChange(list, sink, id, K::User, VT_I4, kPropertyResent, m_nUser);
    NotifyPropertyChange(list, sink, id, K::Monitor, VT_I4, kPropertyResent, m_nMonitor);
    NotifyPropertyChange(list, sink, id, K::PerformingRemoteFunction, VT_BOOL, kPropertyResent,
                         static_cast<BOOL>(m_nPerformingRemoteFunction));
    NotifyPropertyChange(list, sink, id, K::BeepingAcknowledge, VT_BOOL, kPropertyResent,
                         static_cast<BOOL>(m_nBeepingAcknowledge));
}

std::size_t CKeyboard::OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id)
{
    // Read ahead for the two flag records. An empty record gives 0xFF, which counts as set, and
    // the case then returns 0 because no byte was used.
    const LONG flag = data.empty() ? kMissingByte : data[0];
    switch (type) {
    case kUserRecord: {
        LONG user = 0;
        const std::size_t used = m_table.GetUserNumberFormat().Decode(data, user);
        ReportNumber(m_nUser, user, K::User, sink, id);
        return used;
    }
    case kMonitorRecord: {
        LONG monitor = 0;
        const std::size_t used = m_table.GetMonitorNumberFormat().Decode(data, monitor);
        ReportNumber(m_nMonitor, monitor, K::Monitor, sink, id);
        return used;
    }
    case kRemoteFunctionRecord:
        m_nPerformingRemoteFunction = flag;
        FirePropertyChange(GetSinkList(), K::PerformingRemoteFunction, VT_BOOL, static_cast<BOOL>(flag));
        return data.empty() ? 0 : 1;
    case kBeepingRecord:
        // The raw bytes are compared, so a step from 1 to 2 is told although both read as true.
        if (flag != m_nBeepingAcknowledge) {
            m_nBeepingAcknowledge = flag;
            FirePropertyChange(GetSinkList(), K::BeepingAcknowledge, VT_BOOL, static_cast<BOOL>(flag));
        }
        return data.empty() ? 0 : 1;
    case kReportedValueRecord: {
        // The value is only passed on, not cached. Bytes 00 00 01 02 give 258; with fewer than
        // four bytes left, the sinks hear -1 and the remainder counts as used, so the caller moves
        // past it.
        const bool whole = data.size() >= kValueSize;
        const LONG value = whole ? static_cast<LONG>(LoadBigEndian(data.first(kValueSize))) : kMissingValue;
        const BYTE types[] = VTS_I4;
        FirePropertyChangeV(GetSinkList(), K::ReportedValue, types, value);
        return whole ? kValueSize : data.size();
    }
    default:
        return CCorvaneUserError::OnEntryMessage(type, data, sink, id);
    }
}

void CKeyboard::ReportNumber(LONG& field, LONG value, DISPID dispid, IDispatch* sink, LONG id)
{
    field = value;
    m_replyWatch.Note(sink, dispid);
    // S_OK lets the other sinks hear the number too; kPropertyResent would keep it to the
    // requester.
    NotifyPropertyChange(GetSinkList(), sink, id, dispid, VT_I4, S_OK, value);
}

void CKeyboard::ReportCompletion(LPDISPATCH sink, LONG id, DISPID dispid, HRESULT status)
{
    if (!CarriesValue(dispid)) {
        NotifyPropertyChange(GetSinkList(), sink, id, dispid, VT_EMPTY, status);
        return;
    }
    // The value did not change with the answer: only the status report of a change goes to
    // the other sinks.
    const LONG value = dispid == K::User ? m_nUser : m_nMonitor;
    // If a put of user 7 is refused while 3 is cached, the requester hears the failure status with
    // 3. A success is turned into kPropertyResent so that the other sinks are not told of a change
    // that only a status record can bring.
    NotifyPropertyChange(GetSinkList(), sink, id, dispid, VT_I4, SUCCEEDED(status) ? kPropertyResent : status, value);
}

// The message is the code byte, the keyboard's number in the table's format, then the optional
// argument.
void CKeyboard::SendCommand(BYTE code, DISPID dispid, LPDISPATCH sink, LONG id, const CNumberFormat* argumentFormat,
                            LONG argument)
{
    std::uint8_t buffer[CRequestNode::kInlineSize];
    CCommandWriter message(buffer);
    message.Byte(code).Number(m_table.GetNumberFormat(), GetNumber());
    // The format decides, not the value, so an argument of 0 is still written for a put.
    if (argumentFormat != nullptr)
        message.Number(*argumentFormat, argument);
    IRequestOwner& owner = m_table.GetSite().GetRequestOwner();
    // Built even for a detached keyboard, since Fail needs the request to answer the caller.
    auto* request = new CDeviceRequest(sink, id, owner, *this, dispid, message.Written());
    if (!IsEnabled()) {
        request->Fail();
        return;
    }
    owner.SendRequest(request);
}

// The sink and id go unused, but MFC passes a parameterized property's arguments to the getter as
// well as the setter, so both must accept them.
LONG CKeyboard::GetUser(LPDISPATCH, LONG)
{
    return m_nUser;
}

void CKeyboard::SetUser(LPDISPATCH sink, LONG id, LONG user)
{
    // The cached user stays as it is here; a GetUser right after the put still returns the old
    // number until the switcher reports the new one.
    SendCommand(kUserCode, K::User, sink, id, &m_table.GetUserNumberFormat(), user);
}

LONG CKeyboard::GetMonitor(LPDISPATCH, LONG)
{
    return m_nMonitor;
}

void CKeyboard::SetMonitor(LPDISPATCH sink, LONG id, LONG monitor)
{
    SendCommand(kMonitorCode, K::Monitor, sink, id, &m_table.GetMonitorNumberFormat(), monitor);
}

// Returns the stored byte, which may be 0xFF, so C++ callers should test for nonzero and not
// compare with TRUE. MFC turns it into a proper VARIANT_BOOL for automation clients.
BOOL CKeyboard::GetPerformingRemoteFunction()
{
    return m_nPerformingRemoteFunction;
}

BOOL CKeyboard::GetBeepingAcknowledge()
{
    return m_nBeepingAcknowledge;
}

void CKeyboard::SoundBeep(LPDISPATCH sink, LONG id)
{
    SendCommand(kSoundBeepCode, K::SoundBeep, sink, id, nullptr, 0);
}

void CKeyboard::Acknowledge(LPDISPATCH sink, LONG id)
{
    SendCommand(kAcknowledgeCode, K::Acknowledge, sink, id, nullptr, 0);
}

// ReportedValue has no entry in this map because no field keeps it; it is told as an event only.
BEGIN_DISPATCH_MAP(CKeyboard, CCorvaneUserError)
    DISP_PROPERTY_PARAM_ID(CKeyboard, "User", K::User, GetUser, SetUser, VT_I4, VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CKeyboard, "Monitor", K::Monitor, GetMonitor, SetMonitor, VT_I4, VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_EX_ID(CKeyboard, "PerformingRemoteFunction", K::PerformingRemoteFunction, GetPerformingRemoteFunction,
                        SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CKeyboard, "BeepingAcknowledge", K::BeepingAcknowledge, GetBeepingAcknowledge, SetNotSupported,
                        VT_BOOL)
    DISP_FUNCTION_ID(CKeyboard, "SoundBeep", K::SoundBeep, SoundBeep, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CKeyboard, "Acknowledge", K::Acknowledge, Acknowledge, VT_EMPTY, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
