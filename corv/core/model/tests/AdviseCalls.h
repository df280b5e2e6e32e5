// What a client of another process does to advise its sinks through a configuration
// document's centralized dispatcher: one object by its cookie, or many objects with one vector
// call whose first argument is an enumeration of their cookies. Failures are thrown as
// COleDispatchDriver throws them.
#pragma once

#include "shared/automation/VariantArrayEnum.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"

#include <vector>

namespace corvane::corv {

namespace model_test {

// An enumeration of the cookies (VT_I4 elements), with one reference for the caller.
inline IEnumVARIANT* EnumerateCookies(const std::vector<LONG>& cookies)
{
    CVariantAccumulator elements;
    for (LONG cookie : cookies) {
        VARIANT element;
        VariantInit(&element);
        element.vt = VT_I4;
        element.lVal = cookie;
        elements.Append(element);
    }
    return elements.Detach();
}

// dispid (Advise or Unadvise) of (sink, id) on the object of cookie.
inline void AdviseOne(IDispatch* dispatcher, DISPID dispid, LONG cookie, IDispatch* sink, LONG id)
{
    static const BYTE kParams[] = VTS_I4 VTS_DISPATCH VTS_I4;
    COleDispatchDriver driver(dispatcher, FALSE);
    driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, cookie, sink, id);
}

// dispid (Advise or Unadvise) of (sink, id) on every object of cookies, in one call.
inline void AdviseAll(IDispatch* dispatcher, DISPID dispid, const std::vector<LONG>& cookies, IDispatch* sink, LONG id)
{
    static const BYTE kParams[] = VTS_UNKNOWN VTS_DISPATCH VTS_I4;
    CComPtr<IEnumVARIANT> objects;
    objects.Attach(EnumerateCookies(cookies));
    if (!objects)
        AfxThrowMemoryException();
    LPUNKNOWN results = nullptr;
    COleDispatchDriver driver(dispatcher, FALSE);
    driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_UNKNOWN, &results, kParams, static_cast<LPUNKNOWN>(objects.Get()),
                        sink, id);
    if (results != nullptr)
        results->Release();
}

}  // namespace model_test

}  // namespace corvane::corv
