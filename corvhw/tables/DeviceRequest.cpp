/*
 * A command is built in a caller's buffer, copied into a request node and sent or failed, and its
 * end is reported to the device. A status message arriving as the reply is decoded under the
 * device's reply watch, which decides whether a completion must still follow.
 */
#include "corvhw/tables/DeviceRequest.h"

#include "corvhw/link/wire/BigEndian.h"

#include <algorithm>
#include <stdexcept>

namespace corvane::corvhw {

IMPLEMENT_BLOCK_POOL(CDeviceRequest)

CDeviceRequest::CDeviceRequest(IDispatch* sink, LONG id, IRequestOwner& owner, IRequestDevice& device, DISPID dispid,
                               std::span<const std::uint8_t> message)
    : CRequestNode(sink, id, owner, static_cast<DWORD>(message.size())), m_device(device), m_dispid(dispid)
{
    // The base was given the same size, so the payload has room for the whole message.
    std::copy(message.begin(), message.end(), GetPayload());
    SetLength(static_cast<DWORD>(message.size()));
}

void CDeviceRequest::Process()
{
    m_device.ReportCompletion(GetSink(), GetId(), m_dispid, GetStatus());
}

void CDeviceRequest::OnReplyMessage(const std::function<void()>& decode)
{
    CReplyWatch& watch = m_device.GetReplyWatch();
    watch.Begin(m_dispid);
    try {
        decode();
    } catch (...) {
        // The watch belongs to the device and outlives this request; left open, it would go on
        // noting later reports.
        watch.End();
        throw;
    }
    if (!watch.End())
        Complete(GetStatus());
}

void SubmitDeviceRequest(CDeviceRequest* request, IRequestOwner& owner, BOOL enabled)
{
    if (!enabled) {
        request->Fail();
        return;
    }
    owner.SendRequest(request);
}

// m_nUsed never exceeds the buffer size, so the subtraction cannot wrap. In an 8-byte buffer with
// 6 used, WordBE takes bytes 6 and 7 and a further Byte throws, leaving m_nUsed at 8.
std::span<std::uint8_t> CCommandWriter::Room(std::size_t count)
{
    if (m_buffer.size() - m_nUsed < count)
        throw std::length_error("command does not fit its buffer");
    const auto room = m_buffer.subspan(m_nUsed, count);
    m_nUsed += count;
    return room;
}

CCommandWriter& CCommandWriter::Byte(BYTE value)
{
    Room(1)[0] = value;
    return *this;
}

CCommandWriter& CCommandWriter::Number(const CNumberFormat& format, LONG n)
{
    format.Encode(Room(format.GetWidth()), n);
    return *this;
}

CCommandWriter& CCommandWriter::WordBE(std::uint16_t value)
{
    StoreBigEndian(Room(2), value);
    return *this;
}

CCommandWriter& CCommandWriter::LongBE(LONG value)
{
    // The cast keeps the bit pattern, so -2 is written as FF FF FF FE.
    StoreBigEndian(Room(4), static_cast<std::uint32_t>(value));
    return *this;
}

}  // namespace corvane::corvhw
