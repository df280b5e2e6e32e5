/*
 * Keeps one alarm's two states and turns client calls into device requests. Commands go out
 * through Send and leave the cached states alone; these change only when a status record arrives
 * in OnEntryMessage, which stores the byte and then notifies the sinks. The end of a command comes
 * back through ReportCompletion, which reports the status with whatever state is cached at that
 * time. Both paths use the sink and id of the original call to address the requester.
 */
#include "corvhw/tables/Alarm.h"

#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/tables/Alarms.h"

#include "shared/AlarmDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/StatusCodes.h"

namespace corvane::corvhw {

namespace {

namespace A = AlarmDispid;

enum : BYTE {
    kActiveRecord = 1,
    kDisplayingVideoRecord = 2,
};

constexpr BYTE kSetActiveCode = 0x91;
constexpr BYTE kResetCode = 0x93;
// Stands in for the state byte of an empty record. It is not 0, so such a record reads as a set
// state.
constexpr LONG kMissingByte = 0xFF;

}  // namespace

CAlarm::CAlarm(IObjectDocument* document, CAlarms& table, LONG number)
    : CTableEntry(document, &table, number), m_table(table)
{
}

LONG CAlarm::GetObjectType()
{
    return ObjectTypeCode::HardwareAlarm;
}

void CAlarm::SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id)
{
    NotifyPropertyChange(GetSinkList(), sink, id, A::Active, VT_BOOL, kPropertyResent, static_cast<BOOL>(m_nActive));
    NotifyPropertyChange(GetSinkList(), sink, id, A::DisplayingVideo, VT_BOOL, kPropertyResent,
                         static_cast<BOOL>(m_nDisplayingVideo));
}

std::size_t CAlarm::OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id)
{
    // An empty record is still handled but reports 0 bytes used; otherwise one byte is taken,
    // whatever the length of data.
    const LONG value = data.empty() ? kMissingByte : data[0];
    const std::size_t used = data.empty() ? 0 : 1;
    switch (type) {
    case kActiveRecord:
        m_nActive = value;
        m_replyWatch.Note(sink, A::Active);
        NotifyPropertyChange(GetSinkList(), sink, id, A::Active, VT_BOOL, S_OK, static_cast<BOOL>(value));
        return used;
    case kDisplayingVideoRecord:
        m_nDisplayingVideo = value;
        // No command sets this state, so there is no requester to answer and the change is fired
        // without a sink or id.
        FirePropertyChange(GetSinkList(), A::DisplayingVideo, VT_BOOL, static_cast<BOOL>(value));
        return used;
    default:
        return CTableEntry::OnEntryMessage(type, data, sink, id);
    }
}

void CAlarm::ReportCompletion(LPDISPATCH sink, LONG id, DISPID dispid, HRESULT status)
{
    // A reset has no value to report, so its answer carries VT_EMPTY and the status alone.
    if (dispid != A::Active) {
        NotifyPropertyChange(GetSinkList(), sink, id, dispid, VT_EMPTY, status);
        return;
    }
    // The state did not change with the answer: only its status report goes to the others.
    NotifyPropertyChange(GetSinkList(), sink, id, A::Active, VT_BOOL, SUCCEEDED(status) ? kPropertyResent : status,
                         static_cast<BOOL>(m_nActive));
}

BOOL CAlarm::GetActive(LPDISPATCH, LONG)
{
    return m_nActive;
}

// The cached state is not touched here: a get straight after the put still returns the old value
// until the switcher reports the new one.
void CAlarm::SetActive(LPDISPATCH sink, LONG id, BOOL active)
{
    std::uint8_t buffer[CRequestNode::kInlineSize];
    CCommandWriter message(buffer);
    message.Byte(kSetActiveCode).Number(m_table.GetNumberFormat(), GetNumber()).Byte(static_cast<BYTE>(active));
    Send(A::Active, message.Written(), sink, id);
}

BOOL CAlarm::GetDisplayingVideo()
{
    return m_nDisplayingVideo;
}

void CAlarm::ResetAlarm(LPDISPATCH sink, LONG id)
{
    std::uint8_t buffer[CRequestNode::kInlineSize];
    CCommandWriter message(buffer);
    message.Byte(kResetCode).Number(m_table.GetNumberFormat(), GetNumber());
    Send(A::ResetAlarm, message.Written(), sink, id);
}

void CAlarm::Send(DISPID dispid, std::span<const std::uint8_t> message, LPDISPATCH sink, LONG id)
{
    IRequestOwner& owner = m_table.GetSite().GetRequestOwner();
    // The request is made before the enabled test so that a disabled alarm can also fail it for
    // this sink and id, instead of dropping the call unanswered. Nothing is sent in that case.
    auto* request = new CDeviceRequest(sink, id, owner, *this, dispid, message);
    if (!IsEnabled()) {
        request->Fail();
        return;
    }
    owner.SendRequest(request);
}

// Active and ResetAlarm take the caller's sink and id as parameters, while DisplayingVideo takes
// none and refuses a put.
BEGIN_DISPATCH_MAP(CAlarm, CTableEntry)
    DISP_PROPERTY_PARAM_ID(CAlarm, "Active", A::Active, GetActive, SetActive, VT_BOOL, VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_EX_ID(CAlarm, "DisplayingVideo", A::DisplayingVideo, GetDisplayingVideo, SetNotSupported, VT_BOOL)
    DISP_FUNCTION_ID(CAlarm, "ResetAlarm", A::ResetAlarm, ResetAlarm, VT_EMPTY, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
