// The typed values of the automation client's command line and scripts: "<type>:<text>" with type i2, i4, r8, bool or
// bstr; a leading '&' passes the value by reference, so the server may write it back.
#pragma once

#include "platform/ole/Variant.h"

#include <optional>
#include <string>

namespace corvane::autoctl {

// One parsed value. Owns value (a BSTR is freed with it); not copyable, movable.
class CAutoArgument {
public:
    // nullopt when the type is unknown or the text is no value of it ("i2:x", "i2:70000", "bool:maybe").
    static std::optional<CAutoArgument> Parse(const std::string& text);

    CAutoArgument(CAutoArgument&& other) noexcept;
    CAutoArgument& operator=(CAutoArgument&&) = delete;
    CAutoArgument(const CAutoArgument&) = delete;
    ~CAutoArgument();

    bool IsByRef() const { return m_byRef; }
    const VARIANT& Value() const { return m_value; }
    // What goes into DISPPARAMS: the value itself, or a VT_BYREF reference to it (valid while this lives).
    VARIANT AsArgument();

private:
    CAutoArgument() { VariantInit(&m_value); }

    VARIANT m_value;
    bool m_byRef = false;
};

// "<type>:<text>" of a value, in the form Parse reads (i2, i4, r8, bool, bstr), and for the types Parse does not
// read: error for an SCODE as 0x..., date as "YYYY-MM-DD HH:MM:SS", dispatch as object or null, empty for
// VT_EMPTY; others as "vt<n>".
std::string FormatVariant(const VARIANT& value);

// "bytes:<length>:<digest>" of the bytes a BSTR holds (a table's RawData carries binary bytes in one): their
// number, and their 64-bit FNV-1a hash as 16 lowercase hex digits. nullopt for any other type.
std::optional<std::string> FormatBytes(const VARIANT& value);

}  // namespace corvane::autoctl
