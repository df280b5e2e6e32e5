// The switchersim program on a virtual line, driven from the port's side of the socket.

#include "platform/win32/Comm.h"
#include "platform/win32/VirtualLine.h"
#include "tools/switchersim/StatusTable.h"

#include "tests/kit/Process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace vl = win32::virtual_line;
using namespace std::chrono_literals;

constexpr auto kSure = 20s;  // far beyond what any step takes, even under sanitizers

// Gives each test its own directory, a switchersim child process and the port's end of the line.
// Start must come first, since Put and ReadUntil need the connected socket_; the pseudo-terminal
// test bypasses it and sets program_ itself, leaving socket_ at -1.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/switchersim-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/line.sock";
    }

    void TearDown() override
    {
        if (socket_ >= 0) {
            close(socket_);
        }
        // The process object goes before the directory, where the program's line socket lives.
        program_.reset();
        std::filesystem::remove_all(dir_);
    }

    void Start(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--line", path_});
        program_ = std::make_unique<testkit::CProcess>(testkit::kSwitcherSimulator, std::move(args));
        ASSERT_TRUE(program_->WaitUntil([&] { return Connect(); }, kSure)) << "no line at " << path_;
    }

    bool Connect()
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        // SOCK_SEQPACKET keeps message boundaries, so one send or recv is one encoded message.
        // Each try takes a fresh socket, and a failed one resets socket_ to -1 so that TearDown
        // does not close a stale descriptor.
        socket_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            return true;
        }
        close(socket_);
        socket_ = -1;
        return false;
    }

    void Put(const std::vector<BYTE>& message)
    {
        // With MSG_NOSIGNAL a program that has gone shows as a failed assertion instead of a
        // SIGPIPE that would kill the test process.
        ASSERT_EQ(send(socket_, message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t>(message.size()));
    }
    void Rate(DWORD baud) { Put(vl::EncodeSettings({baud, 8, 0, 0, false})); }
    void Say(const std::string& text) { Put(vl::EncodeData(std::vector<BYTE>(text.begin(), text.end()))); }

    struct Received {
        std::string data;
        int framingErrors = 0;  // bytes that came with a framing error
        int breaksEnded = 0;
    };

    // What arrives until `done` holds, or what came when time ran out.
    Received ReadUntil(const std::function<bool(const Received&)>& done)
    {
        // Counting starts afresh on each call, without what an earlier call consumed. A timeout is
        // not reported, so callers must check the result.
        Received got;
        const auto deadline = std::chrono::steady_clock::now() + kSure;
        while (!done(got) && std::chrono::steady_clock::now() < deadline) {
            pollfd fd{socket_, POLLIN, 0};
            // The short poll lets the loop look at the deadline again on a silent line.
            if (poll(&fd, 1, 100) <= 0) {
                continue;
            }
            std::vector<BYTE> buffer(vl::kMaxMessage);
            const ssize_t n = recv(socket_, buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                break;
            }
            const auto message = vl::Decode(std::span(buffer).first(static_cast<std::size_t>(n)));
            if (!message) {
                continue;
            }
            if (message->kind == vl::Kind::lineError && (message->bits & CE_FRAME)) {
                ++got.framingErrors;
            } else if (message->kind == vl::Kind::brk && !message->first) {
                ++got.breaksEnded;
            } else if (message->kind == vl::Kind::data) {
                got.data.append(message->data.begin(), message->data.end());
            }
        }
        return got;
    }

    // Returns all the text read, not only the tail, so a test that compares the whole string also
    // proves that nothing came before it.
    std::string ReadUntil(const std::string& tail)
    {
        return ReadUntil([&](const Received& r) { return r.data.ends_with(tail); }).data;
    }

    std::string dir_;
    std::string path_;
    std::unique_ptr<testkit::CProcess> program_;
    int socket_ = -1;
};

TEST_F(ProgramTest, LogsInAtItsRateAndAnswersOtherRatesWithGarbage)
{
    Start({"--rate", "19200", "--user", "4:pw", "--model-digit", "7"});
    Rate(19200);
    Say("\r");
    EXPECT_EQ(ReadUntil("User# > "), "User# > ");
    Say("4\r");
    EXPECT_EQ(ReadUntil("password > "), "password > ");
    Rate(9600);
    Say("wrong\r");  // noise at this rate: the switcher still waits for the password
    // Six characters were sent, five letters and the carriage return, so six framing errors are
    // due.
    const Received noise = ReadUntil([](const Received& r) { return r.framingErrors == 6; });
    EXPECT_EQ(noise.framingErrors, 6);
    EXPECT_EQ(noise.data, "");
    Rate(19200);
    Say("pw\r");
    // The password is taken without a new user number, so the noise left the login where it was.
    // Model digit 7 gives ZV6700 where the other tests see ZV6600.
    EXPECT_EQ(ReadUntil("ZV6700 > "), "\r\nZV6700 > ");
}

TEST_F(ProgramTest, SwitchesToTheBinaryInterface)
{
    Start({});
    Rate(9600);
    // Logs in with one message: a carriage return for the prompt, user 1, and an empty password.
    Say("\r1\r\r");
    ReadUntil("ZV6600 > ");
    Say("_BINARY_CONTROL_INTERFACE_ 0x47554900 0x280 0x280 0x0\r");
    EXPECT_EQ(ReadUntil("\x06"), "\x06");
    Put(vl::EncodeData(std::vector<BYTE>{0x01, 0x01, 0xA0, 0x02, 0xAE}));  // status request 1
    // Acknowledgement 1 carries the switcher's complete status.
    const std::vector<std::uint8_t> status = switchersim::StatusTable::CompleteStatus();
    // Short frame form: two header bytes, the header CRC and the payload CRC around the status.
    const std::size_t frameSize = status.size() + 4;
    const std::string ack = ReadUntil([&](const Received& r) { return r.data.size() >= frameSize; }).data;
    ASSERT_EQ(ack.size(), frameSize);
    // 0x81 is the acknowledgement class 0x80 with sequence 1. The comparison skips the header CRC
    // at index 2.
    EXPECT_EQ(ack.substr(0, 2), (std::string{'\x81', char(status.size())}));
    EXPECT_EQ(ack.substr(3, status.size()), std::string(status.begin(), status.end()));
    Put(vl::EncodeData(std::vector<BYTE>{0xC1, 0x00, 0x76, 0x76}));  // the port rejects 1
    EXPECT_EQ(ReadUntil([](const Received& r) { return r.breaksEnded == 1; }).breaksEnded, 1);
}

// A switcher larger than the model's defaults, and a keyboard there taking its monitor 300:
// the host hears it unasked, in the formats that size gives (a two-byte monitor number).
TEST_F(ProgramTest, ControlLineReachesTheHostInTheCapacityGiven)
{
    const std::string control = dir_ + "/control";
    Start({"--capacity", "MonitorLimit=300", "--control", control});
    Rate(9600);
    Say("\r1\r\r");
    ReadUntil("ZV6600 > ");
    Say("_BINARY_CONTROL_INTERFACE_ 0x47554900 0x280 0x280 0x0\r");
    EXPECT_EQ(ReadUntil("\x06"), "\x06");
    // Opened without O_CREAT in a fresh directory, so this works only if the program has made the
    // path.
    const int pipe = open(control.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(pipe, 0);
    const std::string lines = "keyboard 2 nowhere\nkeyboard 2 300\n";  // the first is not understood
    ASSERT_EQ(write(pipe, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    close(pipe);
    // The last two bytes are 0x012B = 299, monitor 300 counted from zero.
    const std::string status = {'\x07', '\x62', '\x01', '\x01', '\x2B'};
    const std::size_t frameSize = status.size() + 4;
    const std::string frame = ReadUntil([&](const Received& r) { return r.data.size() >= frameSize; }).data;
    // Nine bytes are due, 5 of status and 4 of framing; a frame sent for the first line would show
    // up here.
    ASSERT_EQ(frame.size(), frameSize);
    EXPECT_EQ(frame.substr(0, 2), (std::string{'\x01', char(status.size())}));
    EXPECT_EQ(frame.substr(3, status.size()), status);
}

TEST_F(ProgramTest, PlaysOnAPseudoTerminal)
{
    const std::string tty = dir_ + "/tty";
    program_ = std::make_unique<testkit::CProcess>(testkit::kSwitcherSimulator, std::vector<std::string>{"--pty", tty});
    int port = -1;
    // The open is retried until the program has made the terminal; O_NOCTTY keeps it from becoming
    // the test's controlling terminal.
    ASSERT_TRUE(program_->WaitUntil([&] { return (port = open(tty.c_str(), O_RDWR | O_NOCTTY)) >= 0; }, kSure))
        << "no pty at " << tty;
    const auto deadline = std::chrono::steady_clock::now() + kSure;
    termios settings{};
    ASSERT_EQ(tcgetattr(port, &settings), 0);
    // Raw mode must be set before the first write. In line mode the terminal holds input back
    // until a newline, and the prompt ends without one, so read would not get it; echo could also
    // send the prompt back to the program.
    cfmakeraw(&settings);
    ASSERT_EQ(tcsetattr(port, TCSANOW, &settings), 0);
    ASSERT_EQ(write(port, "\r", 1), 1);
    std::string got;
    while (!got.ends_with("User# > ") && std::chrono::steady_clock::now() < deadline) {
        pollfd fd{port, POLLIN, 0};
        char buffer[256];
        if (poll(&fd, 1, 100) > 0) {
            const ssize_t n = read(port, buffer, sizeof buffer);
            ASSERT_GT(n, 0);
            got.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(port);
    EXPECT_EQ(got, "User# > ");
}

}  // namespace
