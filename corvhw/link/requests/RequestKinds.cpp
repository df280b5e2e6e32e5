/*
 * Fills the payloads of the simple requests in their constructors and defines what their
 * completions do. A command reports its id and status to its sink, an off-line request sets the
 * event its waiter holds, and the other kinds complete silently.
 */
#include "corvhw/link/requests/RequestKinds.h"

#include "corvhw/link/wire/BigEndian.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace corvane::corvhw {

IMPLEMENT_BLOCK_POOL(COffLineRequest)

void CCommandRequest::Process()
{
    GetOwner().NotifySink(GetSink(), GetId(), GetStatus());
}

CKeepAliveRequest::CKeepAliveRequest(IRequestOwner& owner) : CRequestNode(nullptr, 0, owner, 0) {}

COffLineRequest::COffLineRequest(IRequestOwner& owner, BOOL reset, CCountedEvent& event)
    : CRequestNode(nullptr, 0, owner, 1 + static_cast<DWORD>(kReset.size())), m_event(&event)
{
    GetPayload()[0] = kCode;
    if (reset)
        std::memcpy(GetPayload() + 1, kReset.data(), kReset.size());
    // The payload has room for four bytes in both cases; the length decides what is sent, four
    // bytes with the reset text and one without.
    SetLength(reset ? GetSize() : 1);
}

void COffLineRequest::Process()
{
    m_event->Set();
}

namespace {

DWORD MirroredSize(std::span<const std::uint8_t> data)
{
    // The length field has 16 bits, so 65,535 bytes is the limit. The check runs while the base's
    // arguments are evaluated, before the node counts as pending.
    if (data.size() > std::numeric_limits<WORD>::max())
        throw std::length_error("mirrored data too long");
    return CMirroredDataRequest::kHeaderSize + static_cast<DWORD>(data.size());
}

}  // namespace

CMirroredDataRequest::CMirroredDataRequest(IRequestOwner& owner, WORD id, std::span<const std::uint8_t> data)
    : CRequestNode(nullptr, 0, owner, MirroredSize(data))
{
    BYTE* payload = GetPayload();
    payload[0] = kCode;
    StoreBigEndian({payload + 1, 2}, id);
    // For 300 bytes of data the length field holds 01 2C and the whole message is 305 bytes.
    StoreBigEndian({payload + 3, 2}, static_cast<std::uint32_t>(data.size()));
    if (!data.empty())
        std::memcpy(payload + kHeaderSize, data.data(), data.size());
    SetLength(GetSize());
    SetLong(TRUE);
}

}  // namespace corvane::corvhw
