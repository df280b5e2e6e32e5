/*
 * Tests transfers from Start to their end, and the step requests they are made of. Start sends the
 * first step to the fake table; completing a step makes the operation advance its next index,
 * report progress and build the following step, until a closing message ends it. The notifications
 * record this sequence, and updateLocks and pending show whether everything taken was given back.
 * Later tests build single steps on an operation that is never started, and check sizes, number
 * ranges and clones.
 */
#include "corvhw/link/requests/TransferOperation.h"

#include "corvhw/link/requests/tests/FakeRequestOwner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace corvane::corvhw {

namespace {

using Notes = std::vector<CFakeRequestOwner::SNotification>;

constexpr LONG kId = 5;
constexpr std::uint8_t kClosingCode = 0xEE;

// Sends `stride` entries per step as one record, then a closing message once the next index
// reached the count.
class CStepTransfer final : public CTransferOperation {
public:
    // The null configuration table and sink are enough here, since the fake table records
    // notifications without calling a sink.
    CStepTransfer(CFakeRequestOwner& table, LONG stride)
        : CTransferOperation(table, nullptr, 0, nullptr, kId), m_stride(stride)
    {
    }

    std::unique_ptr<CTransferRequest> CreateNextRequest() override
    {
        // An empty throwAt compares unequal to every index, so by default nothing throws.
        // throwOnCreate refuses the closing message too, whereas throwAt refuses only the step at
        // one index.
        if (throwOnCreate || throwAt == GetNextIndex())
            throw std::runtime_error("table gone");
        auto request = std::make_unique<CTransferRequest>(*this, GetNextIndex());
        const LONG count = GetTable().GetCount();
        std::size_t cursor = 0;
        // Reached after the last entry has been sent, and also after a failure, when the operation
        // asks for its closing message.
        if (GetNextIndex() >= count) {
            const std::uint8_t closing[] = {kClosingCode};
            // Ends at count + 1, past the table, so that this step differs from the one that ended
            // at the count itself. Without a width no entry numbers are written and the code is
            // the first byte.
            request->PutRecord(cursor, closing, static_cast<std::uint32_t>(count + 1), std::nullopt);
            return request;
        }
        const std::uint8_t record[] = {0xAB};
        // The first index is -1 and is raised to 0, so with stride 50 and 200 entries the steps
        // end at 50, 100, 150 and 200. The count limits a last step that would run past it.
        const LONG end = std::min(count, std::max<LONG>(GetNextIndex(), 0) + m_stride);
        request->PutRecord(cursor, record, static_cast<std::uint32_t>(end), 2);
        return request;
    }
    HRESULT Prepare() override { return prepareResult; }

    HRESULT prepareResult = S_OK;
    bool throwOnCreate = false;
    std::optional<LONG> throwAt;  // the index whose step cannot be built

private:
    LONG m_stride;
};

class TransferTest : public ::testing::Test {
protected:
    TransferTest() { table.count = 200; }
    ~TransferTest() override
    {
        // Steps go first: they hold references to the operation, and destroying an uncompleted one
        // calls into it. The release below then drops the test's own reference while the table
        // still exists.
        table.DisposeAll();
        if (operation)
            operation->Release();
    }

    CStepTransfer& Start(LONG stride = 50)
    {
        // The creator's reference stays with the fixture, so the operation can still be examined
        // after it has finished.
        operation = new CStepTransfer(table, stride);
        operation->Start();
        return *operation;
    }

    CFakeRequestOwner table;
    CStepTransfer* operation = nullptr;
};

TEST_F(TransferTest, ReportsProgressPerStepThenZero)
{
    Start();
    EXPECT_EQ(table.updateLocks, 1);
    // Completing a step sends the next one from inside the call, so the queue refills until the
    // closing message has been completed.
    while (!table.sent.empty())
        table.CompleteSent(S_OK);
    // The first notice comes from Start, at 0 percent. Steps ending at 50, 100 and 150 of 200 give
    // 25, 50 and 75; the one at 200 gives kProgressDone, and only the closing message gives S_OK.
    EXPECT_EQ(table.notifications, (Notes{{kId, kPropertyChanged},
                                          {kId, kPropertyChanged + 25},
                                          {kId, kPropertyChanged + 50},
                                          {kId, kPropertyChanged + 75},
                                          {kId, kProgressDone},
                                          {kId, S_OK}}));
    EXPECT_TRUE(operation->IsFinished());
    EXPECT_EQ(table.updateLocks, 0);
    EXPECT_EQ(table.pending, 0);
}

// The link runs one operation at a time: it hears once when a started one has ended, and
// never of one that ended before it started.
TEST_F(TransferTest, AStartedTransferTellsItsTableOnceThatItEnded)
{
    struct SCase {
        const char* name;
        bool start;
        HRESULT step;
        int ended;
    };
    const SCase cases[] = {
        {"Completed", true, S_OK, 1},
        {"StepFailed", true, E_FAIL, 1},
        {"AbortedBeforeItStarted", false, S_OK, 0},
    };
    for (const SCase& c : cases) {
        CFakeRequestOwner owner;
        owner.count = 100;
        auto* transfer = new CStepTransfer(owner, 50);
        if (c.start)
            transfer->Start();
        else
            transfer->Abort();
        // In the failing case the closing message is completed with the failure too, which must
        // not count as a second end.
        while (!owner.sent.empty())
            owner.CompleteSent(c.step);
        // Aborting an operation that has already ended must change nothing, in all three cases.
        transfer->Abort();
        EXPECT_EQ(owner.operationsEnded, c.ended) << c.name;
        owner.DisposeAll();
        // Released inside the pass, because the operation refers to this pass's owner.
        transfer->Release();
    }
}

TEST_F(TransferTest, EmptyTableStillSendsItsClosingMessage)
{
    table.count = 0;
    Start();
    while (!table.sent.empty())
        table.CompleteSent(S_OK);
    // The index runs from -1 to 0 with one record ending at entry 0, which already counts as done;
    // the closing message follows at index 0.
    EXPECT_EQ(table.notifications, (Notes{{kId, kPropertyChanged}, {kId, kProgressDone}, {kId, S_OK}}));
}

TEST_F(TransferTest, FailedStepReportsOnceAndSendsTheClosingMessage)
{
    Start();
    table.CompleteSent(kSwitcherErrorBase | 5);
    ASSERT_EQ(table.sent.size(), 1u);
    // CStepTransfer builds this message only at or past the count, so the failure must have moved
    // the next index there from -1, skipping the remaining entries.
    EXPECT_EQ(table.sent.front()->GetMessage()[0], kClosingCode);
    table.CompleteSent(S_OK);
    // A later Abort must not add a second result to the one already reported.
    operation->Abort();
    EXPECT_EQ(table.notifications, (Notes{{kId, kPropertyChanged}, {kId, kSwitcherErrorBase | 5}}));
    EXPECT_EQ(table.updateLocks, 0);
}

TEST_F(TransferTest, AStepThatCannotBeBuiltStillSendsTheClosingMessage)
{
    // Set after Start, so the first step is already on its way and the failure comes when the step
    // from index 50 is to be built.
    Start().throwAt = 50;
    table.CompleteSent(S_OK);
    ASSERT_EQ(table.sent.size(), 1u);
    EXPECT_EQ(table.sent.front()->GetMessage()[0], kClosingCode);
    table.CompleteSent(S_OK);
    EXPECT_TRUE(table.sent.empty());
    // The first step succeeded, but its 25 percent is not reported, since the step after it could
    // not be built.
    EXPECT_EQ(table.notifications, (Notes{{kId, kPropertyChanged}, {kId, E_FAIL}}));
    EXPECT_EQ(table.updateLocks, 0);
}

TEST_F(TransferTest, GoingOffLineEndsTheTransferWithFailure)
{
    Start();
    table.onLine = FALSE;
    table.CompleteSent(S_OK);
    // Without a link the closing message is not even attempted, unlike after a failed step.
    EXPECT_TRUE(table.sent.empty());
    EXPECT_EQ(table.notifications, (Notes{{kId, kPropertyChanged}, {kId, E_FAIL}}));
}

TEST_F(TransferTest, StaleStepsAreIgnored)
{
    Start();
    table.CompleteSent(S_OK);
    // The next index is already 50, so a step ending at 50 or at 10 brings nothing new. Even its
    // failure must be dropped, or a late answer could end a healthy transfer.
    operation->OnStep(50, E_FAIL);
    operation->OnStep(10, S_OK);
    EXPECT_EQ(operation->GetNextIndex(), 50);
    // Those of Start and of the one completed step.
    EXPECT_EQ(table.notifications.size(), 2u);
}

TEST_F(TransferTest, StepLostBeforeCompletionFailsTheTransfer)
{
    for (BOOL mainThread : {TRUE, FALSE}) {
        table.mainThreadWaits.clear();
        table.notifications.clear();
        Start();
        table.mainThread = mainThread;
        // Destroys the sent step without completing it; its destructor is what has to tell the
        // operation.
        table.DisposeAll();
        // Set back before the checks, because the next pass starts a new transfer, which belongs
        // on the main thread.
        table.mainThread = TRUE;
        EXPECT_EQ(table.notifications, (Notes{{kId, kPropertyChanged}, {kId, E_FAIL}})) << mainThread;
        // On the main thread the failure is handled directly; from another thread it waits there
        // with a limit of 2500 ms.
        EXPECT_EQ(table.mainThreadWaits, mainThread ? std::vector<DWORD>{} : std::vector<DWORD>{2500});
        operation->Release();
        // Keeps the fixture's destructor from releasing the operation a second time.
        operation = nullptr;
    }
}

struct StartFailure {
    const char* name;
    BOOL onLine;
    HRESULT prepare;
    bool throwOnCreate;
    HRESULT reported;
};

class TransferStartFailure : public TransferTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(TransferStartFailure, ReportsOnlyTheFailure)
{
    const StartFailure& c = GetParam();
    table.onLine = c.onLine;
    operation = new CStepTransfer(table, 50);
    // Set between construction and Start, which is why these cases do not use the fixture's Start.
    operation->prepareResult = c.prepare;
    operation->throwOnCreate = c.throwOnCreate;
    operation->Start();
    EXPECT_TRUE(table.sent.empty());
    // No progress notice may come first: a transfer that sent nothing reports its failure alone.
    EXPECT_EQ(table.notifications, (Notes{{kId, c.reported}}));
    // Holds whether the lock was not yet taken or was taken and given back; a leftover would keep
    // mirroring locked.
    EXPECT_EQ(table.updateLocks, 0);
    EXPECT_TRUE(operation->IsFinished());
}

INSTANTIATE_TEST_SUITE_P(Cases, TransferStartFailure,
                         ::testing::Values(StartFailure{"OffLine", FALSE, S_OK, false, E_FAIL},
                                           StartFailure{"PrepareFails", TRUE, E_ACCESSDENIED, false, E_ACCESSDENIED},
                                           StartFailure{"CreateThrows", TRUE, S_OK, true, E_FAIL}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransferTest, HoldsTheTableWhileItLives)
{
    operation = new CStepTransfer(table, 50);
    EXPECT_EQ(table.references, 1);
    operation->Release();
    operation = nullptr;
    EXPECT_EQ(table.references, 0);
}

TEST(TransferProgress, PercentOfTheCount)
{
    struct Case {
        LONG next;
        LONG count;
        HRESULT status;
    };
    // The index -1 counts as 0 percent, an empty table as done without a division, and an index
    // past the count as done rather than 150 percent. In the last case the index times 100 exceeds
    // 32 bits, and the result 99.99 is rounded down, so 100 is not reported early.
    const Case cases[] = {{-1, 10, kPropertyChanged},
                          {50, 200, kPropertyChanged + 25},
                          {0, 0, kProgressDone},
                          {300, 200, kProgressDone},
                          {0x7FFFFFF0, 0x7FFFFFFF, kPropertyChanged + 99}};
    for (const Case& c : cases)
        EXPECT_EQ(CTransferOperation::ProgressStatus(c.next, c.count), c.status) << c.next << "/" << c.count;
}

TEST(TransferStepSize, TwoSecondsOfCharacters)
{
    struct Case {
        SLineSettings settings;
        DWORD size;
    };
    // A character takes a start bit, the data bits, the stop bits and one more bit if the last
    // setting is TRUE. 9600 / 10 is 960 a second, so 1920; 19200 / 12 gives 3200. 9600 / 11 is cut
    // to 872 before doubling, hence 1744 and not 1745. The last two would be 7680 and 23040 and
    // are held at 4095.
    const Case cases[] = {{{9600, 8, 1, FALSE}, 1920},
                          {{19200, 8, 2, TRUE}, 3200},
                          {{9600, 8, 2, FALSE}, 1744},
                          {{38400, 8, 1, FALSE}, 4095},
                          {{115200, 7, 1, TRUE}, 4095}};
    for (const Case& c : cases)
        EXPECT_EQ(CTransferRequest::StepSize(c.settings), c.size) << c.settings.baud;
}

// A bare operation to build requests on; never started.
class TransferRequestTest : public TransferTest {
protected:
    TransferRequestTest() { operation = new CStepTransfer(table, 50); }
};

TEST_F(TransferRequestTest, ResetLeavesAnEmptyCompletedStep)
{
    struct Case {
        LONG position;
        std::uint32_t putBefore;
        LONG lastEntry;
    };
    // With nothing put in, the last entry becomes position + 1, so that an empty step still moves
    // the transfer on: -1 gives 0 and 9 gives 10. An entry already put in, here 30, is kept.
    const Case cases[] = {{-1, 0, 0}, {9, 0, 10}, {9, 30, 30}};
    for (const Case& c : cases) {
        CTransferRequest request(*operation, c.position);
        std::size_t cursor = 0;
        const std::uint8_t record[] = {1, 2};
        if (c.putBefore != 0)
            request.PutRecord(cursor, record, c.putBefore, std::nullopt);
        request.Reset();
        EXPECT_EQ(request.GetLastEntry(), c.lastEntry) << c.position;
        // Bytes put in earlier are dropped, although their last entry is kept.
        EXPECT_EQ(request.GetLength(), 0u);
        EXPECT_EQ(request.GetStatus(), S_OK);
        EXPECT_TRUE(request.IsCompleted());
    }
}

TEST_F(TransferRequestTest, SubmittedResetStepEndsWithoutBeingSent)
{
    auto request = std::make_unique<CTransferRequest>(*operation, -1);
    request->Reset();
    // The node disposes of itself once it has completed, so the unique_ptr has to give it up
    // first.
    request.release()->Submit();
    EXPECT_EQ(operation->GetNextIndex(), 0);
    ASSERT_EQ(table.sent.size(), 1u);
    // The one message sent is not the empty step but its successor, built at once from the new
    // index 0.
    EXPECT_EQ(static_cast<CTransferRequest*>(table.sent.front())->GetPosition(), 0);
}

TEST_F(TransferRequestTest, PutRecordWritesTheRangeAndTheBytes)
{
    CTransferRequest request(*operation, 9);
    EXPECT_TRUE(request.IsLong());
    EXPECT_EQ(request.GetLastEntry(), CTransferRequest::kNothingPut);
    std::size_t cursor = 0;
    const std::uint8_t record[] = {0x11, 0x22};
    request.PutRecord(cursor, record, 12, 2);
    EXPECT_EQ(cursor, 6u);
    // Numbers go out counted from zero, high byte first: position 9 begins at entry 10, written as
    // 0x0009, and entry 12 is written as 0x000B. With the two record bytes this makes 6.
    const std::vector<std::uint8_t> expected = {0x00, 0x09, 0x00, 0x0B, 0x11, 0x22};
    EXPECT_EQ(std::vector<std::uint8_t>(request.GetMessage().begin(), request.GetMessage().end()), expected);
    EXPECT_EQ(request.GetLastEntry(), 12);
}

TEST_F(TransferRequestTest, PutRecordPastTheStepThrows)
{
    CTransferRequest request(*operation, 0);
    // The record alone would fill the step exactly; the two entry numbers before it, 4 bytes, make
    // it too long.
    std::vector<std::uint8_t> record(request.GetSize());
    std::size_t cursor = 0;
    EXPECT_THROW(request.PutRecord(cursor, record, 1, 2), std::length_error);
}

TEST_F(TransferRequestTest, PutNumberRangeFitsTheStepAndTheTable)
{
    struct Case {
        LONG count;
        LONG position;
        std::size_t recordSize;
        LONG last;
    };
    // 1,920 bytes a step: after two 2-byte numbers and 1 reserved byte 1,915 remain.
    const Case cases[] = {{200, 9, 10, 59},    {2, 0, 10, 1},        {2, 1, 10, 2},
                          {1000, 9, 1000, 10}, {100000, 0, 1, 1915}, {50, 45, 10, 50}};
    for (const Case& c : cases) {
        table.count = c.count;
        CTransferRequest request(*operation, c.position);
        std::size_t cursor = 0;
        EXPECT_EQ(request.PutNumberRange(2, cursor, c.recordSize, 1), c.last) << c.count << " " << c.position;
        EXPECT_EQ(request.GetLastEntry(), c.last);
        // Only the two numbers are written; the records themselves are left to the caller,
        // starting at this cursor.
        EXPECT_EQ(cursor, 4u);
        const auto message = request.GetMessage();
        EXPECT_EQ(message[1], static_cast<std::uint8_t>(c.position));
        // The low byte of the zero-based last entry; for 1915 that is 1914, or 0x77A, compared as
        // 0x7A.
        EXPECT_EQ(message[3], static_cast<std::uint8_t>(c.last - 1));
    }
}

// Counts the references taken on it.
class CCountingDispatch final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Does not delete at 0, since the objects live on the test's stack.
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    // Starts at the creator's own reference, so 2 means that one more holder exists.
    ULONG refs = 1;
};

class CIdleTransfer final : public CTransferOperation {
public:
    using CTransferOperation::CTransferOperation;
    // Enough for an operation that is built and released but not started.
    std::unique_ptr<CTransferRequest> CreateNextRequest() override { return nullptr; }
};

TEST(TransferOperation, HoldsTheConfigurationTableAndTheSinkUntilItGoes)
{
    constexpr LONG kAudioGroupsTransfer = 0x19C0000;
    CFakeRequestOwner table;
    CCountingDispatch configuration;
    CCountingDispatch sink;
    auto* operation = new CIdleTransfer(table, &configuration, kAudioGroupsTransfer, &sink, kId);
    EXPECT_EQ(configuration.refs, 2u);
    EXPECT_EQ(sink.refs, 2u);
    EXPECT_EQ(table.references, 1);
    EXPECT_EQ(operation->GetConfigurationTable(), &configuration);
    EXPECT_EQ(operation->GetTransferObjectCode(), kAudioGroupsTransfer);
    // The only reference, so the operation is destroyed here and must give back everything it
    // held.
    operation->Release();
    EXPECT_EQ(configuration.refs, 1u);
    EXPECT_EQ(sink.refs, 1u);
    EXPECT_EQ(table.references, 0);
}

TEST(ResultText, ATextHasCodeMinusOneAndACodeKeepsOrMakesAText)
{
    CResultText result;
    EXPECT_FALSE(result.HasText());
    const std::uint8_t text[] = {'E', 'R', 'R'};
    result.SetText(text);
    EXPECT_EQ(result.GetCode(), -1);
    result.SetCode(0x12);
    // Setting a code replaces the -1 that marked a bare text, but keeps the text itself.
    EXPECT_EQ(result.GetCode(), 0x12);
    EXPECT_EQ(std::vector<std::uint8_t>(result.GetText().begin(), result.GetText().end()),
              std::vector<std::uint8_t>(std::begin(text), std::end(text)));
    result.Free();
    EXPECT_FALSE(result.HasText());
    EXPECT_EQ(result.GetCode(), 0);
    result.SetCode(7);
    // A code without a text counts as having one, though it is empty, so HasText alone does not
    // promise any characters.
    EXPECT_TRUE(result.HasText());
    EXPECT_TRUE(result.GetText().empty());
    EXPECT_EQ(result.GetCode(), 7);
}

TEST_F(TransferRequestTest, CloneGoesToTheOtherController)
{
    CTransferRequest request(*operation, 3);
    std::size_t cursor = 0;
    const std::uint8_t record[] = {0x5A};
    request.PutRecord(cursor, record, 8, std::nullopt);
    auto clone = request.CloneForOtherController();
    EXPECT_TRUE(clone->IsForOtherController());
    EXPECT_EQ(clone->GetLastEntry(), 8);
    EXPECT_EQ(clone->GetPosition(), 3);
    EXPECT_TRUE(clone->IsLong());
    // The clone carries only the bytes put in, not the whole size of the step.
    ASSERT_EQ(clone->GetLength(), 1u);
    EXPECT_EQ(clone->GetMessage()[0], 0x5A);
    // Cloning switches the target controller instead of setting it, so a clone of the clone is
    // meant for the first one again.
    EXPECT_FALSE(clone->CloneForOtherController()->IsForOtherController());
}

}  // namespace

}  // namespace corvane::corvhw
