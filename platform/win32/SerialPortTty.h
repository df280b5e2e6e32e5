// A serial port on a tty (termios). The tty runs raw with parity checking and error marking
// (INPCK, PARMRK): a byte received with a parity or framing error arrives as FF 00 b, a break
// as FF 00 00, a real FF as FF FF. The driver's error counters (TIOCGICOUNT), where the
// device has them, tell a parity from a framing error and report overruns; without them a
// marked NUL counts as a break and any other marked byte as a framing error. A pty has
// neither counters nor modem lines.
#pragma once

#include "platform/win32/SerialPortDevice.h"

#include <termios.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace win32 {

// Decodes marked tty input into the sink. `carry` holds the start of a marker cut off at the
// end of the previous chunk; it is prepended and refilled. `classify` gives the CE_ bit of a
// marked byte (CE_BREAK, CE_FRAME or CE_RXPARITY).
void DecodeMarkedInput(std::span<const BYTE> chunk, std::vector<BYTE>& carry,
                       const std::function<DWORD(BYTE)>& classify, SerialLineSink& sink);

// True when termios has the DCB's baud rate, data bits, parity and stop bits.
bool TermiosCanTake(const DCB& dcb);
// Sets `settings` raw, with marked errors and breaks, and the DCB's line settings, which
// TermiosCanTake accepted. CRTSCTS follows fOutxCtsFlow: Linux ties RTS input flow to CTS
// output flow, and the output side is what the DCB asks for.
void ConfigureTermios(termios& settings, const DCB& dcb);

class SerialPortTty : public SerialPortDevice {
public:
    // Opens the tty non-blocking and locked against other opens (flock) and sets it raw at
    // 9600 8N1. Null with *error ERROR_FILE_NOT_FOUND (no such device, or not a tty),
    // ERROR_ACCESS_DENIED (in use or not permitted) or another Win32 error.
    static std::unique_ptr<SerialPortTty> Open(const std::string& path, DWORD& error);
    // Takes over an open tty descriptor, as it is set.
    explicit SerialPortTty(int descriptor);
    ~SerialPortTty() override;

    int Descriptor() const override { return m_descriptor; }
    DWORD Receive(std::size_t room, SerialLineSink& sink) override;
    DWORD Send(std::span<const BYTE> bytes, std::size_t& sent) override;
    DWORD Apply(const DCB& dcb) override;
    DWORD SetBreak(bool on) override;
    void DiscardInput() override;
    void DiscardOutput() override;
    DWORD ModemStatus() override;
    bool PollsModemStatus() const override { return m_hasModemLines; }
    bool TransmitHeld() const override { return false; }

private:
    void ReportCountedErrors(SerialLineSink& sink);
    DWORD ClassifyMarked(BYTE byte);

    int m_descriptor;
    bool m_hasModemLines;
    bool m_hasCounters;
    // Error counts of TIOCGICOUNT: last seen, and those not yet matched to a marked byte.
    struct Counts {
        int frame = 0, parity = 0, brk = 0, overrun = 0, bufferOverrun = 0;
    };
    Counts m_seen;
    Counts m_unmatched;
    std::vector<BYTE> m_carry;
};

}  // namespace win32
