/*
 * Walks the IEnumVARIANT implementations through Next, Skip, Reset and Clone and checks counts,
 * return codes and ownership of the elements. Text elements enter a CVariantAccumulator by move,
 * and its Detach yields the array enumerator that most tests use. Enumerators are counted COM
 * objects that begin with one reference, and while one is held AfxOleCanExitApp stays false. The
 * last test covers CSavedArguments, which puts an argument array back when it is destroyed.
 */
#include "shared/automation/tests/TestObjects.h"

#include "shared/automation/CookieEnum.h"
#include "shared/automation/SavedArguments.h"
#include "shared/automation/SingleValueEnum.h"
#include "shared/automation/VariantArrayEnum.h"

#include "platform/mfc/OleLock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace corvane {

namespace {

std::string Text(const VARIANT& value)
{
    // The marker makes a wrong type show up as a failed comparison instead of reading the union as
    // a string pointer.
    return value.vt == VT_BSTR ? Utf8FromBstr(value.bstrVal) : "(not text)";
}

// An array enumerator over the given texts, with one reference for the caller.
CVariantArrayEnum* TextEnum(const std::vector<std::string>& texts)
{
    CVariantAccumulator accumulator;
    for (const std::string& text : texts) {
        VARIANT value = Bstr(text.c_str());
        // Append takes the string over and leaves value empty, so there is nothing to clear here.
        accumulator.Append(value);
    }
    return accumulator.Detach();
}

TEST(SingleValueEnum, HandsOutTheSameValueForEver)
{
    VARIANT value = Bstr("camera 7");
    CSingleValueEnum* enumerator = new CSingleValueEnum(value);
    VariantClear(&value);  // the enumerator holds its own copy

    for (int round = 0; round < 3; ++round) {
        // These slots are not cleared afterwards: all five hold the same BSTR, which belongs to
        // the enumerator, and clearing them would free it more than once.
        VARIANT slots[5];
        ULONG fetched = 0;
        ASSERT_EQ(enumerator->Next(5, slots, &fetched), S_OK);
        EXPECT_EQ(fetched, 5u);
        for (const VARIANT& slot : slots) {
            EXPECT_EQ(Text(slot), "camera 7");
            EXPECT_EQ(slot.bstrVal, slots[0].bstrVal) << "bitwise copies of one value";
        }
    }
    enumerator->Release();
}

// Next for several elements needs somewhere to say how many came.
class WithoutFetchedCount : public testing::TestWithParam<std::function<CEnumVariant*()>> {};

TEST_P(WithoutFetchedCount, RefusesAndLeavesEverySlotEmpty)
{
    CEnumVariant* enumerator = GetParam()();
    // The slots start with values in them, so VT_EMPTY afterwards proves that Next wrote to them
    // even though it refused the call.
    VARIANT slots[2] = {Long(11), Long(12)};
    EXPECT_EQ(enumerator->Next(2, slots, nullptr), E_INVALIDARG);
    EXPECT_EQ(slots[0].vt, VT_EMPTY);
    EXPECT_EQ(slots[1].vt, VT_EMPTY);
    enumerator->Release();
}

INSTANTIATE_TEST_SUITE_P(Kinds, WithoutFetchedCount,
                         testing::Values([]() -> CEnumVariant* { return new CSingleValueEnum(Long(4)); },
                                         []() -> CEnumVariant* {
                                             // Three elements are more than the two asked for, so
                                             // the refusal cannot come from running out.
                                             return TextEnum({"a", "b", "c"});
                                         }));

// A skip count applied with "a" already taken from "a", "b", "c", and the outcome expected.
struct SkipCase {
    const char* name;
    ULONG skip;
    HRESULT answer;
    const char* next;  // the element Next gives afterwards; null for none
};

// GoogleTest finds this function by argument type and prints the case name in failure messages
// instead of the raw bytes.
void PrintTo(const SkipCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkipFromTheSecond : public testing::TestWithParam<SkipCase> {};

TEST_P(SkipFromTheSecond, MovesAtMostToTheEnd)
{
    CVariantArrayEnum* enumerator = TextEnum({"a", "b", "c"});
    VARIANT item;
    ASSERT_EQ(enumerator->Next(1, &item, nullptr), S_OK);
    VariantClear(&item);

    // Two elements are left at this point. Skipping 2 lands exactly on the end and is still S_OK;
    // skipping 3 stops there with S_FALSE. For 0xFFFFFFFF, adding to position 1 in 32 bits would
    // wrap to 0 and hand out "a" again, so the count has to be limited without that overflow.
    EXPECT_EQ(enumerator->Skip(GetParam().skip), GetParam().answer);
    // A nonzero start shows that Next writes the 0 itself when nothing is left.
    ULONG fetched = 7;
    const HRESULT hr = enumerator->Next(1, &item, &fetched);
    if (GetParam().next == nullptr) {
        EXPECT_EQ(hr, S_FALSE);
        EXPECT_EQ(fetched, 0u);
        EXPECT_EQ(item.vt, VT_EMPTY);
    } else {
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(Text(item), GetParam().next);
    }
    VariantClear(&item);
    enumerator->Release();
}

INSTANTIATE_TEST_SUITE_P(Counts, SkipFromTheSecond,
                         testing::Values(SkipCase{"One", 1, S_OK, "c"}, SkipCase{"ExactlyTheRest", 2, S_OK, nullptr},
                                         SkipCase{"OneMore", 3, S_FALSE, nullptr},
                                         SkipCase{"Everything", 0xFFFFFFFF, S_FALSE, nullptr}),
                         [](const testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

TEST(VariantArrayEnum, NextPastTheEndFillsWhatIsLeftAndEmptiesTheRest)
{
    CVariantArrayEnum* enumerator = TextEnum({"a", "b", "c"});
    VARIANT slots[5] = {Long(1), Long(2), Long(3), Long(4), Long(5)};
    ULONG fetched = 0;
    // Three of five slots are filled, and S_FALSE reports the shortfall. The prefilled numbers in
    // the last two must be replaced by VT_EMPTY, so that clearing all five afterwards is valid.
    EXPECT_EQ(enumerator->Next(5, slots, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 3u);
    EXPECT_EQ(Text(slots[0]) + Text(slots[1]) + Text(slots[2]), "abc");
    EXPECT_EQ(slots[3].vt, VT_EMPTY);
    EXPECT_EQ(slots[4].vt, VT_EMPTY);
    for (VARIANT& slot : slots)
        VariantClear(&slot);

    EXPECT_EQ(enumerator->Reset(), S_OK);
    VARIANT first;
    ASSERT_EQ(enumerator->Next(1, &first, nullptr), S_OK);
    EXPECT_EQ(Text(first), "a") << "the elements are copied out, not handed over";
    VariantClear(&first);
    enumerator->Release();
}

TEST(VariantArrayEnum, AClonePicksUpThePositionAndOutlivesTheOriginal)
{
    CVariantArrayEnum* original = TextEnum({"a", "b", "c"});
    VARIANT item;
    ASSERT_EQ(original->Next(1, &item, nullptr), S_OK);
    VariantClear(&item);
    IEnumVARIANT* clone = nullptr;
    ASSERT_EQ(original->Clone(&clone), S_OK);
    // The clone is read only after its source has been released, so it must keep the elements
    // alive on its own account.
    original->Release();

    VARIANT rest[2];
    ULONG fetched = 0;
    // The clone starts behind "a", and two elements satisfy a request for two, hence S_OK although
    // the end is reached.
    EXPECT_EQ(clone->Next(2, rest, &fetched), S_OK);
    EXPECT_EQ(Text(rest[0]) + Text(rest[1]), "bc");
    VariantClear(&rest[0]);
    VariantClear(&rest[1]);
    clone->Release();
}

TEST(VariantAccumulator, KeepsThreeHundredValuesInOrderAcrossItsGrowth)
{
    CVariantAccumulator accumulator;
    for (int i = 0; i < 300; ++i) {
        VARIANT value = Bstr(std::to_string(i).c_str());
        accumulator.Append(value);
        ASSERT_EQ(value.vt, VT_EMPTY) << "the value moved in";
    }
    CVariantArrayEnum* enumerator = accumulator.Detach();
    ASSERT_NE(enumerator, nullptr);

    std::vector<VARIANT> items(301);
    ULONG fetched = 0;
    // Asking for one more than was stored gives S_FALSE with 300 fetched, which rules out both
    // lost and surplus elements.
    EXPECT_EQ(enumerator->Next(301, items.data(), &fetched), S_FALSE);
    ASSERT_EQ(fetched, 300u);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(Text(items[i]), std::to_string(i));
        VariantClear(&items[i]);
    }
    enumerator->Release();
}

TEST(EnumVariant, AnswersOnlyItsOwnInterfaces)
{
    CEnumVariant* enumerator = new CSingleValueEnum(Long(1));
    // Starting from a non-null pointer shows that a refused interface sets the output to null.
    void* out = enumerator;
    EXPECT_EQ(enumerator->QueryInterface(IID_IDispatch, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(enumerator->QueryInterface(IID_IEnumVARIANT, nullptr), E_INVALIDARG);
    EXPECT_EQ(enumerator->Clone(nullptr), E_INVALIDARG);
    for (const IID* iid : {&IID_IUnknown, &IID_IEnumVARIANT}) {
        ASSERT_EQ(enumerator->QueryInterface(*iid, &out), S_OK);
        EXPECT_EQ(out, static_cast<IEnumVARIANT*>(enumerator));
        // QueryInterface raised the count to 2, so this release leaves the creation reference,
        // which is given up after the loop.
        EXPECT_EQ(enumerator->Release(), 1u);
    }
    EXPECT_EQ(enumerator->Release(), 0u);
}

// Every enumeration a client holds keeps the server from ending, clones included, until the
// last of them is released.
class HeldEnumeration : public testing::TestWithParam<std::function<std::vector<IUnknown*>()>> {};

TEST_P(HeldEnumeration, KeepsTheApplicationLocked)
{
    // The lock count is process-wide, so an enumerator leaked by an earlier test would already
    // fail here.
    ASSERT_TRUE(AfxOleCanExitApp());
    const std::vector<IUnknown*> held = GetParam()();
    for (IUnknown* enumerator : held) {
        // Checked before each release: with an original and its clone, the second pass shows that
        // one remaining enumerator still keeps the lock.
        EXPECT_FALSE(AfxOleCanExitApp());
        enumerator->Release();
    }
    EXPECT_TRUE(AfxOleCanExitApp());
}

std::vector<IUnknown*> Single()
{
    return {static_cast<IEnumVARIANT*>(new CSingleValueEnum(Long(1)))};
}

std::vector<IUnknown*> ArrayAndClone()
{
    CVariantArrayEnum* original = TextEnum({"a"});
    IEnumVARIANT* clone = nullptr;
    original->Clone(&clone);
    return {static_cast<IEnumVARIANT*>(original), clone};
}

std::vector<IUnknown*> CookiesAndClone()
{
    CComPtr<IEnumVARIANT> inner;
    // Attach takes over the caller's reference without adding one. inner gives it up when the
    // function returns, so the array enumerator then lives only through the cookie enumerators.
    inner.Attach(TextEnum({"a"}));
    CCookieEnum* cookies = new CCookieEnum(inner);
    IEnumVARIANT* clone = nullptr;
    cookies->Clone(&clone);
    return {static_cast<IEnumVARIANT*>(cookies), clone};
}

INSTANTIATE_TEST_SUITE_P(Kinds, HeldEnumeration, testing::Values(Single, ArrayAndClone, CookiesAndClone));

// The comparison is on raw bytes, so the BSTR pointer itself has to come back, not an equal copy
// of the text.
TEST(SavedArguments, PutsTheCallersArgumentsBackBitForBit)
{
    VARIANT arguments[3] = {Long(5), Bstr("sink"), Short(-2)};
    VARIANT before[3];
    std::memcpy(before, arguments, sizeof arguments);
    {
        CSavedArguments saved;
        EXPECT_FALSE(saved.Save(nullptr, 3));
        ASSERT_TRUE(saved.Save(arguments, 3));
        EXPECT_FALSE(saved.Save(arguments, 3)) << "one save at a time";
        // The old values are overwritten without being cleared. The string stays allocated,
        // because its pointer returns when saved is destroyed at the end of this scope.
        for (VARIANT& argument : arguments)
            argument = Long(99);
    }
    EXPECT_EQ(std::memcmp(before, arguments, sizeof arguments), 0);
    // Only the middle argument owns memory.
    VariantClear(&arguments[1]);
}

}  // namespace

}  // namespace corvane
