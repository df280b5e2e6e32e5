#include "corv/core/model/EventFiring.h"

#include "shared/ComHelpers.h"
#include "shared/SinkDispids.h"
#include "shared/StatusCodes.h"
#include "shared/automation/DispatchArgs.h"

#include "platform/mfc/DispatchMap.h"

#include <optional>

namespace corvane::corv {

namespace {

const BYTE* Vts(const char* types)
{
    return reinterpret_cast<const BYTE*>(types);
}

// The hidden arguments of the broadcasts: the id, set per record, and the status.
constexpr const char* kIdType = VTS_I4;
constexpr const char* kIdAndStatusTypes = VTS_I4 VTS_SCODE;
constexpr UINT kStatusArgument = 1;

// The type string of one value of type vt (none for VT_EMPTY); a text value is read as UTF-8.
class CValueTypes {
public:
    explicit CValueTypes(VARTYPE vt) : m_types{static_cast<BYTE>(afxdisp::ValueParamType(vt)), 0} {}
    const BYTE* Get() const { return m_types; }

private:
    BYTE m_types[2];
};

void SetStatus(CDispatchArgs& block, HRESULT status)
{
    block.ArgumentInCallOrder(kStatusArgument).scode = status;
}

// Calls record's sink unless it is known to lack dispid; remembers when it answers that it does.
void CallRecord(CAdviseRecord& record, CDispatchArgs& block, DISPID dispid)
{
    if (record.IsMissing(dispid))
        return;
    if (InvokeCatchingExceptions(block, record.GetSink(), dispid) == DISP_E_MEMBERNOTFOUND)
        record.RememberMissing(dispid);
}

// The same with the record's id as the first argument.
void CallRecordWithId(CAdviseRecord& record, CDispatchArgs& block, DISPID dispid)
{
    block.ArgumentInCallOrder(0).lVal = record.GetId();
    CallRecord(record, block, dispid);
}

void BroadcastWithIds(CAdviseList& list, CDispatchArgs& block, DISPID dispid)
{
    list.Walk([&](CAdviseRecord& record) { CallRecordWithId(record, block, dispid); });
}

void FireToAllV(CAdviseList& list, DISPID dispid, const BYTE* types, va_list args)
{
    if (list.IsEmpty())
        return;
    const LONG id = 0;
    CDispatchArgs block(types, args, Vts(kIdType), id);
    BroadcastWithIds(list, block, dispid);
}

void FirePropertyChangeV(CAdviseList& list, DISPID dispid, VARTYPE valueType, va_list args)
{
    if (list.IsEmpty())
        return;
    const LONG id = 0;
    const HRESULT status = kPropertyChanged;
    CDispatchArgs block(CValueTypes(valueType).Get(), args, Vts(kIdAndStatusTypes), id, status);
    BroadcastWithIds(list, block, dispid);
}

void FireSameToAllV(CAdviseList& list, DISPID dispid, const BYTE* types, va_list args)
{
    if (list.IsEmpty())
        return;
    CDispatchArgs block(types, args, nullptr);
    list.Walk([&](CAdviseRecord& record) { CallRecord(record, block, dispid); });
}

// One report of FirePropertyChangeTo; requesterIdentity is null when the requester is not
// to be told (and then matches no record).
class CRequestedChange {
public:
    CRequestedChange(CAdviseList& list, LPUNKNOWN requesterIdentity, LONG requesterId, DISPID dispid, VARTYPE valueType,
                     HRESULT status)
        : m_list(list), m_pRequesterIdentity(requesterIdentity), m_nRequesterId(requesterId), m_dispid(dispid),
          m_valueTypes(valueType), m_hasValue(valueType != VT_EMPTY), m_status(status)
    {
    }

    void TellRequester(LPDISPATCH requester, va_list args)
    {
        if (m_pRequesterIdentity == nullptr)
            return;
        m_block.emplace(m_valueTypes.Get(), args, Vts(kIdAndStatusTypes), m_nRequesterId, m_status);
        if (m_hasValue && (m_status == kPropertyChanged || m_status == kPropertyResent))
            SetStatus(*m_block, S_OK);
        InvokeCatchingExceptions(*m_block, requester, m_dispid);
    }

    void TellOthers(va_list args)
    {
        if (m_list.IsEmpty() || !m_hasValue || (m_status != S_OK && m_status != kPropertyChanged))
            return;
        const LONG id = 0;
        const HRESULT changed = kPropertyChanged;
        if (!m_block)
            m_block.emplace(m_valueTypes.Get(), args, Vts(kIdAndStatusTypes), id, changed);
        SetStatus(*m_block, changed);
        bool skipped = false;
        m_list.Walk([&](CAdviseRecord& record) {
            if (!skipped && IsRequesters(record)) {
                skipped = true;
                return;
            }
            CallRecordWithId(record, *m_block, m_dispid);
        });
    }

private:
    bool IsRequesters(const CAdviseRecord& record) const
    {
        return m_pRequesterIdentity != nullptr && record.GetId() == m_nRequesterId &&
               record.GetWrapper()->GetIdentity() == m_pRequesterIdentity;
    }

    CAdviseList& m_list;
    LPUNKNOWN m_pRequesterIdentity;
    LONG m_nRequesterId;
    DISPID m_dispid;
    CValueTypes m_valueTypes;
    bool m_hasValue;
    HRESULT m_status;
    std::optional<CDispatchArgs> m_block;
};

void FirePropertyChangeToV(CAdviseList& list, LPDISPATCH requester, LONG requesterId, DISPID dispid, VARTYPE valueType,
                           HRESULT status, va_list args)
{
    CAdviseList::COwnerHold hold(list);
    LPUNKNOWN identity = GetSinkIdentity(requester, TRUE);
    try {
        CRequestedChange change(list, identity, requesterId, dispid, valueType, status);
        change.TellRequester(requester, args);
        change.TellOthers(args);
    } catch (...) {
        SafeRelease(identity);
        throw;
    }
    SafeRelease(identity);
}

}  // namespace

void FireToAll(CAdviseList& list, DISPID dispid, const BYTE* types, ...)
{
    va_list args;
    va_start(args, types);
    try {
        FireToAllV(list, dispid, types, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void FirePropertyChange(CAdviseList& list, DISPID dispid, UINT valueType, ...)
{
    va_list args;
    va_start(args, valueType);
    try {
        FirePropertyChangeV(list, dispid, static_cast<VARTYPE>(valueType), args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void FirePropertyChangeTo(CAdviseList& list, LPDISPATCH requester, LONG requesterId, DISPID dispid, VARTYPE valueType,
                          HRESULT status, ...)
{
    va_list args;
    va_start(args, status);
    try {
        FirePropertyChangeToV(list, requester, requesterId, dispid, valueType, status, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void FireSameToAll(CAdviseList& list, DISPID dispid, const BYTE* types, ...)
{
    va_list args;
    va_start(args, types);
    try {
        FireSameToAllV(list, dispid, types, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void FirePropertyChangeLong(CAdviseList& list, DISPID dispid, LONG value)
{
    FirePropertyChange(list, dispid, VT_I4, value);
}

void FirePropertyChangeShort(CAdviseList& list, DISPID dispid, SHORT value)
{
    FirePropertyChange(list, dispid, VT_I2, static_cast<int>(value));
}

void FirePropertyChangeBool(CAdviseList& list, DISPID dispid, BOOL value)
{
    FirePropertyChange(list, dispid, VT_BOOL, value);
}

void FirePropertyChangeString(CAdviseList& list, DISPID dispid, LPCTSTR text)
{
    FirePropertyChange(list, dispid, VT_BSTR, text);
}

void FireHardwareChange(CAdviseList& list, LPDISPATCH hardware)
{
    FirePropertyChange(list, ObjectDispid::Hardware, VT_DISPATCH, hardware);
}

void FireSystemCapacityChange(CAdviseList& list, LPDISPATCH capacity)
{
    FirePropertyChange(list, ObjectDispid::SystemCapacity, VT_DISPATCH, capacity);
}

void FireConfigureIcon(CAdviseList& list, LONG value)
{
    FireToAll(list, NotificationDispid::ConfigureIcon, Vts(VTS_SCODE VTS_I4), S_OK, value);
}

void FireNonSpecificPropertyChange(CAdviseList& list)
{
    FireToAll(list, NotificationDispid::NonSpecificPropertyChange, nullptr);
}

}  // namespace corvane::corv
