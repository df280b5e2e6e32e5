/*
 * Carries a serial port's traffic as messages over a connected Unix-domain socket. Opening a port
 * claims its path, connects and sends the opening settings; the claim lasts until the port is
 * destroyed. Incoming messages are decoded and passed to the sink as bytes, line errors or modem
 * states. Outgoing data goes without waiting, while control messages wait a short time for room. A
 * closed socket or a message that does not decode leads to HangUp, after which sends report
 * success and go nowhere.
 */
#include "platform/win32/SerialPortVirtual.h"

#include "platform/win32/VirtualLine.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace win32 {
namespace {

constexpr DWORD kLineErrors = CE_RXOVER | CE_OVERRUN | CE_RXPARITY | CE_FRAME;
// How long a settings or break message may wait for room on the socket.
constexpr int kControlSendMs = 1000;

// The socket paths this process has a port open on: a port is not shared.
std::mutex pathsLock;
std::set<std::string> pathsInUse;

// False when the path is already in the set. Test and claim are one step under the lock, so two
// threads cannot both get it.
bool Claim(const std::string& path)
{
    std::lock_guard lock(pathsLock);
    return pathsInUse.insert(path).second;
}

void Release(const std::string& path)
{
    std::lock_guard lock(pathsLock);
    pathsInUse.erase(path);
}

// Mark and space parity (above EVENPARITY) and one and a half stop bits are refused.
bool Valid(const DCB& dcb)
{
    return dcb.BaudRate != 0 && dcb.ByteSize >= 5 && dcb.ByteSize <= 8 && dcb.Parity <= EVENPARITY &&
           (dcb.StopBits == ONESTOPBIT || dcb.StopBits == TWOSTOPBITS);
}

}  // namespace

std::unique_ptr<SerialPortVirtual> SerialPortVirtual::Open(const std::string& path, DWORD& error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminator must fit too: sun_path holds 108 bytes on Linux, so 107 characters pass and
    // 108 are refused.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (!Claim(path)) {
        error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    const int descriptor = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (descriptor < 0 || connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        error = SerialErrorFromErrno(errno);
        if (descriptor >= 0)
            close(descriptor);
        Release(path);
        return nullptr;
    }
    // From here the port owns the descriptor and the claim, so a failed Apply needs no cleanup:
    // destroying the port closes one and releases the other.
    auto port = std::make_unique<SerialPortVirtual>(descriptor, path);
    error = port->Apply(DefaultCommState());
    if (error != ERROR_SUCCESS)
        return nullptr;
    return port;
}

// The lines start as on, so that CTS flow control does not hold output before the line has sent a
// modem message.
SerialPortVirtual::SerialPortVirtual(int descriptor, std::string path)
    : m_descriptor(descriptor), m_path(std::move(path)), m_modem(MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON)
{
}

SerialPortVirtual::~SerialPortVirtual()
{
    close(m_descriptor);
    Release(m_path);
}

DWORD SerialPortVirtual::Receive(std::size_t room, SerialLineSink& sink)
{
    // One byte more than the largest message: a longer one is cut to the buffer and so shows up as
    // kMaxMessage + 1 bytes, which is rejected.
    std::vector<BYTE> buffer(virtual_line::kMaxMessage + 1);
    std::size_t delivered = 0;
    // Room is tested between messages, since a message is delivered whole; breaks and modem
    // changes do not count towards it.
    while (!m_gone && delivered < room) {
        const ssize_t got = recv(m_descriptor, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return ERROR_SUCCESS;
        const std::optional<virtual_line::Message> message =
            got > 0 && static_cast<std::size_t>(got) <= virtual_line::kMaxMessage
                ? virtual_line::Decode(std::span(buffer.data(), static_cast<std::size_t>(got)))
                : std::nullopt;
        // Also taken when recv returns 0, the end of the connection, or fails for good.
        if (!message) {
            HangUp(&sink);
            return ERROR_SUCCESS;
        }
        switch (message->kind) {
        case virtual_line::Kind::data:
            sink.OnBytes(message->data);
            delivered += message->data.size();
            break;
        case virtual_line::Kind::brk:
            if (message->first)
                sink.OnLineError(CE_BREAK);
            break;
        case virtual_line::Kind::lineError:
            sink.OnLineError(message->bits & kLineErrors);
            sink.OnBytes(message->data);
            delivered += message->data.size();
            break;
        case virtual_line::Kind::modem:
            m_modem = message->bits & (MS_CTS_ON | MS_DSR_ON | MS_RING_ON | MS_RLSD_ON);
            sink.OnModemStatus(m_modem);
            break;
        case virtual_line::Kind::settings:
        case virtual_line::Kind::lines:
            HangUp(&sink);  // only a port sends these
            break;
        }
    }
    return ERROR_SUCCESS;
}

DWORD SerialPortVirtual::Send(std::span<const BYTE> bytes, std::size_t& sent)
{
    sent = 0;
    if (m_gone) {
        // Lost output counts as sent, so that the caller does not keep offering it.
        sent = bytes.size();
        return ERROR_SUCCESS;
    }
    // One call sends at most kMaxData bytes, and sent tells the caller where to go on. A full
    // socket leaves it at 0 with ERROR_SUCCESS.
    const std::span<const BYTE> chunk = bytes.first(std::min(bytes.size(), virtual_line::kMaxData));
    const std::vector<BYTE> message = virtual_line::EncodeData(chunk);
    if (send(m_descriptor, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL) >= 0) {
        sent = chunk.size();
        return ERROR_SUCCESS;
    }
    if (errno == EAGAIN || errno == EINTR)
        return ERROR_SUCCESS;
    HangUp(nullptr);
    sent = bytes.size();
    return ERROR_SUCCESS;
}

DWORD SerialPortVirtual::Apply(const DCB& dcb)
{
    if (!Valid(dcb))
        return ERROR_INVALID_PARAMETER;
    const virtual_line::Settings settings{dcb.BaudRate, dcb.ByteSize, dcb.Parity, dcb.StopBits, dcb.fOutxCtsFlow != 0};
    const DWORD error = SendControl(virtual_line::EncodeSettings(settings));
    if (error != ERROR_SUCCESS)
        return error;
    // Changed only once the settings have gone, so a failed send leaves the earlier flow control
    // in force.
    m_ctsFlow = dcb.fOutxCtsFlow != 0;
    return SendControl(
        virtual_line::EncodeLines(dcb.fRtsControl != RTS_CONTROL_DISABLE, dcb.fDtrControl != DTR_CONTROL_DISABLE));
}

DWORD SerialPortVirtual::SetBreak(bool on)
{
    return SendControl(virtual_line::EncodeBreak(on));
}

bool SerialPortVirtual::TransmitHeld() const
{
    // After a hang-up CTS reads as off, which would hold output for good; m_gone lets it through
    // to Send, where it is dropped.
    return !m_gone && m_ctsFlow && !(m_modem & MS_CTS_ON);
}

// Control messages wait briefly for room, since the caller expects them to have gone.
DWORD SerialPortVirtual::SendControl(const std::vector<BYTE>& message)
{
    if (m_gone)
        return ERROR_SUCCESS;
    pollfd writable{m_descriptor, POLLOUT, 0};
    if (poll(&writable, 1, kControlSendMs) != 1)
        return ERROR_WRITE_FAULT;
    if (send(m_descriptor, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL) >= 0)
        return ERROR_SUCCESS;
    if (errno == EAGAIN || errno == EINTR)
        return ERROR_WRITE_FAULT;
    HangUp(nullptr);
    return ERROR_SUCCESS;
}

// The descriptor stays open until the end, so that no poll of the I/O thread ever sees its
// number reused.
void SerialPortVirtual::HangUp(SerialLineSink* sink)
{
    shutdown(m_descriptor, SHUT_RDWR);
    m_gone = true;
    m_modem = 0;
    if (sink)
        sink->OnModemStatus(0);
}

}  // namespace win32
