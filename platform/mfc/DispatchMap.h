// Dispatch maps: the table of automation members of a CCmdTarget class, declared with the class library's
// macros in the class's source file:
//
//     BEGIN_DISPATCH_MAP(CCamera, CCmdTarget)
//         DISP_PROPERTY_EX_ID(CCamera, "Number", 0x1000011, GetNumber, SetNotSupported, VT_I2)
//         DISP_PROPERTY_PARAM_ID(CCamera, "Preset", 0x1000012, GetPreset, SetPreset, VT_I4, VTS_I2)
//         DISP_FUNCTION_ID(CCamera, "Advise", 0x1000042, Advise, VT_EMPTY, VTS_DISPATCH VTS_I4)
//         DISP_DEFVALUE_ID(CCamera, 0x1000011)
//     END_DISPATCH_MAP()
//
// The maps are constant tables, complete before main runs. Each entry keeps the VTS_ string and the VT_ type it
// was declared with, so callers can inspect an entry; the call itself goes through a thunk made from the member
// pointer, and the compiler rejects a member whose C++ signature does not fit the declared types:
//     VTS_I2 short, VTS_I4 / VTS_SCODE / VTS_BOOL long (BOOL), VTS_UI1 BYTE, VTS_R4 float, VTS_R8 / VTS_DATE
//     double, VTS_BSTR LPCTSTR (UTF-8) or BSTR (the caller's string itself, valid for the call), VTS_DISPATCH LPDISPATCH, VTS_UNKNOWN LPUNKNOWN, VTS_VARIANT
//     const VARIANT&, VTS_PVARIANT VARIANT*, VTS_PI2 short*, VTS_PI4 long*, VTS_PBSTR BSTR*.
//     Results: VT_I2 short, VT_I4 / VT_ERROR / VT_BOOL long, VT_UI1 BYTE, VT_R4 float, VT_R8 / VT_DATE double,
//     VT_BSTR BSTR, VT_DISPATCH LPDISPATCH, VT_UNKNOWN LPUNKNOWN, VT_VARIANT VARIANT, VT_EMPTY void.
//     A returned BSTR, interface pointer or VARIANT belongs to the caller (the member hands over a reference).
// A property's setter takes the property's type (VT_BSTR: LPCTSTR or BSTR, VT_VARIANT: const VARIANT&) after its
// parameters; SetNotSupported in the setter's place makes the property read-only.
// Trailing VTS_VARIANT parameters of a method or property get are optional: a call that leaves
// them out passes each as omitted, VT_ERROR holding DISP_E_PARAMNOTFOUND.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ole/Dispatch.h"

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

class CCmdTarget;

// The text type of parameter strings: a BSTR handed to the member as narrow text.
constexpr VARTYPE VT_BSTRA = 14;
// Marks a by-reference parameter in a VTS_ string.
constexpr VARTYPE VT_MFCBYREF = 0x40;

#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_DATE "\x07"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_BSTR "\x0E"
#define VTS_UI1 "\x11"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PBSTR "\x48"
#define VTS_PVARIANT "\x4C"

// Calls one member. args holds the arguments in call order (a put's new value last), each already converted to
// its declared type; result is empty and receives the member's result (nothing for a put or a void member).
using AFX_DISPCALL = void (*)(CCmdTarget* target, VARIANT* args, VARIANT* result);

enum class AFX_DISPKIND : BYTE { end, method, property, defValue };

struct AFX_DISPMAP_ENTRY {
    LPCSTR lpszName;  // null for a default-member alias and the end marker
    DISPID lDispID;
    LPCSTR lpszParams;    // VTS_ characters in call order; for a property, without the new value of a put
    VARTYPE vt;           // a method's result type or a property's type
    AFX_DISPCALL pfn;     // the method, or the property's get
    AFX_DISPCALL pfnSet;  // the property's put (AfxDispSetNotSupported when read-only); null for methods
    AFX_DISPKIND kind;
    DISPID lAliasDispID;  // of a default-member alias: the member DISPID_VALUE stands for

    BOOL IsReadOnly() const;
};

struct AFX_DISPMAP {
    const AFX_DISPMAP* (*pfnGetBaseMap)();  // null for CCmdTarget's own map
    const AFX_DISPMAP_ENTRY* lpEntries;     // ends with an entry of kind end
};

// The put of a read-only property: raises the set-not-supported error.
void AfxDispSetNotSupported(CCmdTarget* target, VARIANT* args, VARIANT* result);

namespace afxdisp {

template <class F>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> : MemberTraits<R (C::*)(A...)> {
};

// Whether a parameter of C++ type T may carry the VTS_ character c.
template <class T>
consteval bool AcceptsParam(VARTYPE c)
{
    if constexpr (std::is_same_v<T, SHORT>)
        return c == VT_I2;
    else if constexpr (std::is_same_v<T, LONG>)
        return c == VT_I4 || c == VT_ERROR || c == VT_BOOL;
    else if constexpr (std::is_same_v<T, BYTE>)
        return c == VT_UI1;
    else if constexpr (std::is_same_v<T, FLOAT>)
        return c == VT_R4;
    else if constexpr (std::is_same_v<T, DOUBLE>)
        return c == VT_R8 || c == VT_DATE;
    else if constexpr (std::is_same_v<T, LPCTSTR> || std::is_same_v<T, BSTR>)
        return c == VT_BSTRA;
    else if constexpr (std::is_same_v<T, LPDISPATCH>)
        return c == VT_DISPATCH;
    else if constexpr (std::is_same_v<T, LPUNKNOWN>)
        return c == VT_UNKNOWN;
    else if constexpr (std::is_same_v<T, const VARIANT&>)
        return c == VT_VARIANT;
    else if constexpr (std::is_same_v<T, VARIANT*>)
        return c == (VT_VARIANT | VT_MFCBYREF);
    else if constexpr (std::is_same_v<T, SHORT*>)
        return c == (VT_I2 | VT_MFCBYREF);
    else if constexpr (std::is_same_v<T, LONG*>)
        return c == (VT_I4 | VT_MFCBYREF);
    else if constexpr (std::is_same_v<T, BSTR*>)
        return c == (VT_BSTR | VT_MFCBYREF);
    else
        return false;
}

// Whether a result of C++ type R may carry the VT_ type vt.
template <class R>
consteval bool AcceptsResult(VARTYPE vt)
{
    if constexpr (std::is_void_v<R>)
        return vt == VT_EMPTY;
    else if constexpr (std::is_same_v<R, BSTR>)
        return vt == VT_BSTR;
    else if constexpr (std::is_same_v<R, VARIANT>)
        return vt == VT_VARIANT;
    else
        return vt != VT_VARIANT && vt != VT_BSTR && AcceptsParam<R>(vt);
}

// The VTS_ character a property's value travels as.
constexpr VARTYPE ValueParamType(VARTYPE vt)
{
    return vt == VT_BSTR ? VT_BSTRA : vt;
}

inline constexpr std::size_t Length(LPCSTR text)
{
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// Compilation stops here when a member's signature does not fit its dispatch map entry.
inline void SignatureDoesNotMatchTheDispatchMapEntry() {}

// The type of argument i: a declared parameter, else the put's value.
consteval VARTYPE TypeAt(LPCSTR params, VARTYPE value, std::size_t i)
{
    return i < Length(params) ? static_cast<VARTYPE>(static_cast<unsigned char>(params[i])) : value;
}

template <class Args, std::size_t... I>
consteval bool ParamsMatch(LPCSTR params, VARTYPE value, std::index_sequence<I...>)
{
    const std::size_t declared = Length(params) + (value == VT_EMPTY ? 0 : 1);
    if (declared != sizeof...(I))
        return false;
    return (AcceptsParam<std::tuple_element_t<I, Args>>(TypeAt(params, value, I)) && ...);
}

// A holder that turns one converted argument into the member's parameter type and keeps what that needs.
template <class T>
struct Arg {
    explicit Arg(VARIANT& v)
    {
        if constexpr (std::is_same_v<T, SHORT>)
            value = v.iVal;
        else if constexpr (std::is_same_v<T, LONG>)
            value = v.vt == VT_BOOL ? (v.boolVal != 0 ? TRUE : FALSE) : v.lVal;
        else if constexpr (std::is_same_v<T, BYTE>)
            value = v.bVal;
        else if constexpr (std::is_same_v<T, FLOAT>)
            value = v.fltVal;
        else if constexpr (std::is_same_v<T, DOUBLE>)
            value = v.dblVal;
        else if constexpr (std::is_same_v<T, LPDISPATCH>)
            value = v.pdispVal;
        else if constexpr (std::is_same_v<T, LPUNKNOWN>)
            value = v.punkVal;
        else if constexpr (std::is_same_v<T, BSTR>)
            value = v.bstrVal;
        else
            value = static_cast<T>(v.byref);
    }
    T Get() const { return value; }
    T value;
};
template <>
struct Arg<LPCTSTR> {
    explicit Arg(VARIANT& v) : text(Utf8FromBstr(v.bstrVal)) {}
    LPCTSTR Get() const { return text.c_str(); }
    std::string text;
};
template <>
struct Arg<const VARIANT&> {
    explicit Arg(VARIANT& v) : value(*v.pvarVal) {}
    const VARIANT& Get() const { return value; }
    const VARIANT& value;
};

template <VARTYPE Vt, class R>
void StoreResult(VARIANT* result, R value)
{
    if constexpr (std::is_same_v<R, VARIANT>) {
        *result = value;
        return;
    } else {
        result->vt = Vt;
        if constexpr (std::is_same_v<R, SHORT>)
            result->iVal = value;
        else if constexpr (std::is_same_v<R, LONG>)
            result->lVal = Vt == VT_BOOL ? (value != 0 ? VARIANT_TRUE : VARIANT_FALSE) : value;
        else if constexpr (std::is_same_v<R, BYTE>)
            result->bVal = value;
        else if constexpr (std::is_same_v<R, FLOAT>)
            result->fltVal = value;
        else if constexpr (std::is_same_v<R, DOUBLE>)
            result->dblVal = value;
        else if constexpr (std::is_same_v<R, BSTR>)
            result->bstrVal = value;
        else if constexpr (std::is_same_v<R, LPDISPATCH>)
            result->pdispVal = value;
        else
            result->punkVal = value;
    }
}

template <auto Pfn, VARTYPE Vt>
void Call(CCmdTarget* target, VARIANT* args, VARIANT* result)
{
    using Traits = MemberTraits<decltype(Pfn)>;
    using Args = typename Traits::Args;
    auto* object = static_cast<typename Traits::Class*>(target);
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        std::tuple<Arg<std::tuple_element_t<I, Args>>...> holders{Arg<std::tuple_element_t<I, Args>>(args[I])...};
        if constexpr (std::is_void_v<typename Traits::Result>)
            (object->*Pfn)(std::get<I>(holders).Get()...);
        else
            StoreResult<Vt>(result, (object->*Pfn)(std::get<I>(holders).Get()...));
    }
    (std::make_index_sequence<std::tuple_size_v<Args>>{});
}

// The thunk of a method or property get, after checking the member against the entry's declared types.
template <auto Pfn, VARTYPE Vt>
consteval AFX_DISPCALL Getter(LPCSTR params)
{
    using Traits = MemberTraits<decltype(Pfn)>;
    using Args = typename Traits::Args;
    if (!AcceptsResult<typename Traits::Result>(Vt) ||
        !ParamsMatch<Args>(params, VT_EMPTY, std::make_index_sequence<std::tuple_size_v<Args>>{}))
        SignatureDoesNotMatchTheDispatchMapEntry();
    return &Call<Pfn, Vt>;
}

template <auto Pfn, VARTYPE Vt>
consteval AFX_DISPCALL Setter(LPCSTR params)
{
    using Traits = MemberTraits<decltype(Pfn)>;
    if constexpr (std::is_same_v<decltype(Pfn), void (CCmdTarget::*)()>) {
        if (Pfn != &Traits::Class::SetNotSupported)
            SignatureDoesNotMatchTheDispatchMapEntry();
        return &AfxDispSetNotSupported;
    } else {
        using Args = typename Traits::Args;
        if (!std::is_void_v<typename Traits::Result> ||
            !ParamsMatch<Args>(params, ValueParamType(Vt), std::make_index_sequence<std::tuple_size_v<Args>>{}))
            SignatureDoesNotMatchTheDispatchMapEntry();
        return &Call<Pfn, VT_EMPTY>;
    }
}

}  // namespace afxdisp

// In the class body. Leaves the access at protected.
#define DECLARE_DISPATCH_MAP()                                                                                         \
private:                                                                                                               \
    static const AFX_DISPMAP_ENTRY _dispatchEntries[];                                                                 \
                                                                                                                       \
protected:                                                                                                             \
    static const AFX_DISPMAP dispatchMap;                                                                              \
    [[maybe_unused]] static const AFX_DISPMAP* GetThisDispatchMap();                                                   \
    const AFX_DISPMAP* GetDispatchMap() const override;

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                                                        \
    const AFX_DISPMAP* theClass::GetThisDispatchMap()                                                                  \
    {                                                                                                                  \
        return &theClass::dispatchMap;                                                                                 \
    }                                                                                                                  \
    const AFX_DISPMAP* theClass::GetDispatchMap() const                                                                \
    {                                                                                                                  \
        return &theClass::dispatchMap;                                                                                 \
    }                                                                                                                  \
    const AFX_DISPMAP theClass::dispatchMap = {&baseClass::GetThisDispatchMap, theClass::_dispatchEntries};            \
    const AFX_DISPMAP_ENTRY theClass::_dispatchEntries[] = {

#define END_DISPATCH_MAP()                                                                                             \
    {                                                                                                                  \
        nullptr, DISPID_UNKNOWN, nullptr, VT_EMPTY, nullptr, nullptr, AFX_DISPKIND::end, 0                             \
    }                                                                                                                  \
    }                                                                                                                  \
    ;

#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember, vtRetVal, vtsParams)                             \
    {szExternalName,                                                                                                   \
     dispid,                                                                                                           \
     vtsParams,                                                                                                        \
     vtRetVal,                                                                                                         \
     afxdisp::Getter<&theClass::pfnMember, vtRetVal>(vtsParams),                                                       \
     nullptr,                                                                                                          \
     AFX_DISPKIND::method,                                                                                             \
     0},

#define DISP_PROPERTY_EX_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType)                              \
    {szExternalName,                                                                                                   \
     dispid,                                                                                                           \
     VTS_NONE,                                                                                                         \
     vtPropType,                                                                                                       \
     afxdisp::Getter<&theClass::pfnGet, vtPropType>(VTS_NONE),                                                         \
     afxdisp::Setter<&theClass::pfnSet, vtPropType>(VTS_NONE),                                                         \
     AFX_DISPKIND::property,                                                                                           \
     0},

#define DISP_PROPERTY_PARAM_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType, vtsParams)                \
    {szExternalName,                                                                                                   \
     dispid,                                                                                                           \
     vtsParams,                                                                                                        \
     vtPropType,                                                                                                       \
     afxdisp::Getter<&theClass::pfnGet, vtPropType>(vtsParams),                                                        \
     afxdisp::Setter<&theClass::pfnSet, vtPropType>(vtsParams),                                                        \
     AFX_DISPKIND::property,                                                                                           \
     0},

// Makes DISPID_VALUE (the default member) stand for the member dispid.
#define DISP_DEFVALUE_ID(theClass, dispid)                                                                             \
    {nullptr, DISPID_VALUE, VTS_NONE, VT_EMPTY, nullptr, nullptr, AFX_DISPKIND::defValue, dispid},
