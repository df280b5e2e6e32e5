// The far end of a virtual serial port: what the switcher simulator and the tests hold in
// place of a cable. It listens on a Unix-domain socket; a port whose registry mapping says
// "virtual:<path>" (SerialPortName.h) connects to it when it is opened.
//
// Wire protocol: a SOCK_SEQPACKET connection, one message per line event, so that bytes and
// line events keep their order and a message never arrives in part. A message is a kind
// byte followed by its payload; numbers are little-endian.
//   kind  direction     payload
//   0x01  both          data: 1 to 4096 bytes of line data
//   0x02  port -> line  settings: baud (4), data bits, parity, stop bits (DCB codes), CTS flow
//   0x03  port -> line  lines: RTS, DTR (1 = on)
//   0x04  both          break: 1 = started, 0 = ended
//   0x05  line -> port  line error: CE_ bits (4), and the byte received with the error
//                       (1, for parity and framing errors)
//   0x06  line -> port  modem lines: MS_ bits (4)
// A port sends its settings and lines when it connects and whenever they change; the line
// sends its modem lines when a port connects. A malformed message ends the connection.
//
// A VirtualLine is used by one thread. It serves one port at a time: a port that connects
// while another is connected (the port was closed and opened again) takes its place.
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace win32 {

namespace virtual_line {

enum class Kind : BYTE { data = 0x01, settings = 0x02, lines = 0x03, brk = 0x04, lineError = 0x05, modem = 0x06 };

constexpr std::size_t kMaxData = 4096;
constexpr std::size_t kMaxMessage = 1 + kMaxData;

struct Settings {
    DWORD baud = 0;
    BYTE byteSize = 0;
    BYTE parity = 0;
    BYTE stopBits = 0;
    bool ctsFlow = false;
    friend bool operator==(const Settings&, const Settings&) = default;
};

struct Message {
    Kind kind{};
    std::vector<BYTE> data;  // data; line error: the byte it came with, if any
    Settings settings;       // settings
    bool first = false;      // lines: RTS; break: on
    bool second = false;     // lines: DTR
    DWORD bits = 0;          // line error, modem lines
};

std::vector<BYTE> EncodeData(std::span<const BYTE> bytes);  // at most kMaxData bytes
std::vector<BYTE> EncodeSettings(const Settings& settings);
std::vector<BYTE> EncodeLines(bool rts, bool dtr);
std::vector<BYTE> EncodeBreak(bool on);
std::vector<BYTE> EncodeLineError(DWORD errors);
std::vector<BYTE> EncodeLineError(DWORD errors, BYTE received);
std::vector<BYTE> EncodeModem(DWORD status);

// The message, or nothing when the kind is unknown or the length wrong for it.
std::optional<Message> Decode(std::span<const BYTE> message);

}  // namespace virtual_line

class VirtualLine {
public:
    // What the connected port last set.
    struct PortState {
        virtual_line::Settings settings;
        bool rts = false;
        bool dtr = false;
        bool breakOn = false;
    };

    // Listens at `path`, replacing a socket file left there. The modem lines start with CTS,
    // DSR and RLSD on. Throws std::system_error when it cannot listen.
    explicit VirtualLine(std::string path);
    // Hangs up and removes the socket file.
    ~VirtualLine();
    VirtualLine(const VirtualLine&) = delete;
    VirtualLine& operator=(const VirtualLine&) = delete;

    const std::string& Path() const { return m_path; }

    // Waits up to `timeoutMs` for a port to be connected. True when one is.
    bool Accept(DWORD timeoutMs);
    bool Connected() const { return m_connection >= 0; }

    // Up to `max` bytes the port sent, waiting up to `timeoutMs` for the first; empty on a
    // time-out.
    std::vector<BYTE> Read(std::size_t max, DWORD timeoutMs);
    // Reads what the port sends until `done`(state) holds; false after `timeoutMs` without.
    bool WaitForState(const std::function<bool(const PortState&)>& done, DWORD timeoutMs);
    const PortState& State() const { return m_state; }

    // Each is false when no port is connected or the port hung up.
    bool Write(std::span<const BYTE> bytes);
    // `byte` arrives with a parity (CE_RXPARITY) or framing (CE_FRAME) error.
    bool WriteWithError(BYTE byte, DWORD error);
    // The port's receiver reports a lost byte (CE_OVERRUN).
    bool SendOverrun();
    bool SetBreak(bool on);
    // The MS_ bits the port sees on.
    bool SetModemLines(DWORD status);

private:
    // Serves the sockets for up to `timeoutMs` or until something arrived.
    void Pump(DWORD timeoutMs);
    void TakeConnection();
    void ReceiveMessages();
    void Handle(const virtual_line::Message& message);
    void HangUp();
    bool Send(const std::vector<BYTE>& message);

    std::string m_path;
    int m_listener = -1;
    int m_connection = -1;
    DWORD m_modem;
    PortState m_state;
    std::vector<BYTE> m_received;
};

}  // namespace win32
