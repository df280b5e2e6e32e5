/*
 * Turns an automation call into a request to the switcher, and a state record from the switcher
 * into a report to the advised sinks. Execute writes the message and hands a request, with the
 * caller's sink and id, to the owner that the table's site names; its outcome comes back through
 * ReportCompletion. State records arrive through OnEntryMessage and touch no request.
 */
#include "corvhw/tables/TimeEvent.h"

#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/tables/TimeEvents.h"

#include "shared/ObjectTypes.h"
#include "shared/TimeEventDispids.h"

namespace corvane::corvhw {

namespace {

constexpr BYTE kStateRecord = 2;
constexpr BYTE kExecuteCode = 0xA1;
constexpr LONG kMissingByte = 0xFF;

}  // namespace

CTimeEvent::CTimeEvent(IObjectDocument* document, CTimeEvents& table, LONG number)
    : CTableEntry(document, &table, number), m_table(table)
{
}

LONG CTimeEvent::GetObjectType()
{
    return ObjectTypeCode::HardwareTimeEvent;
}

void CTimeEvent::SendAllHardwarePropertyChangeNotifications(LPDISPATCH, LONG) {}

std::size_t CTimeEvent::OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch*, LONG)
{
    if (type != kStateRecord)
        return data.size();
    // A missing byte becomes 0xFF, which is not zero, so the sinks hear TRUE; the return value
    // then counts no byte as used.
    const LONG value = data.empty() ? kMissingByte : data[0];
    const BYTE types[] = VTS_BOOL;
    FirePropertyChangeV(GetSinkList(), TimeEventDispid::State, types, static_cast<BOOL>(value != 0));
    return data.empty() ? 0 : 1;
}

void CTimeEvent::ReportCompletion(LPDISPATCH sink, LONG id, DISPID dispid, HRESULT status)
{
    NotifyPropertyChange(GetSinkList(), sink, id, dispid, VT_EMPTY, status);
}

void CTimeEvent::Execute(LPDISPATCH sink, LONG id)
{
    std::uint8_t buffer[CRequestNode::kInlineSize];
    CCommandWriter message(buffer);
    message.Byte(kExecuteCode).Number(m_table.GetNumberFormat(), GetNumber());
    IRequestOwner& owner = m_table.GetSite().GetRequestOwner();
    auto* request = new CDeviceRequest(sink, id, owner, *this, TimeEventDispid::Execute, message.Written());
    // A disabled event sends nothing: its request is failed here and never reaches the owner.
    if (!IsEnabled()) {
        request->Fail();
        return;
    }
    owner.SendRequest(request);
}

BEGIN_DISPATCH_MAP(CTimeEvent, CTableEntry)
    DISP_FUNCTION_ID(CTimeEvent, "Execute", TimeEventDispid::Execute, Execute, VT_EMPTY, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
