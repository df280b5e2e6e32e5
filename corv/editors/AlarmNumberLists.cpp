/*
 * Converts between bit sets, number list texts and capture times. Reading a list goes in two
 * steps: SplitList checks the whole text and yields items, then EachNumber expands them for the
 * caller, which applies its own limit and sets bits through SetNumber. Writing goes the other way,
 * from bits to ascending numbers to CompactNumberList. The logical variants translate through the
 * monitor table, so the bits hold physical numbers while the text shows logical ones.
 */
#include "corv/editors/AlarmNumberLists.h"

#include "corv/tables/Monitors.h"

#include "platform/ole/Bstr.h"
#include "platform/ole/Variant.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace corvane::corv {

namespace {

// Leading zeros count as digits, so 007 is read as 7 and 0007 is refused. The bound also keeps a
// range from running past 999.
constexpr int kMaxDigits = 3;

// One entry between commas; last stays empty for a single number, which EachNumber then visits
// once.
struct ListItem {
    LONG first = 0;
    std::optional<LONG> last;
};

// The items of a list text, or nothing when it is not one.
std::optional<std::vector<ListItem>> SplitList(const CString& text)
{
    std::vector<ListItem> items;
    CString first;
    CString second;
    bool range = false;
    // Ends the current item at a comma or at the end of the text and resets the state for the next
    // one. It fails on an empty item, on a range lacking either end and on a descending one, so
    // "1,,2", "-5", "3-" and "5-3" are all refused.
    auto close = [&]() {
        if (first.IsEmpty())
            return false;
        ListItem item{static_cast<LONG>(std::atol(first.GetString())), std::nullopt};
        if (range) {
            if (second.IsEmpty())
                return false;
            item.last = static_cast<LONG>(std::atol(second.GetString()));
            if (*item.last < item.first)
                return false;
        }
        items.push_back(item);
        first.Empty();
        second.Empty();
        range = false;
        return true;
    };
    // Blanks are dropped wherever they stand, even between digits: "1 2" reads as 12.
    for (int i = 0; i < text.GetLength(); ++i) {
        const char ch = text[i];
        if (ch >= '0' && ch <= '9') {
            CString& number = range ? second : first;
            if (number.GetLength() >= kMaxDigits)
                return std::nullopt;
            number += ch;
        } else if (ch == '-') {
            if (range)
                return std::nullopt;
            range = true;
        } else if (ch == ',') {
            if (!close())
                return std::nullopt;
        } else if (ch != ' ') {
            return std::nullopt;
        }
    }
    // The last item has no comma after it and is closed here; a trailing comma therefore leaves an
    // empty item and fails the text.
    if (!close())
        return std::nullopt;
    return items;
}

void SetNumber(std::vector<BYTE>& bits, LONG n)
{
    // For n = 10 this is byte 1, bit 1, the mask 0x02. A number beyond the end of bits is dropped
    // silently, so the caller's sizing decides what can be stored.
    const size_t byte = static_cast<size_t>(n - 1) / 8;
    if (byte < bits.size())
        bits[byte] = static_cast<BYTE>(bits[byte] | (1u << ((n - 1) % 8)));
}

// Calls each for every number of the items, in order, until it answers false.
bool EachNumber(const std::vector<ListItem>& items, const std::function<bool(LONG)>& each)
{
    for (const ListItem& item : items)
        for (LONG n = item.first; n <= item.last.value_or(item.first); ++n)
            if (!each(n))
                return false;
    return true;
}

}  // namespace

CString CompactNumberList(const std::vector<LONG>& numbers)
{
    CString text;
    size_t i = 0;
    while (i < numbers.size()) {
        size_t end = i;
        // Extends end over consecutive numbers: 1,2,3,5,7,8 gives the runs 1 to 3, 5, and 7 to 8,
        // written "1-3,5,7,8". A repeated number would break a run, so the input must hold no
        // duplicates.
        while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1)
            ++end;
        CString part;
        if (end - i >= 2)
            part.Format("%ld-%ld", static_cast<long>(numbers[i]), static_cast<long>(numbers[end]));
        else if (end == i + 1)
            part.Format("%ld,%ld", static_cast<long>(numbers[i]), static_cast<long>(numbers[end]));
        else
            part.Format("%ld", static_cast<long>(numbers[i]));
        if (!text.IsEmpty())
            text += ",";
        text += part;
        i = end + 1;
    }
    return text;
}

CString FormatNumberList(const std::vector<BYTE>& bits)
{
    std::vector<LONG> numbers;
    for (size_t byte = 0; byte < bits.size(); ++byte)
        for (int bit = 0; bit < 8; ++bit)
            if (bits[byte] & (1u << bit))
                numbers.push_back(static_cast<LONG>(byte * 8 + static_cast<size_t>(bit) + 1));
    return CompactNumberList(numbers);
}

CString FormatLogicalNumberList(const std::vector<BYTE>& bits, CMonitors& monitors)
{
    std::vector<LONG> numbers;
    // Walks physical numbers; a set bit whose monitor does not exist adds nothing to the text.
    for (size_t byte = 0; byte < bits.size(); ++byte)
        for (int bit = 0; bit < 8; ++bit)
            if (bits[byte] & (1u << bit))
                if (CMonitor* monitor = monitors.GetAt(static_cast<LONG>(byte * 8 + static_cast<size_t>(bit) + 1)))
                    numbers.push_back(monitor->GetLogicalNumber());
    // Logical numbers need not follow physical order and may repeat, while CompactNumberList needs
    // them ascending and distinct. The sort has to come first because unique removes only adjacent
    // duplicates.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return CompactNumberList(numbers);
}

BOOL ParseNumberList(LONG limit, std::vector<BYTE>& bits, const CString& text)
{
    if (text.IsEmpty() || text.CompareNoCase("None") == 0)
        return TRUE;
    const std::optional<std::vector<ListItem>> items = SplitList(text);
    if (!items)
        return FALSE;
    // Stops at the first number above limit, but bits set before it remain: with limit 16, "1,20"
    // returns FALSE with bit 1 set. Use bits only after TRUE.
    return EachNumber(*items, [&](LONG n) {
        if (n > limit || n < 0)
            return false;
        if (n > 0)
            SetNumber(bits, n);
        return true;
    });
}

LogicalListResult ParseLogicalNumberList(std::vector<BYTE>& bits, const CString& text, CMonitors& monitors,
                                         LONG logicalLimit)
{
    if (text.CompareNoCase("None") == 0)
        return kLogicalListValid;
    if (text.IsEmpty())
        return kLogicalListInvalid;
    const std::optional<std::vector<ListItem>> items = SplitList(text);
    if (!items)
        return kLogicalListInvalid;
    int valid = 0;
    int invalid = 0;
    // Always answers true so that the whole list is walked and every known monitor gets its bit,
    // even after an unknown number. A 0 sets no bit yet counts as valid, so "0" alone yields an
    // empty, valid set.
    EachNumber(*items, [&](LONG v) {
        if (v == 0) {
            ++valid;
            return true;
        }
        const LONG physical = v <= logicalLimit ? monitors.PhysicalNumber(v) : 0;
        if (physical > 0) {
            SetNumber(bits, physical);
            ++valid;
        } else {
            ++invalid;
        }
        return true;
    });
    if (valid == 0)
        return kLogicalListInvalid;
    return invalid > 0 ? kLogicalListPartial : kLogicalListValid;
}

BOOL ParseCaptureTime(const CString& text, int& seconds)
{
    if (text.IsEmpty())
        return TRUE;
    CString before;
    CString after;
    bool colon = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char ch = text[i];
        if (ch == ':') {
            if (colon)
                return FALSE;
            colon = true;
            continue;
        }
        const bool digit = ch >= '0' && ch <= '9';
        // A minus sign is accepted only as the very first character, and seconds is written only
        // once the text has passed every check.
        if (!digit && !(ch == '-' && i == 0))
            return FALSE;
        if (before.GetLength() > 2 || (colon && after.GetLength() > 2))
            return FALSE;
        (colon ? after : before) += ch;
    }
    const int first = std::atoi(before.GetString());
    // Without a colon the number is plain seconds, so 90 seconds must be entered as "1:30", which
    // gives 1 * 60 + 30. A negative value such as -1 passes and is what FormatCaptureTime shows as
    // forever.
    if (!colon) {
        if (first > 60)
            return FALSE;
        seconds = first;
        return TRUE;
    }
    // An empty part counts as 0, so ":30" is 30 and "2:" is 120.
    const int second = std::atoi(after.GetString());
    if (second > 60)
        return FALSE;
    seconds = first * 60 + second;
    return TRUE;
}

CString FormatCaptureTime(int seconds, const CString& forever)
{
    if (seconds < 0)
        return forever;
    CString text;
    // The width is a minimum, and minutes are not carried into hours: 3725 seconds gives "62:05".
    text.Format("%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::vector<BYTE> TakeSetBytes(VARIANT& value, size_t bytes)
{
    std::vector<BYTE> set;
    if (value.vt == VT_BSTR && value.bstrVal != nullptr) {
        const UINT length = SysStringLen(value.bstrVal);
        for (UINT i = 0; i < length; ++i)
            set.push_back(static_cast<BYTE>(value.bstrVal[i] & 0xFF));
    }
    // Clearing releases the string, so the bytes are copied out first. A value that is not a
    // string is cleared too and yields only zeros.
    VariantClear(&value);
    // Only a short set is adjusted; a longer one keeps its extra bytes, so the result may exceed
    // the requested size.
    if (set.size() < bytes)
        set.resize(bytes, 0);
    return set;
}

}  // namespace corvane::corv
