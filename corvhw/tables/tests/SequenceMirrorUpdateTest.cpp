// The sequence table's mirroring while a simulated primary and back-up controller answer: the
// update of all sequences gated by the table digests, the runs by system and specification
// version, a run stopped midway, and the copy of a changed sequence gated by its digests.
#include "corvhw/core/transfers/SequenceMirrorUpdate.h"
#include "corvhw/core/objects/SequenceSite.h"
#include "corvhw/core/transfers/tests/TransferFixture.h"
#include "corvhw/link/wire/BigEndian.h"
#include "corvhw/tables/Sequences.h"
#include "corvhw/tables/tests/DeviceFixture.h"

#include "shared/ControllerDispids.h"

#include "platform/mfc/DispatchDriver.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace corvane::corvhw {

namespace {

using namespace device_test;
using transfer_test::CSimulatedTable;
using Sequence = switchersim::SequenceTable::Sequence;

// Small enough for a test to follow a whole run. Sequence 4, index 0x03 on the wire, is the last
// one a run touches.
constexpr std::uint32_t kSequenceLimit = 4;

// These limits must agree with the capacity record the fixture hands to the table. The title
// length of 4, for example, fixes the four title bytes in the messages of Program.
switchersim::SimulatorConfig Config()
{
    switchersim::SimulatorConfig config;
    config.capacity[switchersim::kSequenceLimit] = kSequenceLimit;
    config.capacity[switchersim::kMonitorLimit] = 16;
    config.capacity[switchersim::kCameraLimit] = 300;
    config.capacity[switchersim::kSequenceTitleLength] = 4;
    config.capacity[switchersim::kSequenceStepDwellTimeLimit] = 60;
    config.capacity[switchersim::kSequenceStepTotalLimit] = 8;
    return config;
}

// Sequence n titled title with one step: monitor 9, camera 6, dwell 10.
std::vector<Bytes> Program(std::uint8_t n, char title)
{
    // Numbers count from one and wire indexes from zero, so sequence 2 travels as 0x01. Monitor 9
    // and camera 6 likewise become 0x08 and 0x00 0x05, while the dwell of 10 stays 0x0A.
    const auto index = static_cast<std::uint8_t>(n - 1);
    // The order matters: a header with 0x01 after the index opens the sequence, the step follows,
    // and the same code with 0x00 closes it.
    return {{0xF8, 0x51, index, 0x01, static_cast<std::uint8_t>(title), ' ', ' ', ' ', 0x00, 0x00, 0x01, 0x01, 0x00},
            {0xF8, 0x52, index, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x05, 0x0A},
            {0xF8, 0x51, index, 0x00}};
}

// A controller's diagnostic object: the sequence table's digest and one sequence's, from its
// simulated switcher, or a failure.
class CSequenceDiagnostics final : public CCmdTarget {
public:
    explicit CSequenceDiagnostics(switchersim::SwitcherTables& tables) : m_tables(tables) { EnableAutomation(); }
    // The object is a plain member of the site and is not destroyed through its reference count,
    // so the count it was constructed with is cleared before the base destructor sees it.
    ~CSequenceDiagnostics() override { m_dwRef = 0; }

    // The sink is called before this method returns, so a caller must be ready for the answer
    // inside its own call.
    void SequencesDigest(LPDISPATCH sink, LONG id)
    {
        Answer(sink, DiagnosticInformationDispid::SequencesDigest, id, m_tables.Sequences().Digest());
    }
    void SequenceDigest(LONG sequence, LPDISPATCH sink, LONG id)
    {
        const auto n = static_cast<std::uint32_t>(sequence);
        // value() throws when the table has no digest for the number, so a test may ask only for
        // sequences the simulated table can answer for.
        Answer(sink, DiagnosticInformationDispid::SequenceDigest, id, m_tables.Sequences().Digest(n).value());
    }

    // Goes out as the status of both digests. The digest beside it is still the real one, so a
    // receiver that ignored the status would not notice the failure.
    SCODE failure = S_OK;

    DECLARE_DISPATCH_MAP()

private:
    void Answer(LPDISPATCH sink, DISPID dispid, LONG id, std::uint32_t digest)
    {
        // InvokeHelper reads its variable arguments by this list, so the order and types must
        // match id, failure and digest exactly; nothing checks them at compile time.
        static const BYTE params[] = VTS_I4 VTS_SCODE VTS_I4;
        // FALSE leaves the sink's reference with the caller; the driver would otherwise release it
        // on leaving this method.
        COleDispatchDriver driver(sink, FALSE);
        // The cast to LONG keeps all 32 bits, so digests above 0x7FFFFFFF arrive negative but
        // still compare equal to each other.
        driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, params, id, failure, static_cast<LONG>(digest));
    }

    switchersim::SwitcherTables& m_tables;
};

// The parameter lists must repeat the signatures of the methods, because the dispatch code builds
// the call from them. SequenceDigest takes the sequence number ahead of the sink.
BEGIN_DISPATCH_MAP(CSequenceDiagnostics, CCmdTarget)
    DISP_FUNCTION_ID(CSequenceDiagnostics, "SequencesDigest", DiagnosticInformationDispid::SequencesDigest,
                     SequencesDigest, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CSequenceDiagnostics, "SequenceDigest", DiagnosticInformationDispid::SequenceDigest,
                     SequenceDigest, VT_EMPTY, VTS_I4 VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

// The document as the link's queue serves it: one operation at a time, the next after the
// previous one's completions ran. A submission can be made to throw.
class CQueuedSequenceSite final : public ISequenceSite {
public:
    // The diagnostics keep references into owner, which is therefore declared before them and
    // destroyed after them.
    CQueuedSequenceSite() : owner(Config()), primaryDiagnostics(owner.primary), backUpDiagnostics(owner.backUp)
    {
        owner.mirroring = TRUE;
        // Replies of at most one step.
        owner.settings.baud = 100;
        // Messages go to the simulated controller they were sent to, told by the backUp flag of
        // the last entry in sent. Only the announcement of a copy run is taken out, so that a test
        // can choose its answer. The lambda holds this, so the site must stay where it was built.
        owner.answer = [this](std::span<const std::uint8_t> message) {
            if (message[0] == CSequenceMirrorUpdate::kCopyRunCode)
                return AnswerCopyRun(message);
            return (owner.sent.back().backUp ? owner.backUp : owner.primary).Answer(message).reply;
        };
    }
    // Operations still queued are run and not just dropped, which also releases the references the
    // queue holds. The members they use are still alive in the destructor's body.
    ~CQueuedSequenceSite() { RunQueue(); }

    IRequestOwner& GetRequestOwner() override { return owner; }
    // Takes over the caller's reference whether or not it succeeds: RunQueue releases a queued
    // operation, and a refused one is released here before the throw. A caller that released it
    // again after the exception would release it twice.
    void SubmitOperation(CTransferOperation* operation) override
    {
        // Submissions count from one, so the default of 0 refuses none. With 4, the first three
        // are queued, the fourth throws and later ones are accepted again.
        if (++submissions == throwOnSubmission) {
            operation->Release();
            throw std::runtime_error("queue refused");
        }
        m_queue.push_back(operation);
    }
    BOOL IsMirroring() override { return owner.mirroring; }
    LONG GetSystemVersion() override { return systemVersion; }
    WORD GetSpecificationVersion() override { return specificationVersion; }
    IDispatch* GetDigestSource(BOOL backUp) override
    {
        // GetIDispatch(FALSE) adds no reference, so the caller gets a borrowed pointer and must
        // not release it.
        return (backUp ? backUpDiagnostics : primaryDiagnostics).GetIDispatch(FALSE);
    }
    CObjectMessageTargets& GetObjectMessageTargets() override { return targets; }

    void RunQueue()
    {
        // An operation leaves the queue before it starts, so what its completions submit lines up
        // behind the ones waiting. The test for empty is repeated each time, and a run that
        // submits its next step from a completion is thus followed to its end.
        while (!m_queue.empty()) {
            CTransferOperation* operation = m_queue.front();
            m_queue.pop_front();
            operation->Start();
            owner.Run();
            operation->Release();
        }
    }

    CSimulatedTable owner;
    CSequenceDiagnostics primaryDiagnostics;
    CSequenceDiagnostics backUpDiagnostics;
    CObjectMessageTargets targets;
    // With the next field, the lowest versions at which the cases below see the brackets and the
    // announcement: 1649 has no brackets and 560 no announcement.
    LONG systemVersion = 1650;
    WORD specificationVersion = 561;
    int submissions = 0;
    int throwOnSubmission = 0;
    // The controller's answer to the announcement of a copy run.
    Bytes copyRunAnswer{0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    // The primary names the sequences to copy before it answers, as its status message
    // (0x07 0x1B, token, set) reaches the document's status handling.
    bool primaryNamesTheSequences = false;

private:
    // The bit set is handed over before the reply is returned, so the run already knows which
    // sequences are named when its announcement completes. Without the flag the fixed answer is
    // given and no set arrives.
    Bytes AnswerCopyRun(std::span<const std::uint8_t> message)
    {
        if (!primaryNamesTheSequences)
            return copyRunAnswer;
        const switchersim::SwitcherTables::TableAnswer answer = owner.primary.Answer(message);
        EXPECT_EQ(answer.before.size(), 1u);
        for (const Bytes& status : answer.before) {
            // Past the two code bytes come four bytes of token, high byte first, and the rest is
            // the set. The token leads the set to whoever announced the run.
            const auto body = std::span(status).subspan(2);
            targets.GiveBitSet(static_cast<LONG>(LoadBigEndian(body.first(4))), body.subspan(4));
        }
        return answer.reply;
    }

    // Each entry carries one reference, which RunQueue gives up once the operation has run.
    std::deque<CTransferOperation*> m_queue;
};

class SequenceMirrorUpdateTest : public ::testing::Test {
protected:
    // The table is built on document, site and capacity, so it has to stay the last of these
    // members.
    SequenceMirrorUpdateTest()
        : capacity(CapacityWith({{SystemCapacityDispid::SequenceLimit, kSequenceLimit},
                                 {SystemCapacityDispid::MonitorLimit, 16},
                                 {SystemCapacityDispid::CameraLimit, 300},
                                 {SystemCapacityDispid::SequenceTitleLength, 4},
                                 {SystemCapacityDispid::SequenceStepDwellTimeLimit, 60},
                                 {SystemCapacityDispid::SequenceStepTotalLimit, 8}})),
          table(&document, site, *capacity)
    {
        // The primary keeps 1 and 2; the back-up an older 2 and a 4 the primary lacks.
        Put(site.owner.primary, Program(1, 'A'));
        // Sequence 2 exists on both sides with different titles, which shows whether a copy
        // replaces what is there; sequence 4 shows whether a run removes what the primary lacks.
        Put(site.owner.primary, Program(2, 'B'));
        Put(site.owner.backUp, Program(2, 'X'));
        Put(site.owner.backUp, Program(4, 'Y'));
    }

    // Speaks to the simulated controller directly, past the owner, so the preparation leaves no
    // trace in sent.
    static void Put(switchersim::SwitcherTables& tables, const std::vector<Bytes>& messages)
    {
        for (const Bytes& m : messages)
            tables.Answer(m);
    }

    // Entry 0 mirrors the whole table, another number that one sequence. Sent is emptied first, so
    // the checks see only the messages of this call.
    void Mirror(LONG entry)
    {
        site.owner.sent.clear();
        table.CreateMirrorCopyOperation(entry);
        site.RunQueue();
    }

    static std::uint32_t Digest(const switchersim::SwitcherTables& tables) { return tables.Sequences().Digest(); }

    CFakeDocument document;
    CQueuedSequenceSite site;
    std::unique_ptr<CSystemCapacityRecord> capacity;
    CSequences table;
};

struct GateCase {
    const char* name;
    BOOL mirroring;
    bool equalTables;
    SCODE backUpFailure;
};

class SequenceMirrorGate : public SequenceMirrorUpdateTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(SequenceMirrorGate, SendsNothing)
{
    // Brings the back-up level with the primary: 1 and 2 are overwritten, and 0x50 0x03 deletes
    // sequence 4.
    if (GetParam().equalTables) {
        Put(site.owner.backUp, Program(1, 'A'));
        Put(site.owner.backUp, Program(2, 'B'));
        Put(site.owner.backUp, {{0x50, 0x03}});
    }
    site.owner.mirroring = GetParam().mirroring;
    // Only the back-up's digest fails. The tables do differ in that case, so it is the failed
    // status that holds the copy back.
    site.backUpDiagnostics.failure = GetParam().backUpFailure;
    // Both ways in must pass the gate: the update of all sequences and the copy of changed
    // sequence 2.
    for (LONG entry : {0, 2}) {
        Mirror(entry);
        EXPECT_TRUE(site.owner.sent.empty()) << entry;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SequenceMirrorGate,
                         ::testing::Values(GateCase{"NotMirroring", FALSE, false, S_OK},
                                           GateCase{"EqualDigests", TRUE, true, S_OK},
                                           GateCase{"ADigestFails", TRUE, false, kLinkNoReply}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RunCase {
    const char* name;
    LONG systemVersion;
    WORD specificationVersion;
    Bytes copyRunAnswer;
    // Empty begin and end stand for a run without brackets, for which the test falls back on the
    // first and last sequence message.
    std::optional<Bytes> begin;
    std::optional<Bytes> end;
};

const Bytes kRefused{0x00, 0xFF, 0xFF, 0xFF, 0xFF};
const Bytes kTaggedAnswer{0xF9, 0x00, 0x00, 0x00, 0x01, 0x00};
// The brackets differ in their second byte alone: 1 opens the run and 0 closes it.
const Bytes kBegin{0x01, 0x01, 0xC0};
const Bytes kEnd{0x01, 0x00, 0xC0};

class SequenceMirrorRun : public SequenceMirrorUpdateTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(SequenceMirrorRun, CopiesEverySequenceAndEndsEqual)
{
    site.systemVersion = GetParam().systemVersion;
    site.specificationVersion = GetParam().specificationVersion;
    site.copyRunAnswer = GetParam().copyRunAnswer;
    Mirror(0);
    EXPECT_EQ(Digest(site.owner.backUp), Digest(site.owner.primary));
    // The digests are compared first, then the content of sequence 2, the one the back-up held in
    // an older form.
    EXPECT_EQ(*site.owner.backUp.Sequences().Find(2), *site.owner.primary.Sequences().Find(2));

    const std::vector<Bytes> toPrimary = site.owner.SentTo(false);
    // The announcement must be the very first message to the primary: five bytes led by 0x1B. An
    // upload request in its place leaves this false.
    const bool announced = !toPrimary.empty() && toPrimary.front().size() == 5 && toPrimary.front()[0] == 0x1B;
    EXPECT_EQ(announced, GetParam().specificationVersion > 560);
    const std::vector<Bytes> toBackUp = site.owner.SentTo(true);
    ASSERT_FALSE(toBackUp.empty());
    // Without brackets the run starts with the header of sequence 1 and ends with the end of
    // the last sequence.
    const Bytes first(toBackUp.front().begin(),
                      toBackUp.front().begin() + std::min<std::size_t>(4, toBackUp.front().size()));
    EXPECT_EQ(GetParam().begin ? toBackUp.front() : first, GetParam().begin.value_or(Bytes{0xF8, 0x51, 0x00, 0x01}));
    // No set was named, so the run goes through all four numbers and ends at index 0x03, although
    // the primary keeps only 1 and 2.
    EXPECT_EQ(toBackUp.back(), GetParam().end.value_or(Bytes{0xF8, 0x51, 0x03, 0x00}));
    EXPECT_EQ(std::count(toBackUp.begin(), toBackUp.end(), Bytes{0x51}), 0) << "no delete all";
    // Each lock the run took on the owner's updates must have been given back.
    EXPECT_EQ(site.owner.updateLocks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceMirrorRun,
    ::testing::Values(RunCase{"BracketsAfterARefusedAnnouncement", 1650, 561, kRefused, kBegin, kEnd},
                      RunCase{"AnAnnouncementAnsweredUnderItsToken", 1650, 561, kTaggedAnswer, kBegin, kEnd},
                      RunCase{"NoBracketsBelow1650", 1649, 561, kRefused, std::nullopt, std::nullopt},
                      RunCase{"NoAnnouncementUpTo560", 1650, 560, kRefused, kBegin, kEnd}),
    [](const auto& info) { return std::string(info.param.name); });

class SequenceMirrorStoppedRun : public SequenceMirrorUpdateTest, public ::testing::WithParamInterface<LONG> {};

// The update, the bracket begin, the copies of 1 and 2; the copy of 3 is refused.
TEST_P(SequenceMirrorStoppedRun, LeavesTheSequencesNotCopiedAsTheyWere)
{
    site.systemVersion = GetParam();
    const bool brackets = GetParam() >= 1650;
    // Kept by value, since a pointer into the table would show the state after the run and the
    // comparison would prove nothing.
    const Sequence before = *site.owner.backUp.Sequences().Find(4);
    // Counted in submissions: update 1, bracket begin 2, copies of 1 and 2 as 3 and 4, so the copy
    // of 3 is the fifth. Without brackets everything moves up by one and it is the fourth.
    site.throwOnSubmission = brackets ? 5 : 4;
    Mirror(0);
    for (std::uint32_t n : {1u, 2u})
        EXPECT_EQ(site.owner.backUp.Sequences().Digest(n), site.owner.primary.Sequences().Digest(n)) << n;
    const Sequence* kept = site.owner.backUp.Sequences().Find(4);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, before);
    if (brackets) {
        // The closing bracket goes out even though the run broke off, so the back-up is not left
        // inside an open run.
        EXPECT_EQ(site.owner.SentTo(true).back(), (Bytes{0x01, 0x00, 0xC0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, SequenceMirrorStoppedRun, ::testing::Values(1649, 1650));

TEST_F(SequenceMirrorUpdateTest, ARunCopiesTheSequencesTheControllerNamesAndDeletesTheOthers)
{
    // The primary names the two it keeps.
    site.primaryNamesTheSequences = true;
    Mirror(0);
    EXPECT_EQ(Digest(site.owner.backUp), Digest(site.owner.primary));
    EXPECT_EQ(site.owner.SentTo(false).size(), 5U) << "0x1B and the uploads of 1 and 2 alone";
    std::vector<Bytes> toBackUp = site.owner.SentTo(true);
    // One bracket, three messages for each of the two copies, two deletes and the closing bracket:
    // 1 + 6 + 2 + 1 = 10. The copies therefore end at positions 3 and 6. Stopping here on another
    // count keeps the indexing below in range.
    ASSERT_EQ(toBackUp.size(), 10U);
    EXPECT_EQ(toBackUp[3], (Bytes{0xF8, 0x51, 0x00, 0x00}));
    EXPECT_EQ(toBackUp[6], (Bytes{0xF8, 0x51, 0x01, 0x00}));
    // The deletes come after the copies and inside the brackets. Sequence 3 is deleted too, though
    // the back-up never had it: the run goes by the named set and not by what the back-up holds.
    EXPECT_EQ(std::vector<Bytes>(toBackUp.begin() + 7, toBackUp.end()),
              (std::vector<Bytes>{{0x50, 0x02}, {0x50, 0x03}, kEnd}));
}

TEST_F(SequenceMirrorUpdateTest, AChangedSequenceIsCopiedOnlyWhenItsDigestsDiffer)
{
    // Makes sequence 1 equal while the tables as a whole still differ, so sending nothing shows
    // that the sequence's own digests decide.
    Put(site.owner.backUp, Program(1, 'A'));
    Mirror(1);
    EXPECT_TRUE(site.owner.sent.empty());
    Mirror(2);
    EXPECT_EQ(*site.owner.backUp.Sequences().Find(2), *site.owner.primary.Sequences().Find(2));
    EXPECT_NE(site.owner.backUp.Sequences().Find(4), nullptr) << "only the changed sequence";
}

}  // namespace

}  // namespace corvane::corvhw
