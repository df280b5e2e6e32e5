/*
 * Implements a set of bits over an owned byte array. m_nLength, not the size of the allocation,
 * bounds the loops, copies and stored images, so truncation only has to lower it. Operations that
 * need a new array fill it completely before it replaces the old one, or, like Resize and Assign,
 * start from zeroed bytes.
 */
#include "corv/tables/BitSet.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace corvane::corv {

namespace {

// Rounds up to whole bytes: 9 bits give 16 / 8 = 2, and 0 bits give 0.
LONG BytesForBits(LONG bits)
{
    return (bits + 7) / 8;
}

}  // namespace

CBitSet::CBitSet(SHORT bytes) : m_pData(Zeroed(bytes)), m_nLength(bytes > 0 ? bytes : 0) {}

std::unique_ptr<BYTE[]> CBitSet::Zeroed(SHORT bytes)
{
    if (bytes <= 0)
        return nullptr;
    return std::make_unique<BYTE[]>(static_cast<size_t>(bytes));
}

void CBitSet::Resize(SHORT bytes)
{
    m_pData = Zeroed(bytes);
    m_nLength = bytes > 0 ? bytes : 0;
}

void CBitSet::TruncateToBits(LONG bits)
{
    const LONG bytes = BytesForBits(bits);
    // A limit of 0 leaves the set whole. Bits past the limit in the last kept byte survive: 12
    // bits keep 2 bytes, so bits 12 to 15 stay as they were.
    if (bytes > 0 && bytes < m_nLength)
        m_nLength = static_cast<SHORT>(bytes);
}

void CBitSet::ExtendToBits(LONG bits)
{
    const LONG bytes = BytesForBits(bits);
    if (bytes <= m_nLength)
        return;
    std::unique_ptr<BYTE[]> data = Zeroed(static_cast<SHORT>(bytes));
    std::copy_n(m_pData.get(), m_nLength, data.get());
    m_pData = std::move(data);
    m_nLength = static_cast<SHORT>(bytes);
}

void CBitSet::Refit(const CBitSet& fresh, LONG bits)
{
    CBitSet fitted;
    fitted.Assign(fresh);
    const LONG kept = std::min(bits, static_cast<LONG>(m_nLength) * 8);
    // Goes bit by bit because the kept part may end inside a byte: with bits 10, bits 10 to 15
    // still come from fresh.
    for (LONG bit = 0; bit < kept; ++bit)
        fitted.SetBit(bit, GetBit(bit));
    m_pData = std::move(fitted.m_pData);
    m_nLength = fitted.m_nLength;
}

void CBitSet::ClearAll()
{
    std::fill_n(m_pData.get(), m_nLength, BYTE{0});
}

BYTE* CBitSet::ByteOf(LONG bit) const
{
    // The sign needs its own test: -1 / 8 is 0, which would pass as the first byte.
    if (bit < 0 || bit / 8 >= m_nLength)
        return nullptr;
    return &m_pData[static_cast<size_t>(bit / 8)];
}

int CBitSet::GetBit(LONG bit) const
{
    const BYTE* byte = ByteOf(bit);
    return byte == nullptr ? 0 : (*byte & MaskOf(bit));
}

void CBitSet::SetBit(LONG bit, BOOL flag)
{
    BYTE* byte = ByteOf(bit);
    if (byte == nullptr)
        return;
    if (flag)
        *byte |= MaskOf(bit);
    else
        *byte &= static_cast<BYTE>(~MaskOf(bit));
}

int CBitSet::CountBits() const
{
    int count = 0;
    for (SHORT index = 0; index < m_nLength; ++index)
        count += std::popcount(m_pData[static_cast<size_t>(index)]);
    return count;
}

void CBitSet::OrWith(const BYTE* bytes)
{
    for (SHORT index = 0; index < m_nLength; ++index)
        m_pData[static_cast<size_t>(index)] |= bytes[index];
}

void CBitSet::Assign(const CBitSet& other)
{
    // Without this test Resize would zero the source before it is copied.
    if (&other == this)
        return;
    Resize(other.m_nLength);
    std::copy_n(other.m_pData.get(), other.m_nLength, m_pData.get());
}

BOOL CBitSet::ReplaceBytes(const BYTE* bytes)
{
    if (std::equal(bytes, bytes + m_nLength, m_pData.get()))
        return FALSE;
    std::copy_n(bytes, m_nLength, m_pData.get());
    return TRUE;
}

BSTR CBitSet::ToBstr() const
{
    BSTR text = SysAllocStringLen(nullptr, static_cast<UINT>(m_nLength));
    if (text == nullptr)
        AfxThrowMemoryException();
    std::copy_n(m_pData.get(), m_nLength, text);
    return text;
}

BOOL CBitSet::FromBstr(BSTR value)
{
    std::vector<BYTE> bytes(static_cast<size_t>(m_nLength));
    // SysStringLen gives 0 for a null BSTR, so null clears the whole set.
    const UINT given = std::min(SysStringLen(value), static_cast<UINT>(m_nLength));
    std::transform(value, value + given, bytes.begin(), [](OLECHAR c) { return static_cast<BYTE>(c); });
    return ReplaceBytes(bytes.data());
}

void CBitSet::Serialize(CArchive& archive, UINT /*schema*/)
{
    if (archive.IsStoring()) {
        archive << m_nLength;
        if (m_nLength > 0)
            archive.Write(m_pData.get(), static_cast<UINT>(m_nLength));
        return;
    }
    SHORT length = 0;
    archive >> length;
    if (length < 0)
        AfxThrowArchiveException(CArchiveException::genericException);
    std::unique_ptr<BYTE[]> data = Zeroed(length);
    // The length in the archive replaces the present one; the bytes go to a local array so that a
    // read that throws halfway leaves the members alone.
    for (SHORT index = 0; index < length; ++index)
        archive >> data[static_cast<size_t>(index)];
    m_pData = std::move(data);
    m_nLength = length;
}

}  // namespace corvane::corv
