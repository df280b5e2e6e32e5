// The time event and service request tables: their records taken and given back as sent,
// the records the switcher refuses, and a time event run at once.

#include "TablesFixture.h"

#include <gtest/gtest.h>

namespace switchersim {
namespace {

// Runs the time event and service request tables through the same bracketed messages as the other
// tables, with limits small enough to reach. Records are downloaded and uploaded again, invalid
// ones must be refused without being stored, and a separate message runs a time event at once and
// has its effect checked through a counter.
const Bytes kToken = {0x12, 0x34, 0x56, 0x78};

// 3 time events with 2-character messages, 20 sequences, 4 alarms; 2 service requests of
// 2 actions with 4 characters of texts.
SimulatorConfig Config()
{
    // Starts from SmallConfig, so camera numbers inside the records are still two bytes.
    SimulatorConfig config = SmallConfig();
    CapacityValues& c = config.capacity;
    c[kTimeEventLimit] = 3;
    c[kTimeEventMessageLength] = 2;
    c[kSequenceLimit] = 20;
    c[kAlarmLimit] = 4;
    c[kServiceRequestLimit] = 2;
    c[kServiceRequestActionLimit] = 2;
    c[kServiceRequestTextLength] = 4;
    return config;
}

// Begins at a packed time, never ends; logs, interval 1, days 0x7F, status 1.
Bytes EventHeader(std::uint8_t function)
{
    // 13 bytes with the function last, because it decides what follows: seven more bytes for
    // function 3 in these tests, a two-character message for function 10.
    return {0x02, 0x43, 0x7A, 0x9E, 0x07, 0xFF, 0xFF, 0xFF, 0x01, 0x01, 0x7F, 0x01, function};
}

class TimeEventAndServiceRequestTablesTest : public ::testing::Test {
protected:
    Bytes Send(const Bytes& message) { return tables_.Answer(message).reply; }

    SwitcherTables tables_{Config()};
};

// Two entries per table go down in one block. They differ in length, so the second is read
// correctly only if the first is decoded to its exact end.
TEST_F(TimeEventAndServiceRequestTablesTest, RecordsComeBackAsTheyWereSent)
{
    const struct {
        const char* name;
        std::uint8_t code;
        std::uint8_t group;
        Bytes records;  // entries 1 and 2
    } cases[] = {
        {"TimeEvents", 0xAF, 0x84,
         Joined({EventHeader(3), {0x02, 0x01, 0x2B, 0x0A, 0x0B, 0x0C, 0x0D}, EventHeader(10), {'O', 'K'}})},
        {"ServiceRequests", 0xDF, 0x80, {0x01, 0x00, 0x05, 'A', 0x00, 0x00, 'B', 'C', 0x00, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Send({0x01, 0x01, c.group}), kSuccess) << c.name;
        EXPECT_EQ(Send(Joined({{0xF8, c.code, 0x00, 0x01}, c.records})), kSuccess) << c.name;
        EXPECT_EQ(Send({0x01, 0x00, c.group}), kSuccess) << c.name;
        // The bracket is already closed here; the upload needs none.
        EXPECT_EQ(Send(Joined({{0xF9}, kToken, {c.code, 0x00, 0x01}})), Joined({{0xF9}, kToken, c.records, {0x00}}))
            << c.name;
    }
    // The record carries 0x012B = 299, and camera numbers are sent less one.
    EXPECT_EQ(tables_.TimeEvents().At(1).camera, 300u);
    // The record is two action bytes, a length of 5 and then the texts. The zero bytes between the
    // texts are kept, and these five bytes are accepted under a limit of 4 characters because only
    // three of them are letters.
    EXPECT_EQ(tables_.ServiceRequests().At(1).texts, (Bytes{'A', 0x00, 0x00, 'B', 'C'}));
}

// Function 11 is one past the highest accepted above, status 0x05 stands where a 0 or 1 belongs,
// and the texts hold five letters against a limit of four.
TEST_F(TimeEventAndServiceRequestTablesTest, RecordsTheSwitcherCannotKeepAreRefused)
{
    const struct {
        const char* name;
        std::uint8_t code;
        std::uint8_t group;
        Bytes record;
    } cases[] = {
        {"UnknownFunction", 0xAF, 0x84, EventHeader(11)},
        {"StatusNotABit", 0xAF, 0x84, {0x02, 0x43, 0x7A, 0x9E, 0x07, 0xFF, 0xFF, 0xFF, 0x01, 0x01, 0x7F, 0x05, 0x00}},
        {"TextsTooLong", 0xDF, 0x80, {0x01, 0x01, 0x06, 'A', 'B', 'C', 0x00, 'D', 'E'}},
    };
    for (const auto& c : cases) {
        Send({0x01, 0x01, c.group});
        EXPECT_EQ(Send(Joined({{0xF8, c.code, 0x00, 0x00}, c.record})), Result(TableTransfers::kDataInvalid)) << c.name;
        // Closes the bracket after the refusal, so that the next case can open one for its own
        // group.
        Send({0x01, 0x00, c.group});
    }
    // Entry 1 was the target of every case, so it must still have its initial values.
    EXPECT_EQ(tables_.TimeEvents().At(1).function, 0u);
    EXPECT_TRUE(tables_.ServiceRequests().At(1).texts.empty());
}

// The number is zero-based: 0x02 runs event 3, and 0x03 would be a fourth where only three exist.
// No event was downloaded first, so an entry with its initial values can be run too.
TEST_F(TimeEventAndServiceRequestTablesTest, AnExecutedTimeEventIsCounted)
{
    const struct {
        const char* name;
        Bytes message;
        Bytes reply;
    } cases[] = {
        {"Third", {0xA1, 0x02}, kSuccess},
        {"NoSuchEvent", {0xA1, 0x03}, kGeneralFailure},
        {"NumberMissing", {0xA1}, kGeneralFailure},
        {"TooLong", {0xA1, 0x02, 0x00}, kGeneralFailure},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Send(c.message), c.reply) << c.name;
    // Exactly one: the three refused messages, one of which also names event 3, must not be
    // counted.
    EXPECT_EQ(tables_.TimeEvents().Executions(3), 1u);
}

}  // namespace
}  // namespace switchersim
