// A port on a virtual line, driven from the line's end as the switcher simulator drives it.
#include "platform/win32/VirtualLine.h"
#include "platform/win32/tests/serial/SerialTestSupport.h"

#include <unistd.h>

#include <memory>
#include <ostream>

namespace {

using win32::VirtualLine;

// Checks overlapped I/O, time-outs, events and settings of a port whose other end is a VirtualLine
// held by the test. SetUp creates the line under the test root and maps COM3 to it; Open then
// opens the port, accepts it on the line and waits until its settings have arrived. From there a
// test acts on one end and looks at the other. A change on one end may reach the other with a
// delay, so tests poll the port or call WaitForState, bounded by kSureMs, before relying on it.
// Time-outs and line errors run as parameterized cases.
class VirtualPortTest : public SerialTest {
protected:
    void SetUp() override
    {
        SerialTest::SetUp();
        m_line = std::make_unique<VirtualLine>((Root() / "line.sock").string());
        MapPort("COM3", "virtual:" + m_line->Path());
        Open();
    }

    void Open()
    {
        m_port = std::make_unique<Handle>(OpenPort("COM3"));
        ASSERT_TRUE(m_port->valid()) << GetLastError();
        // OpenPort has already returned here: opening does not wait for the line to accept.
        ASSERT_TRUE(m_line->Accept(kSureMs));
        DCB dcb = LinkState(port(), CBR_9600);
        ASSERT_TRUE(SetCommState(port(), &dcb));
        SetTimeouts(port(), 302);
        // SetCommState may return before the line has the settings. Waiting for ctsFlow, which
        // LinkState turns on, keeps a test from overtaking them.
        ASSERT_TRUE(
            m_line->WaitForState([](const VirtualLine::PortState& state) { return state.settings.ctsFlow; }, kSureMs));
    }

    HANDLE port() const { return m_port->get(); }
    VirtualLine& line() { return *m_line; }

    // What the line receives until `count` bytes came or it stays quiet for long.
    std::vector<BYTE> LineReads(std::size_t count)
    {
        std::vector<BYTE> got;
        while (got.size() < count) {
            // Read may return fewer bytes than asked, so the next round asks for the rest: after 2
            // of 6 it asks for 4. Each round gets its own kSureMs.
            const std::vector<BYTE> more = m_line->Read(count - got.size(), kSureMs);
            if (more.empty())
                break;
            got.insert(got.end(), more.begin(), more.end());
        }
        return got;
    }

    // Members are destroyed in reverse order, so the port handle goes before the line it is
    // connected to.
    std::unique_ptr<VirtualLine> m_line;
    std::unique_ptr<Handle> m_port;
};

TEST_F(VirtualPortTest, BytesGoBothWaysAndAPendingReadCompletesWhenTheyArrive)
{
    EXPECT_EQ(WritePort(port(), Bytes("hello\xFF")), 6);
    EXPECT_EQ(LineReads(6), Bytes("hello\xFF"));

    // Buffer and Overlapped must both outlive the pending read, which fills them after StartRead
    // has returned.
    std::vector<BYTE> buffer(5);
    Overlapped overlapped;
    ASSERT_TRUE(StartRead(port(), buffer, overlapped));
    DWORD done = 0;
    // FALSE asks without waiting, so a read still running shows as ERROR_IO_INCOMPLETE.
    EXPECT_FALSE(GetOverlappedResult(port(), overlapped.get(), &done, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
    EXPECT_FALSE(overlapped.Signalled());

    ASSERT_TRUE(line().Write(Bytes("world")));
    // Five bytes fill the buffer, so the read completes without needing a time-out. Waiting on the
    // event first lets the next call ask for the result without waiting.
    EXPECT_TRUE(overlapped.Signalled(kSureMs));
    ASSERT_TRUE(GetOverlappedResult(port(), overlapped.get(), &done, FALSE));
    EXPECT_EQ(done, 5u);
    EXPECT_EQ(buffer, Bytes("world"));
}

TEST_F(VirtualPortTest, AReadThatFindsItsBytesQueuedCompletesAtOnce)
{
    ASSERT_TRUE(line().Write(Bytes("abc")));
    COMSTAT stat{};
    const auto start = std::chrono::steady_clock::now();
    // The bytes may still be on their way when Write returns. Reading before all 3 are queued
    // could leave the read pending.
    while (stat.cbInQue < 3 && MsSince(start) < kSureMs)
        ASSERT_TRUE(ClearCommError(port(), nullptr, &stat));
    ASSERT_EQ(stat.cbInQue, 3u);

    std::vector<BYTE> buffer(3);
    Overlapped overlapped;
    DWORD done = 0;
    ASSERT_TRUE(ReadFile(port(), buffer.data(), 3, &done, overlapped.get()));
    EXPECT_EQ(done, 3u);
    EXPECT_EQ(buffer, Bytes("abc"));
    // The event is signalled even when the read finishes inside the call.
    EXPECT_TRUE(overlapped.Signalled());
}

struct TimeoutCase {
    const char* name;
    // Filled in COMMTIMEOUTS order: read interval, read multiplier, read constant, write
    // multiplier, write constant.
    COMMTIMEOUTS timeouts;
    std::string sent;     // before the read starts
    DWORD length;         // asked for
    long long atLeastMs;  // the read cannot end sooner
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const TimeoutCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each case runs with a fixture of its own, so no queued byte or time-out carries over to the
// next.
class VirtualPortTimeoutTest : public VirtualPortTest, public testing::WithParamInterface<TimeoutCase> {};

TEST_P(VirtualPortTimeoutTest, AReadEndsShortOnItsTimeOut)
{
    const TimeoutCase& c = GetParam();
    // The call takes a non-const pointer although the structure is input only, and GetParam
    // returns a const case.
    ASSERT_TRUE(SetCommTimeouts(port(), const_cast<COMMTIMEOUTS*>(&c.timeouts)));
    // The bytes are queued before the clock starts, so the measured time is that of the read
    // alone.
    if (!c.sent.empty()) {
        ASSERT_TRUE(line().Write(Bytes(c.sent)));
        COMSTAT stat{};
        const auto start = std::chrono::steady_clock::now();
        while (stat.cbInQue < c.sent.size() && MsSince(start) < kSureMs)
            ASSERT_TRUE(ClearCommError(port(), nullptr, &stat));
    }
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::vector<BYTE>> got = ReadPort(port(), c.length);
    ASSERT_TRUE(got) << GetLastError();
    // Only the earliest end is checked, since a busy machine can finish a read late.
    EXPECT_GE(MsSince(start), c.atLeastMs);
    EXPECT_EQ(*got, Bytes(c.sent));
}

// Each case asks for 10 bytes and sends fewer. A multiplier of 20 gives 20 x 10 = 200 ms in total;
// an interval of MAXDWORD with both read totals 0 returns at once with what is queued.
INSTANTIATE_TEST_SUITE_P(Profiles, VirtualPortTimeoutTest,
                         testing::Values(TimeoutCase{"Console", {302, 0, 0, 2, 1500}, "four", 10, 302},
                                         TimeoutCase{"Binary", {2, 0, 0, 2, 6000}, "four", 10, 2},
                                         TimeoutCase{"TotalWithNothing", {0, 0, 150, 0, 0}, "", 10, 150},
                                         TimeoutCase{"TotalByMultiplier", {0, 20, 0, 0, 0}, "ab", 10, 200},
                                         TimeoutCase{"Immediate", {MAXDWORD, 0, 0, 0, 0}, "xy", 10, 0}),
                         [](const testing::TestParamInfo<TimeoutCase>& info) { return std::string(info.param.name); });

// The gaps are well inside the interval, their sum is not.
TEST_F(VirtualPortTest, TheIntervalCountsFromTheLastByte)
{
    // The bytes come at about 0, 1000 and 2000 ms. An interval counted from the first byte would
    // end the read at 1500 ms with only "ab".
    SetTimeouts(port(), 1500);
    std::vector<BYTE> buffer(10);
    Overlapped overlapped;
    ASSERT_TRUE(StartRead(port(), buffer, overlapped));
    ASSERT_TRUE(line().Write(Bytes("a")));
    ::usleep(1'000'000);
    ASSERT_TRUE(line().Write(Bytes("b")));
    ::usleep(1'000'000);
    ASSERT_TRUE(line().Write(Bytes("c")));
    DWORD done = 0;
    // Three bytes do not fill the buffer of ten, so this waits until the line has been quiet for
    // the interval after "c".
    ASSERT_TRUE(GetOverlappedResult(port(), overlapped.get(), &done, TRUE));
    buffer.resize(done);
    EXPECT_EQ(buffer, Bytes("abc"));
}

TEST_F(VirtualPortTest, PurgeAbortsAPendingReadAndClearsTheInputQueue)
{
    std::vector<BYTE> buffer(8);
    Overlapped overlapped;
    // No byte has come and Open set only an interval for reads, which starts with the first byte;
    // the purge is what ends this read.
    ASSERT_TRUE(StartRead(port(), buffer, overlapped));
    ASSERT_TRUE(PurgeComm(port(), PURGE_RXABORT | PURGE_RXCLEAR));
    DWORD done = 0;
    EXPECT_FALSE(GetOverlappedResult(port(), overlapped.get(), &done, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    EXPECT_TRUE(overlapped.Signalled());

    ASSERT_TRUE(line().Write(Bytes("old")));
    COMSTAT stat{};
    const auto start = std::chrono::steady_clock::now();
    // Without this wait the purge could run before "old" is queued, and those bytes would then
    // turn up in the read of "new".
    while (stat.cbInQue < 3 && MsSince(start) < kSureMs)
        ASSERT_TRUE(ClearCommError(port(), nullptr, &stat));
    ASSERT_TRUE(PurgeComm(port(), PURGE_RXCLEAR));
    ASSERT_TRUE(ClearCommError(port(), nullptr, &stat));
    EXPECT_EQ(stat.cbInQue, 0u);
    ASSERT_TRUE(line().Write(Bytes("new")));
    EXPECT_EQ(ReadPort(port(), 3), Bytes("new"));
}

TEST_F(VirtualPortTest, CancelIoEndsEveryRunningOperation)
{
    std::vector<BYTE> buffer(8);
    Overlapped read;
    Overlapped wait;
    DWORD mask = 0xDEAD;
    // A wait needs a non-zero mask; with an empty one WaitCommEvent is refused.
    ASSERT_TRUE(SetCommMask(port(), EV_CTS));
    ASSERT_TRUE(StartRead(port(), buffer, read));
    ASSERT_FALSE(WaitCommEvent(port(), &mask, wait.get()));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);

    // CancelIo reaches operations the calling thread started on this handle, and both were started
    // on this one.
    ASSERT_TRUE(CancelIo(port()));
    for (Overlapped* overlapped : {&read, &wait}) {
        DWORD done = 0;
        EXPECT_FALSE(GetOverlappedResult(port(), overlapped->get(), &done, TRUE));
        EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    }
}

struct LineErrorCase {
    const char* name;
    DWORD expected;
    DWORD event;
    bool carriesByte;  // the error came with a byte, which stays queued
    // A plain function pointer, so the lambdas in the table cannot capture. They return void
    // because ASSERT_TRUE needs that.
    void (*inject)(VirtualLine&);
};

void PrintTo(const LineErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class VirtualPortLineErrorTest : public VirtualPortTest, public testing::WithParamInterface<LineErrorCase> {};

TEST_P(VirtualPortLineErrorTest, AbortsTheRunningReadAndIsLatchedUntilCleared)
{
    const LineErrorCase& c = GetParam();
    // EV_CTS is watched as well, so a stray modem line event would show in the final comparison of
    // events.
    ASSERT_TRUE(SetCommMask(port(), EV_BREAK | EV_ERR | EV_CTS));
    std::vector<BYTE> buffer(16);
    Overlapped overlapped;
    ASSERT_TRUE(StartRead(port(), buffer, overlapped));
    ASSERT_TRUE(line().Write(Bytes("ok")));
    c.inject(line());

    DWORD done = 0;
    EXPECT_FALSE(GetOverlappedResult(port(), overlapped.get(), &done, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    // The aborted read still reports the 2 bytes that came ahead of the error, and they are in the
    // buffer.
    EXPECT_EQ(done, 2u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 2), "ok");

    // The error stays latched, so new reads and writes fail at once until ClearCommError is
    // called.
    EXPECT_FALSE(ReadFile(port(), buffer.data(), 1, &done, overlapped.get()));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    EXPECT_FALSE(WriteFile(port(), "x", 1, &done, overlapped.get()));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);

    DWORD errors = 0;
    COMSTAT stat{};
    ASSERT_TRUE(ClearCommError(port(), &errors, &stat));
    EXPECT_EQ(errors, c.expected);
    // A byte that came with an error is not counted in the aborted read; it waits in the queue for
    // the next one.
    EXPECT_EQ(stat.cbInQue, c.carriesByte ? 1u : 0u);
    // The first call returned the error and cleared it, so the second finds none.
    ASSERT_TRUE(ClearCommError(port(), &errors, nullptr));
    EXPECT_EQ(errors, 0u);

    // MAXDWORD as the interval takes what is queued without waiting, so the cases without a byte
    // end too.
    SetTimeouts(port(), MAXDWORD);
    EXPECT_EQ(ReadPort(port(), 4), c.carriesByte ? Bytes("Z") : Bytes(""));

    DWORD events = 0;
    Overlapped wait;
    // The event came before anyone waited and is kept apart from the latched error: ClearCommError
    // has not removed it, and the wait returns at once.
    EXPECT_TRUE(WaitCommEvent(port(), &events, wait.get()));
    EXPECT_EQ(events, c.event);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, VirtualPortLineErrorTest,
    testing::Values(LineErrorCase{"Parity", CE_RXPARITY, EV_ERR, true,
                                  [](VirtualLine& line) { ASSERT_TRUE(line.WriteWithError('Z', CE_RXPARITY)); }},
                    LineErrorCase{"Framing", CE_FRAME, EV_ERR, true,
                                  [](VirtualLine& line) { ASSERT_TRUE(line.WriteWithError('Z', CE_FRAME)); }},
                    LineErrorCase{"Overrun", CE_OVERRUN, EV_ERR, false,
                                  [](VirtualLine& line) { ASSERT_TRUE(line.SendOverrun()); }},
                    LineErrorCase{"Break", CE_BREAK, EV_BREAK, false,
                                  [](VirtualLine& line) {
                                      // The break is over before the test looks at the port, yet
                                      // CE_BREAK and EV_BREAK must still be reported.
                                      ASSERT_TRUE(line.SetBreak(true));
                                      ASSERT_TRUE(line.SetBreak(false));
                                  }}),
    [](const testing::TestParamInfo<LineErrorCase>& info) { return std::string(info.param.name); });

TEST_F(VirtualPortTest, WithoutAbortOnErrorReadsGoOnAndTheErrorIsStillLatched)
{
    DCB dcb = LinkState(port(), CBR_9600);
    // LinkState leaves this flag on, which is why an error aborts reads in the line error cases.
    dcb.fAbortOnError = 0;
    ASSERT_TRUE(SetCommState(port(), &dcb));
    // With no interval and no total the read waits for both bytes, however late the second
    // arrives.
    SetTimeouts(port(), 0, 0);
    ASSERT_TRUE(line().Write(Bytes("a")));
    ASSERT_TRUE(line().WriteWithError('b', CE_FRAME));
    EXPECT_EQ(ReadPort(port(), 2), Bytes("ab"));
    DWORD errors = 0;
    ASSERT_TRUE(ClearCommError(port(), &errors, nullptr));
    EXPECT_EQ(errors, DWORD{CE_FRAME});
}

TEST_F(VirtualPortTest, WaitCommEventReportsCtsChanges)
{
    ASSERT_TRUE(SetCommMask(port(), EV_CTS));
    DWORD status = 0;
    ASSERT_TRUE(GetCommModemStatus(port(), &status));
    // A new line starts with CTS, DSR and RLSD on.
    EXPECT_EQ(status, MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON);

    DWORD mask = 0xDEAD;
    Overlapped overlapped;
    ASSERT_FALSE(WaitCommEvent(port(), &mask, overlapped.get()));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    // Only CTS is left out, so it is the one line that changes.
    ASSERT_TRUE(line().SetModemLines(MS_DSR_ON | MS_RLSD_ON));
    DWORD done = 0;
    ASSERT_TRUE(GetOverlappedResult(port(), overlapped.get(), &done, TRUE));
    // The wait stores its events through the pointer given to WaitCommEvent, so the mask variable
    // must live until the wait completes.
    EXPECT_EQ(mask, DWORD{EV_CTS});
    ASSERT_TRUE(GetCommModemStatus(port(), &status));
    EXPECT_EQ(status, MS_DSR_ON | MS_RLSD_ON);

    // A change that came while nobody waited is reported by the next wait at once.
    ASSERT_TRUE(line().SetModemLines(MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON));
    const auto start = std::chrono::steady_clock::now();
    // Once the port shows CTS on, it has seen the change, and the next wait can find it recorded.
    while (!(status & MS_CTS_ON) && MsSince(start) < kSureMs)
        ASSERT_TRUE(GetCommModemStatus(port(), &status));
    mask = 0;
    EXPECT_TRUE(WaitCommEvent(port(), &mask, overlapped.get()));
    EXPECT_EQ(mask, DWORD{EV_CTS});
}

TEST_F(VirtualPortTest, SettingTheMaskEndsAWaitWithNoEvents)
{
    ASSERT_TRUE(SetCommMask(port(), EV_CTS));
    DWORD mask = 0xDEAD;
    Overlapped overlapped;
    ASSERT_FALSE(WaitCommEvent(port(), &mask, overlapped.get()));
    // Setting the mask ends the wait even though the value is the same. The wait succeeds and
    // reports 0 events.
    ASSERT_TRUE(SetCommMask(port(), EV_CTS));
    DWORD done = 0;
    EXPECT_TRUE(GetOverlappedResult(port(), overlapped.get(), &done, TRUE));
    EXPECT_EQ(mask, 0u);

    // With an empty mask no event could ever end a wait, so the call fails at once instead of
    // pending.
    ASSERT_TRUE(SetCommMask(port(), 0));
    EXPECT_FALSE(WaitCommEvent(port(), &mask, overlapped.get()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(VirtualPortTest, CtsOffHoldsWritesUntilItComesBackOrTheWriteTimesOut)
{
    ASSERT_TRUE(line().SetModemLines(MS_DSR_ON));
    // Starts with the CTS bit set so that the loop asks the port at least once.
    DWORD status = MS_CTS_ON;
    const auto start = std::chrono::steady_clock::now();
    while ((status & MS_CTS_ON) && MsSince(start) < kSureMs)
        ASSERT_TRUE(GetCommModemStatus(port(), &status));

    // The last argument is the write total: after 100 ms without CTS the write ends with 0 bytes
    // sent, which is not a failure.
    SetTimeouts(port(), 302, 0, 100);
    EXPECT_EQ(WritePort(port(), Bytes("late")), 0);

    // A write total of 0 means no limit, so the next write stays pending until CTS returns.
    SetTimeouts(port(), 302, 0, 0);
    const std::vector<BYTE> held = Bytes("held");
    Overlapped overlapped;
    DWORD done = 0;
    ASSERT_FALSE(WriteFile(port(), held.data(), 4, &done, overlapped.get()));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    COMSTAT stat{};
    ASSERT_TRUE(ClearCommError(port(), nullptr, &stat));
    EXPECT_TRUE(stat.fCtsHold);
    EXPECT_EQ(stat.cbOutQue, 4u);
    // Silence is expected here, so a short 50 ms wait is used instead of kSureMs.
    EXPECT_TRUE(line().Read(4, 50).empty());

    ASSERT_TRUE(line().SetModemLines(MS_CTS_ON | MS_DSR_ON));
    ASSERT_TRUE(GetOverlappedResult(port(), overlapped.get(), &done, TRUE));
    EXPECT_EQ(done, 4u);
    // The line gets "held" first, which also shows that the timed-out "late" was dropped and not
    // sent afterwards.
    EXPECT_EQ(LineReads(4), held);
}

TEST_F(VirtualPortTest, PurgeAbortsAHeldWrite)
{
    ASSERT_TRUE(line().SetModemLines(0));
    DWORD status = MS_CTS_ON;
    const auto start = std::chrono::steady_clock::now();
    while ((status & MS_CTS_ON) && MsSince(start) < kSureMs)
        ASSERT_TRUE(GetCommModemStatus(port(), &status));
    Overlapped overlapped;
    DWORD done = 0;
    // The string literal outlives the pending write, as the buffer of an overlapped write must.
    ASSERT_FALSE(WriteFile(port(), "data", 4, &done, overlapped.get()));
    // PURGE_TXABORT ends the held write, and PURGE_TXCLEAR discards output that is still queued.
    ASSERT_TRUE(PurgeComm(port(), PURGE_TXABORT | PURGE_TXCLEAR));
    EXPECT_FALSE(GetOverlappedResult(port(), overlapped.get(), &done, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
}

TEST_F(VirtualPortTest, TheLineSeesTheSettingsRtsDtrAndBreak)
{
    struct Case {
        DWORD baud;
        BYTE byteSize, parity, stopBits;
        DWORD rts, dtr;
    };
    const Case cases[] = {
        {CBR_57600, 8, NOPARITY, ONESTOPBIT, RTS_CONTROL_HANDSHAKE, DTR_CONTROL_HANDSHAKE},
        {CBR_19200, 7, EVENPARITY, TWOSTOPBITS, RTS_CONTROL_DISABLE, DTR_CONTROL_ENABLE},
        {CBR_115200, 8, ODDPARITY, ONESTOPBIT, RTS_CONTROL_ENABLE, DTR_CONTROL_DISABLE},
    };
    for (const Case& c : cases) {
        DCB dcb = LinkState(port(), c.baud);
        dcb.ByteSize = c.byteSize;
        dcb.Parity = c.parity;
        dcb.StopBits = c.stopBits;
        dcb.fRtsControl = c.rts;
        dcb.fDtrControl = c.dtr;
        ASSERT_TRUE(SetCommState(port(), &dcb));
        // The final true is ctsFlow, which LinkState turns on and no case changes.
        const win32::virtual_line::Settings want{c.baud, c.byteSize, c.parity, c.stopBits, true};
        EXPECT_TRUE(line().WaitForState(
            [&](const VirtualLine::PortState& state) {
                // Handshake and enable both expect the line raised; only disable lowers it. The
                // second case thus wants RTS off and DTR on.
                return state.settings == want && state.rts == (c.rts != RTS_CONTROL_DISABLE) &&
                       state.dtr == (c.dtr != DTR_CONTROL_DISABLE);
            },
            kSureMs))
            << c.baud;
    }
    // A break lasts until it is cleared, so the line can be asked for each state in turn.
    ASSERT_TRUE(SetCommBreak(port()));
    EXPECT_TRUE(line().WaitForState([](const VirtualLine::PortState& state) { return state.breakOn; }, kSureMs));
    ASSERT_TRUE(ClearCommBreak(port()));
    EXPECT_TRUE(line().WaitForState([](const VirtualLine::PortState& state) { return !state.breakOn; }, kSureMs));
}

TEST_F(VirtualPortTest, SettingsTheDeviceCannotTakeAreRefusedAndChangeNothing)
{
    struct Case {
        const char* name;
        void (*change)(DCB&);
    };
    const Case cases[] = {
        {"no baud", [](DCB& dcb) { dcb.BaudRate = 0; }},
        {"9 data bits", [](DCB& dcb) { dcb.ByteSize = 9; }},
        {"mark parity", [](DCB& dcb) { dcb.Parity = MARKPARITY; }},
        {"1.5 stop bits", [](DCB& dcb) { dcb.StopBits = ONE5STOPBITS; }},
        {"XON/XOFF", [](DCB& dcb) { dcb.fOutX = 1; }},
        {"DSR flow", [](DCB& dcb) { dcb.fOutxDsrFlow = 1; }},
        {"RTS toggle", [](DCB& dcb) { dcb.fRtsControl = RTS_CONTROL_TOGGLE; }},
        {"text mode", [](DCB& dcb) { dcb.fBinary = 0; }},
    };
    DCB before{};
    ASSERT_TRUE(GetCommState(port(), &before));
    for (const Case& c : cases) {
        // Each case starts from settings the port has accepted, so its single change is the only
        // reason for a refusal.
        DCB dcb = before;
        c.change(dcb);
        EXPECT_FALSE(SetCommState(port(), &dcb)) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.name;
        DCB after{};
        ASSERT_TRUE(GetCommState(port(), &after));
        // The first two cases set the rate to 0 and the size to 9; settings stored before being
        // checked would show up here.
        EXPECT_EQ(after.BaudRate, before.BaudRate) << c.name;
        EXPECT_EQ(after.ByteSize, before.ByteSize) << c.name;
    }
}

TEST_F(VirtualPortTest, AReopenedPortTakesTheLineOver)
{
    // The old handle must be closed first, because a port that is open cannot be opened again.
    m_port->Close();
    // The device path form in lower case names the same port as COM3.
    m_port = std::make_unique<Handle>(OpenPort("\\\\.\\com3"));
    ASSERT_TRUE(m_port->valid()) << GetLastError();
    DCB dcb = LinkState(port(), CBR_57600);
    ASSERT_TRUE(SetCommState(port(), &dcb));
    // Unlike Open, this test does not call Accept: the line has to take the new connection on its
    // own.
    EXPECT_TRUE(line().WaitForState(
        [](const VirtualLine::PortState& state) { return state.settings.baud == CBR_57600; }, kSureMs));
    EXPECT_EQ(WritePort(port(), Bytes("again")), 5);
    EXPECT_EQ(LineReads(5), Bytes("again"));
}

TEST_F(VirtualPortTest, APortIsNotShared)
{
    Handle second(OpenPort("COM3"));
    EXPECT_FALSE(second.valid());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(VirtualPortTest, WhenTheLineHangsUpTheModemLinesDropAndWritesAreLost)
{
    ASSERT_TRUE(SetCommMask(port(), EV_CTS));
    Overlapped overlapped;
    DWORD mask = 0;
    ASSERT_FALSE(WaitCommEvent(port(), &mask, overlapped.get()));
    // Destroying the line is the hang-up. From here on line() must not be called, since it
    // dereferences m_line.
    m_line.reset();
    DWORD done = 0;
    ASSERT_TRUE(GetOverlappedResult(port(), overlapped.get(), &done, TRUE));
    EXPECT_EQ(mask, DWORD{EV_CTS});
    DWORD status = 0xFF;
    ASSERT_TRUE(GetCommModemStatus(port(), &status));
    EXPECT_EQ(status, 0u);
    // CTS is off now, but the write is not held as on a connected line: it reports all 4 bytes as
    // written.
    EXPECT_EQ(WritePort(port(), Bytes("gone")), 4);
}

TEST_F(VirtualPortTest, ABlockingHandleWaitsInTheCall)
{
    m_port->Close();
    // Flags of 0 open the port without overlapped I/O, so the calls below pass no OVERLAPPED and
    // return when finished.
    m_port = std::make_unique<Handle>(OpenPort("COM3", 0));
    ASSERT_TRUE(m_port->valid()) << GetLastError();
    SetTimeouts(port(), 20);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(port(), "sync", 4, &done, nullptr));
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(LineReads(4), Bytes("sync"));
    ASSERT_TRUE(line().Write(Bytes("back")));
    BYTE buffer[8] = {};
    // Four bytes do not fill the buffer of 8, so the read ends through the 20 ms interval after
    // the last one.
    ASSERT_TRUE(ReadFile(port(), buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(std::string(buffer, buffer + done), "back");
}

}  // namespace
