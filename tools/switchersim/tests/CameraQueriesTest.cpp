// Camera queries: where each answer goes as the faults say, the records they carry, the
// messages an older or a misinformed switcher refuses, and the position updates between
// their begin and their end.

#include "SimHarness.h"
#include "TablesFixture.h"

#include "tools/switchersim/SimTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace switchersim {
namespace {

using std::chrono::milliseconds;
using Messages = std::vector<Bytes>;

// Camera 5 travels as 0x00 0x04.
const Bytes kGetPosition = {CameraQueries::kGetPosition, 0x00, 0x04};
const Bytes kGetDeviceInfo = {CameraQueries::kGetDeviceInfo, 0x00, 0x04};
// Behind the echoed code and camera come pan 0x102, tilt 0xFFFFFFFE and lens 3, four bytes each
// with the high byte first.
const Bytes kPosition = {
    kStatusRecord, CameraQueries::kGetPosition, 0x00, 0x04, 0, 0, 1, 2, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 3};

class CameraQueriesTest : public ::testing::Test {
protected:
    CameraQueriesTest()
    {
        // The values differ from field to field, so a swapped field or a wrong byte order shows in
        // the records.
        CameraState& camera = tables_.Cameras().State(5);
        camera.pan = 0x102;
        camera.tilt = 0xFFFFFFFE;
        camera.lens = 3;
        tables_.Cameras().QueryState(5).deviceInfo = {0x01020304, 0x0506, 0xFFFE, 7, 8};
    }

    SwitcherTables tables_{SmallConfig()};
};

TEST_F(CameraQueriesTest, AnAnswerGoesWhereTheFaultsSay)
{
    // `reply` is the direct answer, `after` what goes out behind it, and `dueLater` what a Tick
    // hands out once the delay is over.
    struct Case {
        const char* name;
        QueryAnswer answer;
        Bytes reply;
        Messages after;
        Messages dueLater;  // at the delay's end
    };
    const Case cases[] = {
        {"InReply", QueryAnswer::InReply, kPosition, {}, {}},
        {"AfterReply", QueryAnswer::AfterReply, kSuccess, {kPosition}, {}},
        {"Delayed", QueryAnswer::Delayed, kSuccess, {}, {kPosition}},
        {"Dropped", QueryAnswer::Dropped, kSuccess, {}, {}},
    };
    // Each case starts 1000 ms after the last, beyond the 500 ms delay, so nothing left waiting
    // can reach the next one and time does not run back.
    milliseconds now{0};
    for (const Case& c : cases) {
        tables_.Faults().queryAnswer = c.answer;
        tables_.Faults().queryDelay = milliseconds{500};
        const SwitcherTables::TableAnswer answer = tables_.Answer(kGetPosition);
        EXPECT_EQ(answer.reply, c.reply) << c.name;
        EXPECT_EQ(answer.after, c.after) << c.name;
        // Answer is told no time, so the delay counts from the first Tick after it. The Delayed
        // case asks after a Tick at 1500, is seen at 2000 and comes due at 2500, not at 2000.
        EXPECT_TRUE(tables_.Tick(now).empty()) << c.name;
        EXPECT_TRUE(tables_.Tick(now + milliseconds{499}).empty()) << c.name;
        EXPECT_EQ(tables_.Tick(now + milliseconds{500}), c.dueLater) << c.name;
        now += milliseconds{1000};
    }
}

TEST_F(CameraQueriesTest, TheDeviceInformationRecordCarriesTheCamerasValues)
{
    // Widths follow the fields: four bytes for 0x01020304, two each for 0x0506 and 0xFFFE, one
    // each for 7 and 8.
    EXPECT_EQ(tables_.Answer(kGetDeviceInfo).after, (Messages{{kStatusRecord, CameraQueries::kGetDeviceInfo, 0x00, 0x04,
                                                               1, 2, 3, 4, 5, 6, 0xFF, 0xFE, 7, 8}}));
}

TEST_F(CameraQueriesTest, RefusesWhatItDoesNotKnowOrCannotRead)
{
    const Bytes invalidCamera = Result(DeviceCommands::kRefusal | DeviceCommands::kInvalidCamera);
    struct Case {
        const char* name;
        std::uint16_t version;
        Bytes message;
        Bytes reply;
    };
    // A message that is unknown to the version or malformed gets the general failure; a
    // well-formed one for a camera that does not exist gets the camera refusal. 0x01 0x2C is 300
    // on the wire and so camera 301; 0xFF 0xFF names no camera.
    const Case cases[] = {
        {"PositionBeforeItsVersion", 564, kGetPosition, kGeneralFailure},
        {"DeviceInfoBeforeItsVersion", 592, kGetDeviceInfo, kGeneralFailure},
        {"UpdatesBeforeTheirVersion", 576, {CameraQueries::kPositionUpdates, 0x00, 0x04, 1, 1}, kGeneralFailure},
        {"CameraCut", 640, {CameraQueries::kGetPosition, 0x00}, kGeneralFailure},
        {"TooLong", 640, {CameraQueries::kGetDeviceInfo, 0x00, 0x04, 0x00}, kGeneralFailure},
        {"NeitherBeginNorEnd", 640, {CameraQueries::kPositionUpdates, 0x00, 0x04, 2, 0}, kGeneralFailure},
        {"NoSuchCamera", 640, {CameraQueries::kGetPosition, 0x01, 0x2C}, invalidCamera},
        {"NoCamera", 640, {CameraQueries::kGetPosition, 0xFF, 0xFF}, invalidCamera},
    };
    for (const Case& c : cases) {
        SimulatorConfig config = SmallConfig();
        config.specificationVersion = c.version;
        SwitcherTables tables(config);
        const SwitcherTables::TableAnswer answer = tables.Answer(c.message);
        EXPECT_EQ(answer.reply, c.reply) << c.name;
        EXPECT_TRUE(answer.after.empty()) << c.name;
    }
}

TEST_F(CameraQueriesTest, PositionUpdatesGoOutEachIntervalFromTheirBeginToTheirEnd)
{
    const milliseconds interval = CameraQueries::kUpdateInterval;
    const Bytes update = {
        kStatusRecord, CameraQueries::kPositionUpdate, 0x00, 0x04, 0, 0, 1, 2, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 3};
    // The byte behind the camera begins updates with 1 and ends them with 0; the last byte is kept
    // as the mode.
    EXPECT_EQ(tables_.Answer(Bytes{CameraQueries::kPositionUpdates, 0x00, 0x04, 1, 0x7E}).reply, kSuccess);
    EXPECT_TRUE(tables_.Cameras().QueryState(5).sendsPositionUpdates);
    EXPECT_EQ(tables_.Cameras().QueryState(5).positionUpdateMode, 0x7E);
    EXPECT_EQ(tables_.Tick(interval), Messages{update});
    EXPECT_TRUE(tables_.Tick(interval + interval / 2).empty()) << "one update an interval";
    tables_.Cameras().State(5).pan = 9;
    Bytes moved = update;
    // Bytes 4 to 7 are the pan, so 0x102 becoming 9 changes only the last two. The update has to
    // carry the state at the time it goes out, not at the begin.
    moved[6] = 0;
    moved[7] = 9;
    EXPECT_EQ(tables_.Tick(2 * interval), Messages{moved});
    EXPECT_EQ(tables_.Answer(Bytes{CameraQueries::kPositionUpdates, 0x00, 0x04, 0, 0}).reply, kSuccess);
    EXPECT_TRUE(tables_.Tick(3 * interval).empty());
}

class CameraQueriesOnTheLinkTest : public SimHarness {};

TEST_F(CameraQueriesOnTheLinkTest, ADelayedAnswerGoesOutAsAnOwnMessageWhenItIsDue)
{
    // The harness's switcher has 1152 cameras: camera 25 travels as 0x00 0x18.
    sim_->GetTables().Faults().queryAnswer = QueryAnswer::Delayed;
    sim_->GetTables().Faults().queryDelay = milliseconds{300};
    sim_->GetTables().Cameras().State(25).lens = 0x0A;
    GoOnLine();
    using Frames = std::vector<WireFrame>;
    // The acknowledgement carries kSuccess alone; the position follows later in a frame of its
    // own.
    EXPECT_EQ(SentFrames(HostFrame(Data(1, {CameraQueries::kGetPosition, 0x00, 0x18}))), Frames{Ack(1, kSuccess)});
    EXPECT_TRUE(SentFrames(sim_->Tick()).empty());
    clock_.Advance(milliseconds{300});
    // With only the lens set, the final 0x0A is the only value byte that is not 0.
    EXPECT_EQ(SentFrames(sim_->Tick()), Frames{Data(1, {kStatusRecord, CameraQueries::kGetPosition, 0x00, 0x18, 0, 0, 0,
                                                        0, 0, 0, 0, 0, 0, 0, 0, 0x0A})});
}

}  // namespace
}  // namespace switchersim
