// CDispatchArgs: the argument block of one outgoing automation call, laid out as the
// DISPPARAMS it is passed as. It is built from VTS_ type strings (platform/mfc/DispatchMap.h:
// one character per argument, the VARIANT type, 0x40 for by reference, VT_BSTRA for text)
// and C variadic values:
//     VT_I2, VT_UI1, VT_I4, VT_ERROR, VT_BOOL an int or LONG (BOOL), VT_R4 and VT_R8 and
//     VT_DATE a double (VT_R4 travels as VT_R8), VT_CY a pointer to its 8 bytes, VT_BSTR a
//     UTF-16 string (const OLECHAR*), VT_BSTRA a UTF-8 string (LPCTSTR), VT_DISPATCH and
//     VT_UNKNOWN an interface pointer (no reference taken: the caller keeps it alive for the
//     call), VT_VARIANT a const VARIANT* (borrowed as it is), by-reference forms a pointer
//     to the caller's storage (a BOOL* is first normalised to VARIANT_TRUE or 0).
// The hidden part (the target's cookie, the sink's id and status) comes first in call
// order, the caller's arguments after it in their own order. A null type string adds
// nothing. Callers may overwrite single arguments between calls (ArgumentInCallOrder).
//
// CVariantArray::Free: frees an array of VARIANTs, clearing those that own a BSTR or DECIMAL.
//
// InvokeCatchingExceptions: calls a sink the way every event is sent: a method call with no
// result whose failure and exceptions are the caller's to ignore.
//
// One thread at a time.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ole/Dispatch.h"

#include <cstdarg>
#include <vector>

namespace corvane {

class CVariantArray {
public:
    // Clears every element that holds a BSTR or a DECIMAL and frees the array (allocated
    // with new VARIANT[count]); null does nothing.
    static void Free(VARIANT* array, UINT count);
};

class CDispatchArgs : public DISPPARAMS {
public:
    // The caller's arguments (types, args) and the hidden ones (hiddenTypes, hiddenArgs).
    // Throws CMemoryException* when a string cannot be allocated and COleException*
    // (DISP_E_BADVARTYPE) for a type character it does not know.
    CDispatchArgs(const BYTE* types, va_list args, const BYTE* hiddenTypes, va_list hiddenArgs);
    // The same with the hidden values given directly.
    CDispatchArgs(const BYTE* types, va_list args, const BYTE* hiddenTypes, ...);
    CDispatchArgs(const CDispatchArgs&) = delete;
    CDispatchArgs& operator=(const CDispatchArgs&) = delete;
    // Frees the strings the block made; borrowed VARIANTs stay their owners'.
    ~CDispatchArgs();

    // Argument i in call order (0 is the first hidden argument).
    VARIANT& ArgumentInCallOrder(UINT i) { return rgvarg[cArgs - 1 - i]; }

    // target->Invoke with this block. A put names its last argument DISPID_PROPERTYPUT. The
    // result (resultType VT_EMPTY: none) is converted to resultType and stored at result as
    // COleDispatchDriver stores it (VT_BSTR into a CString, VT_BOOL as a BOOL, VT_VARIANT as
    // the whole VARIANT, an interface with the caller's reference). Throws
    // COleDispatchException* for DISP_E_EXCEPTION (with the callee's texts) and
    // COleException* for any other failure or an unconvertible result; an exception thrown
    // by an in-process callee counts as E_FAIL, except CThreadExitCode, which goes on.
    void Invoke(LPDISPATCH target, DISPID dispid, WORD flags, VARTYPE resultType, void* result);

private:
    // count empty arguments; the constructors above fill them.
    explicit CDispatchArgs(UINT count);
    void Fill(const BYTE* types, va_list args, UINT& next);
    void ReadArgument(BYTE type, va_list& args, VARIANT& arg);
    HRESULT CallTarget(LPDISPATCH target, DISPID dispid, WORD flags, VARIANT* result, EXCEPINFO& info);

    DISPID m_putName = DISPID_PROPERTYPUT;
    // Arguments copied bitwise from a caller's VARIANT: not the block's to free.
    std::vector<bool> m_borrowed;
};

// E_FAIL for a null sink; otherwise sink->Invoke(dispid) as a method with args and no result,
// and its HRESULT. Any exception but CThreadExitCode (rethrown) gives E_FAIL.
HRESULT InvokeCatchingExceptions(CDispatchArgs& args, LPDISPATCH sink, DISPID dispid);

// A property get of dispid on object answering an IDispatch, with a reference for the caller;
// null for a null object and on any failure. CThreadExitCode is rethrown.
LPDISPATCH GetDispatchProperty(LPDISPATCH object, DISPID dispid);

}  // namespace corvane
