// VARIANT arguments made in one line, for tests and benchmarks that call automation objects.
// Every VARIANT made here owns what it holds, as any VARIANT does: its BSTR, its reference on
// an object. Whoever ends up with it clears it once (VariantClear), or hands it to a call that
// clears its arguments (Call in DispatchCall.h). Any thread.
#pragma once

#include "platform/ole/Variant.h"

#include <string>

namespace ole_test {

// An empty VARIANT of type vt, its value zero: the start of a maker for a type this set leaves
// out.
VARIANT Typed(VARTYPE vt);

// VT_I4.
VARIANT Long(LONG value);

// VT_I2.
VARIANT Short(SHORT value);

// VT_BOOL: VARIANT_TRUE or VARIANT_FALSE.
VARIANT Bool(bool value);

// VT_BSTR, a new BSTR of the UTF-8 text.
VARIANT Bstr(const std::string& text);

// VT_DISPATCH with a reference of its own on dispatch (none for null).
VARIANT Dispatch(IDispatch* dispatch);

// VT_ERROR with code.
VARIANT Error(SCODE code);

// An optional argument left out: VT_ERROR with DISP_E_PARAMNOTFOUND.
VARIANT Omitted();

}  // namespace ole_test
