/*
 * Builds a digest request in the node's inline payload and, when it completes without a digest,
 * reports a failure to the requester. The constructor fixes the layout: code at byte 0, token at
 * bytes 1 to 4, argument from byte 5, so a 3-byte argument gives a length of 8.
 */
#include "corvhw/core/objects/DigestRequest.h"

#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/link/wire/BigEndian.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace corvane::corvhw {

IMPLEMENT_BLOCK_POOL(CDigestRequest)

namespace {

constexpr std::size_t kTokenSize = 4;

}  // namespace

CDigestRequest::CDigestRequest(IDispatch* sink, LONG id, IRequestOwner& owner, CSinkList& list, DISPID dispid,
                               BYTE code, std::span<const std::uint8_t> argument)
    : CRequestNode(sink, id, owner, kInlineSize), m_list(list), m_dispid(dispid)
{
    const std::span<std::uint8_t> payload(GetPayload(), GetSize());
    payload[0] = code;
    StoreBigEndian(payload.subspan(1, kTokenSize), NextReplyToken());
    // Must come before the copy, which does no bounds check of its own.
    if (argument.size() > kMaxArgumentSize)
        throw std::length_error("digest argument too long");
    std::copy(argument.begin(), argument.end(), payload.begin() + 1 + kTokenSize);
    SetLength(static_cast<DWORD>(1 + kTokenSize + argument.size()));
}

void CDigestRequest::Process()
{
    const HRESULT status = FAILED(GetStatus()) ? GetStatus() : E_FAIL;
    NotifyPropertyChange(m_list, GetSink(), GetId(), m_dispid, VT_I4, status, 0);
}

std::uint32_t CDigestRequest::NextReplyToken()
{
    static std::atomic<std::uint32_t> s_last{0};
    // After 0xFFFFFFFF the counter wraps to 0, which the loop skips; the atomic increment keeps
    // concurrent callers from drawing the same value.
    std::uint32_t token = ++s_last;
    while (token == 0)
        token = ++s_last;
    return token;
}

}  // namespace corvane::corvhw
