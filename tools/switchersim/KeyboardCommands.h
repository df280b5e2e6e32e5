#pragma once
// The switcher's keyboard commands: log a user on at a keyboard (0x61, keyboard, user),
// have a keyboard control a monitor (0x62, keyboard, monitor), sound its beeper (0x65,
// keyboard) and acknowledge at it (0x66, keyboard). Numbers travel in their tables' number
// formats. A log-on or a monitor selection yields the status record that tells every host
// of it (0x61 or 0x62, keyboard, the new value); beeping and acknowledging report nothing.
// Single-threaded.

#include "tools/switchersim/KeyboardTable.h"

#include <cstdint>
#include <span>
#include <vector>

namespace switchersim {

class KeyboardCommands {
public:
    static constexpr std::uint8_t kLogOn = 0x61;
    static constexpr std::uint8_t kSelectMonitor = 0x62;
    static constexpr std::uint8_t kSoundBeep = 0x65;
    static constexpr std::uint8_t kAcknowledge = 0x66;
    // The refusal of a user or monitor that does not exist.
    static constexpr std::int32_t kNoSuchDevice = 0x10001;

    struct Outcome {
        std::int32_t result = 0;           // 0, a switcher code, or negative for a general failure
        std::vector<std::uint8_t> status;  // the status record of the change; empty for none
    };

    // The table must outlive the commands.
    explicit KeyboardCommands(KeyboardTable& keyboards);

    bool Handles(std::uint8_t messageCode) const;
    // `message` starts with a code that Handles takes.
    Outcome Apply(std::span<const std::uint8_t> message);

private:
    KeyboardTable& keyboards_;
    std::size_t keyboardWidth_;
    std::size_t userWidth_;
    std::size_t monitorWidth_;
};

}  // namespace switchersim
