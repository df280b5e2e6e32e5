#pragma once
// The simulator program's control lines: what another user does at the switcher (a keyboard
// at the switcher, another PC), unasked by the host on the line. A line becomes the device
// command that user's switcher would act on, in the tables' number formats, for
// SwitcherTables::CommandFromOtherUser.
//
//   switch MONITOR CAMERA [USER]   camera CAMERA onto monitor MONITOR (0 clears it)
//   lock MONITOR HOLDER [USER]     monitor MONITOR locked for user HOLDER (0 unlocks it)
//
// USER gives the command; user 1 unless named. Numbers are decimal.

#include "tools/switchersim/SwitcherTables.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace switchersim {

// Throws std::invalid_argument naming what is wrong: an unknown word, a missing or extra
// field, or a number outside its table (which the number format could not carry).
std::vector<std::uint8_t> ControlCommand(std::string_view line, const SwitcherTables& tables);

}  // namespace switchersim
