/*
 * Plays the far end of a serial line over a Unix-domain socket, one message per packet. The
 * virtual_line functions turn messages into a kind byte plus payload and back; VirtualLine listens
 * on a path and holds at most one connection at a time. Incoming traffic is handled in Pump, which
 * Accept, Read and WaitForState call until their condition holds or their time is up, so nothing
 * arrives between such calls. Received bytes queue in m_received and the port's latest settings
 * and lines are kept in m_state. A malformed message or failed send hangs up.
 */
#include "platform/win32/VirtualLine.h"

#include "platform/win32/Comm.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace win32 {

namespace virtual_line {
namespace {

// Payload sizes leave out the kind byte. A line error has 4 bytes of flags and, optionally, the
// byte received with the error.
struct Layout {
    Kind kind;
    std::size_t minPayload;
    std::size_t maxPayload;
};
constexpr Layout kLayouts[] = {
    {Kind::data, 1, kMaxData}, {Kind::settings, 8, 8},  {Kind::lines, 2, 2},
    {Kind::brk, 1, 1},         {Kind::lineError, 4, 5}, {Kind::modem, 4, 4},
};

// Lowest byte first, whatever the machine's byte order: 0x2580 is written as 80 25 00 00.
void Put32(std::vector<BYTE>& out, DWORD value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<BYTE>(value >> shift));
}

// Needs at least four bytes in the span; Decode makes sure of that through the layout table.
DWORD Get32(std::span<const BYTE> in)
{
    DWORD value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<DWORD>(in[i]) << (8 * i);
    return value;
}

std::vector<BYTE> Start(Kind kind)
{
    // The braces make a vector of one element holding the kind; parentheses would make one of that
    // many zero bytes.
    return {static_cast<BYTE>(kind)};
}

const Layout* FindLayout(BYTE kind)
{
    for (const Layout& layout : kLayouts)
        if (static_cast<BYTE>(layout.kind) == kind)
            return &layout;
    return nullptr;
}

}  // namespace

// The size is not checked here: Decode refuses data that is empty or longer than kMaxData, so
// callers have to split it, as Write does.
std::vector<BYTE> EncodeData(std::span<const BYTE> bytes)
{
    std::vector<BYTE> out;
    out.reserve(1 + bytes.size());
    out.push_back(static_cast<BYTE>(Kind::data));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// Four bytes of baud rate and four single bytes make the 8-byte payload; their order has to match
// the indexes in Decode.
std::vector<BYTE> EncodeSettings(const Settings& settings)
{
    std::vector<BYTE> out = Start(Kind::settings);
    Put32(out, settings.baud);
    for (BYTE field : {settings.byteSize, settings.parity, settings.stopBits, BYTE{settings.ctsFlow}})
        out.push_back(field);
    return out;
}

std::vector<BYTE> EncodeLines(bool rts, bool dtr)
{
    return {static_cast<BYTE>(Kind::lines), BYTE{rts}, BYTE{dtr}};
}

std::vector<BYTE> EncodeBreak(bool on)
{
    return {static_cast<BYTE>(Kind::brk), BYTE{on}};
}

std::vector<BYTE> EncodeLineError(DWORD errors)
{
    std::vector<BYTE> out = Start(Kind::lineError);
    Put32(out, errors);
    return out;
}

std::vector<BYTE> EncodeLineError(DWORD errors, BYTE received)
{
    std::vector<BYTE> out = EncodeLineError(errors);
    out.push_back(received);
    return out;
}

std::vector<BYTE> EncodeModem(DWORD status)
{
    std::vector<BYTE> out = Start(Kind::modem);
    Put32(out, status);
    return out;
}

// The length is checked against the kind's layout before any field is read, so the fixed indexes
// below stay in range. A payload that is too long is refused as well.
std::optional<Message> Decode(std::span<const BYTE> message)
{
    if (message.empty())
        return std::nullopt;
    const Layout* layout = FindLayout(message[0]);
    const std::span<const BYTE> payload = message.subspan(1);
    if (!layout || payload.size() < layout->minPayload || payload.size() > layout->maxPayload)
        return std::nullopt;
    Message decoded;
    decoded.kind = layout->kind;
    switch (layout->kind) {
    case Kind::data:
        decoded.data.assign(payload.begin(), payload.end());
        break;
    case Kind::settings:
        decoded.settings = {Get32(payload), payload[4], payload[5], payload[6], payload[7] != 0};
        break;
    case Kind::lines:
        decoded.first = payload[0] != 0;
        decoded.second = payload[1] != 0;
        break;
    case Kind::brk:
        decoded.first = payload[0] != 0;
        break;
    case Kind::lineError:
        decoded.bits = Get32(payload);
        // Leaves data empty for the four-byte form and holding one byte for the five-byte form.
        decoded.data.assign(payload.begin() + 4, payload.end());
        break;
    case Kind::modem:
        decoded.bits = Get32(payload);
        break;
    }
    return decoded;
}

}  // namespace virtual_line

namespace {

using Clock = std::chrono::steady_clock;

// Rounds up, so 0.4 ms left counts as 1 and a wait does not end early or spin with a zero timeout.
// A deadline already passed gives 0.
int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

}  // namespace

VirtualLine::VirtualLine(std::string path) : m_path(std::move(path)), m_modem(MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An equal length is refused too, since the terminating null copied below needs a place.
    if (m_path.size() >= sizeof(address.sun_path))
        throw std::system_error(ENAMETOOLONG, std::generic_category(), m_path);
    std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
    // SOCK_SEQPACKET keeps message boundaries, so one recv yields one message and no length prefix
    // is needed.
    m_listener = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        throw std::system_error(errno, std::generic_category(), "socket");
    // A socket file left at this path would make bind fail with an address-in-use error.
    unlink(m_path.c_str());
    if (bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listener, 4) != 0) {
        // Saved first because close may overwrite errno. The destructor does not run when a
        // constructor throws, so the socket is closed here.
        const int error = errno;
        close(m_listener);
        throw std::system_error(error, std::generic_category(), m_path);
    }
}

VirtualLine::~VirtualLine()
{
    HangUp();
    close(m_listener);
    unlink(m_path.c_str());
}

bool VirtualLine::Accept(DWORD timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Handles what is already pending even with a zero timeout, and notices an old connection that
    // has closed before Connected() is asked.
    Pump(0);
    while (!Connected() && RemainingMs(deadline) > 0)
        Pump(static_cast<DWORD>(RemainingMs(deadline)));
    return Connected();
}

// Waits only for the first bytes, not for max of them, and returns an empty vector when none come
// in time. What exceeds max stays queued, and bytes received before a hang-up can still be read.
std::vector<BYTE> VirtualLine::Read(std::size_t max, DWORD timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Pump(0);
    while (m_received.empty() && RemainingMs(deadline) > 0)
        Pump(static_cast<DWORD>(RemainingMs(deadline)));
    const std::size_t take = std::min(max, m_received.size());
    std::vector<BYTE> bytes(m_received.begin(), m_received.begin() + static_cast<std::ptrdiff_t>(take));
    m_received.erase(m_received.begin(), m_received.begin() + static_cast<std::ptrdiff_t>(take));
    return bytes;
}

// The condition may be called many times, and once more at the end, so it should only inspect the
// state.
bool VirtualLine::WaitForState(const std::function<bool(const PortState&)>& done, DWORD timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Pump(0);
    while (!done(m_state) && RemainingMs(deadline) > 0)
        Pump(static_cast<DWORD>(RemainingMs(deadline)));
    return done(m_state);
}

bool VirtualLine::Write(std::span<const BYTE> bytes)
{
    // One byte more than kMaxData takes two messages. If a later piece fails, the earlier ones
    // have already been sent.
    for (std::size_t at = 0; at < bytes.size(); at += virtual_line::kMaxData)
        if (!Send(virtual_line::EncodeData(bytes.subspan(at, std::min(virtual_line::kMaxData, bytes.size() - at)))))
            return false;
    return Connected();
}

bool VirtualLine::WriteWithError(BYTE byte, DWORD error)
{
    return Send(virtual_line::EncodeLineError(error, byte));
}

bool VirtualLine::SendOverrun()
{
    return Send(virtual_line::EncodeLineError(CE_OVERRUN));
}

bool VirtualLine::SetBreak(bool on)
{
    return Send(virtual_line::EncodeBreak(on));
}

bool VirtualLine::SetModemLines(DWORD status)
{
    // Kept even when nothing is connected and the send fails; TakeConnection sends it to the next
    // port that opens.
    m_modem = status;
    return Send(virtual_line::EncodeModem(status));
}

void VirtualLine::Pump(DWORD timeoutMs)
{
    // poll skips a negative descriptor, so the second entry does no harm while there is no
    // connection.
    pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_connection, POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(timeoutMs)) <= 0)
        return;
    // Tests for any event, not just POLLIN, so that a hang-up or error also reaches recv and
    // closes the connection.
    if (fds[1].revents)
        ReceiveMessages();
    if (fds[0].revents & POLLIN)
        TakeConnection();
}

// A newer connection is the port opened again: the old one is gone.
void VirtualLine::TakeConnection()
{
    const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
        return;
    // Drains what the old connection sent before it is closed, so its last bytes still reach
    // m_received. Only m_state starts afresh for the new one.
    if (Connected())
        ReceiveMessages();
    HangUp();
    m_connection = connection;
    m_state = PortState{};
    Send(virtual_line::EncodeModem(m_modem));
}

void VirtualLine::ReceiveMessages()
{
    // One byte larger than the longest message, so an oversized one shows up as too long and is
    // not cut to a length that looks valid.
    std::vector<BYTE> buffer(virtual_line::kMaxMessage + 1);
    while (Connected()) {
        const ssize_t got = recv(m_connection, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // Zero means that the other side closed the connection.
        if (got <= 0 || static_cast<std::size_t>(got) > virtual_line::kMaxMessage) {
            HangUp();
            return;
        }
        const std::optional<virtual_line::Message> message = virtual_line::Decode(
            std::span(buffer.data(), static_cast<std::size_t>(got)));
        if (!message) {
            HangUp();
            return;
        }
        Handle(*message);
    }
}

void VirtualLine::Handle(const virtual_line::Message& message)
{
    switch (message.kind) {
    case virtual_line::Kind::data:
        m_received.insert(m_received.end(), message.data.begin(), message.data.end());
        break;
    case virtual_line::Kind::settings:
        m_state.settings = message.settings;
        break;
    case virtual_line::Kind::lines:
        m_state.rts = message.first;
        m_state.dtr = message.second;
        break;
    case virtual_line::Kind::brk:
        m_state.breakOn = message.first;
        break;
    case virtual_line::Kind::lineError:
    case virtual_line::Kind::modem:
        // Closing here also ends the loop in ReceiveMessages, which checks Connected() before each
        // recv.
        HangUp();  // only a line sends these
        break;
    }
}

// Can be called repeatedly: the descriptor is set to -1 after closing, so a number the system may
// have reused is not closed again.
void VirtualLine::HangUp()
{
    if (m_connection < 0)
        return;
    close(m_connection);
    m_connection = -1;
}

bool VirtualLine::Send(const std::vector<BYTE>& message)
{
    if (!Connected())
        return false;
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; the default SIGPIPE would
    // end the process.
    if (send(m_connection, message.data(), message.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(message.size()))
        return true;
    HangUp();
    return false;
}

}  // namespace win32
