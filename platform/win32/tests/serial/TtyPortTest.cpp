// A port on a real tty: the slave of a pty pair, mapped to COM7, with the test on the master.
#include "platform/win32/SerialPortTty.h"
#include "platform/win32/tests/serial/SerialTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Checks serial calls against a pseudo-terminal, with the test playing the remote device on the
// master descriptor. SetUp creates the pair, maps the slave's path and opens the port, so a
// fixture test starts with an open handle. MasterWrite supplies what the port reads, MasterRead
// collects what it wrote, and SlaveSettings asks the terminal itself which settings arrived. One
// table of cases serves twice: first on a bare termios structure with no device, then through
// SetCommState on the pty.
class TtyPortTest : public SerialTest {
protected:
    void SetUp() override
    {
        SerialTest::SetUp();
        // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(m_master, 0);
        // The slave cannot be opened before the master is granted and unlocked, so both calls come
        // ahead of OpenPort.
        ASSERT_EQ(::grantpt(m_master), 0);
        ASSERT_EQ(::unlockpt(m_master), 0);
        // ptsname may hand out a static buffer that a later call overwrites; the string keeps a
        // copy for SlaveSettings.
        m_slavePath = ::ptsname(m_master);
        MapPort("COM7", m_slavePath);
        m_port = std::make_unique<Handle>(OpenPort("COM7"));
        ASSERT_TRUE(m_port->valid()) << GetLastError();
    }

    void TearDown() override
    {
        // The port closes before the master, so it does not see a hang-up while still open.
        m_port.reset();
        if (m_master >= 0)
            ::close(m_master);
        SerialTest::TearDown();
    }

    HANDLE port() const { return m_port->get(); }

    void MasterWrite(const std::vector<BYTE>& bytes)
    {
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    std::vector<BYTE> MasterRead(std::size_t count)
    {
        std::vector<BYTE> got;
        // A terminal may deliver the bytes in pieces. Each round waits up to kSureMs anew, and a
        // quiet line gives a short result instead of a hang.
        while (got.size() < count) {
            pollfd readable{m_master, POLLIN, 0};
            if (::poll(&readable, 1, kSureMs) != 1)
                break;
            BYTE buffer[256];
            // Asks for no more than is missing: with 4 of 6 bytes in hand it reads at most 2,
            // leaving later bytes for the next call.
            const ssize_t n = ::read(m_master, buffer, std::min(sizeof buffer, count - got.size()));
            if (n <= 0)
                break;
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }

    termios SlaveSettings() const
    {
        termios settings{};
        // Termios settings belong to the terminal, not to a descriptor, so a second descriptor
        // sees what the port has set.
        const int slave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(slave, 0);
        EXPECT_EQ(::tcgetattr(slave, &settings), 0);
        ::close(slave);
        return settings;
    }

    int m_master = -1;
    std::string m_slavePath;
    std::unique_ptr<Handle> m_port;
};

TEST_F(TtyPortTest, BytesGoBothWaysEvenTheMarkByte)
{
    DCB dcb = LinkState(port(), CBR_9600);
    ASSERT_TRUE(SetCommState(port(), &dcb));
    SetTimeouts(port(), 302);

    const std::vector<BYTE> out = {'o', 'u', 't', 0xFF, 0x00, 0x0D};
    EXPECT_EQ(WritePort(port(), out), 6);
    EXPECT_EQ(MasterRead(6), out);

    // With PARMRK set, a terminal passes a received 0xFF on as two. The three here turn 8 bytes
    // into 11, which the port must fold back to 8 without taking any for an error mark.
    const std::vector<BYTE> in = {0xFF, 'i', 0x00, 0xFF, 0xFF, 'n', 0x0A, 0x0D};
    MasterWrite(in);
    EXPECT_EQ(ReadPort(port(), 8), in);
    DWORD errors = 0;
    ASSERT_TRUE(ClearCommError(port(), &errors, nullptr));
    EXPECT_EQ(errors, 0u);
}

struct TermiosCase {
    DWORD baud;
    speed_t speed;
    BYTE byteSize;
    tcflag_t size;
    BYTE parity;
    // The exact value expected under PARENB | PARODD, so even parity is PARENB alone.
    tcflag_t parityFlags;
    BYTE stopBits;
    bool ctsFlow;
};

// Together the rows cover 5 to 8 data bits, the three parities and both stop bit settings.
const TermiosCase kTermiosCases[] = {
    {CBR_9600, B9600, 8, CS8, NOPARITY, 0, ONESTOPBIT, true},
    {CBR_57600, B57600, 7, CS7, EVENPARITY, PARENB, TWOSTOPBITS, false},
    {CBR_115200, B115200, 8, CS8, ODDPARITY, PARENB | PARODD, ONESTOPBIT, true},
    {CBR_19200, B19200, 5, CS5, NOPARITY, 0, TWOSTOPBITS, false},
    {CBR_38400, B38400, 6, CS6, EVENPARITY, PARENB, ONESTOPBIT, false},
};

DCB TermiosCaseState(const TermiosCase& c)
{
    DCB dcb = win32::DefaultCommState();
    dcb.BaudRate = c.baud;
    dcb.ByteSize = c.byteSize;
    dcb.Parity = c.parity;
    dcb.StopBits = c.stopBits;
    dcb.fOutxCtsFlow = c.ctsFlow;
    return dcb;
}

TEST(TermiosSettings, FollowTheDcbAndLeaveTheLineRaw)
{
    for (const TermiosCase& c : kTermiosCases) {
        termios settings{};
        // Starts from a cooked terminal with flags set that must be gone afterwards; code that
        // only added flags would fail here.
        settings.c_iflag = IXON | ICRNL | ISTRIP | IGNPAR | IGNBRK | BRKINT;
        settings.c_oflag = OPOST | ONLCR;
        settings.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
        settings.c_cflag = CS8 | PARENB | CSTOPB | CRTSCTS | HUPCL;
        win32::ConfigureTermios(settings, TermiosCaseState(c));
        EXPECT_EQ(::cfgetospeed(&settings), c.speed) << c.baud;
        EXPECT_EQ(::cfgetispeed(&settings), c.speed) << c.baud;
        EXPECT_EQ(settings.c_cflag & CSIZE, c.size) << c.baud;
        EXPECT_EQ(settings.c_cflag & (PARENB | PARODD), c.parityFlags) << c.baud;
        EXPECT_EQ((settings.c_cflag & CSTOPB) != 0, c.stopBits == TWOSTOPBITS) << c.baud;
        EXPECT_EQ((settings.c_cflag & CRTSCTS) != 0, c.ctsFlow) << c.baud;
        // HUPCL is in the mask but not in the expected value, so it must have been cleared.
        EXPECT_EQ(settings.c_cflag & (CREAD | CLOCAL | HUPCL), CREAD | CLOCAL) << c.baud;
        EXPECT_EQ(settings.c_iflag, tcflag_t{INPCK | PARMRK}) << c.baud;
        EXPECT_EQ(settings.c_oflag, 0u) << c.baud;
        EXPECT_EQ(settings.c_lflag, 0u) << c.baud;
    }
}

// A pty keeps the speed, stop bits, flow control and the input and local modes, though it
// forces 8 data bits without parity.
TEST_F(TtyPortTest, TheLineSettingsReachTheTty)
{
    // The cases follow each other on one open port, so each must fully replace the settings of the
    // one before.
    for (const TermiosCase& c : kTermiosCases) {
        DCB dcb = TermiosCaseState(c);
        ASSERT_TRUE(SetCommState(port(), &dcb)) << c.baud;
        const termios settings = SlaveSettings();
        EXPECT_EQ(::cfgetospeed(&settings), c.speed) << c.baud;
        EXPECT_EQ((settings.c_cflag & CSTOPB) != 0, c.stopBits == TWOSTOPBITS) << c.baud;
        EXPECT_EQ((settings.c_cflag & CRTSCTS) != 0, c.ctsFlow) << c.baud;
        EXPECT_EQ(settings.c_iflag, tcflag_t{INPCK | PARMRK}) << c.baud;
        EXPECT_EQ(settings.c_lflag, 0u) << c.baud;
    }
}

TEST_F(TtyPortTest, RatesTermiosLacksAreRefused)
{
    // The call must fail rather than settle on a near speed, such as 57600 for 56000.
    for (DWORD baud : {CBR_14400, CBR_56000, CBR_128000}) {
        DCB dcb = LinkState(port(), baud);
        EXPECT_FALSE(SetCommState(port(), &dcb)) << baud;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << baud;
    }
}

TEST_F(TtyPortTest, AReadEndsShortOnTheIntervalAndEmptyOnTheTotal)
{
    // Only 4 of the 10 bytes come, so the 100 ms interval has to end the read.
    SetTimeouts(port(), 100);
    MasterWrite(Bytes("four"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadPort(port(), 10), Bytes("four"));
    EXPECT_GE(MsSince(start), 100);

    // An interval of 0 is switched off; the total of 120 ms alone ends this read, which succeeds
    // with no bytes.
    SetTimeouts(port(), 0, 120);
    const auto quiet = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadPort(port(), 10), Bytes(""));
    EXPECT_GE(MsSince(quiet), 120);
}

TEST_F(TtyPortTest, APortIsNotShared)
{
    Handle second(OpenPort("COM7"));
    EXPECT_FALSE(second.valid());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(TtyPortTest, ATtyWithoutModemLinesReadsThemOff)
{
    // Starts non-zero, so a call that left the status untouched would be noticed.
    DWORD status = 0xFF;
    ASSERT_TRUE(GetCommModemStatus(port(), &status));
    EXPECT_EQ(status, 0u);
}

}  // namespace
