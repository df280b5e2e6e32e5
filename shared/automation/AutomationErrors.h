// How a hand-written automation entry of the servers reports a failure to its caller when
// the interface carries exception information (IDispatch::Invoke): DISP_E_EXCEPTION, with
// the code of what failed (E_FAIL for a failed call, E_OUTOFMEMORY for an allocation) in
// the exception information and the application's name as its source.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

// The wCode of every exception information FillExceptionInfo fills; scode says what failed.
inline constexpr WORD kServerExceptionCode = 0x4001;

// Fills info (when set) with kServerExceptionCode, scode := code and the application's name
// as bstrSource (null without an application, or when the text cannot be made), every other
// field zero; the caller frees the source. Always answers DISP_E_EXCEPTION.
HRESULT FillExceptionInfo(EXCEPINFO* info, HRESULT code);

}  // namespace corvane
