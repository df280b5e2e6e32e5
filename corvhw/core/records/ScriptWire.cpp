/*
 * Sizes a script for download and rebuilds it from upload replies. On an upload, DecodeLength
 * takes the first reply and sizes the text, and DecodeRange then fills that text range by range
 * without ever growing it. A refused reply leaves the script as it was.
 */
#include "corvhw/core/records/ScriptWire.h"

#include "corvhw/link/wire/BigEndian.h"
#include "shared/StatusCodes.h"

#include "platform/win32/Errors.h"

#include <algorithm>
#include <cstring>

namespace corvane::corvhw {

namespace {

constexpr std::size_t kLengthBytes = 2;
constexpr std::uint8_t kReplyEnd = 0x00;

// data and one closing 0x00: data; otherwise nothing.
bool SplitReply(std::span<const std::uint8_t> reply, std::size_t dataBytes, std::span<const std::uint8_t>& data)
{
    // The size test comes first, so back() is not reached on an empty reply.
    if (reply.size() != dataBytes + 1 || reply.back() != kReplyEnd)
        return false;
    data = reply.first(dataBytes);
    return true;
}

}  // namespace

HRESULT CScriptWire::GetDownloadLength(const CScriptRecord& script, LONG limit, LONG& length)
{
    const std::size_t text = ::strnlen(script.text.data(), script.text.size());
    // A negative limit counts as 0; cast directly, it would become a huge size and let any text
    // through.
    if (text > static_cast<std::size_t>(std::max(limit, LONG{0})))
        return kIllegalTableSize;
    length = static_cast<LONG>(text);
    return S_OK;
}

HRESULT CScriptWire::DecodeLength(std::span<const std::uint8_t> reply, LONG limit, CScriptRecord& script)
{
    std::span<const std::uint8_t> data;
    if (!SplitReply(reply, kLengthBytes, data))
        return kIllegalData;
    const auto length = static_cast<LONG>(LoadBigEndian(data));
    if (length > limit)
        return kIllegalData;
    script.text.assign(static_cast<std::size_t>(length), '\0');
    return S_OK;
}

HRESULT CScriptWire::DecodeRange(std::span<const std::uint8_t> reply, LONG first, LONG count, CScriptRecord& script)
{
    // The signs are tested before the casts. For a text of 10 bytes, first 8 with count 2 passes
    // and first 8 with count 3 fails.
    if (first < 0 || count < 0 ||
        static_cast<std::size_t>(first) + static_cast<std::size_t>(count) > script.text.size())
        return E_FAIL;
    std::span<const std::uint8_t> data;
    if (!SplitReply(reply, static_cast<std::size_t>(count), data))
        return kIllegalData;
    std::copy(data.begin(), data.end(), script.text.begin() + first);
    return S_OK;
}

}  // namespace corvane::corvhw
