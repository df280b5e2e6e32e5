// One connection between this process's endpoint and a peer's: a non-blocking SOCK_STREAM
// socket, the receiver of its bytes and the descriptors that arrived with them. No policy:
// the endpoint decides what messages mean and when the connection ends. Only the thread that
// serves the endpoint uses it.
#pragma once

#include "platform/ole/EndpointId.h"
#include "platform/ole/Message.h"
#include "platform/ole/UniqueFd.h"

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

namespace ole {

class Connection {
public:
    Connection(UniqueFd socket, EndpointId peer, std::uint64_t serial);

    const EndpointId& Peer() const { return m_peer; }
    // Never reused within the endpoint; names the connection in the poll set.
    std::uint64_t Serial() const { return m_serial; }
    int Descriptor() const { return m_socket.get(); }
    bool IsOpen() const { return static_cast<bool>(m_socket); }

    // Sends what Post queued, then the whole message with descriptors (borrowed; copies arrive
    // with the first byte sent), in one write when the socket takes it. While the peer does not
    // take bytes, reads what it sends meanwhile (without handling it), so that two processes
    // sending to each other at once never both block. False when the connection broke or is
    // closed.
    bool Send(MessageKind kind, std::uint32_t id, std::span<const std::uint8_t> payload,
              std::span<const int> descriptors);
    // Queues a message without descriptors to go out ahead of the next Send, or at Flush: a
    // one-way message then costs the peer no wakeup of its own.
    void Post(MessageKind kind, std::uint32_t id, std::span<const std::uint8_t> payload);
    bool HasPosted() const { return !m_posted.empty(); }
    // Sends what Post queued; false as Send.
    bool Flush();

    // Takes in what has arrived, without blocking; after a read that filled its buffer the rest
    // keeps the socket readable. False when the peer closed its side or the connection broke
    // (Ended() is then true); what arrived before stays to be taken.
    bool ReadAvailable();
    bool Ended() const { return m_ended; }

    enum class Take : std::uint8_t { Message, None, Damaged };
    // The next complete message with its descriptors; None when there is none yet; Damaged
    // (why tells) when the stream cannot be read on: the connection is to be closed.
    Take NextMessage(Message& message, std::string& why);

    // Bytes or an end arrived since NextMessage last answered None.
    bool HasUnread() const { return m_unread; }

    void Close();

private:
    static void Append(std::vector<std::uint8_t>& bytes, MessageKind kind, std::uint8_t descriptors, std::uint32_t id,
                       std::span<const std::uint8_t> payload);
    bool Write(std::span<const std::uint8_t> bytes, std::span<const int> descriptors);
    bool ReadOnce();

    UniqueFd m_socket;
    EndpointId m_peer;
    std::uint64_t m_serial;
    MessageReceiver m_receiver;
    std::deque<UniqueFd> m_descriptors;
    std::vector<std::uint8_t> m_posted;
    bool m_ended = false;
    bool m_endReported = false;
    bool m_unread = false;
    bool m_rightsTruncated = false;
};

}  // namespace ole
