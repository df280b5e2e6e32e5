// CBitSet: a packed set of bits held as a counted byte array: the sets of users, keyboards,
// monitors or monitor groups that the device rows keep. Bit b lives in byte b / 8 under the
// mask 1 << (b % 8). A set never grows by itself: a bit beyond the last byte reads clear and
// is not written. Automation clients see a set as a BSTR of one character per byte (the byte's
// value is the character's code, so a get followed by a put gives the same bytes); the
// configuration file stores the 16-bit length and the bytes.
//
// Owned by its row; UI thread only.
#pragma once

#include "platform/ole/Bstr.h"
#include "platform/win32/Types.h"

#include <memory>

class CArchive;

namespace corvane::corv {

class CBitSet {
public:
    CBitSet() = default;
    // bytes zeroed bytes (none when bytes is 0 or less).
    explicit CBitSet(SHORT bytes);
    CBitSet(const CBitSet&) = delete;
    CBitSet& operator=(const CBitSet&) = delete;
    virtual ~CBitSet() = default;

    // Stores the length (16-bit) and the bytes, or reads them; a stored length of 0 gives an
    // empty set, a negative one raises the archive's error. The schema is not used. On an
    // error the set keeps its bytes.
    virtual void Serialize(CArchive& archive, UINT schema);

    // Replaces the bytes by bytes zeroed ones (none when bytes is 0 or less).
    void Resize(SHORT bytes);
    // Keeps the first (bits + 7) / 8 bytes when that is fewer than there are, but not none.
    void TruncateToBits(LONG bits);
    // Grows to (bits + 7) / 8 bytes when there are fewer, keeping the bytes and zeroing the new ones.
    void ExtendToBits(LONG bits);
    // Becomes a copy of fresh (the set a new row would have) that keeps this set's bits below
    // bits, as far as this set has them: a kept row's set refitted to another capacity.
    void Refit(const CBitSet& fresh, LONG bits);
    void ClearAll();

    // The bit's mask when it is set; 0 when clear or beyond the last byte.
    int GetBit(LONG bit) const;
    // Sets (flag not 0) or clears the bit; nothing beyond the last byte.
    void SetBit(LONG bit, BOOL flag);
    int CountBits() const;

    // ORs bytes (at least GetLength() of them) into the set.
    void OrWith(const BYTE* bytes);
    // Makes this set a copy of other.
    void Assign(const CBitSet& other);
    // Copies bytes (at least GetLength() of them) in when they differ from the set's: TRUE, else FALSE.
    BOOL ReplaceBytes(const BYTE* bytes);

    // The bytes as a BSTR of exactly GetLength() characters, zeros included; the caller frees it.
    // Raises the memory exception when the string cannot be made.
    BSTR ToBstr() const;
    // Takes the low byte of each of the first GetLength() characters of value, zero bytes past
    // its end; TRUE when the set changed.
    BOOL FromBstr(BSTR value);

    SHORT GetLength() const { return m_nLength; }
    // Null when the set is empty.
    const BYTE* GetData() const { return m_pData.get(); }

private:
    static std::unique_ptr<BYTE[]> Zeroed(SHORT bytes);
    // The byte that holds bit, or null beyond the last byte.
    BYTE* ByteOf(LONG bit) const;
    static BYTE MaskOf(LONG bit) { return static_cast<BYTE>(1u << (bit % 8)); }

    std::unique_ptr<BYTE[]> m_pData;
    SHORT m_nLength = 0;
};

}  // namespace corvane::corv
