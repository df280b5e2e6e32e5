/*
 * Turns one va_list into one argument block and invokes it on the sinks, changing only the hidden
 * id and status between calls. The broadcasts share CallEach, which asks a preparation whether to
 * call an entry and passes the result to a handler; SendToSink and SendLastChange invoke directly.
 * SendRequestedChange runs in two halves that share a block: the requester first, then the others.
 * The va_list can be read only once, so the block is built before the walk and reused.
 */
#include "shared/automation/SinkFanOut.h"

#include "shared/ComHelpers.h"
#include "shared/StatusCodes.h"
#include "shared/automation/DispatchArgs.h"

#include "platform/mfc/DispatchMap.h"
#include "platform/ole/OleErrors.h"
#include "platform/ole/OverlappedCalls.h"
#include "platform/ole/RpcErrors.h"

#include <optional>

namespace corvane {

namespace {

const BYTE* Vts(const char* types)
{
    return reinterpret_cast<const BYTE*>(types);
}

// The hidden arguments: the id, set per entry, and the status.
constexpr const char* kIdType = VTS_I4;
constexpr const char* kIdAndStatusTypes = VTS_I4 VTS_SCODE;
// Positions in call order: with both hidden arguments a sink receives id, status, value.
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

void SetStatus(CDispatchArgs& block, HRESULT status)
{
    block.ArgumentInCallOrder(kStatusArgument).scode = status;
}

// Calls, in the walk's order, the sink of every entry that prepare(entry) admits (setting the
// block's arguments for it) and that is not known to lack dispid; remembers when a sink answers
// that it does and hands every result to answered(entry, result). Calls to sinks of other
// processes overlap, each process's own one after another.
template <class Prepare, class Answered>
void CallEach(const CAdvisedSinks& list, CDispatchArgs& block, DISPID dispid, Prepare prepare, Answered answered)
{
    ole::OverlappedCalls calls;
    list.Walk(
        [&](CAdviseEntry& entry) {
            // prepare runs before the IsMissing test, so the requester's own entry uses up its
            // single skip even when its sink lacks dispid; otherwise a second, equal entry would
            // be skipped in its place.
            if (!prepare(entry) || entry.IsMissing(dispid))
                return;
            auto done = [&entry, &answered, dispid](HRESULT result) {
                if (result == DISP_E_MEMBERNOTFOUND)
                    entry.RememberMissing(dispid);
                answered(entry, result);
            };
            // Invoke answers false when it does not take the call; the sink is then called right
            // here, and its result goes through the same done.
            if (!calls.Invoke(entry.GetSink(), dispid, block, done))
                done(InvokeCatchingExceptions(block, entry.GetSink(), dispid));
        },
        [&] { calls.Finish(); });
}

// A CallEach preparation: the entry's id as the first argument.
auto WithId(CDispatchArgs& block)
{
    // The entries share one block, so the id must be written immediately before each call.
    return [&block](const CAdviseEntry& entry) {
        block.ArgumentInCallOrder(kIdArgument).lVal = entry.GetId();
        return true;
    };
}

bool Everyone(const CAdviseEntry&)
{
    return true;
}

// For callers that ignore the result; done has already remembered a missing dispid by then.
void Unheard(const CAdviseEntry&, HRESULT) {}

BOOL IsGone(HRESULT result)
{
    // Other failures do not count as gone: a sink that answers DISP_E_EXCEPTION, for instance,
    // keeps its entry.
    return result == CO_E_OBJNOTCONNECTED || result == RPC_E_DISCONNECTED;
}

// One report of SendRequestedChange; requesterIdentity is null when the requester has none
// (and then matches no entry).
class CRequestedChange {
public:
    CRequestedChange(CAdvisedSinks& list, LPUNKNOWN requesterIdentity, LONG requesterId, DISPID dispid,
                     VARTYPE valueType, HRESULT status, RequesterWithoutIdentity withoutIdentity)
        : m_list(list), m_pRequesterIdentity(requesterIdentity), m_nRequesterId(requesterId), m_dispid(dispid),
          m_valueTypes(valueType), m_hasValue(valueType != VT_EMPTY), m_status(status),
          m_withoutIdentity(withoutIdentity)
    {
    }

    void TellRequester(LPDISPATCH requester, va_list args)
    {
        // Returning here leaves args unread and m_block empty, which TellOthers relies on.
        if (requester == nullptr ||
            (m_pRequesterIdentity == nullptr && m_withoutIdentity == RequesterWithoutIdentity::NotTold))
            return;
        m_block.emplace(m_valueTypes.Get(), args, Vts(kIdAndStatusTypes), m_nRequesterId, m_status);
        // The requester sees its own change as completed: kPropertyChanged with a value goes out
        // as S_OK, while the same status without a value stays as it is.
        if (m_hasValue && (m_status == kPropertyChanged || m_status == kPropertyResent))
            SetStatus(*m_block, S_OK);
        InvokeCatchingExceptions(*m_block, requester, m_dispid);
    }

    void TellOthers(va_list args)
    {
        // The others hear only of changed values: an error status ends here, and so does a
        // completion without a value.
        if (m_list.IsEmpty() || m_list.IsHeld() || !m_hasValue || (m_status != S_OK && m_status != kPropertyChanged))
            return;
        const LONG id = 0;
        const HRESULT changed = kPropertyChanged;
        // If TellRequester built the block, args is already consumed, so it is read here only when
        // no block exists.
        if (!m_block)
            m_block.emplace(m_valueTypes.Get(), args, Vts(kIdAndStatusTypes), id, changed);
        // A reused block still carries the requester's status, perhaps S_OK, which the others must
        // not receive.
        SetStatus(*m_block, changed);
        bool skipped = false;
        const auto others = [&, withId = WithId(*m_block)](const CAdviseEntry& entry) {
            // Only the first match is left out: if the requester is advised twice with id 7, one
            // entry is skipped and the other is told.
            if (!skipped && entry.IsOf(m_pRequesterIdentity, m_nRequesterId)) {
                skipped = true;
                return false;
            }
            return withId(entry);
        };
        CallEach(m_list, *m_block, m_dispid, others, Unheard);
    }

private:
    CAdvisedSinks& m_list;
    LPUNKNOWN m_pRequesterIdentity;
    LONG m_nRequesterId;
    DISPID m_dispid;
    CValueTypes m_valueTypes;
    bool m_hasValue;
    HRESULT m_status;
    RequesterWithoutIdentity m_withoutIdentity;
    // Empty until one of the two halves builds it; once it is set, args has been read.
    std::optional<CDispatchArgs> m_block;
};

}  // namespace

void SendWithIds(CAdvisedSinks& list, DISPID dispid, const BYTE* types, va_list args)
{
    if (list.IsEmpty() || list.IsHeld())
        return;
    // WithId overwrites this zero before each call, so no sink receives it.
    const LONG id = 0;
    CDispatchArgs block(types, args, Vts(kIdType), id);
    CallEach(list, block, dispid, WithId(block), Unheard);
}

void SendWithIdsDroppingGone(CAdvisedSinks& list, DISPID dispid, const BYTE* types, va_list args)
{
    if (list.IsEmpty() || list.IsHeld())
        return;
    const LONG id = 0;
    CDispatchArgs block(types, args, Vts(kIdType), id);
    CallEach(list, block, dispid, WithId(block), [&list](const CAdviseEntry& entry, HRESULT result) {
        if (IsGone(result))
            list.RemoveEntry(entry);
    });
}

void SendChange(CAdvisedSinks& list, DISPID dispid, VARTYPE valueType, va_list args)
{
    if (list.IsEmpty() || list.IsHeld())
        return;
    const LONG id = 0;
    const HRESULT status = kPropertyChanged;
    CDispatchArgs block(CValueTypes(valueType).Get(), args, Vts(kIdAndStatusTypes), id, status);
    CallEach(list, block, dispid, WithId(block), Unheard);
}

void SendSame(CAdvisedSinks& list, DISPID dispid, const BYTE* types, va_list args)
{
    if (list.IsEmpty() || list.IsHeld())
        return;
    CDispatchArgs block(types, args, nullptr);
    CallEach(list, block, dispid, Everyone, Unheard);
}

void SendToSink(CAdvisedSinks& list, LPDISPATCH sink, LONG id, DISPID dispid, const BYTE* types, va_list args)
{
    // The hold lasts until the sink has returned, since the sink may drop references to the owner
    // during the call.
    CAdvisedSinks::COwnerHold hold(list);
    if (sink == nullptr)
        return;
    CDispatchArgs block(types, args, Vts(kIdType), id);
    InvokeCatchingExceptions(block, sink, dispid);
}

void SendLastChange(CAdvisedSinks& list, DISPID dispid, VARTYPE valueType, va_list args)
{
    const LONG id = 0;
    const HRESULT status = kPropertyChanged;
    CDispatchArgs block(CValueTypes(valueType).Get(), args, Vts(kIdAndStatusTypes), id, status);
    // The sinks are invoked one after another without CallEach, so these calls do not overlap and
    // their answers go unused.
    list.WalkRemovingAll([&](CAdviseEntry& entry) {
        block.ArgumentInCallOrder(kIdArgument).lVal = entry.GetId();
        InvokeCatchingExceptions(block, entry.GetSink(), dispid);
    });
}

void SendRequestedChange(CAdvisedSinks& list, LPDISPATCH requester, LONG requesterId, DISPID dispid, VARTYPE valueType,
                         HRESULT status, RequesterWithoutIdentity withoutIdentity, va_list args)
{
    // One hold spans both halves, because the requester's call may release the owner before the
    // others are told.
    CAdvisedSinks::COwnerHold hold(list);
    // Both halves compare against this counted reference, so it is released only after them, on
    // the normal and the throwing path.
    LPUNKNOWN identity = GetSinkIdentity(requester, TRUE);
    try {
        CRequestedChange change(list, identity, requesterId, dispid, valueType, status, withoutIdentity);
        change.TellRequester(requester, args);
        change.TellOthers(args);
    } catch (...) {
        SafeRelease(identity);
        throw;
    }
    SafeRelease(identity);
}

}  // namespace corvane
