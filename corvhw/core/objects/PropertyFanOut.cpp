/*
 * Variadic front ends for the shared sink senders: each opens its argument list and hands it,
 * inside WithArgs, to the sender for its kind of notification. The values must match the type or
 * types passed with them, since nothing checks them at compile time.
 */
#include "corvhw/core/objects/PropertyFanOut.h"

#include "shared/automation/SinkFanOut.h"

namespace corvane::corvhw {

// valueType is a UINT because va_start needs a last named parameter that default promotion leaves
// unchanged, which the 16-bit VARTYPE is not; it is narrowed again for the sender.
void FirePropertyChange(CSinkList& list, DISPID dispid, UINT valueType, ...)
{
    va_list args;
    va_start(args, valueType);
    WithArgs(args, [&] { SendChange(list, dispid, static_cast<VARTYPE>(valueType), args); });
}

void FirePropertyChangeV(CSinkList& list, DISPID dispid, const BYTE* types, ...)
{
    va_list args;
    va_start(args, types);
    WithArgs(args, [&] { SendWithIds(list, dispid, types, args); });
}

void FirePropertyChangeVDroppingGone(CSinkList& list, DISPID dispid, const BYTE* types, ...)
{
    va_list args;
    va_start(args, types);
    WithArgs(args, [&] { SendWithIdsDroppingGone(list, dispid, types, args); });
}

// Here status is the last named parameter, so valueType can stay a VARTYPE.
void NotifyPropertyChange(CSinkList& list, LPDISPATCH requester, LONG requesterId, DISPID dispid, VARTYPE valueType,
                          HRESULT status, ...)
{
    va_list args;
    va_start(args, status);
    // The requester is told even when it does not answer for its identity.
    WithArgs(args, [&] {
        SendRequestedChange(list, requester, requesterId, dispid, valueType, status, RequesterWithoutIdentity::Told,
                            args);
    });
}

void NotifySink(CSinkList& list, LPDISPATCH sink, LONG id, DISPID dispid, const BYTE* types, ...)
{
    va_list args;
    va_start(args, types);
    WithArgs(args, [&] { SendToSink(list, sink, id, dispid, types, args); });
}

void FinalNotifyAll(CSinkList& list, DISPID dispid, UINT valueType, ...)
{
    va_list args;
    va_start(args, valueType);
    WithArgs(args, [&] { SendLastChange(list, dispid, static_cast<VARTYPE>(valueType), args); });
}

}  // namespace corvane::corvhw
