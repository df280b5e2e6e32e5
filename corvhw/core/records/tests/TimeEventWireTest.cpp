// A time event's record on the wire against bytes written out by hand from its layout: the
// operands of each function code, the packed times and their rounding, what an upload reply
// that is cut short or names an unknown function gives, and the records the switcher would
// not take as they are.
#include "corvhw/core/records/TimeEventWire.h"

#include "corvhw/link/base/TextConversions.h"

#include "shared/StatusCodes.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <stdexcept>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;
using W = CTimeEventWire;

// A date that MakeOleDate refuses marks the test as failed but does not stop it, since EXPECT_TRUE
// is not fatal. Seconds are given just in the rounding cases.
DATE Date(WORD year, BYTE month, BYTE day, BYTE hour, BYTE minute, BYTE second = 0)
{
    DATE date = 0;
    EXPECT_TRUE(MakeOleDate({year, month, day, hour, minute, second}, date));
    return date;
}

// The record holds a time as the 64-bit pattern of its DATE, so times are compared exactly, with
// no floating-point tolerance.
ULONGLONG Bits(DATE date)
{
    return std::bit_cast<ULONGLONG>(date);
}

// 10 monitors, 300 cameras (two-byte numbers), 20 sequences and 4 alarms; messages of 4
// characters of 8 bits.
const W kCodec({CNumberFormat::FromCount(10), CNumberFormat::FromCount(300), CNumberFormat::FromCount(20),
                CNumberFormat::FromCount(4)},
               4, 256);

// Begins 15 March 2026 10:30, never ends; logs (5), interval 2, every day, status 5; every
// operand set.
void Configure(CTimeEventRecord& r, LONG function)
{
    // A whole minute, so that packing rounds nothing off and the decoded time can be compared bit
    // for bit.
    r.beginTime = Bits(Date(2026, 3, 15, 10, 30));
    r.endTime = Bits(W::kNoDate);
    r.logToPrinter = 5;
    r.interval = 2;
    r.daysOfWeek = 0x7F;
    r.status = 5;
    r.function = function;
    r.monitor = 3;
    r.sequence = 7;
    r.sequenceAction = 2;
    // Camera 260 does not fit one byte, so a number sent too narrow or with its bytes swapped
    // would show.
    r.camera = {260, 0x11223344};
    r.message = u"HI";
    r.lastMonitor = 9;
    r.alarm = 2;
    r.lastAlarm = 4;
    r.arm = 1;
}

// Every operand at a value no case sends.
void SetUntouched(CTimeEventRecord& r)
{
    r.monitor = r.sequence = r.sequenceAction = r.lastMonitor = r.alarm = r.lastAlarm = r.arm = 77;
    r.camera = {77, 77};
    r.message = u"old";
}

// The header of Configured, status sent as 1.
Bytes Header(std::uint8_t function)
{
    // The begin time is packed high byte first: year 2026 - 1990 = 36 (0x024), month 3, then
    // 0x7A9E with day 15 in five bits, hour 10 in five and minute 30 in six. 0x07FFFFFF stands for
    // no end time. Printer log, interval and days follow as single bytes, then the status, where
    // the record's 5 goes out as 1.
    return {0x02, 0x43, 0x7A, 0x9E, 0x07, 0xFF, 0xFF, 0xFF, 0x05, 0x02, 0x7F, 0x01, function};
}

// One function code with the operand bytes that follow the 13-byte header.
struct SOperandCase {
    const char* name;
    LONG function;
    Bytes operands;
    // Copies the operands the function carries from the configured record.
    std::function<void(const CTimeEventRecord&, CTimeEventRecord&)> carry;
};

void Message(const CTimeEventRecord& from, CTimeEventRecord& to)
{
    // The text is padded with spaces to the codec's 4 characters, and reading leaves the padding
    // on: "HI" comes back as "HI" and two spaces.
    to.message = from.message + u"  ";
}

// Monitor, sequence, camera and alarm numbers travel one lower than in the record: monitor 3 as
// 0x02, camera 260 as 0x0103. The sequence action and arm travel unchanged, and the value paired
// with the camera takes four bytes, high byte first. Functions 0 and 9 carry nothing, so their
// records end with the header.
const SOperandCase kOperandCases[] = {
    {"None", 0, {}, [](const auto&, auto&) {}},
    {"MonitorSequence",
     1,
     {0x02, 0x06},
     [](const auto& f, auto& t) {
         t.monitor = f.monitor;
         t.sequence = f.sequence;
     }},
    {"MonitorSequenceAction",
     2,
     {0x02, 0x02},
     [](const auto& f, auto& t) {
         t.monitor = f.monitor;
         t.sequenceAction = f.sequenceAction;
     }},
    {"MonitorCamera",
     3,
     {0x02, 0x01, 0x03, 0x11, 0x22, 0x33, 0x44},
     [](const auto& f, auto& t) {
         t.monitor = f.monitor;
         t.camera = f.camera;
     }},
    {"Camera", 4, {0x01, 0x03, 0x11, 0x22, 0x33, 0x44}, [](const auto& f, auto& t) { t.camera = f.camera; }},
    {"Message", 5, {'H', 'I', ' ', ' '}, Message},
    {"OtherMessage", 6, {'H', 'I', ' ', ' '}, Message},
    {"MonitorRange",
     7,
     {0x02, 0x08, 0x01},
     [](const auto& f, auto& t) {
         t.monitor = f.monitor;
         t.lastMonitor = f.lastMonitor;
         t.arm = f.arm;
     }},
    {"AlarmRange",
     8,
     {0x01, 0x03, 0x01},
     [](const auto& f, auto& t) {
         t.alarm = f.alarm;
         t.lastAlarm = f.lastAlarm;
         t.arm = f.arm;
     }},
    {"NoneEither", 9, {}, [](const auto&, auto&) {}},
    {"LastMessage", 10, {'H', 'I', ' ', ' '}, Message},
};

// Leaves out the message, which has to be compared separately.
std::vector<LONG> Operands(const CTimeEventRecord& r)
{
    return {r.monitor,     r.sequence, r.sequenceAction, r.camera.first, r.camera.second,
            r.lastMonitor, r.alarm,    r.lastAlarm,      r.arm};
}

Bytes Encoded(const CTimeEventRecord& record)
{
    Bytes wire;
    CWireWriter out(wire);
    kCodec.Encode(record, out);
    return wire;
}

class TimeEventOperandTest : public ::testing::TestWithParam<SOperandCase> {};

// Decode is fed the handwritten bytes and not Encode's output, so a mistake made alike in both
// directions cannot cancel out.
TEST_P(TimeEventOperandTest, EachFunctionCarriesItsOwnOperandsBothWays)
{
    const SOperandCase& c = GetParam();
    Bytes expected = Header(static_cast<std::uint8_t>(c.function));
    expected.insert(expected.end(), c.operands.begin(), c.operands.end());
    CTimeEventRecord configured;
    Configure(configured, c.function);
    ASSERT_EQ(Encoded(configured), expected);

    CTimeEventRecord read;
    // Filled beforehand so that operands the function does not carry can be seen to keep their old
    // values: after function 4, for example, the monitor must still be 77 while the camera is 260.
    SetUntouched(read);
    CWireReader in(expected);
    kCodec.Decode(in, read);
    EXPECT_FALSE(in.IsShort());
    // Decode must use up exactly the operands of its function, with no byte left over.
    EXPECT_TRUE(in.GetRest().empty());
    CTimeEventRecord carried;
    SetUntouched(carried);
    c.carry(configured, carried);
    EXPECT_EQ(Operands(read), Operands(carried));
    EXPECT_EQ(read.message, carried.message);
    EXPECT_EQ(read.beginTime, configured.beginTime);
    EXPECT_EQ(read.endTime, configured.endTime);
    // The status is the one header field that does not come back as configured: 5 was sent as 1
    // and is read as 1.
    EXPECT_EQ((std::vector<LONG>{read.logToPrinter, read.interval, read.daysOfWeek, read.status, read.function}),
              (std::vector<LONG>{5, 2, 0x7F, 1, c.function}));
}

// The case name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Functions, TimeEventOperandTest, ::testing::ValuesIn(kOperandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeEventWireTest, DatesTravelToTheNearestMinuteWithinTheSwitchersYears)
{
    // 10:29:45 goes up to 10:30 (0x9E at the end) and 10:29:10 down to 10:29 (0x9D). The year
    // range is tested after rounding: 23:59:20 on the last day of 2089 still packs, as year 99
    // (0x63), while 23:59:40 becomes the first minute of 2090 and gives nothing. Dates from
    // kNoDate upwards are not out of range but pack as no date.
    const struct {
        const char* name;
        DATE date;
        std::optional<std::uint32_t> packed;
    } cases[] = {
        {"RoundedUp", Date(2026, 3, 15, 10, 29, 45), 0x02437A9E},
        {"RoundedDown", Date(2026, 3, 15, 10, 29, 10), 0x02437A9D},
        {"FirstMinute", Date(1990, 1, 1, 0, 0), 0x00010800},
        {"LastMinute", Date(2089, 12, 31, 23, 59, 20), 0x063CFDFB},
        {"NoDate", W::kNoDate, W::kNoPackedTime},
        {"BeyondNoDate", 2 * W::kNoDate, W::kNoPackedTime},
        {"RoundedIntoTheNextCentury", Date(2089, 12, 31, 23, 59, 40), std::nullopt},
        {"BeforeTheFirstYear", Date(1989, 12, 31, 23, 59), std::nullopt},
        {"Zero", 0.0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(W::PackTime(c.date), c.packed) << c.name;
}

TEST(TimeEventWireTest, APackedTimeThatNamesNoMomentReadsAsNoDate)
{
    // A packed time uses the low 27 bits, and the five above them do not count. The last three
    // cases each break one field: 0x0242F000 is month 2 with day 30, 0x3C in the low six bits of
    // 0x02437ABC is minute 60, and 0x02407800 has month 0. They read as no date instead of raising
    // an error.
    const struct {
        const char* name;
        std::uint32_t packed;
        DATE date;
    } cases[] = {
        {"Valid", 0x02437A9E, Date(2026, 3, 15, 10, 30)},
        {"HighBitsIgnored", 0xF8000000 | 0x02437A9E, Date(2026, 3, 15, 10, 30)},
        {"AllBitsSet", W::kNoPackedTime, W::kNoDate},
        {"ThirtiethOfFebruary", 0x0242F000, W::kNoDate},
        {"Minute60", 0x02437ABC, W::kNoDate},
        {"Month0", 0x02407800, W::kNoDate},
    };
    for (const auto& c : cases)
        EXPECT_EQ(W::UnpackTime(c.packed), c.date) << c.name;
}

// Function codes run from 0 to 10 and years from 1990 to 2089; Encode throws on a value outside
// these instead of sending something near it.
TEST(TimeEventWireTest, RecordsTheSwitcherWouldNotTakeAreRefused)
{
    const struct {
        const char* name;
        std::function<void(CTimeEventRecord&)> change;
    } cases[] = {
        {"UnknownFunction", [](CTimeEventRecord& r) { r.function = 11; }},
        {"NegativeFunction", [](CTimeEventRecord& r) { r.function = -1; }},
        {"BeginAfterTheLastYear", [](CTimeEventRecord& r) { r.beginTime = Bits(Date(2095, 1, 1, 0, 0)); }},
        {"EndBeforeTheFirstYear", [](CTimeEventRecord& r) { r.endTime = Bits(Date(1985, 6, 1, 12, 0)); }},
    };
    for (const auto& c : cases) {
        CTimeEventRecord record;
        // A record that encodes as it stands, so the one change made to it is what causes the
        // refusal.
        Configure(record, 1);
        c.change(record);
        EXPECT_THROW(Encoded(record), std::invalid_argument) << c.name;
    }
}

TEST(TimeEventWireTest, AReplyWithoutTheRecordOrWithAnUnknownFunctionIsIllegal)
{
    // With the function byte missing, its filler 0xFF is read, which is as unknown a function as
    // 11. An empty reply ends the same way.
    const struct {
        const char* name;
        Bytes wire;
    } cases[] = {
        {"Empty", {}},
        {"Function11", Header(11)},
        {"FunctionByteMissing", {0x02, 0x43, 0x7A, 0x9E, 0x07, 0xFF, 0xFF, 0xFF, 0x05, 0x02, 0x7F, 0x01}},
    };
    for (const auto& c : cases) {
        CTimeEventRecord record;
        CWireReader in(c.wire);
        // Caught by hand because the thrown HRESULT's value matters, and EXPECT_THROW would check
        // just its type.
        try {
            kCodec.Decode(in, record);
            ADD_FAILURE() << c.name;
        } catch (HRESULT code) {
            EXPECT_EQ(code, kIllegalData) << c.name;
        }
    }
}

TEST(TimeEventWireTest, ARecordCutShortReadsItsFillers)
{
    // The end time is cut short: no date, then 0xFF bytes, and function 0 is not reached.
    const Bytes wire = {0x02, 0x43, 0x7A, 0x9E, 0x07, 0x00};
    CTimeEventRecord record;
    CWireReader in(wire);
    try {
        // Decode stores fields as it goes, so those read before the throw stay in the record and
        // are checked below.
        kCodec.Decode(in, record);
        ADD_FAILURE() << "a function byte of 0xFF is no function";
    } catch (HRESULT code) {
        EXPECT_EQ(code, kIllegalData);
    }
    EXPECT_EQ(record.beginTime, Bits(Date(2026, 3, 15, 10, 30)));
    EXPECT_EQ(record.endTime, Bits(W::kNoDate));
    // The two bytes left of the end time, 0x07 and 0x00, are used up with it: the next field gets
    // the filler and not 0x07.
    EXPECT_EQ(record.logToPrinter, 0xFF);
    EXPECT_TRUE(in.IsShort());
}

// The size is the 13-byte header plus the longest operand list under the codec's formats. With 4
// byte-wide characters the camera operands win, 13 + 7 = 20; with 24 the message does, 13 + 24 =
// 37. Seven 12-bit characters are 84 bits, rounded up to 11 bytes, which gives 24.
TEST(TimeEventWireTest, TheLargestRecordIsThatOfTheWidestOperands)
{
    const struct {
        const char* name;
        std::size_t messageLength;
        std::size_t characterSetSize;
        std::size_t size;
    } cases[] = {
        // Monitor, camera and command: 1 + 2 + 4.
        {"Camera", 4, 256, 20},
        {"ByteMessage", 24, 256, 37},
        // 24 12-bit characters in 36 bytes.
        {"WideMessage", 24, 4096, 49},
        {"OddWideMessage", 7, 4096, 24},
    };
    for (const auto& c : cases) {
        const W codec({CNumberFormat::FromCount(10), CNumberFormat::FromCount(300), CNumberFormat::FromCount(20),
                       CNumberFormat::FromCount(4)},
                      c.messageLength, c.characterSetSize);
        EXPECT_EQ(codec.GetRecordSize(), c.size) << c.name;
    }
}

// A character set of 4096 needs 12 bits a character, so two characters share three bytes.
TEST(TimeEventWireTest, AWideMessageTakesTwelveBitsACharacter)
{
    const W codec({CNumberFormat::FromCount(10), CNumberFormat::FromCount(300), CNumberFormat::FromCount(20),
                   CNumberFormat::FromCount(4)},
                  3, 4096);
    CTimeEventRecord record;
    Configure(record, 5);
    record.message = {0x0141, 0x0242, 0x0043};
    Bytes wire;
    CWireWriter out(wire);
    codec.Encode(record, out);
    // Skips the 13 header bytes.
    const Bytes message(wire.begin() + 13, wire.end());
    // The first pair, 0x141 and 0x242, gives low byte 0x41, then 0x12 with the high four bits of
    // the first character above those of the second, then low byte 0x42. The odd third character,
    // 0x043, takes two bytes, and the unused half of the last one is 0.
    EXPECT_EQ(message, (Bytes{0x41, 0x12, 0x42, 0x43, 0x00}));
    CTimeEventRecord read;
    CWireReader in(wire);
    codec.Decode(in, read);
    // The text fills its three characters, so no padding is added and it comes back unchanged.
    EXPECT_EQ(read.message, record.message);
}

}  // namespace

}  // namespace corvane::corvhw
