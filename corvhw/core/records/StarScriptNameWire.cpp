/*
 * Writes and reads the start script's name as a count followed by that many bytes. In the optional
 * string, no value means no name, while an empty string is a name whose only byte is the closing
 * zero.
 */
#include "corvhw/core/records/StarScriptNameWire.h"

#include "corvhw/link/wire/BigEndian.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

constexpr std::size_t kCountBytes = 2;
constexpr std::size_t kLargestCount = 0xFFFF;

void AppendCount(std::vector<std::uint8_t>& out, std::size_t count)
{
    std::uint8_t field[kCountBytes];
    StoreBigEndian(field, static_cast<std::uint32_t>(count));
    out.insert(out.end(), std::begin(field), std::end(field));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> CStarScriptNameWire::BuildCommand(BSTR name)
{
    const std::size_t length = SysStringLen(name);
    // The closing zero is counted, so "AB" gives B1 00 03 41 42 00. A null name gives count 0 and
    // an empty one count 1, which keeps the two apart on the wire.
    const std::size_t count = name == nullptr ? 0 : length + 1;
    if (count > kLargestCount)
        return std::nullopt;
    std::vector<std::uint8_t> command{kNameCode};
    AppendCount(command, count);
    for (std::size_t i = 0; i < count; ++i)
        command.push_back(static_cast<std::uint8_t>(i < length ? name[i] : 0));
    return command;
}

void CStarScriptNameWire::AppendName(std::vector<std::uint8_t>& out, const std::optional<std::string>& name)
{
    out.push_back(kNameCode);
    if (!name) {
        AppendCount(out, 0);
        return;
    }
    AppendCount(out, name->size() + 1);
    out.insert(out.end(), name->begin(), name->end());
    out.push_back(0x00);
}

std::size_t CStarScriptNameWire::DecodeRecord(std::span<const std::uint8_t> record, std::optional<std::string>& name)
{
    if (record.size() < kCountBytes)
        return record.size();
    const std::size_t count = LoadBigEndian(record.first(kCountBytes));
    if (count == 0) {
        name.reset();
        return kCountBytes;
    }
    // The bytes start at index 2, so the last of them is at count + 1: index 4 for a count of 3.
    // The size test must come first to keep that index inside record.
    if (record.size() < kCountBytes + count || record[count + 1] != 0x00)
        return record.size();
    const auto text = record.subspan(kCountBytes, count);
    name.emplace(text.begin(), std::find(text.begin(), text.end(), 0x00));
    return kCountBytes + count;
}

}  // namespace corvane::corvhw
