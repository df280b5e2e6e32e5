/*
 * Searches a table kept as numbered strings in a resource library for the entry that names a given
 * icon control. Four strings describe the table: how many entries it has, the id of the first, the
 * distance between entries, and whether bitmaps are given as numbers or as named images. Each
 * candidate is read through the library interface, and one with unusable values is passed over. If
 * nothing fits, the caller gets a default entry instead of an error.
 */
#include "corv/gridkit/DeviceIconLookup.h"

#include "shared/reslib/ServerResourceLibrary.h"

#include <limits>

namespace corvane::corv {

namespace {

// The application object of the configuration server, whose library holds the icons.
constexpr char kServerApplicationProgId[] = "Corvane.Application.1";

// The strings of the library's device table.
constexpr UINT kEntryCountId = 5;
constexpr UINT kFirstEntryId = 6;
constexpr UINT kIdsPerEntryId = 7;
constexpr UINT kIconModeId = 8;
// Offsets inside an entry.
constexpr UINT kKindOffset = 0;
constexpr UINT kClsidOffset = 4;
constexpr UINT kIconIndexOffset = 5;
constexpr UINT kBitmapOffset = 6;

constexpr long kBitmapNumbers = 1;
constexpr long kBitmapImages = 2;

// A string of the library that is wholly a decimal number.
std::optional<long> Number(IServerResourceLibrary& library, UINT id)
{
    CString text;
    if (!library.LoadString(id, text))
        return std::nullopt;
    return ParseResourceDecimal(std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}

std::optional<WORD> Word(IServerResourceLibrary& library, UINT id)
{
    const std::optional<long> value = Number(library, id);
    // The range test comes before the cast, which would otherwise cut 65536 down to 0.
    if (!value || *value < 0 || *value > std::numeric_limits<WORD>::max())
        return std::nullopt;
    return static_cast<WORD>(*value);
}

BOOL StringIs(IServerResourceLibrary& library, UINT id, const CString& expected)
{
    CString text;
    return library.LoadString(id, text) && text == expected;
}

}  // namespace

DeviceIconEntry FindDeviceIconEntry(IServerResourceLibrary& library, const CString& controlClsid)
{
    const std::optional<long> mode = Number(library, kIconModeId);
    const std::optional<long> count = Number(library, kEntryCountId);
    const std::optional<long> first = Number(library, kFirstEntryId);
    const std::optional<long> step = Number(library, kIdsPerEntryId);
    // All four settings are needed to read the table, so one that is missing or not a number gives
    // the default entry, as does an unknown mode.
    if (!mode || (*mode != kBitmapNumbers && *mode != kBitmapImages) || !count || !first || !step)
        return {};
    for (long entry = 0; entry < *count; ++entry) {
        // With a first id of 100 and a step of 10, entry 2 starts at 120; its class id is string
        // 124, its icon index 125 and its bitmap 126.
        const long id = *first + entry * *step;
        // String ids are 16-bit, so even the entry's last string, at offset 6, must not pass
        // 65535.
        if (id <= 0 || id + kBitmapOffset > std::numeric_limits<WORD>::max())
            break;
        const UINT base = static_cast<UINT>(id);
        if (!StringIs(library, base + kKindOffset, "device") || !StringIs(library, base + kClsidOffset, controlClsid))
            continue;
        const std::optional<WORD> index = Word(library, base + kIconIndexOffset);
        // The search goes on after an unusable value, so a later entry for the same control can
        // still supply the icon.
        if (!index)
            continue;
        if (*mode == kBitmapNumbers) {
            if (const std::optional<WORD> number = Word(library, base + kBitmapOffset))
                return DeviceIconEntry{*index, std::nullopt, *number};
            continue;
        }
        CString name;
        DeviceIconBitmap bitmap;
        if (library.LoadString(base + kBitmapOffset, name) && library.LoadBitmap(name, bitmap))
            return DeviceIconEntry{*index, std::move(bitmap), 0};
    }
    return {};
}

CString FindServerResourceLibraryPath()
{
    return FindResourceLibraryOfProgId(kServerApplicationProgId);
}

}  // namespace corvane::corv
