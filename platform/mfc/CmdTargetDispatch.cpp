// CCmdTarget's IDispatch: names to DISPIDs from the dispatch maps, and Invoke with argument conversion.
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Exceptions.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The lengths are compared first, so the loop can index both strings by b's size. The casts to
// unsigned char keep bytes above 127 valid for tolower.
bool EqualsNoCase(LPCSTR a, const std::string& b)
{
    if (std::strlen(a) != b.size())
        return false;
    for (size_t i = 0; i < b.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Owns the converted arguments of one call and frees them whatever happens.
class ConvertedArgs {
public:
    explicit ConvertedArgs(size_t count) : m_args(count)
    {
        for (VARIANT& v : m_args)
            VariantInit(&v);
    }
    // VariantClear frees converted values such as strings, but leaves alone what a VT_BYREF entry
    // points to, so the caller's storage survives.
    ~ConvertedArgs()
    {
        for (VARIANT& v : m_args)
            VariantClear(&v);
    }
    ConvertedArgs(const ConvertedArgs&) = delete;
    ConvertedArgs& operator=(const ConvertedArgs&) = delete;

    VARIANT* Data() { return m_args.data(); }
    VARIANT& operator[](size_t i) { return m_args[i]; }

private:
    std::vector<VARIANT> m_args;
};

// Unwraps one level only: a VARIANT passed by reference yields the VARIANT it points to, and
// anything else yields itself.
VARIANT* ReferencedVariant(VARIANT* arg)
{
    return arg->vt == (VT_BYREF | VT_VARIANT) ? arg->pvarVal : arg;
}

// A by-reference parameter gets the caller's storage itself, so the member's writes reach the caller.
HRESULT PassByReference(VARIANT* arg, VARTYPE base, VARIANT* out)
{
    if (base == VT_VARIANT) {
        out->vt = VT_BYREF | VT_VARIANT;
        out->pvarVal = ReferencedVariant(arg);
        return S_OK;
    }
    // For a VT_I4 parameter this is VT_BYREF | VT_I4. An argument that already has this type is
    // copied as it is, pointer included.
    const VARTYPE wanted = VT_BYREF | base;
    if (arg->vt == wanted) {
        *out = *arg;
        return S_OK;
    }
    VARIANT* inner = ReferencedVariant(arg);
    // The caller passed a VARIANT by reference that already holds the base type. The value members
    // of a VARIANT share one address, so the address of llVal serves for whichever type it holds.
    if (inner != arg && inner->vt == base) {
        out->vt = wanted;
        out->byref = &inner->llVal;
        return S_OK;
    }
    // No conversion is tried here: it would produce a temporary, and the member's writes would
    // never reach the caller.
    return DISP_E_TYPEMISMATCH;
}

HRESULT ConvertArgument(VARIANT* arg, VARTYPE type, VARIANT* out)
{
    if ((type & VT_MFCBYREF) != 0)
        return PassByReference(arg, static_cast<VARTYPE>(type & ~VT_MFCBYREF), out);
    // A VARIANT parameter travels as a pointer to the caller's VARIANT, not as a copy, in the same
    // form that DispatchInvoke gives an omitted one.
    if (type == VT_VARIANT) {
        out->vt = VT_BYREF | VT_VARIANT;
        out->pvarVal = ReferencedVariant(arg);
        return S_OK;
    }
    // VT_BSTRA occurs only in parameter lists and is no type that VariantChangeType knows, so the
    // conversion asks for VT_BSTR. The result belongs to out and is cleared with it.
    return VariantChangeType(out, arg, 0, type == VT_BSTRA ? static_cast<VARTYPE>(VT_BSTR) : type);
}

void FillExcepInfo(EXCEPINFO* info, const COleDispatchException& e)
{
    *info = {};
    info->wCode = e.m_wCode;
    // EXCEPINFO carries its error in either wCode or scode, and the other must be zero. A nonzero
    // wCode therefore suppresses m_scError.
    info->scode = e.m_wCode != 0 ? 0 : e.m_scError;
    info->dwHelpContext = e.m_dwHelpContext;
    if (!e.m_strSource.IsEmpty())
        info->bstrSource = BstrFromUtf8(static_cast<LPCTSTR>(e.m_strSource));
    if (!e.m_strDescription.IsEmpty())
        info->bstrDescription = BstrFromUtf8(static_cast<LPCTSTR>(e.m_strDescription));
    if (!e.m_strHelpFile.IsEmpty())
        info->bstrHelpFile = BstrFromUtf8(static_cast<LPCTSTR>(e.m_strHelpFile));
}

void FillExcepInfo(EXCEPINFO* info, const CException& e)
{
    *info = {};
    // Other exceptions carry no code of their own for EXCEPINFO, so the scode comes from
    // COleException::Process and wCode stays 0.
    info->scode = COleException::Process(&e);
    char text[512] = {};
    if (e.GetErrorMessage(text, sizeof text) && text[0] != 0)
        info->bstrDescription = BstrFromUtf8(text);
}

// Runs the member, turning the class library's exceptions into DISP_E_EXCEPTION.
HRESULT CallMember(AFX_DISPCALL call, CCmdTarget* target, VARIANT* args, VARIANT* result, EXCEPINFO* excepInfo)
{
    // The more specific handler comes first so that a dispatch exception keeps its own code,
    // source and help file. Both handlers delete the exception, and the caller gets
    // DISP_E_EXCEPTION even when it passed no excepInfo.
    try {
        call(target, args, result);
        return S_OK;
    } catch (COleDispatchException* e) {
        if (excepInfo != nullptr)
            FillExcepInfo(excepInfo, *e);
        e->Delete();
    } catch (CException* e) {
        if (excepInfo != nullptr)
            FillExcepInfo(excepInfo, *e);
        e->Delete();
    }
    return DISP_E_EXCEPTION;
}

// Whether every parameter from the first'th on is a VARIANT: a caller may leave out such
// trailing parameters, which the member then receives as omitted (VT_ERROR holding
// DISP_E_PARAMNOTFOUND).
bool OnlyVariantsFrom(LPCSTR params, size_t first)
{
    // Each character of params is one parameter's type code. When first equals the length, nothing
    // is left to check and the answer is true.
    for (size_t i = first; params[i] != 0; ++i) {
        if (static_cast<VARTYPE>(static_cast<unsigned char>(params[i])) != VT_VARIANT)
            return false;
    }
    return true;
}

// The named arguments allowed: none, or for a put its value named DISPID_PROPERTYPUT.
bool NamedArgsAllowed(const DISPPARAMS& params, bool put)
{
    if (params.cNamedArgs == 0)
        return true;
    return put && params.cNamedArgs == 1 && params.rgdispidNamedArgs != nullptr &&
           params.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
}

}  // namespace

HRESULT CCmdTarget::DispatchGetIDsOfNames(LPOLESTR* names, UINT count, DISPID* dispids) const
{
    if (names == nullptr || dispids == nullptr || count == 0)
        return E_INVALIDARG;
    // Only members have names here; parameter names are unknown.
    HRESULT hr = S_OK;
    // Any name after the first is a parameter name. Asking for one makes the whole call return
    // DISP_E_UNKNOWNNAME, though dispids[0] is still filled in when the member is found.
    for (UINT i = 1; i < count; ++i) {
        dispids[i] = DISPID_UNKNOWN;
        hr = DISP_E_UNKNOWNNAME;
    }
    dispids[0] = DISPID_UNKNOWN;
    if (names[0] == nullptr)
        return DISP_E_UNKNOWNNAME;
    const std::string name = Utf8FromUtf16(names[0]);
    // The object's own map is searched before those of its bases, so a nearer member hides a base
    // member of the same name.
    for (const AFX_DISPMAP* map = GetDispatchMap(); map != nullptr;
         map = map->pfnGetBaseMap == nullptr ? nullptr : map->pfnGetBaseMap()) {
        for (const AFX_DISPMAP_ENTRY* entry = map->lpEntries; entry->kind != AFX_DISPKIND::end; ++entry) {
            if (entry->lpszName != nullptr && EqualsNoCase(entry->lpszName, name)) {
                dispids[0] = entry->lDispID;
                return hr;
            }
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT CCmdTarget::DispatchInvoke(DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                                   UINT* argErr)
{
    if (params == nullptr || (params->cArgs != 0 && params->rgvarg == nullptr))
        return E_INVALIDARG;
    const AFX_DISPMAP_ENTRY* entry = GetDispEntry(dispid);
    if (entry == nullptr)
        return DISP_E_MEMBERNOTFOUND;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // A put needs a property. Otherwise a method or get flag will do for either kind of entry,
    // since automation clients may set both flags when the syntax does not tell a call from a
    // read.
    if (put ? entry->kind != AFX_DISPKIND::property : (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0)
        return DISP_E_MEMBERNOTFOUND;
    if (!NamedArgsAllowed(*params, put))
        return DISP_E_NONAMEDARGS;

    const size_t declared = std::strlen(entry->lpszParams);
    // The value of a put counts as one more parameter after the declared ones: a property with 2
    // index parameters takes 3 arguments when it is set.
    const size_t count = declared + (put ? 1 : 0);
    // Too many arguments always fail. Too few pass only outside a put and only when the missing
    // ones are all VARIANTs.
    if (params->cArgs > count ||
        (params->cArgs < count && (put || !OnlyVariantsFrom(entry->lpszParams, params->cArgs))))
        return DISP_E_BADPARAMCOUNT;

    // One VARIANT stands for all omitted parameters. The args entries point to it, so it has to
    // live until the member has returned.
    VARIANT omitted;
    omitted.vt = VT_ERROR;
    omitted.scode = DISP_E_PARAMNOTFOUND;
    ConvertedArgs args(count);
    for (size_t i = 0; i < count; ++i) {
        if (i >= params->cArgs) {
            args[i].vt = VT_BYREF | VT_VARIANT;
            args[i].pvarVal = &omitted;
            continue;
        }
        // rgvarg holds the arguments last first: with 3 arguments, parameter 0 is at index 2 and
        // parameter 2 at index 0. The value of a put is thus taken from index 0, where
        // DISPID_PROPERTYPUT names it.
        const UINT index = params->cArgs - 1 - static_cast<UINT>(i);
        const VARTYPE type = i < declared ? static_cast<VARTYPE>(static_cast<unsigned char>(entry->lpszParams[i]))
                                          : afxdisp::ValueParamType(entry->vt);
        const HRESULT hr = ConvertArgument(&params->rgvarg[index], type, &args[i]);
        if (FAILED(hr)) {
            // The index reported is the position in rgvarg, not the parameter's place in the
            // declaration.
            if (argErr != nullptr)
                *argErr = index;
            return hr;
        }
    }

    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = CallMember(put ? entry->pfnSet : entry->pfn, this, args.Data(), &value, excepInfo);
    if (FAILED(hr))
        return hr;
    // The plain copy hands over ownership of any string or interface in value, so value is not
    // cleared in this branch. Without a result to fill, it must be freed here.
    if (result != nullptr)
        *result = value;
    else
        VariantClear(&value);
    return S_OK;
}
