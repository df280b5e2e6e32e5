// Bytes both ways through the port thread, the reader's time limit, and pushing back.
#include "corvhw/link/serial/tests/SerialTestSupport.h"

namespace corvane::corvhw {

namespace {

class SerialPortIoTest : public SerialPortFixture {
protected:
    void SetUp() override
    {
        SerialPortFixture::SetUp();
        OpenLink();
    }
};

TEST_F(SerialPortIoTest, AHoldKeepsTheQueueUntilItEndsAndWriteFirstGoesAhead)
{
    Outcome first;
    {
        CSerialPort::CTransmitHold hold(port());
        port().Write(Data("two,"), 4);
        port().Write(Data("three"), 5);
        port().WriteFirst(CRecordingBuffer::Make("one,", first));
        EXPECT_TRUE(line().Read(1, 300).empty());
    }
    EXPECT_EQ(LineReads(13), Bytes("one,two,three"));
    ASSERT_TRUE(first.Wait(kSureMs));
    EXPECT_TRUE(first.Succeeded());
}

TEST_F(SerialPortIoTest, ReadGathersBytesFromSeveralArrivalsAndDiscardsWithoutADestination)
{
    ASSERT_TRUE(line().Write(Bytes("hel")));
    ASSERT_TRUE(line().Write(Bytes("lo, world")));
    ReadResult got = PortRead(5);
    EXPECT_EQ(got.status, S_OK);
    EXPECT_EQ(got.bytes, Bytes("hello"));
    EXPECT_EQ(got.errors, 0u);

    int count = 0;
    DWORD errors = 0;
    EXPECT_EQ(port().Read(nullptr, 2, count, errors, kSureMs), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(PortRead(5).bytes, Bytes("world"));
}

TEST_F(SerialPortIoTest, AShortArrivalEndsTheReadAfterTheTimeOutAndTheCharacterSlack)
{
    constexpr DWORD kTimeoutMs = 200;
    const DWORD slackMs = 64 * port().GetCharacterTime();
    ASSERT_TRUE(line().Write(Bytes("abcd")));
    const auto start = std::chrono::steady_clock::now();
    const ReadResult got = PortRead(10, kTimeoutMs);
    const long long elapsed = MsSince(start);
    EXPECT_EQ(got.status, S_OK);
    EXPECT_EQ(got.bytes, Bytes("abcd"));
    EXPECT_GE(elapsed + 1, static_cast<long long>(kTimeoutMs + slackMs));
    EXPECT_LT(elapsed, static_cast<long long>(kSureMs));
}

TEST_F(SerialPortIoTest, PushedBackBytesComeBeforeTheUnreadRest)
{
    ASSERT_TRUE(line().Write(Bytes("abcdef")));
    ASSERT_EQ(PortRead(2).bytes, Bytes("ab"));
    port().PushBack(Data("xy"), 2);
    EXPECT_EQ(PortRead(6).bytes, Bytes("xycdef"));

    port().PushBack(Data("z"), 1);  // with nothing left unread
    EXPECT_EQ(PortRead(1).bytes, Bytes("z"));
}

TEST_F(SerialPortIoTest, FlushTransmitReturnsOnceTheQueueIsWritten)
{
    EXPECT_EQ(port().FlushTransmit(), S_OK);  // nothing queued
    for (const char* part : {"alpha ", "beta ", "gamma"})
        port().Write(Data(part), static_cast<int>(std::string_view(part).size()));
    EXPECT_EQ(port().FlushTransmit(), S_OK);
    EXPECT_EQ(LineReads(16), Bytes("alpha beta gamma"));
}

// A write the line holds back (CTS off) fails as timed out after the profile's write
// time-out: 1.5 s on the console, 6 s in binary mode.
TEST_F(SerialPortIoTest, TheConsoleProfileGivesUpOnAHeldWriteLongBeforeTheBinaryOne)
{
    HoldCts();
    Outcome console;
    const auto start = std::chrono::steady_clock::now();
    port().WriteFirst(CRecordingBuffer::Make("held", console));
    ASSERT_TRUE(console.Wait(kSureMs));
    EXPECT_GE(MsSince(start) + 1, 1500);
    EXPECT_FALSE(console.Succeeded());
    EXPECT_EQ(console.Status(), kCommEventTimedOut);

    ASSERT_EQ(port().SetTimeouts(TRUE), S_OK);
    Outcome binary;
    port().WriteFirst(CRecordingBuffer::Make("held", binary));
    EXPECT_FALSE(binary.Wait(3000));
    ASSERT_TRUE(line().SetModemLines(MS_CTS_ON));
    ASSERT_TRUE(binary.Wait(kSureMs));
    EXPECT_TRUE(binary.Succeeded());
}

// Between two arrivals 100 ms apart the console profile keeps reading (its interval is
// 300 ms past the character time); the binary profile ends the read at the first pause.
TEST_F(SerialPortIoTest, TheConsoleProfileJoinsArrivalsThatTheBinaryOneKeepsApart)
{
    class CountingPort : public CSerialPort {
    public:
        std::atomic<int> m_buffers{0};

    protected:
        void OnReceive(CSerialBuffer* buffer, BOOL complete) override
        {
            if (buffer->GetLength() > 0)
                ++m_buffers;
            CSerialPort::OnReceive(buffer, complete);
        }
    };
    auto* counting = new CountingPort();
    m_port.reset(counting);
    OpenLink();

    for (const BOOL binary : {FALSE, TRUE}) {
        SCOPED_TRACE(binary);
        ASSERT_EQ(port().SetTimeouts(binary), S_OK);
        // A round trip, and a moment for the port thread to start its next read: bytes
        // already waiting would be read at once whatever the profile.
        ASSERT_TRUE(line().Write(Bytes("s")));
        ASSERT_EQ(ReadAfterPurge(1).bytes, Bytes("s"));
        Sleep(200);
        counting->m_buffers = 0;
        ASSERT_TRUE(line().Write(Bytes("ab")));
        Sleep(100);
        ASSERT_TRUE(line().Write(Bytes("cd")));
        EXPECT_EQ(PortRead(4).bytes, Bytes("abcd"));
        EXPECT_EQ(counting->m_buffers.load(), binary ? 2 : 1);
    }
}

}  // namespace

}  // namespace corvane::corvhw
