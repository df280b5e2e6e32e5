// The switcher's clock, its monitor broadcast message, the script text it runs, the pair's
// mirroring messages and the data passed on from the primary, and the refresh of the external
// bays: reading, setting, what is refused, and the simulator answering them over its data link.

#include "SimHarness.h"
#include "TablesFixture.h"

#include "tools/switchersim/BroadcastText.h"
#include "tools/switchersim/ExternalBays.h"
#include "tools/switchersim/MirroredData.h"
#include "tools/switchersim/MirroringControl.h"
#include "tools/switchersim/ScriptTable.h"
#include "tools/switchersim/SwitcherClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace switchersim {
namespace {

using namespace std::chrono;

// Half a minute before the year ends, so a short advance carries through every field from seconds
// to year.
constexpr sys_seconds kStart = sys_days{year{2027} / 12 / 31} + hours(23) + minutes(59) + seconds(30);

// The year takes two bytes, high first, so 2027 is 07 EB; the other fields take one byte each.
Bytes TimeMessage(unsigned y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s)
{
    return {0x13,
            static_cast<std::uint8_t>(y >> 8),
            static_cast<std::uint8_t>(y),
            static_cast<std::uint8_t>(mo),
            static_cast<std::uint8_t>(d),
            static_cast<std::uint8_t>(h),
            static_cast<std::uint8_t>(mi),
            static_cast<std::uint8_t>(s)};
}

// All fields zero asks for the time instead of setting it.
const Bytes kReadTime = TimeMessage(0, 0, 0, 0, 0, 0);

// What the host's routing reads: the status record of a message.
Bytes StatusRecord(Bytes message)
{
    // The parameter is a copy, so the caller's message is left without the record byte.
    message.insert(message.begin(), kStatusRecord);
    return message;
}

Bytes TimeRecord(unsigned y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s)
{
    return StatusRecord(TimeMessage(y, mo, d, h, mi, s));
}

TEST(SwitcherClock, RunsOnFromTheTimeItWasLastSet)
{
    ManualClock clock;
    SwitcherClock switcherClock(clock, kStart);
    EXPECT_EQ(switcherClock.Answer(kReadTime), TimeRecord(2027, 12, 31, 23, 59, 30));
    // 23:59:30 plus 31.5 seconds is half a second past 00:00:01; the reply carries whole seconds
    // and drops the half.
    clock.Advance(milliseconds(31500));
    EXPECT_EQ(switcherClock.Answer(kReadTime), TimeRecord(2028, 1, 1, 0, 0, 1)) << "over the year's end";

    // Setting is answered with the time just set. 29 February is valid because 2028 is a leap
    // year.
    EXPECT_EQ(switcherClock.Answer(TimeMessage(2028, 2, 29, 8, 15, 0)), TimeRecord(2028, 2, 29, 8, 15, 0));
    clock.Advance(seconds(60));
    EXPECT_EQ(switcherClock.Answer(kReadTime), TimeRecord(2028, 2, 29, 8, 16, 0));
}

TEST(SwitcherClock, RefusesTimesThatDoNotExistAndKeepsItsOwn)
{
    // One field is out of range at a time, including 29 February in 2027, which is no leap year.
    // The last two have the wrong length; nine bytes are refused even with all fields zero, so
    // they do not count as a read.
    const Bytes refused[] = {
        TimeMessage(2027, 2, 31, 0, 0, 0), TimeMessage(2027, 2, 29, 0, 0, 0), TimeMessage(2027, 13, 1, 0, 0, 0),
        TimeMessage(2027, 0, 1, 0, 0, 0),  TimeMessage(2027, 1, 0, 0, 0, 0),  TimeMessage(2027, 1, 1, 24, 0, 0),
        TimeMessage(2027, 1, 1, 0, 60, 0), TimeMessage(2027, 1, 1, 0, 0, 60), {0x13, 0x07, 0xEB, 1, 1, 0, 0},
        {0x13, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    ManualClock clock;
    SwitcherClock switcherClock(clock, kStart);
    for (const Bytes& message : refused) {
        EXPECT_EQ(switcherClock.Answer(message), kGeneralFailure) << message.size() << " " << int(message[3]);
    }
    // The manual clock has not moved, so the time must still be exactly kStart.
    EXPECT_EQ(switcherClock.Answer(kReadTime), TimeRecord(2027, 12, 31, 23, 59, 30));
}

// Characters are 16-bit and go high byte first: 0x263A is sent as 26 3A.
Bytes BroadcastMessage(std::initializer_list<std::uint16_t> text)
{
    Bytes message = {0x12};
    for (const std::uint16_t c : text) {
        message.push_back(static_cast<std::uint8_t>(c >> 8));
        message.push_back(static_cast<std::uint8_t>(c));
    }
    return message;
}

TEST(BroadcastText, KeepsATextOfExactlyItsLength)
{
    BroadcastText broadcast(3);
    // Before a message arrives the text is already full length, all zeros.
    EXPECT_EQ(broadcast.Text(), (std::vector<std::uint16_t>{0, 0, 0}));
    const Bytes message = BroadcastMessage({'H', 0x263A, 'i'});
    EXPECT_EQ(broadcast.Answer(message), StatusRecord(message));
    EXPECT_EQ(broadcast.Text(), (std::vector<std::uint16_t>{'H', 0x263A, 'i'}));

    // One character short, one too many, and half a character; a shorter text is not padded.
    for (const Bytes& refused :
         {BroadcastMessage({'a', 'b'}), BroadcastMessage({'a', 'b', 'c', 'd'}), Bytes{0x12, 0}}) {
        EXPECT_EQ(broadcast.Answer(refused), kGeneralFailure) << refused.size();
    }
    EXPECT_EQ(broadcast.Text(), (std::vector<std::uint16_t>{'H', 0x263A, 'i'}));
}

Bytes ScriptMessage(std::string_view text)
{
    // Five leading bytes, the text, and one more byte that stays 0 as its terminator. An empty
    // text therefore still makes a 6-byte message.
    Bytes message(5 + text.size() + 1, 0);
    message[0] = 0x11;
    std::copy(text.begin(), text.end(), message.begin() + 5);
    return message;
}

TEST(ScriptTable, RunsWellFormedTextsInOrder)
{
    ScriptTable scripts;
    // Acceptance is an empty reply, not a success status.
    EXPECT_EQ(scripts.Answer(ScriptMessage("MON 1 CAM 2")), Bytes{});
    EXPECT_EQ(scripts.Answer(ScriptMessage("")), Bytes{});
    // No terminator after the head, a head cut short, a nonzero byte in the head, a text without
    // its terminator, and a second text after the first.
    const Bytes refused[] = {
        {0x11, 0, 0, 0, 0},
        {0x11, 0, 0, 0},
        {0x11, 0, 0, 1, 0, 'A', 0},
        {0x11, 0, 0, 0, 0, 'A'},
        {0x11, 0, 0, 0, 0, 'A', 0, 'B', 0},
    };
    for (const Bytes& message : refused) {
        EXPECT_EQ(scripts.Answer(message), kGeneralFailure) << message.size();
    }
    // The empty text is kept as a script too, while the refused ones leave no trace.
    EXPECT_EQ(scripts.Scripts(), (std::vector<std::string>{"MON 1 CAM 2", ""}));
}

TEST(MirroringControl, KeepsWhatTheHostSteersAndRefusesMalformedMessages)
{
    struct SCase {
        Bytes message;
        bool accepted;
    };
    // One object takes all the cases in order, so the checks after the loop see their combined
    // effect.
    MirroringControl control;
    const SCase cases[] = {
        {{0x08, 0x13}, true}, {{0x08}, false},   {{0x08, 0x13, 0}, false}, {{0x0B, 1}, true},
        {{0x0B, 2}, false},   {{0x09, 3}, true}, {{0x09, 2}, false},       {{0x08, 0x00}, true},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(control.Answer(c.message), c.accepted ? Bytes{} : kGeneralFailure)
            << static_cast<int>(c.message[0]) << " of " << c.message.size();
    }
    // The last accepted 0x08 message set 0x00 over the earlier 0x13. The refused 0x0B did not stop
    // the update, and the refused 0x09 was not counted.
    EXPECT_EQ(control.LinkMode(), 0x00);
    EXPECT_TRUE(control.UpdateRunning());
    EXPECT_EQ(control.DigestChecks(), 1);
    EXPECT_EQ(control.Answer(Bytes{0x0B, 0}), Bytes{});
    EXPECT_FALSE(control.UpdateRunning());
}

TEST(MirroredData, KeepsDataWhoseLengthAgreesAndRefusesTheRest)
{
    MirroredData mirrored;
    // After 0xFC come a two-byte id and a two-byte length that must equal the data following.
    // Refused are the code alone, a length cut off, 2 announced with 1 sent, and 1 announced with
    // 2 sent.
    const Bytes refused[] = {
        {0xFC},
        {0xFC, 0x02, 0x80, 0x00},
        {0xFC, 0x02, 0x80, 0x00, 0x02, 0x07},
        {0xFC, 0x02, 0x80, 0x00, 0x01, 0x07, 0x91},
    };
    for (const Bytes& message : refused) {
        EXPECT_EQ(mirrored.Answer(message), kGeneralFailure) << message.size();
    }
    EXPECT_EQ(mirrored.Received(), 0);

    EXPECT_EQ(mirrored.Answer(Bytes{0xFC, 0x02, 0x80, 0x00, 0x03, 0x07, 0x91, 0x01}), Bytes{});
    EXPECT_EQ(mirrored.Answer(Bytes{0xFC, 0x02, 0x80, 0x00, 0x00}), Bytes{}) << "nothing to pass on";
    EXPECT_EQ(mirrored.Received(), 2);
    EXPECT_EQ(mirrored.LastId(), 0x0280);
    // The second message had length 0: it counts as received and replaces the earlier three bytes
    // with nothing.
    EXPECT_EQ(mirrored.LastData(), Bytes{});
}

TEST(ExternalBays, RefreshIsTheCodeAlone)
{
    ExternalBays bays;
    EXPECT_EQ(bays.Answer(Bytes{0x04}), Bytes{});
    EXPECT_EQ(bays.Answer(Bytes{0x04, 0x00}), kGeneralFailure);
    // Only the accepted message counts as a refresh.
    EXPECT_EQ(bays.Refreshes(), 1);
}

// Adds nothing to the harness but gives these tests a suite name of their own.
class SystemMessagesLinkTest : public SimHarness {};

TEST_F(SystemMessagesLinkTest, TheSimulatorAnswersThemFromItsConfiguration)
{
    // The harness has built its simulator before the test body starts, so the settings are changed
    // first, a new simulator is made from them, and only then does the login run.
    config_.systemTime = kStart;
    config_.capacity[kBroadcastMessageLength] = 2;
    Rebuild();
    GoOnLine();
    // Frame numbers go up by one from 1, and each acknowledgement carries the number of its frame
    // with the table's reply inside.
    EXPECT_EQ(SentFrames(HostFrame(Data(1, kReadTime))),
              std::vector<WireFrame>{Ack(1, TimeRecord(2027, 12, 31, 23, 59, 30))});
    const Bytes text = BroadcastMessage({'O', 'K'});
    EXPECT_EQ(SentFrames(HostFrame(Data(2, text))), std::vector<WireFrame>{Ack(2, StatusRecord(text))});
    // An empty table reply still has to be acknowledged, as a frame without payload.
    EXPECT_EQ(SentFrames(HostFrame(Data(3, ScriptMessage("SEQ 4")))), std::vector<WireFrame>{Ack(3)});
    EXPECT_EQ(SentFrames(HostFrame(Data(4, {0x04}))), std::vector<WireFrame>{Ack(4)});
    EXPECT_EQ(SentFrames(HostFrame(Data(5, {0xFC, 0x02, 0x80, 0x00, 0x01, 0x00}))), std::vector<WireFrame>{Ack(5)});
    // Shows that each code above reached a table that knows it.
    EXPECT_EQ(sim_->TakeUnknownCodes(), Bytes{});
}

TEST_F(SystemMessagesLinkTest, ACodeNoTableKnowsIsRefusedAndNamed)
{
    GoOnLine();
    // The frame itself is acknowledged as usual; the refusal travels in the acknowledgement's
    // payload.
    EXPECT_EQ(SentFrames(HostFrame(Data(1, {0x55, 9}))), std::vector<WireFrame>{Ack(1, kGeneralFailure)});
    // Only the number of frames matters here: 0x02 must be answered but not appear among the
    // unknown codes.
    EXPECT_EQ(SentFrames(HostFrame(Data(2, {0x02}))).size(), 1U);
    EXPECT_EQ(sim_->TakeUnknownCodes(), Bytes{0x55});
    // Taking the codes empties the list, so a second call finds none.
    EXPECT_EQ(sim_->TakeUnknownCodes(), Bytes{});
}

}  // namespace
}  // namespace switchersim
