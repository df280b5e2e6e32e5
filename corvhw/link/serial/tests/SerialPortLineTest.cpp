// Line conditions: errors, breaks, resynchronising, and waiting for modem events.
#include "corvhw/link/serial/tests/SerialTestSupport.h"

#include <thread>

namespace corvane::corvhw {

namespace {

class SerialPortLineTest : public SerialPortFixture {
protected:
    void SetUp() override
    {
        SerialPortFixture::SetUp();
        OpenLink();
        // One round trip, and a moment for the port thread to start its next read, so that
        // what the line does next meets a pending read.
        ASSERT_TRUE(line().Write(Bytes("x")));
        ASSERT_EQ(PortRead(1).bytes, Bytes("x"));
        Sleep(200);
    }
};

// One line error to provoke. With `withByte` the error arrives on the character 'E'; without it
// the error comes alone and the read must return no bytes.
struct LineErrorCase {
    const char* name;
    DWORD error;
    bool withByte;
};

class SerialPortLineErrorTest : public SerialPortLineTest, public testing::WithParamInterface<LineErrorCase> {};

TEST_P(SerialPortLineErrorTest, AnErrorAbortsTheReadWithItsFlagAndTheNextBytesAreClean)
{
    const LineErrorCase& c = GetParam();
    ASSERT_TRUE(c.withByte ? line().WriteWithError('E', c.error) : line().SendOverrun());
    const ReadResult bad = PortRead(8);
    EXPECT_EQ(bad.status, kSerialReadAborted);
    // Compared under the mask because `errors` is an OR and may carry other CE_ bits too.
    EXPECT_EQ(bad.errors & c.error, c.error);
    EXPECT_EQ(bad.bytes, c.withByte ? Bytes("E") : Bytes(""));

    // The second read shows that the error bits were handed over once and do not stick to the next
    // buffer.
    ASSERT_TRUE(line().Write(Bytes("ok")));
    const ReadResult good = PortRead(2);
    EXPECT_EQ(good.status, S_OK);
    EXPECT_EQ(good.errors, 0u);
    EXPECT_EQ(good.bytes, Bytes("ok"));
}

// The last argument names each instance after its case, so a failure shows as Parity, Framing or
// Overrun rather than as an index.
INSTANTIATE_TEST_SUITE_P(Errors, SerialPortLineErrorTest,
                         testing::Values(LineErrorCase{"Parity", CE_RXPARITY, true},
                                         LineErrorCase{"Framing", CE_FRAME, true},
                                         LineErrorCase{"Overrun", CE_OVERRUN, false}),
                         [](const testing::TestParamInfo<LineErrorCase>& info) { return info.param.name; });

TEST_F(SerialPortLineTest, AReceivedBreakCarriesTheBreakFlag)
{
    ASSERT_TRUE(line().SetBreak(true));
    ASSERT_TRUE(line().SetBreak(false));
    const ReadResult got = PortRead(1);
    EXPECT_EQ(got.errors & CE_BREAK, CE_BREAK);
    EXPECT_EQ(got.status, kSerialReadAborted);
}

TEST_F(SerialPortLineTest, WaitForBreakSkipsBytesUntilTheBreakAndGivesUpOnAQuietLine)
{
    ASSERT_TRUE(line().Write(Bytes("noise")));
    ASSERT_TRUE(line().SetBreak(true));
    ASSERT_TRUE(line().SetBreak(false));
    EXPECT_TRUE(port().WaitForBreak(kSureMs));
    // Written only after WaitForBreak has returned, because that call drops the rest of the buffer
    // that carried the break.
    ASSERT_TRUE(line().Write(Bytes("after")));
    EXPECT_EQ(PortRead(5).bytes, Bytes("after"));

    EXPECT_FALSE(port().WaitForBreak(100));
}

TEST_F(SerialPortLineTest, SendBreakHoldsTheLineForTheCharacterTimes)
{
    constexpr DWORD kCharacters = 200;  // 400 ms at 9600 baud: long enough to see
    long long tookMs = 0;
    // SendBreak blocks until the break and the rest after it are over, so it runs on a thread of
    // its own while this one watches the line.
    std::thread sender([&] {
        const auto start = std::chrono::steady_clock::now();
        port().SendBreak(kCharacters);
        tookMs = MsSince(start);
    });
    // Kept in a variable and checked after the join: a failed ASSERT here would return with the
    // thread still joinable, which terminates the process.
    const bool sawOn = line().WaitForState([](const win32::VirtualLine::PortState& state) { return state.breakOn; },
                                           kSureMs);
    const bool sawOff = line().WaitForState([](const win32::VirtualLine::PortState& state) { return !state.breakOn; },
                                            kSureMs);
    // `tookMs` is a plain variable, so it may be read only once the sender has ended.
    sender.join();
    EXPECT_TRUE(sawOn);
    EXPECT_TRUE(sawOff);
    // With 2 ms a character this is 200 * 2 + 20 = 420 ms at least; the added 1 allows for
    // rounding.
    EXPECT_GE(tookMs + 1, static_cast<long long>(kCharacters * port().GetCharacterTime() + 20));
}

TEST_F(SerialPortLineTest, ResyncDropsWhatCameBeforeIt)
{
    ASSERT_TRUE(line().Write(Bytes("stale bytes")));
    ASSERT_EQ(PortRead(2).bytes, Bytes("st"));  // the reader holds the rest
    Sleep(100);
    // Two of the eleven bytes were read, so nine are left in the reader's current buffer, and
    // these must go too.
    port().ResyncInput();
    EXPECT_TRUE(PortRead(1, 100).bytes.empty());
    ASSERT_TRUE(line().Write(Bytes("fresh")));
    EXPECT_EQ(ReadAfterPurge(5).bytes, Bytes("fresh"));
}

TEST_F(SerialPortLineTest, DiscardInputDropsWhatWasNotRead)
{
    ASSERT_TRUE(line().Write(Bytes("stale")));
    Sleep(500);  // past the console read interval: the bytes are queued for the reader
    port().DiscardInput();
    ASSERT_TRUE(line().Write(Bytes("fresh")));
    EXPECT_EQ(ReadAfterPurge(5).bytes, Bytes("fresh"));
}

TEST_F(SerialPortLineTest, WaitForCommEventReportsTheEventATimeOutOrTheCancel)
{
    // With only CTS in the mask, a change of DSR cannot end the waits below.
    ASSERT_EQ(port().SetEventMask(EV_CTS), S_OK);
    const HANDLE overlapped = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD mask = 0;

    ASSERT_TRUE(line().SetModemLines(MS_DSR_ON));  // CTS drops
    EXPECT_EQ(port().WaitForCommEvent(mask, overlapped, kSureMs, cancel), S_OK);
    EXPECT_EQ(mask, EV_CTS);

    EXPECT_EQ(port().WaitForCommEvent(mask, overlapped, 50, cancel), kCommEventTimedOut);
    EXPECT_EQ(mask, 0u);

    // Set before the call, so the wait must end as cancelled at once instead of running for
    // kSureMs. The event is manual-reset and stays set until the test resets it.
    SetEvent(cancel);
    EXPECT_EQ(port().WaitForCommEvent(mask, overlapped, kSureMs, cancel), 1);
    EXPECT_EQ(mask, 0u);

    // The mask is still in use after the time-out and the cancel.
    ResetEvent(cancel);
    // CTS rises this time; the first wait saw it drop, so both edges count as the event.
    ASSERT_TRUE(line().SetModemLines(MS_CTS_ON | MS_DSR_ON));
    EXPECT_EQ(port().WaitForCommEvent(mask, overlapped, kSureMs, cancel), S_OK);
    EXPECT_EQ(mask, EV_CTS);
    CloseHandle(overlapped);
    CloseHandle(cancel);
}

// Tells when the port thread takes it for writing, and may refuse to be sent yet.
class CGatedBuffer : public CSerialBuffer {
public:
    // Keeps references to the test's outcome and gate, so both must live until the port is done
    // with the buffer.
    CGatedBuffer(std::string_view text, Outcome& asked, std::atomic<bool>& open)
        : CSerialBuffer(Data(text), static_cast<int>(text.size())), m_asked(asked), m_open(open)
    {
    }
    DECLARE_BLOCK_POOL();

    BOOL CanSend() override
    {
        // Recorded before the answer, so a test can tell that the buffer was reached even when it
        // refuses to go.
        m_asked.Record(TRUE, S_OK);
        return m_open ? TRUE : FALSE;
    }

private:
    Outcome& m_asked;
    std::atomic<bool>& m_open;
};

IMPLEMENT_BLOCK_POOL(CGatedBuffer)

TEST_F(SerialPortLineTest, TakenBuffersGoBackBehindWhatWasQueuedMeanwhile)
{
    ASSERT_EQ(port().SetTimeouts(TRUE), S_OK);  // the held write must outlast the test
    HoldCts();
    Outcome asked;
    std::atomic<bool> open{true};
    port().WriteFirst(std::make_unique<CGatedBuffer>("A", asked, open).release());
    // Were "A" still queued, the take below would set it aside as well, and "D" would go out
    // before it.
    ASSERT_TRUE(asked.Wait(kSureMs));  // "A" is with the writer, held by CTS
    port().Write(Data("B"), 1);
    port().Write(Data("C"), 1);
    {
        // Sets "B" and "C" aside. The take holds the queue's section, which this same thread can
        // enter again for WriteFirst, while the port thread cannot fetch "D" yet. When the scope
        // ends, "B" and "C" are put back behind "D".
        CSerialPort::CTransmitQueueTake take(port());
        port().WriteFirst(std::make_unique<CSerialBuffer>(Data("D"), 1).release());
    }
    ASSERT_TRUE(line().SetModemLines(MS_CTS_ON));
    EXPECT_EQ(LineReads(4), Bytes("ADBC"));
}

// The data link keeps frames back while its window is shut and signals the queue once it
// opens.
class GatingPort : public CSerialPort {
public:
    void Reopen()
    {
        // UpdateSignal expects its caller to hold the section. The list is unchanged, but since
        // buffers still wait the event is set again, and the port thread asks the first one anew.
        CCriticalSectionLock lock(m_transmitQueue.GetSection());
        m_transmitQueue.UpdateSignal();
    }
};

TEST_F(SerialPortLineTest, ABufferThatCannotBeSentYetStaysFirstUntilTheQueueIsSignalled)
{
    auto* gating = new GatingPort();
    // The fixture now owns this port and drops the one SetUp opened, so the link has to be opened
    // again. `gating` stays valid as long as the fixture keeps the port.
    m_port.reset(gating);
    OpenLink();

    Outcome asked;
    std::atomic<bool> open{false};
    {
        // Without the hold, "behind" could go out before the gated buffer is put in front of it.
        CSerialPort::CTransmitHold hold(port());
        port().Write(Data("behind"), 6);
        port().WriteFirst(std::make_unique<CGatedBuffer>("first ", asked, open).release());
    }
    ASSERT_TRUE(asked.Wait(kSureMs));
    // The gated buffer has been asked and has refused; a silent line shows that "behind" does not
    // overtake it.
    EXPECT_TRUE(line().Read(1, 300).empty());

    // The gate opens before the signal. The other way round, the port thread could ask too early,
    // be refused again and get no further signal.
    open = true;
    gating->Reopen();
    EXPECT_EQ(LineReads(12), Bytes("first behind"));
}

}  // namespace

}  // namespace corvane::corvhw
