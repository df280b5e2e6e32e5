// A call through IDispatch::Invoke as a client makes it, for tests and benchmarks: the
// arguments in call order, the value of a put named as the put's, the result handed back.
// On the caller's thread (the target's apartment rules apply).
#pragma once

#include "platform/ole/Dispatch.h"

#include <vector>

namespace ole_test {

struct CallResult {
    HRESULT hr;
    VARIANT value;  // the result, the caller's to clear
};

// Invokes dispid on target with args in call order (a put's value last), then clears args
// (see VariantMakers.h for what that frees).
CallResult Call(IDispatch* target, DISPID dispid, WORD flags, std::vector<VARIANT> args = {});

}  // namespace ole_test
