/*
 * Turns typed calls into notifications for the sinks advised on an object. The variadic functions
 * collect their arguments and pass them with the list to the shared fan-out engine. The typed
 * wrappers settle the value's type or the status, then go through FirePropertyChange or FireToAll,
 * so they share one calling path.
 */
#include "corv/core/model/EventFiring.h"

#include "corv/core/model/TextBstr.h"

#include "shared/SinkDispids.h"
#include "shared/automation/SinkFanOut.h"

#include "platform/mfc/DispatchMap.h"

namespace corvane::corv {

namespace {

// The VTS_ macros are char literals, while the firing functions take the type list as bytes.
const BYTE* Vts(const char* types)
{
    return reinterpret_cast<const BYTE*>(types);
}

}  // namespace

void FireToAll(CAdviseList& list, DISPID dispid, const BYTE* types, ...)
{
    va_list args;
    va_start(args, types);
    WithArgs(args, [&] { SendWithIds(list, dispid, types, args); });
}

void FirePropertyChange(CAdviseList& list, DISPID dispid, UINT valueType, ...)
{
    va_list args;
    va_start(args, valueType);
    WithArgs(args, [&] { SendChange(list, dispid, static_cast<VARTYPE>(valueType), args); });
}

void FirePropertyChangeTo(CAdviseList& list, LPDISPATCH requester, LONG requesterId, DISPID dispid, VARTYPE valueType,
                          HRESULT status, ...)
{
    va_list args;
    va_start(args, status);
    // A requester is recognised by its identity: one without is not told.
    WithArgs(args, [&] {
        SendRequestedChange(list, requester, requesterId, dispid, valueType, status, RequesterWithoutIdentity::NotTold,
                            args);
    });
}

void FireSameToAll(CAdviseList& list, DISPID dispid, const BYTE* types, ...)
{
    va_list args;
    va_start(args, types);
    WithArgs(args, [&] { SendSame(list, dispid, types, args); });
}

void FirePropertyChangeLong(CAdviseList& list, DISPID dispid, LONG value)
{
    FirePropertyChange(list, dispid, VT_I4, value);
}

void FirePropertyChangeShort(CAdviseList& list, DISPID dispid, SHORT value)
{
    // A SHORT travels through the ellipsis as an int anyway; the cast makes that visible.
    FirePropertyChange(list, dispid, VT_I2, static_cast<int>(value));
}

void FirePropertyChangeBool(CAdviseList& list, DISPID dispid, BOOL value)
{
    FirePropertyChange(list, dispid, VT_BOOL, value);
}

void FirePropertyChangeString(CAdviseList& list, DISPID dispid, LPCTSTR text)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    // If this throws, no guard exists yet and there is no string to free.
    value.bstrVal = NewTextBstr(text);
    // Frees the BSTR on each way out, including an exception from the firing call below.
    struct Clear {
        VARIANT& value;
        ~Clear() { VariantClear(&value); }
    } clear{value};
    // The value goes by address, so the local VARIANT must stay alive until the call returns.
    FirePropertyChange(list, dispid, VT_VARIANT, &value);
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
    // FireToAll adds just the id, so S_OK is passed here to fill the status place: a sink with id
    // 7 gets (7, 0, value). FirePropertyChange would put kPropertyChanged there instead.
    FireToAll(list, NotificationDispid::ConfigureIcon, Vts(VTS_SCODE VTS_I4), S_OK, value);
}

void FireNonSpecificPropertyChange(CAdviseList& list)
{
    FireToAll(list, NotificationDispid::NonSpecificPropertyChange, nullptr);
}

}  // namespace corvane::corv
