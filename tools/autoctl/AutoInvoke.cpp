/*
 * Wraps the steps of a late-bound call: a ProgID becomes an object, a member's text a DISPID, and
 * a list of arguments in call order the DISPPARAMS that Invoke expects. Failures come back as
 * HRESULTs, and InvokeMember adds readable text to its own.
 */
#include "tools/autoctl/AutoInvoke.h"

#include "platform/ole/Activation.h"
#include "platform/ole/Bstr.h"

#include <cstdio>
#include <cstdlib>

namespace corvane::autoctl {

std::string HexCode(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

HRESULT CreateByProgID(const std::string& progID, CComPtr<IDispatch>& object)
{
    CLSID clsid;
    const HRESULT hr = CLSIDFromProgID(Utf16FromUtf8(progID).c_str(), &clsid);
    if (FAILED(hr))
        return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object));
}

HRESULT ResolveMember(IDispatch* object, const std::string& member, DISPID& dispid)
{
    // A lone "#" is too short for a number and is looked up as a name.
    if (member.size() > 1 && member[0] == '#') {
        char* end = nullptr;
        dispid = static_cast<DISPID>(std::strtol(member.c_str() + 1, &end, 0));
        // Base 0 lets strtol read "#8210" and "#0x2012" as the same DISPID. Parsing must reach the
        // end of the text, so "#12x" is refused.
        return *end == 0 ? S_OK : DISP_E_UNKNOWNNAME;
    }
    std::u16string name = Utf16FromUtf8(member);
    // GetIDsOfNames takes pointers to non-const characters, hence the local, writable copy of the
    // name.
    LPOLESTR names[] = {name.data()};
    return object->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid);
}

HRESULT InvokeMember(IDispatch* object, DISPID dispid, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                     std::string& failure)
{
    // DISPPARAMS takes the arguments last first.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A property put must pass its new value as an argument named DISPID_PROPERTYPUT. Named
    // arguments come first in rgvarg, and after the reversal the value, last in args, is at index
    // 0.
    DISPID putId = DISPID_PROPERTYPUT;
    const bool put = flags == DISPATCH_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), put ? &putId : nullptr, static_cast<UINT>(reversed.size()), put ? 1u : 0u};
    EXCEPINFO exception{};
    UINT badArgument = 0;
    const HRESULT hr = object->Invoke(dispid, IID_NULL, 0, flags, &params, result, &exception, &badArgument);
    if (FAILED(hr)) {
        // The description is copied into failure here, before its BSTR is freed below.
        failure = HexCode(hr);
        if (exception.bstrDescription)
            failure += ' ' + Utf8FromBstr(exception.bstrDescription);
    }
    // The strings in EXCEPINFO belong to the caller. The structure starts zeroed and SysFreeString
    // ignores null, so this also holds for calls that set none.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}

}  // namespace corvane::autoctl
