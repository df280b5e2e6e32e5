// The simulated switcher's sequences: a sequence taken from its header, steps and end and
// given back as header and steps replies, deletes, and the messages it refuses.
#include "tools/switchersim/SwitcherTables.h"
#include "tools/switchersim/TableLimits.h"

#include <gtest/gtest.h>

namespace switchersim {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kOk{0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes kFailed{0x00, 0xFF, 0xFF, 0xFF, 0xFF};

// 64 sequences of 3-character titles and at most 4 steps, 10 monitors, 300 cameras.
SimulatorConfig SequenceConfig()
{
    SimulatorConfig config;
    config.capacity[kSequenceLimit] = 64;
    config.capacity[kSequenceTitleLength] = 3;
    config.capacity[kSequenceStepTotalLimit] = 4;
    config.capacity[kSequenceStepDwellTimeLimit] = 60;
    config.capacity[kMonitorLimit] = 10;
    config.capacity[kCameraLimit] = 300;
    return config;
}

// Sequence 5, "Abc", relative, two steps: monitor 9 camera 258 dwell 10, and monitor 1
// camera 1 with remote function 0x01020304 and dwell 62.
const Bytes kHeader{0xF8, 0x51, 0x04, 0x01, 'A', 'b', 'c', 0x01, 0x00, 0x02, 0x01, 0x01};
const Bytes kSteps{0xF8, 0x52, 0x04, 0x00, 0x00, 0x00, 0x01, 0x08, 0x01, 0x01,
                   0x0A, 0x00, 0x00, 0x00, 0xBE, 0x01, 0x02, 0x03, 0x04};
const Bytes kEnd{0xF8, 0x51, 0x04, 0x00};

class SequenceTableTest : public ::testing::Test {
protected:
    SequenceTableTest() : tables(SequenceConfig()) {}

    Bytes Send(const Bytes& message) { return tables.Answer(message).reply; }
    void Load()
    {
        for (const Bytes& m : {kHeader, kSteps, kEnd})
            ASSERT_EQ(Send(m), kOk);
    }

    SwitcherTables tables;
};

TEST_F(SequenceTableTest, ASequenceIsKeptAtItsEndAndGivenBack)
{
    EXPECT_EQ(Send(kHeader), kOk);
    EXPECT_EQ(Send(kSteps), kOk);
    EXPECT_EQ(tables.Sequences().Find(5), nullptr);
    EXPECT_EQ(Send(kEnd), kOk);
    const SequenceTable::Sequence* kept = tables.Sequences().Find(5);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->monitorSet, (Bytes{0x01, 0x01}));
    EXPECT_EQ(Send({0xF9, 1, 2, 3, 4, 0x51, 0x04}), (Bytes{0xF9, 1, 2, 3, 4, 'A', 'b', 'c', 0x01, 0x00, 0x02, 0x00}));
    EXPECT_EQ(Send({0xF9, 1, 2, 3, 4, 0x52, 0x04, 0x00, 0x01, 0x00, 0x01}),
              (Bytes{0xF9, 1, 2, 3, 4, 0x00, 0x00, 0x00, 0xBE, 0x01, 0x02, 0x03, 0x04, 0x00}));
    // A sequence never stored comes back blank and without steps.
    EXPECT_EQ(Send({0xF9, 1, 2, 3, 4, 0x51, 0x05}), (Bytes{0xF9, 1, 2, 3, 4, ' ', ' ', ' ', 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(SequenceTableTest, DeletesRemoveOneSequenceOrAll)
{
    Load();
    EXPECT_EQ(Send({0x50, 0x05}), kOk);
    EXPECT_NE(tables.Sequences().Find(5), nullptr);
    EXPECT_EQ(Send({0x50, 0x04}), kOk);
    EXPECT_EQ(tables.Sequences().Find(5), nullptr);
    Load();
    EXPECT_EQ(Send({0x51}), kOk);
    EXPECT_EQ(tables.Sequences().Size(), 0U);
    EXPECT_EQ(Send({0x50, 0x40}), kFailed);
}

TEST_F(SequenceTableTest, MessagesOutOfOrderOrOfAnotherLengthAreRefused)
{
    const Bytes tooMany{0xF8, 0x51, 0x04, 0x01, 'A', 'b', 'c', 0x01, 0x00, 0x05, 0x01, 0x01};
    EXPECT_EQ(Send(kSteps), kFailed);
    EXPECT_EQ(Send(kEnd), kFailed);
    EXPECT_EQ(Send(tooMany), (Bytes{0x00, 0x00, 0x00, 0x01, 0x80}));
    EXPECT_EQ(Send(Bytes(kHeader.begin(), kHeader.end() - 1)), (Bytes{0x00, 0x00, 0x00, 0x01, 0x81}));
    ASSERT_EQ(Send(kHeader), kOk);
    EXPECT_EQ(Send(Bytes(kSteps.begin(), kSteps.end() - 1)), (Bytes{0x00, 0x00, 0x00, 0x01, 0x81}));
    EXPECT_EQ(Send({0xF8, 0x52, 0x04, 0x00, 0x02, 0x00, 0x02, 0x01, 0x01, 0x01, 0x0A}), kFailed);
    EXPECT_EQ(Send({0xF9, 1, 2, 3, 4, 0x52, 0x04, 0x00, 0x00, 0x00, 0x00}), kFailed);
}

}  // namespace
}  // namespace switchersim
