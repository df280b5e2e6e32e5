/*
 * Carries framed messages and file descriptors over one socket without blocking in the send or
 * receive calls. Send and Flush write whatever Post has queued, waiting in poll when the socket is
 * full. ReadAvailable moves incoming bytes to m_receiver and descriptors to m_descriptors, and
 * NextMessage then joins the two into messages. Write reads as well while it waits, so input can
 * pile up during a send, to be taken by later NextMessage calls.
 */
#include "platform/ole/Connection.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace ole {
namespace {

constexpr std::size_t kReadChunk = 65536;

// Takes ownership of every descriptor the kernel delivered, in order of arrival; NextMessage
// relies on that order to match them to messages.
void StoreDescriptors(msghdr& header, std::deque<UniqueFd>& queue)
{
    for (cmsghdr* control = CMSG_FIRSTHDR(&header); control; control = CMSG_NXTHDR(&header, control)) {
        if (control->cmsg_level != SOL_SOCKET || control->cmsg_type != SCM_RIGHTS)
            continue;
        // The data length without the control header, divided by the size of a descriptor. On
        // 64-bit Linux, two descriptors give (24 - 16) / 4 = 2.
        const std::size_t count = (control->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            // Copied by bytes because the data area need not be aligned for an int.
            std::memcpy(&fd, CMSG_DATA(control) + i * sizeof(int), sizeof fd);
            queue.emplace_back(fd);
        }
    }
}

}  // namespace

Connection::Connection(UniqueFd socket, EndpointId peer, std::uint64_t serial)
    : m_socket(std::move(socket)), m_peer(peer), m_serial(serial)
{
}

void Connection::Append(std::vector<std::uint8_t>& bytes, MessageKind kind, std::uint8_t descriptors, std::uint32_t id,
                        std::span<const std::uint8_t> payload)
{
    const std::vector<std::uint8_t> header = EncodeMessageHeader(
        {kind, descriptors, id, static_cast<std::uint32_t>(payload.size())});
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
}

bool Connection::Send(MessageKind kind, std::uint32_t id, std::span<const std::uint8_t> payload,
                      std::span<const int> descriptors)
{
    // Refused before m_posted is touched, so messages already queued stay queued.
    if (!IsOpen() || payload.size() > kMaxPayload || descriptors.size() > kMaxDescriptors)
        return false;
    // Posted messages go first, in the same write, which keeps the order in which they were
    // queued. The descriptors then travel with the first bytes of the batch, possibly those of a
    // posted message. This works because posted headers count no descriptors, so the receiver
    // holds them until the message that names them.
    std::vector<std::uint8_t> bytes = std::exchange(m_posted, {});
    Append(bytes, kind, static_cast<std::uint8_t>(descriptors.size()), id, payload);
    return Write(bytes, descriptors);
}

void Connection::Post(MessageKind kind, std::uint32_t id, std::span<const std::uint8_t> payload)
{
    Append(m_posted, kind, 0, id, payload);
}

bool Connection::Flush()
{
    if (!IsOpen())
        return false;
    const std::vector<std::uint8_t> bytes = std::exchange(m_posted, {});
    return Write(bytes, {});
}

// Returns true once all bytes are handed to the socket. On false, some may already have gone out,
// so the stream cannot be taken up again at a message boundary.
bool Connection::Write(std::span<const std::uint8_t> bytes, std::span<const int> descriptors)
{
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxDescriptors)] = {};
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        iovec vector{const_cast<std::uint8_t*>(bytes.data()) + sent, bytes.size() - sent};
        msghdr header{};
        header.msg_iov = &vector;
        header.msg_iovlen = 1;
        // Descriptors go with the first bytes only. While sent is 0 nothing has left, so a retry
        // attaches them again; after a partial write they must not be sent twice.
        if (sent == 0 && !descriptors.empty()) {
            header.msg_control = control;
            header.msg_controllen = CMSG_SPACE(sizeof(int) * descriptors.size());
            cmsghdr* rights = CMSG_FIRSTHDR(&header);
            rights->cmsg_level = SOL_SOCKET;
            rights->cmsg_type = SCM_RIGHTS;
            rights->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
            std::memcpy(CMSG_DATA(rights), descriptors.data(), sizeof(int) * descriptors.size());
        }
        // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE, which ends
        // the process by default. MSG_DONTWAIT brings a full socket back here as EAGAIN, to be
        // handled by the poll below.
        const ssize_t written = sendmsg(m_socket.get(), &header, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN)
            return false;
        // After the peer's end, POLLIN would hold for ever and this would spin.
        pollfd ready{m_socket.get(), static_cast<short>(m_ended ? POLLOUT : POLLOUT | POLLIN), 0};
        if (poll(&ready, 1, -1) < 0 && errno != EINTR)
            return false;
        // If both processes wrote large messages and neither read, each would wait for ever on the
        // other's full buffer. Reading here lets the peer go on; the messages are only stored, not
        // served.
        if ((ready.revents & POLLIN) != 0 && !m_ended)
            ReadAvailable();
    }
    return true;
}

// Returns true only when there may be more to read at once. False covers an empty socket, a short
// read, the end of the stream and errors; m_ended tells the last two apart from the others.
bool Connection::ReadOnce()
{
    std::uint8_t buffer[kReadChunk];
    iovec vector{buffer, sizeof buffer};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxDescriptors)];
    msghdr header{};
    header.msg_iov = &vector;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    // MSG_CMSG_CLOEXEC marks received descriptors close-on-exec from the start, so that a program
    // started by another thread does not inherit them.
    const ssize_t got = recvmsg(m_socket.get(), &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return false;
    if (got > 0)
        StoreDescriptors(header, m_descriptors);
    // Descriptors dropped for want of room would leave a message without the objects it names.
    m_unread = true;
    if ((header.msg_flags & MSG_CTRUNC) != 0)
        m_rightsTruncated = true;
    // The end of the stream, a read error and lost descriptors all stop reading for good.
    // NextMessage reports them later, after the complete messages that arrived before.
    if (got <= 0 || m_rightsTruncated) {
        m_ended = true;
        return false;
    }
    m_receiver.push({buffer, static_cast<std::size_t>(got)});
    // A short read took all there was: the descriptor's readiness reports what comes next,
    // without a read that only answers EAGAIN.
    return static_cast<std::size_t>(got) == sizeof buffer;
}

bool Connection::ReadAvailable()
{
    while (IsOpen() && !m_ended && ReadOnce()) {
    }
    return !m_ended;
}

// Hands out complete messages first and looks at the end of the stream only when none is left.
// After Damaged, why holds the reason.
Connection::Take Connection::NextMessage(Message& message, std::string& why)
{
    MessageResult result = m_receiver.next();
    if (result.status == MessageResult::Status::NeedMore && m_ended && !m_endReported) {
        // Makes sure that the end is judged once; later calls go on to answer None.
        m_endReported = true;
        if (m_rightsTruncated) {
            why = "more descriptors than a message may carry";
            return Take::Damaged;
        }
        result = m_receiver.endOfStream();
    }
    if (result.status == MessageResult::Status::Rejected) {
        why = MessageErrorText(result.error);
        return Take::Damaged;
    }
    if (result.status == MessageResult::Status::NeedMore) {
        m_unread = false;
        return Take::None;
    }
    // Descriptors arrive no later than the bytes of the message that names them, so a shortage now
    // will not be made good by waiting.
    if (m_descriptors.size() < result.frame.header.descriptors) {
        why = "descriptors named in a message did not arrive";
        return Take::Damaged;
    }
    message.kind = result.frame.header.kind;
    message.id = result.frame.header.id;
    message.payload = std::move(result.frame.payload);
    // A reused message may still own descriptors of the one before; clearing the list lets them
    // go.
    message.descriptors.clear();
    for (std::uint8_t i = 0; i < result.frame.header.descriptors; ++i) {
        message.descriptors.push_back(std::move(m_descriptors.front()));
        m_descriptors.pop_front();
    }
    return Take::Message;
}

// Drops posted messages unsent and received descriptors unclaimed. With both end flags set,
// nothing more is read and NextMessage does not report this close as the peer's end.
void Connection::Close()
{
    m_socket.reset();
    m_descriptors.clear();
    m_posted.clear();
    m_ended = true;
    m_endReported = true;
    m_unread = false;
}

}  // namespace ole
