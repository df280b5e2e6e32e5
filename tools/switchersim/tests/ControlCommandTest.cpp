// Control lines: each becomes the device command another user gives, in the small
// switcher's formats (one-byte monitor and user numbers, two-byte camera numbers), and a line
// that names what the formats cannot carry is refused instead of sent cut short.

#include "TablesFixture.h"

#include "tools/switchersim/ControlCommand.h"
#include "tools/switchersim/SimTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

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
        {"sequence 3 7 12", {0x42, 0x02, 0x0B, 0x06}},
        {"sequence 3 0", {0x42, 0x02, 0x00, 0xFF}},
        {"keyboard 2 10", {0x62, 0x01, 0x09}},
        {"keyboard 2 0", {0x62, 0x01, 0xFF}},
        {"alarm 300 on", {0x91, 0x01, 0x2B, 0x01}},
        {"alarm 1 off", {0x91, 0x00, 0x00, 0x00}},
        {"video 25 lost", {0x37, 0x00, 0x18, 0x00}},
        {"video 25 back", {0x37, 0x00, 0x18, 0x01}},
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
        "sequence 3 61",
        "sequence 0 7",
        "keyboard 9 1",
        "keyboard 0 1",
        "keyboard 2 11",
        "keyboard 2 1 1",
        "alarm 513 on",
        "alarm 0 on",
        "alarm 1 yes",
        "alarm 1 on 1",
        "video 301 lost",
        "video 25 gone",
        "video 25",
    };
    for (const char* line : bad) {
        EXPECT_THROW(ControlCommand(line, tables), std::invalid_argument) << line;
    }
}

// What the other user or the switcher does reaches the tables as the host's commands do, and
// comes back as the status message every host hears; a change refused or already made
// brings none.
TEST(ControlCommand, LineBecomesTheStatusEveryHostHears)
{
    SwitcherTables tables(SmallConfig());
    tables.Monitors().State(4).lockUser = 5;
    const struct {
        const char* line;
        Bytes status;  // empty: nothing to tell
    } cases[] = {
        {"sequence 3 7 12",
         {kStatusRecord, 0x42, 0x02, 0x06, 0x02, 0x0B, 0xFF, kStatusRecord, 0x43, 0x02, 0x01, kStatusRecord, 0x44, 0x02,
          0x01}},
        {"sequence 4 7 12", {}},  // locked by user 5
        {"keyboard 2 10", {kStatusRecord, 0x62, 0x01, 0x09}},
        {"alarm 300 on", {kStatusRecord, 0x91, 0x01, 0x2B, 0x01}},
        {"alarm 300 on", {}},
        {"alarm 300 off", {kStatusRecord, 0x91, 0x01, 0x2B, 0x00}},
        {"video 25 lost", {kStatusRecord, 0x37, 0x00, 0x18, 0x00}},
        {"video 25 lost", {}},
        {"video 25 back", {kStatusRecord, 0x37, 0x00, 0x18, 0x01}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tables.CommandFromOtherUser(ControlCommand(c.line, tables)), c.status) << c.line;
    }
    EXPECT_EQ(tables.Monitors().State(3).sequence, 7u);
    EXPECT_EQ(tables.Monitors().State(4).sequence, 0u);
    EXPECT_EQ(tables.Keyboards().State(2).monitor, 10u);
    EXPECT_FALSE(tables.Alarms().State(300).active);
    EXPECT_TRUE(tables.Cameras().State(25).videoPresent);
}

// A question reads the tables and changes nothing; a command is no question, and a question
// about what the switcher has not is refused.
TEST(ControlCommand, QuestionIsAnsweredFromTheTables)
{
    SwitcherTables tables(SmallConfig());
    tables.Alarms().State(512).active = true;
    const struct {
        const char* line;
        std::optional<std::string> answer;
    } cases[] = {
        {"show alarm 512", "alarm 512 raised"},
        {" show\talarm 300\r", "alarm 300 cleared"},
        {"alarm 300 on", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlQuery(c.line, tables), c.answer) << c.line;
    }
    EXPECT_FALSE(tables.Alarms().State(300).active);
    for (const char* line : {"show alarm 513", "show alarm 0", "show alarm", "show alarm 1 on", "show camera 1"}) {
        EXPECT_THROW(ControlQuery(line, tables), std::invalid_argument) << line;
    }
}

}  // namespace
}  // namespace switchersim
