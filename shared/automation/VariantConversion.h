// The conversions of optional automation arguments. Each answers TRUE with the value in
// out: an argument of the wanted type is copied, any other is converted with
// VariantChangeType. An omitted argument (VT_ERROR or VT_EMPTY holding DISP_E_PARAMNOTFOUND)
// answers TRUE and leaves out alone, so a caller puts its default in out before the call.
// FALSE, with out unchanged, for any other VT_ERROR or VT_EMPTY and for a value that does not
// convert.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ole/Variant.h"

namespace corvane {

// As text (UTF-8).
BOOL VariantToString(const VARIANT& value, CString& out);
// As a BOOL taken from the VARIANT_BOOL with its sign: true is -1.
BOOL VariantToBool(const VARIANT& value, BOOL& out);
BOOL VariantToLong(const VARIANT& value, LONG& out);
BOOL VariantToShort(const VARIANT& value, SHORT& out);

}  // namespace corvane
