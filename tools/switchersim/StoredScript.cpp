/*
 * Keeps the script as one string that Load can only extend at its end and Save reads in any range.
 * Ranges are one-based and include both ends, so number n means the byte at offset n - 1. The
 * group's opening bracket empties the text; without it a download over a stored script would be
 * refused at its first range.
 */
#include "tools/switchersim/StoredScript.h"

namespace switchersim {
namespace {

std::span<const std::uint8_t> BytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::optional<std::uint8_t> StoredScript::GroupOf(std::uint8_t code) const
{
    return code == kCode ? std::optional<std::uint8_t>(kGroup) : std::nullopt;
}

void StoredScript::OnBracketBegin(std::uint8_t group)
{
    if (group == kGroup) {
        text_.clear();
    }
}

TransferStatus StoredScript::Load(std::uint8_t code, std::uint32_t first, std::uint32_t last,
                                  std::span<const std::uint8_t> data)
{
    if (code != kCode) {
        return TransferStatus::UnknownCode;
    }
    // With 100 bytes stored only 101 can come first, so a gap, an overlap or a repeated range is
    // refused and the text stays unchanged.
    if (first != text_.size() + 1 || first > last || last > limit_) {
        return TransferStatus::BadRange;
    }
    const std::size_t count = last - first + 1;
    if (data.size() < count) {
        return TransferStatus::DataMissing;
    }
    if (data.size() > count) {
        return TransferStatus::DataTooLong;
    }
    text_.append(data.begin(), data.end());
    return TransferStatus::Done;
}

TransferStatus StoredScript::Save(std::uint8_t code, std::uint32_t first, std::uint32_t last, WireWriter& out) const
{
    if (code != kCode) {
        return TransferStatus::UnknownCode;
    }
    if (first == 0 && last == 0) {
        out.Unsigned(static_cast<std::uint32_t>(text_.size()), kOffsetBytes);
        return TransferStatus::Done;
    }
    if (first < 1 || first > last || last > text_.size()) {
        return TransferStatus::BadRange;
    }
    // Numbers 5 to 8 become subspan(4, 4); the check above keeps first - 1 from wrapping at 0.
    for (const std::uint8_t b : BytesOf(text_).subspan(first - 1, last - first + 1)) {
        out.Unsigned(b, 1);
    }
    return TransferStatus::Done;
}

std::uint32_t StoredScript::Digest() const
{
    return DigestOf(BytesOf(text_));
}

}  // namespace switchersim
