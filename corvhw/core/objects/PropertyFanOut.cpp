#include "corvhw/core/objects/PropertyFanOut.h"

#include "shared/ComHelpers.h"
#include "shared/StatusCodes.h"
#include "shared/automation/DispatchArgs.h"

#include "platform/mfc/DispatchMap.h"
#include "platform/ole/OleErrors.h"
#include "platform/ole/RpcErrors.h"

#include <optional>

namespace corvane::corvhw {

namespace {

const BYTE* Vts(const char* types)
{
    return reinterpret_cast<const BYTE*>(types);
}

// The hidden arguments: the id, set per entry, and the status.
constexpr const char* kIdType = VTS_I4;
constexpr const char* kIdAndStatusTypes = VTS_I4 VTS_SCODE;
constexpr UINT kIdArgument = 0;
constexpr UINT kStatusArgument = 1;

// The type string of one value of type vt (empty for VT_EMPTY); a text value is read as UTF-8.
class CValueTypes {
public:
    explicit CValueTypes(VARTYPE vt) : m_types{static_cast<BYTE>(afxdisp::ValueParamType(vt)), 0} {}
    const BYTE* Get() const { return m_types; }

private:
    BYTE m_types[2];
};

// Ends va_list on every path out of body.
template <class Body>
void WithArgs(va_list& args, Body&& body)
{
    try {
        body();
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void CallEntry(CSinkEntry& entry, CDispatchArgs& block, DISPID dispid)
{
    block.ArgumentInCallOrder(kIdArgument).lVal = entry.GetId();
    InvokeCatchingExceptions(block, entry.GetSink(), dispid);
}

// The same, unless the entry is known to lack dispid; remembers when it answers that it does.
// The call's result; S_OK when skipped.
HRESULT CallEntryRemembering(CSinkEntry& entry, CDispatchArgs& block, DISPID dispid)
{
    if (entry.IsMissing(dispid))
        return S_OK;
    block.ArgumentInCallOrder(kIdArgument).lVal = entry.GetId();
    const HRESULT result = InvokeCatchingExceptions(block, entry.GetSink(), dispid);
    if (result == DISP_E_MEMBERNOTFOUND)
        entry.RememberMissing(dispid);
    return result;
}

void BroadcastChange(CSinkList& list, DISPID dispid, VARTYPE valueType, va_list args)
{
    if (list.IsEmpty() || list.IsHeld())
        return;
    const LONG id = 0;
    CDispatchArgs block(CValueTypes(valueType).Get(), args, Vts(kIdAndStatusTypes), id, kPropertyChanged);
    list.Walk([&](CSinkEntry& entry) { CallEntryRemembering(entry, block, dispid); });
}

void BroadcastValues(CSinkList& list, DISPID dispid, const BYTE* types, va_list args)
{
    if (list.IsEmpty() || list.IsHeld())
        return;
    const LONG id = 0;
    CDispatchArgs block(types, args, Vts(kIdType), id);
    list.Walk([&](CSinkEntry& entry) { CallEntryRemembering(entry, block, dispid); });
}

BOOL IsGone(HRESULT result)
{
    return result == CO_E_OBJNOTCONNECTED || result == RPC_E_DISCONNECTED;
}

void BroadcastValuesDroppingGone(CSinkList& list, DISPID dispid, const BYTE* types, va_list args)
{
    if (list.IsEmpty() || list.IsHeld())
        return;
    const LONG id = 0;
    CDispatchArgs block(types, args, Vts(kIdType), id);
    list.Walk([&](CSinkEntry& entry) {
        if (IsGone(CallEntryRemembering(entry, block, dispid)))
            list.RemoveEntry(entry);
    });
}

// One report of NotifyPropertyChange.
class CRequestedChange {
public:
    CRequestedChange(CSinkList& list, LPUNKNOWN requesterIdentity, LONG requesterId, DISPID dispid, VARTYPE valueType,
                     HRESULT status)
        : m_list(list), m_pRequesterIdentity(requesterIdentity), m_nRequesterId(requesterId), m_dispid(dispid),
          m_valueTypes(valueType), m_hasValue(valueType != VT_EMPTY), m_status(status)
    {
    }

    void TellRequester(LPDISPATCH requester, va_list args)
    {
        if (requester == nullptr)
            return;
        m_block.emplace(m_valueTypes.Get(), args, Vts(kIdAndStatusTypes), m_nRequesterId, m_status);
        if (m_hasValue && (m_status == kPropertyChanged || m_status == kPropertyResent))
            m_block->ArgumentInCallOrder(kStatusArgument).scode = S_OK;
        InvokeCatchingExceptions(*m_block, requester, m_dispid);
    }

    void TellOthers(va_list args)
    {
        if (m_list.IsEmpty() || m_list.IsHeld() || !m_hasValue || (m_status != S_OK && m_status != kPropertyChanged))
            return;
        const LONG id = 0;
        if (!m_block)
            m_block.emplace(m_valueTypes.Get(), args, Vts(kIdAndStatusTypes), id, kPropertyChanged);
        m_block->ArgumentInCallOrder(kStatusArgument).scode = kPropertyChanged;
        bool skipped = false;
        m_list.Walk([&](CSinkEntry& entry) {
            if (!skipped && IsRequesters(entry)) {
                skipped = true;
                return;
            }
            CallEntryRemembering(entry, *m_block, m_dispid);
        });
    }

private:
    bool IsRequesters(const CSinkEntry& entry) const
    {
        return m_pRequesterIdentity != nullptr && entry.Matches(nullptr, m_pRequesterIdentity, m_nRequesterId);
    }

    CSinkList& m_list;
    LPUNKNOWN m_pRequesterIdentity;
    LONG m_nRequesterId;
    DISPID m_dispid;
    CValueTypes m_valueTypes;
    bool m_hasValue;
    HRESULT m_status;
    std::optional<CDispatchArgs> m_block;
};

void NotifyRequested(CSinkList& list, LPDISPATCH requester, LONG requesterId, DISPID dispid, VARTYPE valueType,
                     HRESULT status, va_list args)
{
    CSinkList::COwnerHold hold(list);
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

void NotifyOne(CSinkList& list, LPDISPATCH sink, LONG id, DISPID dispid, const BYTE* types, va_list args)
{
    CSinkList::COwnerHold hold(list);
    if (sink == nullptr)
        return;
    CDispatchArgs block(types, args, Vts(kIdType), id);
    InvokeCatchingExceptions(block, sink, dispid);
}

void NotifyAllLast(CSinkList& list, DISPID dispid, VARTYPE valueType, va_list args)
{
    const LONG id = 0;
    CDispatchArgs block(CValueTypes(valueType).Get(), args, Vts(kIdAndStatusTypes), id, kPropertyChanged);
    list.WalkRemovingAll([&](CSinkEntry& entry) { CallEntry(entry, block, dispid); });
}

}  // namespace

void FirePropertyChange(CSinkList& list, DISPID dispid, UINT valueType, ...)
{
    va_list args;
    va_start(args, valueType);
    WithArgs(args, [&] { BroadcastChange(list, dispid, static_cast<VARTYPE>(valueType), args); });
}

void FirePropertyChangeV(CSinkList& list, DISPID dispid, const BYTE* types, ...)
{
    va_list args;
    va_start(args, types);
    WithArgs(args, [&] { BroadcastValues(list, dispid, types, args); });
}

void FirePropertyChangeVDroppingGone(CSinkList& list, DISPID dispid, const BYTE* types, ...)
{
    va_list args;
    va_start(args, types);
    WithArgs(args, [&] { BroadcastValuesDroppingGone(list, dispid, types, args); });
}

void NotifyPropertyChange(CSinkList& list, LPDISPATCH requester, LONG requesterId, DISPID dispid, VARTYPE valueType,
                          HRESULT status, ...)
{
    va_list args;
    va_start(args, status);
    WithArgs(args, [&] { NotifyRequested(list, requester, requesterId, dispid, valueType, status, args); });
}

void NotifySink(CSinkList& list, LPDISPATCH sink, LONG id, DISPID dispid, const BYTE* types, ...)
{
    va_list args;
    va_start(args, types);
    WithArgs(args, [&] { NotifyOne(list, sink, id, dispid, types, args); });
}

void FinalNotifyAll(CSinkList& list, DISPID dispid, UINT valueType, ...)
{
    va_list args;
    va_start(args, valueType);
    WithArgs(args, [&] { NotifyAllLast(list, dispid, static_cast<VARTYPE>(valueType), args); });
}

}  // namespace corvane::corvhw
