// Sequence downloads and uploads against a controller that answers by hand: the messages of
// each kind of download by system version, skipped sequences, the closing message after a
// failure, mirrored messages, the one final status, and uploads sized by their header
// replies and written back.
#include "corvhw/core/transfers/SequenceTransfers.h"
#include "corvhw/core/transfers/tests/TransferFixture.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using namespace transfer_test;
using Notes = std::vector<CSimulatedTable::SNotification>;

constexpr LONG kId = 4;
// The expected bytes below depend on these: a title takes 4 bytes, and 16 monitors make a 2-byte
// set.
constexpr SSequenceLimits kLimits{64, 16, 300, 4, 60, 8};
const Bytes kRefused{0x00, 0xFF, 0xFF, 0xFF, 0xFF};

// The order of these fields is not the order in the record set, where camera and remote function
// come before the monitor; SequenceSet does the rearranging.
struct SStep {
    std::int32_t monitor;
    std::int32_t camera;
    std::int32_t remoteFunction;
    // May be negative. With the limit of 60, -2 goes out as 62, the limit plus 2, in the low seven
    // bits of its byte.
    std::int16_t dwell;
};

struct SSequence {
    std::int32_t number;
    std::string title;
    std::int32_t relative;
    std::vector<SStep> steps;
};

// The configuration's record set of sequences, as its archive writes it: the count and the
// configured count (every sequence given is configured), then the sequences, each step as
// its number, camera, remote function, monitor and dwell time.
Bytes SequenceSet(const std::vector<SSequence>& sequences)
{
    Bytes bytes;
    // Low byte first. The value is made unsigned before the shift, so negative numbers keep their
    // bit pattern.
    auto putLong = [&](std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    };
    putLong(static_cast<std::int32_t>(sequences.size()));
    // The configured count, equal to the first because each given sequence is configured.
    putLong(static_cast<std::int32_t>(sequences.size()));
    for (const SSequence& s : sequences) {
        putLong(s.number);
        putLong(0);
        putLong(0);
        // The length has a single byte, so a title here can have 255 characters at most.
        bytes.push_back(static_cast<std::uint8_t>(s.title.size()));
        bytes.insert(bytes.end(), s.title.begin(), s.title.end());
        putLong(static_cast<std::int32_t>(s.steps.size()));
        std::int32_t number = 0;
        for (const SStep& step : s.steps) {
            // Steps are numbered from 1 in each sequence. The braces evaluate left to right, so
            // the number is raised once per step, before the other fields are written.
            for (std::int32_t value : {++number, step.camera, step.remoteFunction, step.monitor})
                putLong(value);
            // Two bytes, low one first: -2 becomes 0xFE 0xFF.
            bytes.push_back(static_cast<std::uint8_t>(step.dwell));
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(step.dwell) >> 8));
        }
        putLong(s.relative);
    }
    return bytes;
}

// Sequence 1 with two steps, 2 without, 3 with one.
const std::vector<SSequence> kTable{
    {1, "One", 0, {{1, 5, 0, 10}, {9, 6, 0x11223344, -2}}},
    {2, "Two", 1, {}},
    {3, "Thr", 0, {{2, 7, 0, 3}}},
};

// Sequence 1 goes out as 0, its title padded to four characters. After the relative flag come the
// step count, 2, and the monitor set, whose high byte is first: 0x01 is monitor 9 and the next
// 0x01 is monitor 1.
const Bytes kHeaderOne{0xF8, 0x51, 0x00, 0x01, 'O', 'n', 'e', ' ', 0x00, 0x00, 0x02, 0x01, 0x01};
// Two steps, a quarter of them each: one per message.
const Bytes kStepsOneFirst{0xF8, 0x52, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x0A};
// The first and last step of the message, both 1 counted from zero, then monitor 9 as 0x08 and
// camera 6 as 0x0005. In 0xBE the high bit goes with the four bytes of remote function after it,
// and the rest, 62, is the dwell time of -2.
const Bytes kStepsOneSecond{0xF8, 0x52, 0x00, 0x00, 0x01, 0x00, 0x01, 0x08, 0x00, 0x05, 0xBE, 0x11, 0x22, 0x33, 0x44};
// The same code as the header, told apart by the 0x00 where the header has 0x01.
const Bytes kEndOne{0xF8, 0x51, 0x00, 0x00};
const Bytes kHeaderThree{0xF8, 0x51, 0x02, 0x01, 'T', 'h', 'r', ' ', 0x00, 0x00, 0x01, 0x00, 0x02};
const Bytes kStepsThree{0xF8, 0x52, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x03};
const Bytes kEndThree{0xF8, 0x51, 0x02, 0x00};

class SequenceTransfersTest : public ::testing::Test {
protected:
    // The default configuration is enough, since the answers come from the function set here and
    // not from the simulated tables.
    SequenceTransfersTest() : table(switchersim::SimulatorConfig{}), format(kLimits)
    {
        // An empty reply lets a download step succeed; tests replace this function to refuse
        // messages or to answer uploads.
        table.answer = [](std::span<const std::uint8_t>) { return Bytes{}; };
    }

    // The whole transfer happens inside this call, so the caller's configuration may be a local
    // and the results can be read at once.
    void Download(CFakeConfigurationTable& configuration, ESequenceTransfer kind, LONG version, BOOL mirrored = FALSE)
    {
        auto* operation = new CSequenceDownloadOperation(table, format, kind, version, mirrored, &configuration,
                                                         nullptr, kId);
        operation->Start();
        table.Run();
        operation->Release();
    }
    void Upload(CFakeConfigurationTable& configuration, ESequenceTransfer kind)
    {
        auto* operation = new CSequenceUploadOperation(table, format, kind, &configuration, nullptr, kId);
        operation->Start();
        table.Run();
        operation->Release();
    }
    // The final statuses the caller heard.
    Notes Finals() const
    {
        // Statuses from kPropertyChanged to kProgressDone are progress. Anything outside that
        // range is final, and tests compare the whole list so that a second final status shows up.
        Notes finals;
        for (const auto& note : table.notifications)
            if (note.status < kPropertyChanged || note.status > kProgressDone)
                finals.push_back(note);
        return finals;
    }

    CSimulatedTable table;
    CSequenceWireFormat format;
};

TEST_F(SequenceTransfersTest, TableDownloadsBracketOrDeleteByVersionAndSkipSequencesWithoutSteps)
{
    // Version 1650 is the boundary. From there on a table download is bracketed, with 0xC0 for all
    // sequences and 0x80 for the programmed ones. At 1649 there is no bracket: all sequences begin
    // with the single byte 0x51, and programmed ones are sent alone.
    struct Case {
        ESequenceTransfer kind;
        LONG version;
        std::vector<Bytes> expected;
    };
    // Sequence 2 has no steps, so a table download sends nothing for it.
    const std::vector<Bytes> body{kHeaderOne,   kStepsOneFirst, kStepsOneSecond, kEndOne,
                                  kHeaderThree, kStepsThree,    kEndThree};
    auto with = [&](std::optional<Bytes> begin, std::optional<Bytes> end) {
        std::vector<Bytes> all;
        if (begin)
            all.push_back(*begin);
        all.insert(all.end(), body.begin(), body.end());
        if (end)
            all.push_back(*end);
        return all;
    };
    const Case cases[] = {
        {ESequenceTransfer::AllSequences, 1650, with(Bytes{0x01, 0x01, 0xC0}, Bytes{0x01, 0x00, 0xC0})},
        {ESequenceTransfer::ProgrammedSequences, 1651, with(Bytes{0x01, 0x01, 0x80}, Bytes{0x01, 0x00, 0x80})},
        {ESequenceTransfer::AllSequences, 1649, with(Bytes{0x51}, std::nullopt)},
        {ESequenceTransfer::ProgrammedSequences, 1649, with(std::nullopt, std::nullopt)},
    };
    for (const Case& c : cases) {
        // One table serves all the cases, so the messages and notes of the one before have to go.
        table.sent.clear();
        table.notifications.clear();
        CFakeConfigurationTable configuration(SequenceSet(kTable), CSequenceTransferOperation::kTableTransferCode);
        Download(configuration, c.kind, c.version);
        EXPECT_EQ(table.SentTo(false), c.expected) << c.version;
        EXPECT_EQ(Finals(), (Notes{{kId, S_OK}})) << c.version;
    }
}

TEST_F(SequenceTransfersTest, TableDownloadProgressAdvancesPerSequence)
{
    // Three sequences give thirds, rounded down. Sequence 1 counts as done with its end message,
    // 33; sequence 2 is passed over when the header of 3 goes out, 66; the end of 3 makes 100.
    CFakeConfigurationTable configuration(SequenceSet(kTable), CSequenceTransferOperation::kTableTransferCode);
    Download(configuration, ESequenceTransfer::AllSequences, 1650);
    // At the start, then after each message but the bracket end; sequence 2 is done with 3's header.
    const Notes expected{{kId, kPropertyChanged},       {kId, kPropertyChanged},
                         {kId, kPropertyChanged},       {kId, kPropertyChanged},
                         {kId, kPropertyChanged},       {kId, kPropertyChanged + 33},
                         {kId, kPropertyChanged + 66},  {kId, kPropertyChanged + 66},
                         {kId, kPropertyChanged + 100}, {kId, S_OK}};
    EXPECT_EQ(table.notifications, expected);
}

TEST_F(SequenceTransfersTest, OneSequenceWithoutStepsSendsItsHeaderAndEnd)
{
    // Unlike in a table download, a sequence without steps is sent when it is asked for by itself.
    // No bracket is used, even at version 1650.
    CFakeConfigurationTable configuration(SequenceSet({kTable[1]}), CSequenceTransferOperation::kSequenceTransferCode);
    Download(configuration, ESequenceTransfer::OneSequence, 1650);
    EXPECT_EQ(table.SentTo(false),
              (std::vector<Bytes>{{0xF8, 0x51, 0x01, 0x01, 'T', 'w', 'o', ' ', 0x01, 0x00, 0x00, 0x00, 0x00},
                                  {0xF8, 0x51, 0x01, 0x00}}));
    EXPECT_EQ(Finals(), (Notes{{kId, S_OK}}));
}

TEST_F(SequenceTransfersTest, AFailureEndsTheDownloadOnceAndStillClosesTheBracket)
{
    // Refuses the step messages of sequence 1 only. The test of the first byte comes first, so the
    // shorter bracket messages are not read beyond their end.
    table.answer = [](std::span<const std::uint8_t> message) {
        return message[0] == 0xF8 && message[1] == 0x52 && message[2] == 0x00 ? kRefused : Bytes{};
    };
    CFakeConfigurationTable configuration(SequenceSet(kTable), CSequenceTransferOperation::kTableTransferCode);
    Download(configuration, ESequenceTransfer::AllSequences, 1650);
    // After the refusal the second step, the end of sequence 1 and all of sequence 3 are left out,
    // but the bracket is still closed.
    EXPECT_EQ(table.SentTo(false),
              (std::vector<Bytes>{{0x01, 0x01, 0xC0}, kHeaderOne, kStepsOneFirst, {0x01, 0x00, 0xC0}}));
    EXPECT_EQ(Finals(), (Notes{{kId, E_FAIL}}));
}

TEST_F(SequenceTransfersTest, ADwellTimeOutOfRangeFailsTheDownloadBeforeAnythingIsSent)
{
    // 61 is one above the limit of 60. The download must notice it before the header goes out, or
    // the controller would be left with a sequence begun and not finished.
    CFakeConfigurationTable configuration(SequenceSet({{1, "One", 0, {{1, 5, 0, 61}}}}),
                                          CSequenceTransferOperation::kSequenceTransferCode);
    Download(configuration, ESequenceTransfer::OneSequence, 1650);
    EXPECT_TRUE(table.sent.empty());
    EXPECT_EQ(Finals(), (Notes{{kId, E_FAIL}}));
}

TEST_F(SequenceTransfersTest, MirroredDownloadSendsEveryMessageToBothControllers)
{
    table.mirroring = TRUE;
    CFakeConfigurationTable configuration(SequenceSet(kTable), CSequenceTransferOperation::kTableTransferCode);
    Download(configuration, ESequenceTransfer::AllSequences, 1649, TRUE);
    // Compares order and content as well as number.
    EXPECT_EQ(table.SentTo(true), table.SentTo(false));
    // The byte 0x51 that opens the download at version 1649, and the seven messages of sequences 1
    // and 3.
    EXPECT_EQ(table.SentTo(false).size(), 8U);
    EXPECT_EQ(Finals(), (Notes{{kId, S_OK}}));
}

// Answers upload requests of one sequence from its header reply and steps bytes.
class CUploadingController {
public:
    // The header is the reply's full tail, its end byte included, so a test can leave that byte
    // out. The steps are given one entry per step, already in wire form.
    CUploadingController(Bytes header, std::vector<Bytes> steps)
        : m_header(std::move(header)), m_steps(std::move(steps))
    {
    }
    Bytes operator()(std::span<const std::uint8_t> message) const
    {
        // A reply starts with the request's first five bytes; the request itself must therefore
        // have at least six.
        Bytes reply(message.begin(), message.begin() + 5);
        if (message[5] == 0x51) {
            reply.insert(reply.end(), m_header.begin(), m_header.end());
            return reply;
        }
        // First and last step come as two bytes each, high one first, counted from zero. A request
        // for 0x0001 to 0x0001 gives 2 to 2, the second entry of the list.
        const std::size_t first = (message[7] << 8 | message[8]) + 1;
        const std::size_t last = (message[9] << 8 | message[10]) + 1;
        // There is no range check, so a test has to supply at least as many steps as its header
        // announces, unless the upload is to end before asking for them.
        for (std::size_t step = first; step <= last; ++step)
            reply.insert(reply.end(), m_steps[step - 1].begin(), m_steps[step - 1].end());
        // Step replies get their end byte here, whereas a header brings its own.
        reply.push_back(0x00);
        return reply;
    }

private:
    Bytes m_header;
    std::vector<Bytes> m_steps;
};

TEST_F(SequenceTransfersTest, UploadSizesTheStepsFromTheHeaderAndWritesTheSequenceBack)
{
    // Steps of 9 bytes at most, 13 bytes of reply room: one step per request.
    table.settings.baud = 100;
    // The header announces relative 1 and three steps. The last step reads as monitor 16 from
    // 0x0F, camera 300 from 0x012B, which is 299, and a dwell time of 60 from 0x3C.
    table.answer = CUploadingController(
        {'A', 'B', 'C', 'D', 0x01, 0x00, 0x03, 0x00},
        {{0x00, 0x00, 0x04, 0x0A}, {0x08, 0x00, 0x05, 0xBE, 0x11, 0x22, 0x33, 0x44}, {0x0F, 0x01, 0x2B, 0x3C}});
    // Only the number 6 should survive: title, relative flag and steps are all replaced by what
    // the controller sends.
    CFakeConfigurationTable configuration(SequenceSet({{6, "Old", 0, {{1, 1, 0, 1}}}}),
                                          CSequenceTransferOperation::kSequenceTransferCode);
    Upload(configuration, ESequenceTransfer::OneSequence);
    const Bytes expected = SequenceSet({{6, "ABCD", 1, {{1, 5, 0, 10}, {9, 6, 0x11223344, -2}, {16, 300, 0, 60}}}});
    EXPECT_EQ(configuration.GetRecordSet(expected.size()), expected);
    // One request for the header and one for each of the three steps.
    EXPECT_EQ(table.SentTo(false).size(), 4U);
    EXPECT_EQ(Finals(), (Notes{{kId, S_OK}}));
}

TEST_F(SequenceTransfersTest, UploadFailuresEndItOnceWithoutWritingBack)
{
    struct Case {
        Bytes header;
        std::vector<Bytes> steps;
        HRESULT expected;
    };
    // Nine steps exceed the limit of 8 and end in E_FAIL. The second header lacks its end byte. In
    // the third case 0x8A has the high bit that announces a remote function, but the reply ends
    // without one; both of these are illegal data.
    const Case cases[] = {
        {{'A', 'B', 'C', 'D', 0x01, 0x00, 0x09, 0x00}, {}, E_FAIL},
        {{'A', 'B', 'C', 'D', 0x01, 0x00, 0x01}, {}, kIllegalData},
        {{'A', 'B', 'C', 'D', 0x01, 0x00, 0x01, 0x00}, {{0x00, 0x00, 0x04, 0x8A}}, kIllegalData},
    };
    for (const Case& c : cases) {
        table.notifications.clear();
        table.answer = CUploadingController(c.header, c.steps);
        CFakeConfigurationTable configuration(SequenceSet({{6, "Old", 0, {}}}),
                                              CSequenceTransferOperation::kSequenceTransferCode);
        Upload(configuration, ESequenceTransfer::OneSequence);
        // The old records must stay untouched, with not even a partial write.
        EXPECT_EQ(configuration.writes, 0);
        EXPECT_EQ(Finals(), (Notes{{kId, c.expected}}));
    }
}

TEST_F(SequenceTransfersTest, TableUploadAsksForEachListedSequenceByNumber)
{
    // A step count of zero, so no step request follows a header and two sequences make two
    // messages.
    table.answer = CUploadingController({'A', 'B', 'C', 'D', 0x00, 0x00, 0x00, 0x00}, {});
    CFakeConfigurationTable configuration(SequenceSet({{2, "", 0, {}}, {5, "", 0, {}}}),
                                          CSequenceTransferOperation::kTableTransferCode);
    Upload(configuration, ESequenceTransfer::AllSequences);
    const auto sent = table.SentTo(false);
    // The lines below index the messages, so a wrong count has to stop the test here.
    ASSERT_EQ(sent.size(), 2U);
    // Numbers go out counted from zero, and they come from the listed records, not from their
    // positions: 2 as 0x01, 5 as 0x04.
    EXPECT_EQ(sent[0][6], 0x01);
    EXPECT_EQ(sent[1][6], 0x04);
    const Bytes expected = SequenceSet({{2, "ABCD", 0, {}}, {5, "ABCD", 0, {}}});
    EXPECT_EQ(configuration.GetRecordSet(expected.size()), expected);
    EXPECT_EQ(Finals(), (Notes{{kId, S_OK}}));
}

}  // namespace

namespace {

// Taken from kLimits, so the simulated switcher and the wire format cannot drift apart when a
// limit is changed.
switchersim::SimulatorConfig SequenceConfig()
{
    switchersim::SimulatorConfig config;
    config.capacity[switchersim::kSequenceLimit] = static_cast<std::int32_t>(kLimits.sequenceLimit);
    config.capacity[switchersim::kMonitorLimit] = static_cast<std::int32_t>(kLimits.monitorLimit);
    config.capacity[switchersim::kCameraLimit] = static_cast<std::int32_t>(kLimits.cameraLimit);
    config.capacity[switchersim::kSequenceTitleLength] = static_cast<std::int32_t>(kLimits.titleLength);
    config.capacity[switchersim::kSequenceStepDwellTimeLimit] = kLimits.dwellTimeLimit;
    config.capacity[switchersim::kSequenceStepTotalLimit] = kLimits.stepTotalLimit;
    return config;
}

// Puts simulated tables in place of the answers by hand. The inherited Download, Upload and Finals
// still work on table, so tests here go through Run and read simulated.
class SequenceRoundTripTest : public SequenceTransfersTest {
protected:
    SequenceRoundTripTest() : simulated(SequenceConfig()) {}

    // The extra arguments land between the format and the configuration, so they must follow the
    // operation's constructor: kind, version and mirroring for a download, the kind alone for an
    // upload.
    template <class Operation, class... Arguments>
    void Run(CFakeConfigurationTable& configuration, Arguments... arguments)
    {
        auto* operation = new Operation(simulated, format, arguments..., &configuration, nullptr, kId);
        operation->Start();
        simulated.Run();
        operation->Release();
    }

    CSimulatedTable simulated;
};

TEST_F(SequenceRoundTripTest, SequencesDownloadedToTheSwitcherUploadEqual)
{
    // Steps over several messages each way.
    simulated.settings.baud = 100;
    // Values at the edges: monitor 16, camera 300 and dwell time 60 are the limits, and -67 makes
    // 60 plus 67, 127, the most that seven bits hold.
    const std::vector<SSequence> sent{
        {1, "One", 0, {{1, 5, 0, 10}, {9, 6, 0x11223344, -2}, {16, 300, 0, 60}, {2, 2, 7, -67}}},
        {2, "Two", 1, {}},
        {3, "Thre", 1, {{2, 7, 0, 3}}},
    };
    CFakeConfigurationTable down(SequenceSet(sent), CSequenceTransferOperation::kTableTransferCode);
    Run<CSequenceDownloadOperation>(down, ESequenceTransfer::AllSequences, 1650, FALSE);
    // Lists the numbers only, so whatever else is found afterwards came from the switcher.
    CFakeConfigurationTable up(SequenceSet({{1, "", 0, {}}, {2, "", 0, {}}, {3, "", 0, {}}}),
                               CSequenceTransferOperation::kTableTransferCode);
    Run<CSequenceUploadOperation>(up, ESequenceTransfer::AllSequences);
    // Titles come back padded; the sequence without steps was not sent.
    const Bytes expected = SequenceSet(
        {{1, "One ", 0, sent[0].steps}, {2, "    ", 0, {}}, {3, "Thre", 1, sent[2].steps}});
    EXPECT_EQ(up.GetRecordSet(expected.size()), expected);
    EXPECT_EQ(simulated.notifications.back().status, S_OK);
}

TEST_F(SequenceRoundTripTest, OneSequenceWithoutStepsIsStoredAndUploadsEqual)
{
    // The same sequence that a table download skips. Sent by itself it is stored, so its title and
    // relative flag come back.
    CFakeConfigurationTable down(SequenceSet({{2, "Two", 1, {}}}), CSequenceTransferOperation::kSequenceTransferCode);
    Run<CSequenceDownloadOperation>(down, ESequenceTransfer::OneSequence, 1650, FALSE);
    CFakeConfigurationTable up(SequenceSet({{2, "", 0, {}}}), CSequenceTransferOperation::kSequenceTransferCode);
    Run<CSequenceUploadOperation>(up, ESequenceTransfer::OneSequence);
    const Bytes expected = SequenceSet({{2, "Two ", 1, {}}});
    EXPECT_EQ(up.GetRecordSet(expected.size()), expected);
}

}  // namespace

}  // namespace corvane::corvhw
