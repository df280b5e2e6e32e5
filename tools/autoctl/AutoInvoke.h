// The automation calls both of autoctl's modes make: creating an object by ProgID, naming a member and invoking
// it. Main thread, inside CoInitialize.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/ole/Unknown.h"

#include <string>
#include <vector>

namespace corvane::autoctl {

// "0x%08X" of an HRESULT.
std::string HexCode(HRESULT hr);

// A new object of the class registered under progID, in process or in a local server; the creation's failure
// otherwise.
HRESULT CreateByProgID(const std::string& progID, CComPtr<IDispatch>& object);

// The DISPID of member: a name, asked of object with GetIDsOfNames, or "#<DISPID>" (decimal or 0x hex).
// DISP_E_UNKNOWNNAME for a name object does not know or a malformed number.
HRESULT ResolveMember(IDispatch* object, const std::string& member, DISPID& dispid);

// Invokes dispid on object with args in call order (borrowed; a put's last one is the value). result (may be
// null for a put) must be empty and receives the result. On failure, failure receives the HRESULT and the
// server's description, if it gave one.
HRESULT InvokeMember(IDispatch* object, DISPID dispid, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                     std::string& failure);

}  // namespace corvane::autoctl
