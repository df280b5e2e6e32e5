// The records of the set-up, audio group, monitor group, user and script tables written by
// the hardware server's codecs, taken by the simulated switcher's own codecs, and read back
// from its upload replies: both sides must agree on every byte.
#include "corvhw/core/records/AudioGroupWire.h"
#include "corvhw/core/records/CommunicationPortWire.h"
#include "corvhw/core/records/MiscellaneousSetupWire.h"
#include "corvhw/core/records/MonitorGroupWire.h"
#include "corvhw/core/records/ScriptWire.h"
#include "corvhw/core/records/UserWire.h"

#include "platform/win32/Errors.h"

#include "tools/switchersim/SwitcherTables.h"
#include "tools/switchersim/TableLimits.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace sim = switchersim;

constexpr std::uint8_t kDownloadBlock = 0xF8;
constexpr std::uint8_t kUploadRequest = 0xF9;
// Four different bytes, so that a changed order or a lost byte would be noticed.
const Bytes kToken = {0x0A, 0x0B, 0x0C, 0x0D};
// The reply expected for each bracket command and each download block.
const Bytes kSuccess = {0x00, 0x00, 0x00, 0x00, 0x00};

constexpr DWORD kCameras = 300;
constexpr DWORD kAudioGroups = 5;
constexpr DWORD kMonitorGroups = 6;
constexpr DWORD kUsers = 7;
// The sizes are chosen to force filling and cutting: titles of two or three characters are filled
// up to 5, and the user name "Operator" is cut to 6. Twenty cameras need a set of three bytes and
// twelve keyboards one of two.
constexpr std::size_t kAudioTitle = 5;
constexpr std::size_t kAudioCameras = 20;
constexpr std::size_t kKeyboards = 12;
constexpr std::size_t kNameLength = 6;
constexpr std::size_t kPasswordLength = 4;
constexpr LONG kScriptLimit = 600;

// The codecs under test must be built with these same limits, or both sides would disagree on
// where a record's fields end. Version and character set are parameters because some layouts
// change with them.
sim::SimulatorConfig Config(std::uint16_t specificationVersion, std::int32_t characterSetSize)
{
    sim::SimulatorConfig config;
    sim::CapacityValues& c = config.capacity;
    c[sim::kCharacterSetSize] = characterSetSize;
    c[sim::kCameraLimit] = kCameras;
    c[sim::kKeyboardLimit] = kKeyboards;
    c[sim::kUserLimit] = kUsers;
    c[sim::kUserNameLength] = kNameLength;
    c[sim::kUserPasswordLength] = kPasswordLength;
    c[sim::kMonitorGroupLimit] = kMonitorGroups;
    c[sim::kAudioGroupLimit] = kAudioGroups;
    c[sim::kAudioGroupTitleLength] = kAudioTitle;
    c[sim::kAudioGroupCameraLimit] = kAudioCameras;
    c[sim::kScriptLengthLimit] = kScriptLimit;
    config.specificationVersion = specificationVersion;
    return config;
}

// The hardware server's side of one table: its code, bracket group and number format, and
// how entry n's record is written and read.
struct STableSide {
    std::uint8_t code;
    std::uint8_t group;  // 0 for none
    // Used for the entry range at the head of a block or request. The records' own fields are left
    // to the codecs.
    CNumberFormat format;
    // The callbacks capture the test's codec and records by reference, so one Download and one
    // Upload serve all the record tables.
    std::function<void(LONG, CWireWriter&)> write;
    std::function<void(LONG, CWireReader&)> read;
};

// Holds one simulated switcher for a whole test, so that what Download stores is there for Upload
// to read back.
class RoundTrip {
public:
    explicit RoundTrip(const sim::SimulatorConfig& config) : m_switcher(config) {}

    Bytes Send(const Bytes& message) { return m_switcher.Answer(message).reply; }

    // Entries first..last downloaded in one block, inside the table's bracket.
    void Download(const STableSide& side, LONG first, LONG last)
    {
        // Block code, table code and range come first, then the records back to back with no
        // separators. A record one byte too long or short would shift all those after it.
        Bytes block{kDownloadBlock, side.code};
        AppendRange(block, side.format, first, last);
        CWireWriter out(block);
        for (LONG n = first; n <= last; ++n)
            side.write(n, out);
        // A table with a group is opened with 0x01 0x01 and closed with 0x01 0x00, and the block
        // must go between the two. The assertions end Download alone, so the calling test still
        // goes on to its upload.
        if (side.group != 0) {
            ASSERT_EQ(Send({0x01, 0x01, side.group}), kSuccess);
        }
        ASSERT_EQ(Send(block), kSuccess);
        if (side.group != 0) {
            ASSERT_EQ(Send({0x01, 0x00, side.group}), kSuccess);
        }
    }

    // Entries first..last read back from one upload reply, which must end in one 0x00.
    void Upload(const STableSide& side, LONG first, LONG last)
    {
        const Bytes data = UploadData(side.code, side.format, first, last);
        CWireReader in(data);
        for (LONG n = first; n <= last; ++n)
            side.read(n, in);
        // The two checks work together: the reader must not have run past the data, and after the
        // last record exactly the closing zero may be left. A codec that reads too few or too many
        // bytes fails one of them.
        EXPECT_FALSE(in.IsShort());
        EXPECT_EQ(Bytes(in.GetRest().begin(), in.GetRest().end()), Bytes{0x00});
    }

    // The reply's data after the upload code and token.
    Bytes UploadData(std::uint8_t code, const CNumberFormat& format, LONG first, LONG last)
    {
        Bytes request{kUploadRequest};
        request.insert(request.end(), kToken.begin(), kToken.end());
        request.push_back(code);
        AppendRange(request, format, first, last);
        const Bytes reply = Send(request);
        // This is an expectation because gtest's fatal assertions can't be used in a function that
        // returns a value.
        EXPECT_GT(reply.size(), 1 + kToken.size());
        EXPECT_EQ(reply[0], kUploadRequest);
        // The offset is limited to the reply's size, so that a reply shorter than its head gives
        // empty data and not an iterator past the end.
        return Bytes(reply.begin() + static_cast<std::ptrdiff_t>(std::min(reply.size(), 1 + kToken.size())),
                     reply.end());
    }

    sim::SwitcherTables& Switcher() { return m_switcher; }

private:
    // Writes at the end of the given message, so the codes must already be in it and the records
    // must follow afterwards.
    static void AppendRange(Bytes& message, const CNumberFormat& format, LONG first, LONG last)
    {
        CWireWriter out(message);
        out.PutNumber(format, first);
        out.PutNumber(format, last);
    }

    sim::SwitcherTables m_switcher;
};

TEST(TableWireRoundTripTest, CommunicationPorts)
{
    RoundTrip trip(Config(640, 256));
    CCommunicationPortRecord sent;
    // The first value doubles from slot to slot, 1200, 2400, 4800, and the later ones alternate in
    // different rhythms, so slots read in the wrong order don't compare equal.
    for (std::size_t p = 0; p < sent.slots.size(); ++p)
        sent.slots[p] = SSlot{static_cast<LONG>(1200u << p), 8, static_cast<SHORT>(1 + p % 2), LONG(p % 3),
                              LONG(p % 2)};
    CCommunicationPortRecord back;
    const STableSide side{0x11, 0, CNumberFormat(),
                          [&](LONG, CWireWriter& out) { CCommunicationPortWire::Encode(sent, out); },
                          [&](LONG, CWireReader& in) { CCommunicationPortWire::Decode(in, back); }};
    trip.Download(side, 1, 1);
    trip.Upload(side, 1, 1);
    for (std::size_t p = 0; p < sent.slots.size(); ++p) {
        EXPECT_EQ(back.slots[p].first, sent.slots[p].first) << p;
        EXPECT_EQ(back.slots[p].third, sent.slots[p].third) << p;
        EXPECT_EQ(back.slots[p].fourth, sent.slots[p].fourth) << p;
    }
}

// The versions lie on both sides of the steps in the layout. Value 2 travels from 408 on and
// otherwise reads as 1; value 11 travels from 561 on and otherwise reads as 0.
TEST(TableWireRoundTripTest, MiscellaneousSetUpOfEachVersion)
{
    for (const std::uint16_t version : {400, 404, 408, 560, 561}) {
        RoundTrip trip(Config(version, 256));
        // Codec and simulator get the same version, as the record itself doesn't say which layout
        // it has.
        const CMiscellaneousSetupWire codec(version);
        CMiscellaneousSetupRecord sent;
        // The values run from 2 to 4, so a sent one can't be mistaken for the 1 or 0 that stands
        // for a value not carried.
        for (std::size_t i = 0; i < sent.values.size(); ++i)
            sent.values[i] = static_cast<LONG>(2 + i % 3);
        // 300 doesn't fit in one byte, so a field cut to its low byte would come back as 44.
        sent.shortValue = 300;
        CMiscellaneousSetupRecord back;
        const STableSide side{0x12, 0, CNumberFormat(), [&](LONG, CWireWriter& out) { codec.Encode(sent, out); },
                              [&](LONG, CWireReader& in) { codec.Decode(in, back); }};
        trip.Download(side, 1, 1);
        trip.Upload(side, 1, 1);
        EXPECT_EQ(back.shortValue, 300) << version;
        EXPECT_EQ(back.values[0], sent.values[0]) << version;
        EXPECT_EQ(back.values[23], sent.values[23]) << version;
        EXPECT_EQ(back.values[2], version >= 408 ? sent.values[2] : 1) << version;
        EXPECT_EQ(back.values[11], version >= 561 ? sent.values[11] : 0) << version;
    }
}

TEST(TableWireRoundTripTest, AudioGroupsInEitherCharacterSet)
{
    // With 4096 characters the title needs more than one byte for each: U+0101 would lose its high
    // byte in the smaller set, and U+0FFF is the highest character of the larger one.
    for (const std::int32_t characterSet : {256, 4096}) {
        RoundTrip trip(Config(640, characterSet));
        const CAudioGroupWire codec(kAudioTitle, static_cast<std::size_t>(characterSet), kAudioCameras);
        // 0 and -1 both come back as -1, the value for no number. 40000 lies above 32767, so it
        // would turn negative if it were read as a signed 16-bit number.
        const LONG numbers[] = {12, 0, -1, 40000, 3};
        // Sized before the upload, because the read callback writes straight to index n - 1.
        std::vector<CAudioGroupRecord> back(kAudioGroups);
        const STableSide side{0xCF, 0x80, CNumberFormat::FromCount(kAudioGroups),
                              [&](LONG n, CWireWriter& out) {
                                  CAudioGroupRecord record;
                                  record.name.block.value = numbers[n - 1];
                                  record.name.title = characterSet > 256 ? u"\u0101b\u0FFF" : u"Gr";
                                  record.set = {static_cast<BYTE>(n), 0x80, 0x0F};
                                  codec.Encode(record, out);
                              },
                              [&](LONG n, CWireReader& in) { codec.Decode(in, back[n - 1]); }};
        trip.Download(side, 1, kAudioGroups);
        trip.Upload(side, 1, kAudioGroups);
        const LONG expected[] = {12, -1, -1, 40000, 3};
        for (LONG n = 1; n <= LONG(kAudioGroups); ++n) {
            const CAudioGroupRecord& group = back[n - 1];
            EXPECT_EQ(group.name.block.value, expected[n - 1]) << characterSet << " " << n;
            // The titles come back at their full five characters, filled with spaces, and not in
            // the length they were given.
            EXPECT_EQ(group.name.title, characterSet > 256 ? u"\u0101b\u0FFF  " : u"Gr   ") << n;
            EXPECT_EQ(group.set, (Bytes{static_cast<BYTE>(n), 0x80, 0x0F})) << n;
        }
    }
}

// The range 2 to 5 starts after the first entry and stops before the last, so both sides must
// honour the range instead of counting from 1.
TEST(TableWireRoundTripTest, MonitorGroups)
{
    RoundTrip trip(Config(640, 256));
    const CMonitorGroupWire codec(kKeyboards);
    std::vector<CMonitorGroupRecord> back(kMonitorGroups);
    const STableSide side{0x8F, 0x82, CNumberFormat::FromCount(kMonitorGroups),
                          [&](LONG n, CWireWriter& out) {
                              CMonitorGroupRecord record;
                              record.groupArmed = n % 2;
                              record.userAcknowledgePermitted = n % 3 == 0;
                              record.relayResponse = 1;
                              // Entries 3 to 5 give 300 to 500, which takes more than one byte,
                              // while the flags above vary with n so that neighbouring entries
                              // differ.
                              record.alarmCaptureTime = static_cast<SHORT>(100 * n);
                              record.respondingKeyboards = {static_cast<BYTE>(n), 0x08};
                              record.alarmVideoDwellTime = static_cast<SHORT>(n + 5);
                              codec.Encode(record, out);
                          },
                          [&](LONG n, CWireReader& in) { codec.Decode(in, back[n - 1]); }};
    trip.Download(side, 2, 5);
    trip.Upload(side, 2, 5);
    for (LONG n = 2; n <= 5; ++n) {
        const CMonitorGroupRecord& group = back[n - 1];
        EXPECT_EQ(group.groupArmed, n % 2) << n;
        EXPECT_EQ(group.userAcknowledgePermitted, n % 3 == 0 ? 1 : 0) << n;
        EXPECT_EQ(group.relayResponse, 1) << n;
        EXPECT_EQ(group.alarmCaptureTime, 100 * n) << n;
        EXPECT_EQ(group.respondingKeyboards, (Bytes{static_cast<BYTE>(n), 0x08})) << n;
        EXPECT_EQ(group.alarmVideoDwellTime, n + 5) << n;
    }
}

TEST(TableWireRoundTripTest, Users)
{
    RoundTrip trip(Config(640, 256));
    // The default camera is written in the number format of the 300 cameras, so the codec needs
    // that format besides the two text lengths.
    const CUserWire codec(kNameLength, kPasswordLength, CNumberFormat::FromCount(kCameras));
    std::vector<CUserRecord> back(kUsers);
    const STableSide side{0x77, 0x88, CNumberFormat::FromCount(kUsers),
                          [&](LONG n, CWireWriter& out) {
                              CUserRecord user;
                              // User number 0 means none and comes back as -1; the others return
                              // as 12 to 17.
                              user.number.value = n == 1 ? 0 : 10 + n;
                              user.name = "Operator";
                              user.password = "1234";
                              // 256 for the last user checks that the priority isn't cut to one
                              // byte, where it would become 0.
                              user.priority = static_cast<SHORT>(n == 7 ? 256 : n);
                              // The cameras run from 251 to 257 and so cross the one-byte range.
                              user.defaultLogonCamera = 250 + n;
                              user.relativeSequences = 1;
                              user.acknowledgeAlarmPrivilege = n % 2;
                              // Unlike the user number, a camera group of 0 comes back as 0.
                              // 0xFFFE checks the upper end, where a signed 16-bit reading would
                              // give -2.
                              user.primaryCameraGroup = n == 2 ? 0 : 0xFFFE;
                              user.primaryRemotePriority = 2;
                              codec.Encode(user, out);
                          },
                          [&](LONG n, CWireReader& in) { codec.Decode(in, back[n - 1]); }};
    trip.Download(side, 1, kUsers);
    trip.Upload(side, 1, kUsers);
    for (LONG n = 1; n <= LONG(kUsers); ++n) {
        const CUserRecord& user = back[n - 1];
        EXPECT_EQ(user.number.value, n == 1 ? -1 : 10 + n) << n;
        EXPECT_STREQ(user.name.GetString(), "Operat") << n;
        EXPECT_STREQ(user.password.GetString(), "1234") << n;
        EXPECT_EQ(user.priority, n == 7 ? 256 : n) << n;
        EXPECT_EQ(user.defaultLogonCamera, 250 + n) << n;
        EXPECT_EQ(user.acknowledgeAlarmPrivilege, n % 2) << n;
        EXPECT_EQ(user.primaryCameraGroup, n == 2 ? 0 : 0xFFFE) << n;
        EXPECT_EQ(user.primaryRemotePriority, 2) << n;
    }
}

// The script has no records, only ranges of characters, so the blocks are built by hand. The text
// is 507 characters long, but its last three are NULs, which leaves a download length of 500 + 4 =
// 504.
TEST(TableWireRoundTripTest, TheScriptByItsOffsets)
{
    RoundTrip trip(Config(640, 256));
    CScriptRecord sent;
    sent.text = std::string(500, 'q') + "END\n" + std::string(3, '\0');
    LONG length = 0;
    ASSERT_EQ(CScriptWire::GetDownloadLength(sent, kScriptLimit, length), S_OK);
    // Two-byte offsets, counted from 1 on the wire.
    const CNumberFormat offsets = CNumberFormat::FromCount(0xFFFF);
    // The text goes in two blocks, 1 to 200 and 201 to 504, inside a single bracket, and the
    // switcher must join them.
    const LONG middle = 200;
    ASSERT_EQ(trip.Send({0x01, 0x01, 0xA0}), kSuccess);
    for (const auto& [first, last] : {std::pair{LONG{1}, middle}, std::pair{middle + 1, length}}) {
        Bytes block{kDownloadBlock, 0xBF};
        CWireWriter out(block);
        out.PutNumber(offsets, first);
        out.PutNumber(offsets, last);
        // Offsets count from 1 and include the last character, so the block 201 to 504 copies
        // indexes 200 to 503.
        block.insert(block.end(), sent.text.begin() + (first - 1), sent.text.begin() + last);
        ASSERT_EQ(trip.Send(block), kSuccess);
    }
    ASSERT_EQ(trip.Send({0x01, 0x00, 0xA0}), kSuccess);
    EXPECT_EQ(trip.Switcher().Script().Text(), sent.text.substr(0, 504));

    CScriptRecord back;
    back.text = "short";
    // Both offsets all ones: the script's length.
    const Bytes lengthReply = trip.UploadData(0xBF, offsets, 0, 0);
    // This has to come before the ranges: DecodeRange fills a text that already has its size and
    // refuses a range beyond it. "short" has room for 5 characters.
    ASSERT_EQ(CScriptWire::DecodeLength(lengthReply, kScriptLimit, back), S_OK);
    ASSERT_EQ(back.text.size(), 504u) << "sized from the switcher's length, not the configuration's";
    // Read back with the cut at 300 instead of 200, so the result can't depend on how the download
    // was divided.
    for (const auto& [first, last] : {std::pair{LONG{1}, LONG{300}}, std::pair{LONG{301}, LONG{504}}}) {
        const Bytes data = trip.UploadData(0xBF, offsets, first, last);
        // The wire's range becomes a zero-based offset and a count: 301 to 504 is offset 300 with
        // 204 characters.
        EXPECT_EQ(CScriptWire::DecodeRange(data, first - 1, last - first + 1, back), S_OK) << first;
    }
    EXPECT_EQ(back.text, sent.text.substr(0, 504));
}

}  // namespace

}  // namespace corvane::corvhw
