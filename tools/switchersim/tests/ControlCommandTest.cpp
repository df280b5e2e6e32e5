// Control lines: each becomes the device command another user gives, in the small
// switcher's formats (one-byte monitor and user numbers, two-byte camera numbers), and a line
// that names what the formats cannot carry is refused instead of sent cut short.

#include "TablesFixture.h"

#include "tools/switchersim/ControlCommand.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace switchersim {
namespace {

struct LineCase {
    const char* line;
    Bytes command;
};

TEST(ControlCommand, LineBecomesTheCommandOfItsUser)
{
    const SwitcherTables tables(SmallConfig());
    const LineCase cases[] = {
        {"switch 3 25 12", {0x41, 0x02, 0x0B, 0x00, 0x18}},
        {"switch 10 300", {0x41, 0x09, 0x00, 0x01, 0x2B}},
        {"switch 3 0 16", {0x41, 0x02, 0x0F, 0xFF, 0xFF}},
        {"  lock\t3 12  5\r", {0x46, 0x02, 0x04, 0x0B}},
        {"lock 1 0", {0x46, 0x00, 0x00, 0xFF}},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(ControlCommand(c.line, tables), c.command) << c.line;
    }
}

TEST(ControlCommand, RefusesWhatTheSwitcherCouldNotBeTold)
{
    const SwitcherTables tables(SmallConfig());
    const char* const bad[] = {
        "",
        "pan 3 25",
        "switch 3",
        "switch 3 25 12 1",
        "switch 0 25",
        "switch 11 25",
        "switch 3 301",
        "switch 3 -1",
        "switch 3 25x",
        "switch 3 4294967297",
        "lock 3 17",
        "switch 3 25 0",
        "switch 3 25 17",
    };
    for (const char* line : bad) {
        EXPECT_THROW(ControlCommand(line, tables), std::invalid_argument) << line;
    }
}

}  // namespace
}  // namespace switchersim
