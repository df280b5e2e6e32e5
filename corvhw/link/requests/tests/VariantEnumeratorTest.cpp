/*
 * Tests the index, count and reference rules of CVariantEnumerator through CNumberEnumerator, a
 * small subclass whose item values follow from the index. The base class drives: its Next and
 * Clone call the overridden GetItem and CreateClone, which succeed or fail as the constructor
 * arguments say. The fixture's fake services count the server locks that enumerators hold. Next is
 * covered mainly by a table of cases, the other calls by single tests.
 */
#include "corvhw/link/requests/VariantEnumerator.h"

#include "corvhw/link/base/tests/FakeServerServices.h"
#include "platform/ole/Dispatch.h"
#include "shared/ThreadExitCode.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvane::corvhw {

namespace {

enum class CloneBehaviour { Clone, Nothing, Throw, ThrowExit };

// Items are the index plus 100; the item at failAt fails with E_UNEXPECTED.
class CNumberEnumerator final : public CVariantEnumerator {
public:
    // The default failAt is the largest ULONG, an index these small counts never reach, so no item
    // fails.
    CNumberEnumerator(ULONG count, ULONG failAt = ~0u, CloneBehaviour clone = CloneBehaviour::Clone)
        : CVariantEnumerator(nullptr, count), m_failAt(failAt), m_clone(clone)
    {
    }

protected:
    CVariantEnumerator* CreateClone() override
    {
        switch (m_clone) {
        case CloneBehaviour::Nothing:
            return nullptr;
        case CloneBehaviour::Throw:
            throw std::bad_alloc();
        case CloneBehaviour::ThrowExit:
            ThrowThreadExit(3);
        case CloneBehaviour::Clone:
            break;
        }
        // Only the count and the two failure settings are passed on, not the index.
        // CloneStartsAtTheCurrentIndex therefore depends on the base class to move the copy to the
        // right place.
        return new CNumberEnumerator(GetCount(), m_failAt, m_clone);
    }
    HRESULT GetItem(VARIANT* item) override
    {
        if (GetIndex() == m_failAt)
            return E_UNEXPECTED;
        item->vt = VT_I4;
        item->lVal = static_cast<LONG>(GetIndex() + 100);
        return S_OK;
    }

private:
    ULONG m_failAt;
    CloneBehaviour m_clone;
};

class VariantEnumeratorTest : public ::testing::Test {
protected:
    CFakeServerServices services;
};

TEST_F(VariantEnumeratorTest, HoldsOneServerLockWhileItLives)
{
    auto* enumerator = new CNumberEnumerator(3);
    EXPECT_EQ(services.locks, 1);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(enumerator->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    // Release returns the remaining count, so 1 shows that QueryInterface added exactly one
    // reference.
    EXPECT_EQ(unknown->Release(), 1u);
    EXPECT_EQ(enumerator->Release(), 0u);
    EXPECT_EQ(services.locks, 0);
}

TEST_F(VariantEnumeratorTest, QueryInterfaceRules)
{
    CComPtr<CNumberEnumerator> enumerator;
    enumerator.Attach(new CNumberEnumerator(1));
    EXPECT_EQ(enumerator->QueryInterface(IID_IEnumVARIANT, nullptr), E_INVALIDARG);
    // Starts non-null so that the null seen below must have been written by the failing call.
    void* other = &services;
    EXPECT_EQ(enumerator->QueryInterface(IID_IDispatch, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

struct NextCase {
    const char* name;
    ULONG count;
    ULONG failAt;
    ULONG skipFirst;
    ULONG requested;
    HRESULT expected;
    ULONG fetched;
};

class VariantEnumeratorNext : public VariantEnumeratorTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(VariantEnumeratorNext, DeliversFromTheIndexAndLeavesTheRestEmpty)
{
    const NextCase& c = GetParam();
    CComPtr<CNumberEnumerator> enumerator;
    enumerator.Attach(new CNumberEnumerator(c.count, c.failAt));
    enumerator->Skip(c.skipFirst);
    // Room for four items, so no case may request more than that.
    VARIANT items[4];
    for (VARIANT& item : items) {
        // Filled with a value GetItem never yields, so that VT_EMPTY below can only come from Next
        // clearing the slot.
        item.vt = VT_I4;
        item.lVal = -1;
    }
    ULONG fetched = 99;
    EXPECT_EQ(enumerator->Next(c.requested, items, &fetched), c.expected);
    EXPECT_EQ(fetched, c.fetched);
    for (ULONG i = 0; i < c.requested; ++i) {
        if (i < c.fetched) {
            EXPECT_EQ(items[i].vt, VT_I4);
            EXPECT_EQ(items[i].lVal, static_cast<LONG>(c.skipFirst + i + 100));
        } else {
            EXPECT_EQ(items[i].vt, VT_EMPTY) << i;
        }
    }
}

// RunsOut: with three items and one skipped, a request for four gives 101 and 102, two empty slots
// and S_FALSE. ItemFails: items 100 and 101 are still counted when index 2 fails, and the item's
// error is returned.
INSTANTIATE_TEST_SUITE_P(Cases, VariantEnumeratorNext,
                         ::testing::Values(NextCase{"AllAvailable", 5, ~0u, 1, 3, S_OK, 3},
                                           NextCase{"RunsOut", 3, ~0u, 1, 4, S_FALSE, 2},
                                           NextCase{"AtTheEnd", 2, ~0u, 2, 2, S_FALSE, 0},
                                           NextCase{"ItemFails", 5, 2, 0, 4, E_UNEXPECTED, 2},
                                           NextCase{"EmptyCollection", 0, ~0u, 0, 1, S_FALSE, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VariantEnumeratorTest, NextWithoutFetchedCount)
{
    CComPtr<CNumberEnumerator> enumerator;
    enumerator.Attach(new CNumberEnumerator(1));
    VARIANT items[2];
    // The count may be left out only when a single item is requested; otherwise the caller could
    // not tell how many arrived.
    EXPECT_EQ(enumerator->Next(2, items, nullptr), E_INVALIDARG);
    ULONG fetched = 0;
    EXPECT_EQ(enumerator->Next(1, nullptr, &fetched), E_INVALIDARG);
    EXPECT_EQ(enumerator->Next(1, items, nullptr), S_OK);
    items[0].vt = VT_I4;
    EXPECT_EQ(enumerator->Next(1, items, nullptr), S_FALSE);
    EXPECT_EQ(items[0].vt, VT_EMPTY);
}

TEST_F(VariantEnumeratorTest, SkipStopsAtTheEndAndResetRewinds)
{
    CComPtr<CNumberEnumerator> enumerator;
    enumerator.Attach(new CNumberEnumerator(4));
    EXPECT_EQ(enumerator->Skip(3), S_OK);
    // One item is left after skipping three of four, so skipping two runs out and leaves the index
    // at the end.
    EXPECT_EQ(enumerator->Skip(2), S_FALSE);
    VARIANT item;
    ULONG fetched = 0;
    EXPECT_EQ(enumerator->Next(1, &item, &fetched), S_FALSE);
    EXPECT_EQ(enumerator->Reset(), S_OK);
    EXPECT_EQ(enumerator->Next(1, &item, &fetched), S_OK);
    EXPECT_EQ(item.lVal, 100);
}

TEST_F(VariantEnumeratorTest, CloneStartsAtTheCurrentIndex)
{
    CComPtr<CNumberEnumerator> enumerator;
    enumerator.Attach(new CNumberEnumerator(4));
    enumerator->Skip(2);
    EXPECT_EQ(enumerator->Clone(nullptr), E_INVALIDARG);
    CComPtr<IEnumVARIANT> clone;
    ASSERT_EQ(enumerator->Clone(&clone), S_OK);
    // The clone holds a server lock of its own.
    EXPECT_EQ(services.locks, 2);
    VARIANT item;
    ULONG fetched = 0;
    EXPECT_EQ(clone->Next(1, &item, &fetched), S_OK);
    EXPECT_EQ(item.lVal, 102);
}

TEST_F(VariantEnumeratorTest, CloneFailuresGiveOutOfMemory)
{
    for (CloneBehaviour behaviour : {CloneBehaviour::Nothing, CloneBehaviour::Throw}) {
        CComPtr<CNumberEnumerator> enumerator;
        enumerator.Attach(new CNumberEnumerator(4, ~0u, behaviour));
        // Preset to a non-null pointer to show that a failed Clone clears the output.
        IEnumVARIANT* clone = enumerator;
        EXPECT_EQ(enumerator->Clone(&clone), E_OUTOFMEMORY);
        EXPECT_EQ(clone, nullptr);
    }
    CComPtr<CNumberEnumerator> exiting;
    exiting.Attach(new CNumberEnumerator(4, ~0u, CloneBehaviour::ThrowExit));
    IEnumVARIANT* clone = nullptr;
    // A thread exit must pass through Clone and not be turned into E_OUTOFMEMORY like the
    // bad_alloc above.
    EXPECT_THROW(exiting->Clone(&clone), CThreadExitCode);
}

}  // namespace

}  // namespace corvane::corvhw
