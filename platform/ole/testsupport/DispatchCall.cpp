/*
 * Makes one Invoke call from arguments in call order, then clears them and returns status and
 * result.
 */
#include "platform/ole/testsupport/DispatchCall.h"

namespace ole_test {

CallResult Call(IDispatch* target, DISPID dispid, WORD flags, std::vector<VARIANT> args)
{
    // Invoke expects the last argument first, so a put's value lands at index 0, where its named
    // DISPID belongs. These are bitwise copies: only args is cleared, or strings and references
    // would be freed twice.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = flags == DISPATCH_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1U : 0U};
    CallResult result{E_FAIL, {}};
    VariantInit(&result.value);
    result.hr = target->Invoke(dispid, IID_NULL, 0, flags, &params, &result.value, nullptr, nullptr);
    for (VARIANT& arg : args)
        VariantClear(&arg);
    return result;
}

}  // namespace ole_test
