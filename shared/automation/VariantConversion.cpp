/*
 * Reads an optional VARIANT argument by one shared path: recognise an omitted one, copy a matching
 * type directly, or convert into a temporary. The public functions supply only the wanted type and
 * the way to store it.
 */
#include "shared/automation/VariantConversion.h"

#include "shared/automation/VariantHolder.h"

#include "platform/ole/OleErrors.h"

#include <string>

namespace corvane {

namespace {

bool IsOmitted(const VARIANT& value)
{
    return value.scode == DISP_E_PARAMNOTFOUND;
}

// take(v, out) stores a VARIANT of type Vt into out.
template <VARTYPE Vt, typename T, typename Take>
BOOL ConvertOptional(const VARIANT& value, T& out, Take take)
{
    // These types are settled before any conversion, because VariantChangeType would turn VT_EMPTY
    // into a default such as 0 or an empty string.
    if (value.vt == VT_EMPTY || value.vt == VT_ERROR)
        return IsOmitted(value) ? TRUE : FALSE;
    if (value.vt == Vt) {
        take(value, out);
        return TRUE;
    }
    VARIANT converted;
    VariantInit(&converted);
    CVariantHolder holder(&converted);
    // A VT_I4 of 7 becomes a VT_I2 of 7, but 70000 does not fit and gives FALSE.
    if (FAILED(VariantChangeType(&converted, &value, 0, Vt)))
        return FALSE;
    take(converted, out);
    return TRUE;
}

}  // namespace

BOOL VariantToString(const VARIANT& value, CString& out)
{
    return ConvertOptional<VT_BSTR>(value, out, [](const VARIANT& v, CString& text) {
        const std::string utf8 = Utf8FromBstr(v.bstrVal);
        text = CString(utf8.data(), static_cast<int>(utf8.size()));
    });
}

BOOL VariantToBool(const VARIANT& value, BOOL& out)
{
    return ConvertOptional<VT_BOOL>(value, out, [](const VARIANT& v, BOOL& flag) { flag = v.boolVal; });
}

BOOL VariantToLong(const VARIANT& value, LONG& out)
{
    return ConvertOptional<VT_I4>(value, out, [](const VARIANT& v, LONG& number) { number = v.lVal; });
}

BOOL VariantToShort(const VARIANT& value, SHORT& out)
{
    return ConvertOptional<VT_I2>(value, out, [](const VARIANT& v, SHORT& number) { number = v.iVal; });
}

}  // namespace corvane
