/*
 * Decodes a keyboard command, checks it against the keyboard table and, for a log-on or a monitor
 * selection, updates that keyboard's state and builds the status record. The checks all come
 * before the one write, so a refused command changes nothing. The number widths are worked out
 * once, at construction, and serve both reading the command and writing the status.
 */
#include "tools/switchersim/KeyboardCommands.h"

namespace switchersim {
namespace {

constexpr std::int32_t kFailure = -1;

}  // namespace

KeyboardCommands::KeyboardCommands(KeyboardTable& keyboards)
    : keyboards_(keyboards), keyboardWidth_(NumberWidth(keyboards.Count())),
      userWidth_(NumberWidth(keyboards.Limits().userLimit)), monitorWidth_(NumberWidth(keyboards.Limits().monitorLimit))
{
}

bool KeyboardCommands::Handles(std::uint8_t messageCode) const
{
    return messageCode == kLogOn || messageCode == kSelectMonitor || messageCode == kSoundBeep ||
           messageCode == kAcknowledge;
}

KeyboardCommands::Outcome KeyboardCommands::Apply(std::span<const std::uint8_t> message)
{
    // The message must hold at least the code byte, which is read before any length check.
    const std::uint8_t code = message[0];
    const bool carriesValue = code == kLogOn || code == kSelectMonitor;
    const std::size_t valueWidth = code == kLogOn ? userWidth_ : monitorWidth_;
    WireReader reader(message.subspan(1));
    std::uint32_t keyboard = 0;
    std::uint32_t value = 0;
    reader.Number(keyboard, keyboardWidth_);
    if (carriesValue) {
        reader.Number(value, valueWidth);
    }
    // Keyboard numbers start at 1, so 0 is refused here along with truncated messages and surplus
    // bytes.
    if (reader.Short() || !reader.AtEnd() || keyboard < 1 || keyboard > keyboards_.Count()) {
        return {kFailure, {}};
    }
    if (!carriesValue) {
        return {0, {}};
    }
    const std::uint32_t limit = code == kLogOn ? keyboards_.Limits().userLimit : keyboards_.Limits().monitorLimit;
    // Value 0 passes and is stored, which leaves the keyboard with nobody logged on or with no
    // monitor.
    if (value > limit) {
        return {kNoSuchDevice, {}};
    }
    KeyboardState& state = keyboards_.State(keyboard);
    (code == kLogOn ? state.user : state.monitor) = value;
    WireWriter status;
    status.Unsigned(code, 1);
    status.Number(keyboard, keyboardWidth_);
    status.Number(value, valueWidth);
    return {0, status.Take()};
}

}  // namespace switchersim
