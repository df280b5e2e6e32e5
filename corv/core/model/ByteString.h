// CByteString: an opaque byte string that clients keep with a configuration row (its client
// storage). Archive form: the count as 32 bits, then the bytes. UI thread only, as every
// configuration object.
#pragma once

#include "platform/mfc/Archive.h"
#include "platform/ole/Bstr.h"
#include "platform/win32/Types.h"

#include <span>
#include <vector>

namespace corvane::corv {

class CByteString {
public:
    // The longest byte string the configuration file takes: the stored form counts its bytes
    // with a 16-bit signed index.
    static constexpr LONG kMaxCount = 0x7FFF;

    CByteString() = default;
    CByteString(const CByteString&) = default;
    CByteString& operator=(const CByteString&) = default;
    virtual ~CByteString() = default;

    // Storing: the count, then the bytes. Loading replaces the bytes only when the whole
    // string has been read; a count below 0 or above kMaxCount throws CArchiveException*
    // (genericException), one the archive cannot supply endOfFile.
    virtual void Serialize(CArchive& ar);
    // The bytes become the BSTR's bytes (SysStringByteLen of them, no terminator; null gives
    // none). More than kMaxCount bytes throw COleException* (E_INVALIDARG) and keep the old
    // bytes.
    virtual void SetFromBSTR(BSTR bytes);

    // Valid until the string next changes; empty when the count is 0.
    std::span<const BYTE> GetBytes() const { return m_bytes; }
    LONG GetCount() const { return static_cast<LONG>(m_bytes.size()); }

private:
    std::vector<BYTE> m_bytes;
};

}  // namespace corvane::corv
