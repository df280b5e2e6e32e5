/*
 * Moves a client's opaque bytes between an archive, a BSTR and m_bytes. Both ways in check the
 * count against kMaxCount first, and neither keeps part of a refused value.
 */
#include "corv/core/model/ByteString.h"

#include "platform/mfc/Exceptions.h"
#include "platform/win32/Errors.h"

#include <utility>

namespace corvane::corv {

void CByteString::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << GetCount();
        ar.Write(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
        return;
    }
    LONG count;
    ar >> count;
    if (count < 0 || count > kMaxCount)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    ar.CheckRemaining(static_cast<ULONGLONG>(count), 1);
    std::vector<BYTE> bytes(static_cast<size_t>(count));
    if (ar.Read(bytes.data(), static_cast<UINT>(count)) != static_cast<UINT>(count))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    // Reached only after a full read; the throws above leave the old bytes in place.
    m_bytes = std::move(bytes);
}

void CByteString::SetFromBSTR(BSTR bytes)
{
    const UINT count = SysStringByteLen(bytes);
    if (count > static_cast<UINT>(kMaxCount))
        AfxThrowOleException(E_INVALIDARG);
    // A null BSTR has length 0, so first is also the end and assign empties the string.
    const auto* first = reinterpret_cast<const BYTE*>(bytes);
    m_bytes.assign(first, first + count);
}

}  // namespace corvane::corv
