// The commands that a monitor or camera sends the switcher on its clients' behalf, and how
// each ends: exactly once, on the requester's sink alone.
//
// CDeviceRequest: one command for one member of a device. Its completion tells the
// requester alone (id, status[, the member's cached value]); a change reaches the other
// sinks only from the switcher's status record that reports it, so a plain result never
// passes an unchanged value off as a change. When the switcher answers with a status
// message instead of a result, the message is decoded with the requester's sink and id; if
// that decoding told the requester nothing of the member (a message that holds only a user
// error, say), the completion runs after it, so that the requester still hears the end of
// its request.
//
// CReplyWatch: the device's record of whether the decoding of a reply message told the
// requester of the member it is waiting for.
//
// SubmitDeviceRequest: sends a device's command unless the device is disabled.
//
// CCommandWriter: writes a command's fields in order into a buffer the caller owns.
//
// Main thread only, as every device.
#pragma once

#include "corvhw/core/records/NumberFormat.h"
#include "corvhw/link/requests/RequestNode.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane::corvhw {

class CReplyWatch {
public:
    // The decoding of a reply message to a request of member dispid begins.
    void Begin(DISPID dispid)
    {
        m_dispid = dispid;
        m_bWatching = TRUE;
        m_bAnswered = FALSE;
    }
    // The device told requester (null for nobody in particular) of member dispid.
    void Note(LPDISPATCH requester, DISPID dispid)
    {
        if (m_bWatching && requester != nullptr && dispid == m_dispid)
            m_bAnswered = TRUE;
    }
    // The decoding ended: whether it told the requester of the member.
    BOOL End()
    {
        m_bWatching = FALSE;
        return m_bAnswered;
    }

private:
    DISPID m_dispid = 0;
    BOOL m_bWatching = FALSE;
    BOOL m_bAnswered = FALSE;
};

// What a request needs of the device it commands.
class IRequestDevice {
public:
    // requester alone hears (id, status[, the cached value of member dispid]) under dispid.
    virtual void ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status) = 0;
    virtual CReplyWatch& GetReplyWatch() = 0;

protected:
    ~IRequestDevice() = default;
};

class CDeviceRequest : public CRequestNode {
public:
    DECLARE_BLOCK_POOL();

    // The command message for member dispid of device, copied into the payload (inline up
    // to kInlineSize bytes). device outlives the node, as its document (owner) does.
    CDeviceRequest(IDispatch* sink, LONG id, IRequestOwner& owner, IRequestDevice& device, DISPID dispid,
                   std::span<const std::uint8_t> message);

    void Process() override;
    void OnReplyMessage(const std::function<void()>& decode) override;

private:
    IRequestDevice& m_device;
    DISPID m_dispid;
};

// Sends request through owner while its device is enabled; otherwise the request fails at
// once (its requester hears E_FAIL).
void SubmitDeviceRequest(CDeviceRequest* request, IRequestOwner& owner, BOOL enabled);

class CCommandWriter {
public:
    explicit CCommandWriter(std::span<std::uint8_t> buffer) : m_buffer(buffer) {}

    // Each throws std::length_error when the buffer has no room for the field.
    CCommandWriter& Byte(BYTE value);
    CCommandWriter& Number(const CNumberFormat& format, LONG n);
    CCommandWriter& WordBE(std::uint16_t value);
    CCommandWriter& LongBE(LONG value);

    std::span<const std::uint8_t> Written() const { return m_buffer.first(m_nUsed); }

private:
    std::span<std::uint8_t> Room(std::size_t count);

    std::span<std::uint8_t> m_buffer;
    std::size_t m_nUsed = 0;
};

}  // namespace corvane::corvhw
