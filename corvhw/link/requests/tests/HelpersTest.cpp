/*
 * Tests the link's small helpers: text and date conversions, the bounded message buffer, event
 * handles, semaphore holds and the locked list. Each test builds its own objects, so their order
 * does not matter. Only the list test starts threads.
 */
#include "corvhw/link/base/EventHandle.h"
#include "corvhw/link/base/LockedList.h"
#include "corvhw/link/base/MessageBuffer.h"
#include "corvhw/link/base/TextConversions.h"
#include "corvhw/link/base/TokenHold.h"

#include "platform/mfc/Exceptions.h"

#include <gtest/gtest.h>

#include <thread>

#include <vector>

namespace corvane::corvhw {

namespace {

TEST(TextConversions, WideToPrintableKeepsPrintableLatin1)
{
    // 0x0100 lies beyond Latin-1, and 0x0009 and 0x007F are control codes, so these three become
    // dots, while 0x00E9 and the no-break space 0x00A0 stay.
    const std::vector<std::uint16_t> text = {'A', 0x00E9, 0x0100, 0x0009, 0x007F, 0x00A0, 0x0020};
    EXPECT_EQ(WideToPrintable(text), std::string("A\xE9...\xA0 "));
}

TEST(TextConversions, WordsToTextIsEmptyOnlyForAllZeros)
{
    const std::vector<std::uint16_t> zeros(4, 0);
    // One nonzero word is enough to keep the full length: the trailing zeros then show as dots
    // instead of being cut.
    const std::vector<std::uint16_t> some = {'O', 'K', 0, 0};
    EXPECT_EQ(WordsToText(zeros), "");
    EXPECT_EQ(WordsToText(some), "OK..");
}

TEST(OleDates, SplitRoundsToTheSecondAndRejectsOutOfRange)
{
    struct Case {
        DATE date;
        BOOL ok;
        SDateFields fields;
    };
    // Half of 1/86400 of a day. The third case lies just past 59.5 seconds, so it rounds to 60 and
    // has to carry into the minute, giving 0:01:00.
    constexpr DATE kHalfSecond = 5.787037037037037e-6;
    const Case cases[] = {
        {0.0, TRUE, {1899, 12, 30, 0, 0, 0}},
        {36526.5, TRUE, {2000, 1, 1, 12, 0, 0}},
        {36526.0 + 59.0 / 86400 + kHalfSecond * 1.01, TRUE, {2000, 1, 1, 0, 1, 0}},
        {2958465.0, TRUE, {9999, 12, 31, 0, 0, 0}},
        {2958466.0, FALSE, {}},
        {-657435.0, FALSE, {}},
    };
    for (const Case& c : cases) {
        SDateFields fields;
        EXPECT_EQ(SplitOleDate(c.date, fields), c.ok) << c.date;
        EXPECT_EQ(fields, c.fields) << c.date;
    }
}

TEST(OleDates, MakeIsTheInverseOfSplitForValidFields)
{
    DATE date = 0;
    ASSERT_TRUE(MakeOleDate({2026, 12, 19, 5, 20, 30}, date));
    SDateFields fields;
    ASSERT_TRUE(SplitOleDate(date, fields));
    EXPECT_EQ(fields, (SDateFields{2026, 12, 19, 5, 20, 30}));

    // A marker value: 30 February and hour 24 must be refused without touching the output.
    date = 42;
    EXPECT_FALSE(MakeOleDate({2026, 2, 30, 0, 0, 0}, date));
    EXPECT_FALSE(MakeOleDate({2026, 1, 1, 24, 0, 0}, date));
    EXPECT_EQ(date, 42);
}

TEST(MessageBuffer, AllocatesUpToItsSize)
{
    CMessageBuffer buffer(8);
    ASSERT_EQ(buffer.GetSize(), 8u);
    BYTE* first = buffer.Allocate(3);
    EXPECT_EQ(first, buffer.GetData());
    EXPECT_EQ(buffer.Allocate(5), first + 3);
    EXPECT_EQ(buffer.GetUsed(), 8u);
    // Asking for no bytes succeeds even though 3 + 5 have filled the buffer, and gives the end
    // position.
    EXPECT_EQ(buffer.Allocate(0), first + 8);
    try {
        buffer.Allocate(1);
        ADD_FAILURE() << "no memory exception";
    } catch (CMemoryException* e) {
        e->Delete();
    }
}

TEST(EventHandle, StartsInTheStateAskedFor)
{
    for (BOOL initial : {TRUE, FALSE}) {
        CEventHandle event(TRUE, initial);
        EXPECT_EQ(WaitForSingleObject(event.Get(), 0), initial ? WAIT_OBJECT_0 : static_cast<DWORD>(WAIT_TIMEOUT));
    }
}

TEST(TokenHold, GivesItsUnitBackOnce)
{
    CBackoffSemaphore semaphore(1);
    ASSERT_TRUE(semaphore.TryAcquire());
    {
        // Takes over the unit acquired above instead of acquiring one itself.
        CTokenHold hold(&semaphore);
        EXPECT_TRUE(hold.IsHeld());
        hold.Release();
        EXPECT_FALSE(hold.IsHeld());
        ASSERT_TRUE(semaphore.TryAcquire());
        // The unit is now the test's own. If this second Release gave it back as well, the
        // TryAcquire below would succeed.
        hold.Release();
        EXPECT_FALSE(semaphore.TryAcquire());
        // Adopts the test's unit and returns it at the end of the block, so exactly one
        // acquisition works afterwards.
        CTokenHold second(&semaphore);
    }
    EXPECT_TRUE(semaphore.TryAcquire());
    EXPECT_FALSE(semaphore.TryAcquire());
}

class CCountedNode final : public CListNode {
public:
    explicit CCountedNode(int& disposed) : m_disposed(disposed) {}
    BOOL Match(const void* key) override { return key == this; }
    void Dispose() override
    {
        // A plain int is enough here, because the nodes are disposed of when the list goes, after
        // the threads were joined.
        ++m_disposed;
        delete this;
    }

private:
    int& m_disposed;
};

TEST(LockedList, ThreadsAppendAndDestructionDisposesEveryNode)
{
    constexpr int kPerThread = 200;
    int disposed = 0;
    {
        CLockedList list;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&list, &disposed] {
                for (int i = 0; i < kPerThread; ++i)
                    list.AddTail(new CCountedNode(disposed));
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(list.GetList().GetCount(), 4 * kPerThread);
        EXPECT_EQ(disposed, 0);
    }
    EXPECT_EQ(disposed, 4 * kPerThread);
}

}  // namespace

}  // namespace corvane::corvhw
