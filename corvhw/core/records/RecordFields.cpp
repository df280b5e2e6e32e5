/*
 * Moves record fields between memory and an archive, with one function for both directions: the
 * archive's loading or storing state picks the branch, and the order of calls in a function is the
 * byte order of the layout. Single values go through SerializeValue and counted bytes through
 * SerializeBytes; the pair, block and slot functions are built from such pieces. They share
 * nothing but the archive's position, so a field left out or reordered shifts everything read
 * after it.
 */
#include "corvhw/core/records/RecordFields.h"

#include "platform/mfc/Exceptions.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kScriptLineBreaks[] = {'\n', '\r', '\v', '\f', '\x1A'};
// The character count minus one of an absent title.
constexpr LONG kNoTitle = -1;

template <class T>
void SerializeValue(CArchive& ar, T& value)
{
    if (ar.IsLoading())
        ar >> value;
    else
        ar << value;
}

void ReadBytes(CArchive& ar, void* bytes, UINT count)
{
    // Read reports the end of the data by a short count, not by throwing as >> does, so the
    // shortfall becomes an exception here.
    if (ar.Read(bytes, count) != count)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

// count bytes after a length already read or written.
void SerializeBytes(CArchive& ar, CByteSpan& span, DWORD count)
{
    if (ar.IsStoring()) {
        ar.Write(span.data(), count);
        return;
    }
    ar.CheckRemaining(count, 1);
    span.resize(count);
    ReadBytes(ar, span.data(), count);
}

bool IsScriptLineBreak(char c)
{
    return std::find(std::begin(kScriptLineBreaks), std::end(kScriptLineBreaks), c) != std::end(kScriptLineBreaks);
}

void StoreScriptText(CArchive& ar, const std::string& text)
{
    // Without a NUL, find gives npos and min turns it into the full size. For a, LF, b and two
    // NULs, end is 3, the expanded text takes 4 bytes and one zero brings n back to 5.
    const std::size_t end = std::min(text.find('\0'), text.size());
    std::string stored;
    for (std::size_t i = 0; i < end; ++i) {
        if (IsScriptLineBreak(text[i]))
            stored += {kCarriageReturn, kLineFeed};
        else
            stored += text[i];
    }
    // The string's positions past the text stay zeros, however long it was.
    if (stored.size() < text.size())
        stored.append(text.size() - stored.size(), '\0');
    ar << static_cast<LONG>(stored.size());
    ar.Write(stored.data(), static_cast<UINT>(stored.size()));
}

void LoadScriptText(CArchive& ar, std::string& text)
{
    LONG length = 0;
    ar >> length;
    // A negative length turns into a huge unsigned one (-1 into 4294967295), which the check
    // refuses before the string is allocated.
    const auto count = static_cast<DWORD>(length);
    ar.CheckRemaining(count, 1);
    std::string stored(count, '\0');
    ReadBytes(ar, stored.data(), count);
    text.clear();
    bool afterCarriageReturn = false;
    for (const char c : stored) {
        if (c == '\0')
            break;
        // The flag covers just the character right after a CR: CR LF gives one LF, CR CR LF gives
        // two, and a lone LF is kept.
        if (c == kLineFeed && afterCarriageReturn) {
            afterCarriageReturn = false;
            continue;
        }
        afterCarriageReturn = c == kCarriageReturn;
        text += afterCarriageReturn ? kLineFeed : c;
    }
    // Each stored byte yields at most one character, so this can extend the text but not cut it.
    text.resize(count, '\0');
}

}  // namespace

void SerializeLong(CArchive& ar, LONG& value)
{
    SerializeValue(ar, value);
}

void SerializeShort(CArchive& ar, SHORT& value)
{
    SerializeValue(ar, value);
}

void SerializeLongPair(CArchive& ar, SLongPair& pair)
{
    SerializeLong(ar, pair.first);
    SerializeLong(ar, pair.second);
}

void Serialize64(CArchive& ar, ULONGLONG& value)
{
    // Loading overwrites both halves; storing leaves them alone, so the last line rebuilds the
    // same value. 0x100000002 travels as 2, then 1.
    auto low = static_cast<DWORD>(value);
    auto high = static_cast<DWORD>(value >> 32);
    SerializeValue(ar, low);
    SerializeValue(ar, high);
    value = static_cast<ULONGLONG>(high) << 32 | low;
}

void SerializeText(CArchive& ar, CString& text)
{
    SerializeValue(ar, text);
}

void SerializeSpan(CArchive& ar, CByteSpan& span)
{
    // The size matters when storing; loading replaces it with the archive's length before
    // SerializeBytes uses it.
    auto length = static_cast<DWORD>(span.size());
    SerializeValue(ar, length);
    SerializeBytes(ar, span, length);
}

void SerializeShortSpan(CArchive& ar, CByteSpan& span)
{
    auto length = static_cast<WORD>(span.size());
    SerializeValue(ar, length);
    SerializeBytes(ar, span, length);
}

void SerializeWideTitle(CArchive& ar, std::u16string& title)
{
    if (ar.IsStoring()) {
        // Characters above 0xFF lose their high byte in this string, but the 16-bit codes written
        // below keep them whole.
        std::string bytes;
        for (const char16_t c : title)
            bytes += static_cast<char>(c);
        ar << CString(bytes.data(), static_cast<int>(bytes.size()));
        ar << (title.empty() ? kNoTitle : static_cast<LONG>(title.size()) - 1);
        for (const char16_t c : title)
            ar << static_cast<WORD>(c);
        return;
    }
    CString skipped;
    ar >> skipped;
    LONG last = kNoTitle;
    ar >> last;
    // The addition is unsigned so that -1 wraps to 0 and gives an empty title, while 4 gives five
    // characters.
    const auto count = static_cast<DWORD>(last) + 1;
    ar.CheckRemaining(count, sizeof(WORD));
    title.assign(count, u'\0');
    for (char16_t& c : title) {
        WORD code = 0;
        ar >> code;
        c = code;
    }
}

void SerializeNumberBlock(CArchive& ar, SNumberBlock& block)
{
    SerializeLong(ar, block.number);
    SerializeSpan(ar, block.data);
    SerializeLong(ar, block.value);
}

void SerializeNamedBlock(CArchive& ar, SNamedBlock& block)
{
    SerializeWideTitle(ar, block.title);
    SerializeNumberBlock(ar, block.block);
}

void SerializeSlot(CArchive& ar, SSlot& slot)
{
    SerializeLong(ar, slot.first);
    SerializeShort(ar, slot.second);
    SerializeShort(ar, slot.third);
    SerializeLong(ar, slot.fourth);
    SerializeLong(ar, slot.fifth);
}

void SerializeScriptText(CArchive& ar, std::string& text)
{
    if (ar.IsStoring())
        StoreScriptText(ar, text);
    else
        LoadScriptText(ar, text);
}

}  // namespace corvane::corvhw
