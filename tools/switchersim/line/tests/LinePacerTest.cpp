/*
 * Runs LinePacer through lists of steps on a made-up clock and compares the bytes granted at each
 * one. One pacer serves all steps of a case, so a grant depends on the credit that earlier steps
 * left. No real time passes, which keeps the results exact.
 */
#include "tools/switchersim/line/LinePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace switchersim {
namespace {

using std::chrono::microseconds;

struct Step {
    microseconds after;  // since the previous step
    std::size_t wanted;
    std::size_t granted;
};

struct PacerCase {
    const char* name;
    std::uint32_t baud;
    std::vector<Step> steps;
};

class LinePacerTest : public ::testing::TestWithParam<PacerCase> {};

TEST_P(LinePacerTest, GrantsWhatTheLineCarried)
{
    LinePacer pacer(GetParam().baud);
    LinePacer::Clock::time_point now{};
    for (const Step& step : GetParam().steps) {
        now += step.after;
        EXPECT_EQ(pacer.Take(now, step.wanted), step.granted) << "at " << now.time_since_epoch().count();
    }
}

// At 115200 baud 10 ms is 1152 bits, hence 115 characters; a whole idle second counts as only the
// 20 ms of kBurst, 2304 bits, hence 230. In SustainedRate 5 ms brings 576 bits: 57 characters with
// 6 bits over, then 582 give 58 with 2 over, then 578 give 57.
const PacerCase kCases[] = {
    // 9600 baud: 960 characters a second, about 1.04 ms each.
    PacerCase{"NothingAtFirst", 9600, {{microseconds(0), 10, 0}}},
    PacerCase{"OneCharacterTime", 9600, {{microseconds(0), 10, 0}, {microseconds(1042), 10, 1}}},
    PacerCase{
        "FractionsAddUp", 9600, {{microseconds(0), 10, 0}, {microseconds(700), 10, 0}, {microseconds(700), 10, 1}}},
    PacerCase{"NoMoreThanWanted", 115200, {{microseconds(0), 1, 0}, {microseconds(10000), 1, 1}}},
    PacerCase{"UnusedTimeCarriedOver",
              115200,
              {{microseconds(0), 0, 0}, {microseconds(10000), 0, 0}, {microseconds(0), 500, 115}}},
    PacerCase{"IdleLineBurstsOnlyBriefly",
              115200,
              {{microseconds(0), 0, 0}, {microseconds(1000000), 0, 0}, {microseconds(0), 5000, 230}}},
    PacerCase{"SustainedRate",
              115200,
              {{microseconds(0), 0, 0},
               {microseconds(5000), 1000, 57},
               {microseconds(5000), 1000, 58},
               {microseconds(5000), 1000, 57}}}};

INSTANTIATE_TEST_SUITE_P(Rates, LinePacerTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace switchersim
