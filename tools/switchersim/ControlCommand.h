#pragma once
// The simulator program's control lines: what another user does at the switcher (a keyboard
// at the switcher, another PC) or what the switcher itself sees, unasked by the host on the
// line. A line becomes the command that user's switcher would act on, or the event the
// switcher saw, in the tables' number formats, for SwitcherTables::CommandFromOtherUser.
//
//   switch MONITOR CAMERA [USER]      camera CAMERA onto monitor MONITOR (0 clears it)
//   lock MONITOR HOLDER [USER]        monitor MONITOR locked for user HOLDER (0 unlocks it)
//   sequence MONITOR SEQUENCE [USER]  sequence SEQUENCE run on monitor MONITOR (0 stops it)
//   keyboard KEYBOARD MONITOR         keyboard KEYBOARD takes monitor MONITOR (0 lets go)
//   alarm ALARM on|off                alarm ALARM raised or cleared
//   video CAMERA lost|back            camera CAMERA's video lost or back
//
// USER gives the command; user 1 unless named. Numbers are decimal.
//
// A line may instead ask what the switcher shows, for whoever watches the simulator:
//
//   show alarm ALARM                  "alarm ALARM raised" or "alarm ALARM cleared"

#include "tools/switchersim/SwitcherTables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace switchersim {

// Throws std::invalid_argument naming what is wrong: an unknown word, a missing or extra
// field, or a number outside its table (which the number format could not carry).
std::vector<std::uint8_t> ControlCommand(std::string_view line, const SwitcherTables& tables);

// The answer to a line that asks (show ...); nullopt for any other line, which is a command.
// Throws std::invalid_argument as ControlCommand does when the question is malformed.
std::optional<std::string> ControlQuery(std::string_view line, const SwitcherTables& tables);

}  // namespace switchersim
