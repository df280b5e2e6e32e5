/*
 * Runs a serial port over a Linux tty through termios and ioctl calls. Open locks the descriptor,
 * hands it to the object and applies the default state. Receive then reads raw bytes, folds the
 * driver's error counters into m_unmatched, and lets DecodeMarkedInput split data from markers,
 * with ClassifyMarked naming the error of each marked byte. Counters and m_carry live on from one
 * Receive to the next, so calls to it must come one at a time.
 */
#include "platform/win32/SerialPortTty.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace win32 {
namespace {

struct BaudCode {
    DWORD baud;
    speed_t code;
};
constexpr BaudCode kBaudCodes[] = {
    {110, B110},   {300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},     {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
};

const BaudCode* FindBaud(DWORD baud)
{
    for (const BaudCode& entry : kBaudCodes)
        if (entry.baud == baud)
            return &entry;
    return nullptr;
}

tcflag_t SizeFlag(BYTE byteSize)
{
    switch (byteSize) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

bool LineSettingsValid(const DCB& dcb)
{
    // The parity limit admits none, odd and even but not mark or space; one and a half stop bits
    // are refused too.
    return FindBaud(dcb.BaudRate) && dcb.ByteSize >= 5 && dcb.ByteSize <= 8 && dcb.Parity <= EVENPARITY &&
           (dcb.StopBits == ONESTOPBIT || dcb.StopBits == TWOSTOPBITS);
}

}  // namespace

bool TermiosCanTake(const DCB& dcb)
{
    return LineSettingsValid(dcb);
}

void ConfigureTermios(termios& settings, const DCB& dcb)
{
    settings.c_iflag = INPCK | PARMRK;
    settings.c_oflag = 0;
    settings.c_lflag = 0;
    // Assigned whole, so that parity, stop and flow bits of an earlier DCB do not linger. Linux
    // keeps the speed in this field too, so the speed calls must come after. CLOCAL keeps a lost
    // carrier from hanging up the tty.
    settings.c_cflag = CREAD | CLOCAL | SizeFlag(dcb.ByteSize);
    if (dcb.Parity != NOPARITY)
        settings.c_cflag |= PARENB;
    if (dcb.Parity == ODDPARITY)
        settings.c_cflag |= PARODD;
    if (dcb.StopBits == TWOSTOPBITS)
        settings.c_cflag |= CSTOPB;
    if (dcb.fOutxCtsFlow)
        settings.c_cflag |= CRTSCTS;
    // With VMIN at 1 an empty non-blocking read fails with EAGAIN, which leaves a result of 0 to
    // mean a hang-up in Receive.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    // FindBaud gives null for a rate that TermiosCanTake refuses, so that check must have passed
    // before this call.
    const speed_t speed = FindBaud(dcb.BaudRate)->code;
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);
}

void DecodeMarkedInput(std::span<const BYTE> chunk, std::vector<BYTE>& carry,
                       const std::function<DWORD(BYTE)>& classify, SerialLineSink& sink)
{
    constexpr BYTE kMark = 0xFF;
    std::vector<BYTE> input = std::move(carry);
    carry.clear();
    input.insert(input.end(), chunk.begin(), chunk.end());
    std::vector<BYTE> plain;
    std::size_t i = 0;
    while (i < input.size()) {
        if (input[i] != kMark) {
            plain.push_back(input[i++]);
            continue;
        }
        // A chunk may end in FF or FF 00, whose meaning depends on what follows, so that tail
        // waits in carry. FF 00 here and 41 at the start of the next chunk decode as one marked
        // 41.
        if (i + 1 == input.size() || (input[i + 1] == 0 && i + 2 == input.size())) {
            carry.assign(input.begin() + static_cast<std::ptrdiff_t>(i), input.end());
            break;
        }
        if (input[i + 1] != 0) {  // FF FF is a real FF; anything else cannot come from the tty
            plain.push_back(kMark);
            i += input[i + 1] == kMark ? 2 : 1;
            continue;
        }
        const BYTE marked = input[i + 2];
        i += 3;
        // Earlier bytes go out first so that the error comes right before its own byte: 41 FF 00
        // 42 gives OnBytes with 41, OnLineError, then 42 in the last OnBytes. The span is empty
        // when nothing preceded the marker.
        sink.OnBytes(plain);
        plain.clear();
        const DWORD error = classify(marked);
        sink.OnLineError(error);
        // A break is no data, so its NUL is not delivered.
        if (error != CE_BREAK)
            plain.push_back(marked);
    }
    sink.OnBytes(plain);
}

std::unique_ptr<SerialPortTty> SerialPortTty::Open(const std::string& path, DWORD& error)
{
    const int descriptor = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        error = SerialErrorFromErrno(errno);
        return nullptr;
    }
    if (!isatty(descriptor)) {
        close(descriptor);
        error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? ERROR_ACCESS_DENIED : SerialErrorFromErrno(errno);
        close(descriptor);
        return nullptr;
    }
    // The object owns the descriptor from here on: when Apply fails, the destructor closes it,
    // which also frees the lock.
    auto tty = std::make_unique<SerialPortTty>(descriptor);
    error = tty->Apply(DefaultCommState());
    if (error != ERROR_SUCCESS)
        return nullptr;
    return tty;
}

SerialPortTty::SerialPortTty(int descriptor) : m_descriptor(descriptor)
{
    int lines = 0;
    m_hasModemLines = ioctl(m_descriptor, TIOCMGET, &lines) == 0;
    serial_icounter_struct counts{};
    m_hasCounters = ioctl(m_descriptor, TIOCGICOUNT, &counts) == 0;
    // Starting from the present counts keeps errors from before the open from being reported.
    m_seen = {counts.frame, counts.parity, counts.brk, counts.overrun, counts.buf_overrun};
}

SerialPortTty::~SerialPortTty()
{
    close(m_descriptor);
}

DWORD SerialPortTty::Receive(std::size_t room, SerialLineSink& sink)
{
    std::array<BYTE, 4096> buffer;
    const std::size_t want = std::min(room, buffer.size());
    // A read of zero bytes would return 0 and be taken for a hang-up.
    if (want == 0)
        return ERROR_SUCCESS;
    const ssize_t got = read(m_descriptor, buffer.data(), want);
    if (got < 0)
        return errno == EAGAIN || errno == EINTR ? ERROR_SUCCESS : SerialErrorFromErrno(errno);
    if (got == 0)
        return ERROR_HANDLE_EOF;  // hung up
    // Must come before decoding, because ClassifyMarked draws on the counts this adds.
    ReportCountedErrors(sink);
    DecodeMarkedInput(
        std::span(buffer.data(), static_cast<std::size_t>(got)), m_carry,
        [this](BYTE byte) { return ClassifyMarked(byte); }, sink);
    return ERROR_SUCCESS;
}

void SerialPortTty::ReportCountedErrors(SerialLineSink& sink)
{
    serial_icounter_struct counts{};
    if (!m_hasCounters || ioctl(m_descriptor, TIOCGICOUNT, &counts) != 0)
        return;
    const Counts now{counts.frame, counts.parity, counts.brk, counts.overrun, counts.buf_overrun};
    // Only the growth counts: parity going from 3 to 5 leaves two more errors for ClassifyMarked
    // to hand out. Overruns are not matched to a marked byte; they are reported at once, as one
    // bit however many there were.
    m_unmatched.frame += now.frame - m_seen.frame;
    m_unmatched.parity += now.parity - m_seen.parity;
    m_unmatched.brk += now.brk - m_seen.brk;
    const DWORD overruns = (now.overrun != m_seen.overrun ? CE_OVERRUN : 0) |
                           (now.bufferOverrun != m_seen.bufferOverrun ? CE_RXOVER : 0);
    m_seen = now;
    if (overruns)
        sink.OnLineError(overruns);
}

DWORD SerialPortTty::ClassifyMarked(BYTE byte)
{
    // Each marked byte uses up one counted error, and only a NUL can be a break. With one framing
    // and one parity error open, marked 41, 42 and 43 give CE_FRAME, CE_RXPARITY and, with nothing
    // left, CE_FRAME.
    if (byte == 0 && m_unmatched.brk > 0) {
        --m_unmatched.brk;
        return CE_BREAK;
    }
    if (m_unmatched.frame > 0) {
        --m_unmatched.frame;
        return CE_FRAME;
    }
    if (m_unmatched.parity > 0) {
        --m_unmatched.parity;
        return CE_RXPARITY;
    }
    return byte == 0 ? CE_BREAK : CE_FRAME;
}

DWORD SerialPortTty::Send(std::span<const BYTE> bytes, std::size_t& sent)
{
    sent = 0;
    const ssize_t written = write(m_descriptor, bytes.data(), bytes.size());
    if (written < 0)
        return errno == EAGAIN || errno == EINTR ? ERROR_SUCCESS : SerialErrorFromErrno(errno);
    sent = static_cast<std::size_t>(written);
    return ERROR_SUCCESS;
}

DWORD SerialPortTty::Apply(const DCB& dcb)
{
    if (!TermiosCanTake(dcb))
        return ERROR_INVALID_PARAMETER;
    termios settings{};
    if (tcgetattr(m_descriptor, &settings) != 0)
        return SerialErrorFromErrno(errno);
    ConfigureTermios(settings, dcb);
    if (tcsetattr(m_descriptor, TCSANOW, &settings) != 0)
        return SerialErrorFromErrno(errno);
    if (!m_hasModemLines)
        return ERROR_SUCCESS;
    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    // Any control value but disable raises the line. TIOCMBIS and TIOCMBIC change only the bit
    // passed, so the two lines are set independently.
    if (ioctl(m_descriptor, dcb.fDtrControl == DTR_CONTROL_DISABLE ? TIOCMBIC : TIOCMBIS, &dtr) != 0 ||
        ioctl(m_descriptor, dcb.fRtsControl == RTS_CONTROL_DISABLE ? TIOCMBIC : TIOCMBIS, &rts) != 0)
        return SerialErrorFromErrno(errno);
    return ERROR_SUCCESS;
}

DWORD SerialPortTty::SetBreak(bool on)
{
    if (ioctl(m_descriptor, on ? TIOCSBRK : TIOCCBRK) != 0)
        return SerialErrorFromErrno(errno);
    return ERROR_SUCCESS;
}

void SerialPortTty::DiscardInput()
{
    tcflush(m_descriptor, TCIFLUSH);
    // The rest of a cut marker may have gone with the flush; a kept start would be joined to
    // unrelated later bytes.
    m_carry.clear();
}

void SerialPortTty::DiscardOutput()
{
    tcflush(m_descriptor, TCOFLUSH);
}

DWORD SerialPortTty::ModemStatus()
{
    struct LineBit {
        int tiocm;
        DWORD ms;
    };
    static constexpr LineBit kLines[] = {
        {TIOCM_CTS, MS_CTS_ON}, {TIOCM_DSR, MS_DSR_ON}, {TIOCM_RNG, MS_RING_ON}, {TIOCM_CAR, MS_RLSD_ON}};
    int lines = 0;
    if (!m_hasModemLines || ioctl(m_descriptor, TIOCMGET, &lines) != 0)
        return 0;
    DWORD status = 0;
    for (const LineBit& line : kLines)
        if (lines & line.tiocm)
            status |= line.ms;
    return status;
}

}  // namespace win32
