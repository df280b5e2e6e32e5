/*
 * Checks a table of configuration rows the way automation clients reach it, and then its binding
 * to a hardware server. Small helpers wrap a borrowed IDispatch in a driver, so reference counts
 * can be compared exactly. The table and its configured rows pass through the same loops, since
 * both are expected to answer alike. The document's count is the shared measure: references on
 * rows, collections and enumerators must show up there and vanish on release. For binding, a
 * recording dispatcher stands in for the server and hands out scripted cookies.
 */
#include "corv/core/model/CollectionTable.h"

#include "corv/core/model/HardwareBindingTable.h"
#include "corv/core/model/tests/EnumerationHelpers.h"
#include "corv/core/model/tests/ModelFixture.h"

#include "shared/ComHelpers.h"
#include "shared/RowDispids.h"
#include "shared/TableDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/ole/EnumVariant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace corvane::corv {

using namespace model_test;

namespace {

// InvokeHelper reads its variable arguments by this type string, so exactly one LONG has to follow
// it in a call.
const BYTE kIndexParam[] = VTS_I4;

// ---- the mask of configured rows ---------------------------------------------------------------

struct MaskCase {
    LONG rows;
    LONG size;
    std::vector<BYTE> mask;
};

// Bits fill from the lowest up: 9 rows give 0xFF for rows 1 to 8, 0x01 for row 9, then the zero
// byte, which the size of 2 does not count. Without rows the mask is empty but the size is still
// 1, so the size cannot be derived from the mask's length.
const MaskCase kMasks[] = {
    {0, 1, {}}, {1, 1, {0x01, 0x00}}, {8, 1, {0xFF, 0x00}}, {9, 2, {0xFF, 0x01, 0x00}}, {12, 2, {0xFF, 0x0F, 0x00}},
};

TEST(CollectionTableMask, HasOneBitPerRowAndAZeroByteAfterIt)
{
    for (const MaskCase& c : kMasks) {
        CTestDocument document;
        CTestTable table(&document, c.rows);
        EXPECT_EQ(table.GetConfiguredItemsMask(), c.mask) << c.rows << " rows";
        EXPECT_EQ(table.GetConfiguredItemsSize(), c.size) << c.rows << " rows";
    }
}

TEST(CollectionTableMask, IsRebuiltWhenTheRowCountChanges)
{
    CTestDocument document;
    CTestTable table(&document, 9);
    // Eight rows remain, so the second bit byte goes: FF 01 00 for nine rows becomes FF 00.
    table.Drop(9);
    EXPECT_EQ(table.GetConfiguredItemsMask(), (std::vector<BYTE>{0xFF, 0x00}));
}

// ---- automation access to the rows -------------------------------------------------------------

LPDISPATCH CallForObject(LPDISPATCH target, DISPID dispid, LONG index)
{
    // FALSE keeps the driver from releasing target when it goes out of scope; the pointer stays
    // the caller's.
    COleDispatchDriver driver(target, FALSE);
    LPDISPATCH object = nullptr;
    driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_DISPATCH, &object, kIndexParam, index);
    // The answer carries a reference that the caller must release; null means that no object came
    // back.
    return object;
}

// Reads an object-valued property; as with CallForObject, target is only borrowed and the answer's
// reference goes to the caller.
LPDISPATCH GetObject(LPDISPATCH target, DISPID dispid)
{
    COleDispatchDriver driver(target, FALSE);
    LPDISPATCH object = nullptr;
    driver.GetProperty(dispid, VT_DISPATCH, &object);
    return object;
}

LONG GetLong(LPDISPATCH target, DISPID dispid)
{
    COleDispatchDriver driver(target, FALSE);
    LONG value = 0;
    driver.GetProperty(dispid, VT_I4, &value);
    return value;
}

// The enumeration a _NewEnum member answers, as IEnumVARIANT.
IEnumVARIANT* NewEnum(LPDISPATCH target, DISPID dispid)
{
    COleDispatchDriver driver(target, FALSE);
    LPUNKNOWN unknown = nullptr;
    driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_UNKNOWN, &unknown, nullptr);
    IEnumVARIANT* enumerator = nullptr;
    if (unknown != nullptr)
        unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator));
    // QueryInterface took a reference of its own, so after this release the caller owns exactly
    // one, on the IEnumVARIANT.
    SafeRelease(unknown);
    return enumerator;
}

// The rows Next(celt) answers, as row numbers; the result in hr.
std::vector<LONG> NextRows(IEnumVARIANT& enumerator, ULONG celt, HRESULT& hr)
{
    std::vector<VARIANT> items(celt);
    ULONG fetched = 0;
    hr = enumerator.Next(celt, items.data(), &fetched);
    std::vector<LONG> rows;
    // Next may deliver fewer items than asked for, so only the first fetched elements are looked
    // at.
    for (ULONG i = 0; i < fetched; ++i) {
        EXPECT_EQ(items[i].vt, VT_DISPATCH);
        rows.push_back(GetLong(items[i].pdispVal, RowDispid::Number));
        // Gives back the row reference that came with the item. Without it the document's count
        // would not return to its base after an enumeration. The row number has to be read before
        // this.
        VariantClear(&items[i]);
    }
    return rows;
}

// A table of five rows, all of them configured, so that the table and its configured rows
// answer alike.
class CollectionTableTest : public testing::Test {
protected:
    CollectionTableTest()
    {
        for (LONG n = 1; n <= 5; ++n)
            table.Row(n)->SetLogicalNumber(100 + n);
        // The answer comes with a reference, which the destructor releases.
        configured = table.GetConfiguredItems();
        // Taken after GetConfiguredItems, because the reference held on the configured rows counts
        // for the document too. Tests therefore compare with this base and not with 1.
        baseCount = document.m_dwRef;
    }
    // The body runs before the members are destroyed, so the table and the document still exist
    // when the configured rows are released.
    ~CollectionTableTest() override { configured->Release(); }

    // The table's IDispatch, or its configured rows'.
    std::vector<std::pair<const char*, LPDISPATCH>> Collections()
    {
        // Both pointers are borrowed, the first because of FALSE and the second from the fixture,
        // so tests must not release them.
        return {{"table", table.GetIDispatch(FALSE)}, {"configured rows", configured}};
    }

    // Declared before the table, which is built with its address and must be destroyed first.
    CTestDocument document;
    CTestTable table{&document, 5};
    LPDISPATCH configured = nullptr;
    LONG baseCount = 0;
};

struct ItemCase {
    DISPID dispid;
    LONG index;
    LONG row;  // 0: no row
};

// Indexes 0 and 6 lie just outside the five rows and must give null rather than an error.
// DISPID_VALUE, the default member, has to behave as Item does.
const ItemCase kItems[] = {
    {TableDispid::Item, 1, 1}, {TableDispid::Item, 5, 5}, {TableDispid::Item, 0, 0},
    {TableDispid::Item, 6, 0}, {DISPID_VALUE, 3, 3},      {DISPID_VALUE, 6, 0},
};

TEST_F(CollectionTableTest, ItemAnswersTheRowAtAOneBasedIndexWithAReference)
{
    for (const auto& [name, collection] : Collections()) {
        for (const ItemCase& c : kItems) {
            SCOPED_TRACE(std::string(name) + " index " + std::to_string(c.index) + " dispid " +
                         std::to_string(c.dispid));
            LPDISPATCH row = CallForObject(collection, c.dispid, c.index);
            if (c.row == 0) {
                EXPECT_EQ(row, nullptr);
                continue;
            }
            // Compared with the row's own borrowed IDispatch, so the collection must answer the
            // same interface pointer and not a wrapper.
            EXPECT_EQ(row, table.Row(c.row)->GetIDispatch(FALSE));
            EXPECT_EQ(document.m_dwRef, baseCount + 1) << "the caller's reference";
            SafeRelease(row);
        }
        EXPECT_EQ(GetLong(collection, TableDispid::Count), 5);
    }
    // Back at the base after both collections: neither the rows found nor the misses left a
    // reference behind.
    EXPECT_EQ(document.m_dwRef, baseCount);
}

TEST_F(CollectionTableTest, AnEnumerationAnswersTheRowsOnceAndHoldsTheDocument)
{
    for (const auto& [name, collection] : Collections()) {
        for (DISPID dispid : {TableDispid::NewEnum, DISPID_NEWENUM}) {
            SCOPED_TRACE(std::string(name) + " dispid " + std::to_string(dispid));
            IEnumVARIANT* enumerator = NewEnum(collection, dispid);
            ASSERT_NE(enumerator, nullptr);
            // Only growth is required here; how many references an enumeration puts on the
            // document is left open.
            EXPECT_GT(document.m_dwRef, baseCount);
            HRESULT hr = S_OK;
            // Ten are asked for and five exist, so the rows arrive together with S_FALSE instead
            // of an error.
            EXPECT_EQ(NextRows(*enumerator, 10, hr), (std::vector<LONG>{1, 2, 3, 4, 5}));
            EXPECT_EQ(hr, S_FALSE);

            enumerator->Reset();
            // Skipping past the end also reports S_FALSE and leaves the position at the end, so
            // the following Next finds nothing.
            EXPECT_EQ(enumerator->Skip(10), S_FALSE);
            EXPECT_TRUE(NextRows(*enumerator, 1, hr).empty());
            EXPECT_EQ(hr, S_FALSE);

            enumerator->Reset();
            enumerator->Skip(2);
            IEnumVARIANT* clone = nullptr;
            ASSERT_EQ(enumerator->Clone(&clone), S_OK);
            // The original goes before the clone is read, so the clone has to hold the rows and
            // the document by itself. It was made after Skip(2) and therefore starts at row 3.
            enumerator->Release();
            EXPECT_EQ(NextRows(*clone, 10, hr), (std::vector<LONG>{3, 4, 5})) << "the clone goes on from there";
            clone->Release();
            EXPECT_EQ(document.m_dwRef, baseCount);
        }
    }
}

TEST_F(CollectionTableTest, AnEnumerationEndsAtARowThatIsGone)
{
    for (const auto& [name, collection] : Collections()) {
        SCOPED_TRACE(name);
        IEnumVARIANT* enumerator = NewEnum(collection, TableDispid::NewEnum);
        ASSERT_NE(enumerator, nullptr);
        // The last row goes after the enumeration was made. The table pass starts with five rows
        // and expects four; the configured rows' pass then starts with four and expects three,
        // because both passes share one table.
        table.Drop(table.GetCount());
        HRESULT hr = S_OK;
        EXPECT_EQ(NextRows(*enumerator, 10, hr).size(), static_cast<size_t>(table.GetCount()));
        EXPECT_EQ(hr, S_FALSE);
        enumerator->Release();
    }
}

TEST_F(CollectionTableTest, TheConfiguredRowsStopAtARowWithoutADocument)
{
    auto* orphan = new CTestRow(nullptr, &table, 9);
    auto& rows = table.m_configured.GetRows();
    // Index 2 makes the orphan the third item, between rows 2 and 3.
    rows.insert(rows.begin() + 2, orphan);

    EXPECT_EQ(CallForObject(configured, TableDispid::Item, 3), nullptr);
    IEnumVARIANT* enumerator = NewEnum(configured, TableDispid::NewEnum);
    HRESULT hr = S_OK;
    // The enumeration ends at the orphan instead of stepping over it, so rows 3 to 5 behind it are
    // not answered either.
    EXPECT_EQ(NextRows(*enumerator, 10, hr), (std::vector<LONG>{1, 2}));
    EXPECT_EQ(hr, S_FALSE);
    enumerator->Release();

    // Taken out of the list before its release, or the list would keep a pointer to a row that is
    // gone.
    rows.erase(rows.begin() + 2);
    orphan->ExternalRelease();
}

TEST_F(CollectionTableTest, AClientHoldingTheConfiguredRowsHoldsTheTableAndTheDocument)
{
    const LONG tableCount = table.m_dwRef;
    LPDISPATCH held = GetObject(table.GetIDispatch(FALSE), TableDispid::ConfiguredItems);
    // The property answers the same object that the fixture already holds, not a new collection
    // for each request.
    ASSERT_EQ(held, configured);
    EXPECT_EQ(table.m_dwRef, tableCount + 1);
    EXPECT_EQ(document.m_dwRef, baseCount + 1);

    IUnknown* identity = nullptr;
    ASSERT_EQ(held->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(document.m_dwRef, baseCount + 2) << "every interface of it counts";
    identity->Release();
    held->Release();
    EXPECT_EQ(table.m_dwRef, tableCount);
    EXPECT_EQ(document.m_dwRef, baseCount);
}

// ---- logical numbers and the modified flag -----------------------------------------------------

TEST(CollectionTablePhysicalNumber, IsTheFirstRowWithTheLogicalNumber)
{
    CTestDocument document;
    CTestTable table(&document, 8);
    // Rows 3 and 7 share logical number 4, so the lower row must win. Logical 5 must give 0
    // although a fifth row exists, because that row's logical number is 6.
    table.Row(3)->SetLogicalNumber(4);
    table.Row(7)->SetLogicalNumber(4);
    table.Row(5)->SetLogicalNumber(6);

    const struct {
        LONG logical;
        LONG physical;
    } cases[] = {{4, 3}, {6, 5}, {5, 0}};
    COleDispatchDriver driver(table.GetIDispatch(FALSE), FALSE);
    for (const auto& c : cases) {
        // Starts at -1 so that an answer of 0 can be told from a call that stored nothing.
        LONG physical = -1;
        driver.InvokeHelper(TableDispid::PhysicalNumber, DISPATCH_METHOD, VT_I4, &physical, kIndexParam, c.logical);
        EXPECT_EQ(physical, c.physical) << "logical " << c.logical;
    }
}

TEST(CollectionTableModified, ClearingLeavesTheDocumentAloneAndSettingMarksIt)
{
    const struct {
        BOOL flag;
        BOOL documentBefore;
        BOOL documentAfter;
    } cases[] = {{FALSE, TRUE, TRUE}, {TRUE, FALSE, TRUE}};
    for (const auto& c : cases) {
        CTestDocument document;
        CTestTable table(&document, 2);
        // Puts the table in the opposite state first, so the call under test is a real change. The
        // document's flag is set only afterwards, since marking the table also marks the document.
        table.SetModified(!c.flag);
        document.modified = c.documentBefore;
        table.SetModified(c.flag);
        EXPECT_EQ(table.IsModified(), c.flag);
        EXPECT_EQ(document.modified, c.documentAfter) << "flag " << c.flag;
    }
}

// ---- binding to the twins in the hardware server -----------------------------------------------

constexpr LONG kTableTwin = 4000;
// Row n is expected to get 501 + n - 1, for example 506 for row 6.
constexpr LONG kFirstRowTwin = 501;

struct BindCase {
    const char* name;
    LONG twins;
    std::optional<LONG> textAt;  // the element (0-based) that is no cookie
    std::vector<LONG> bound;     // the rows that get twins, in order
};

void PrintTo(const BindCase& c, std::ostream* out)
{
    *out << c.name;
}

// Eight twins for ten rows bind nothing at all, not the first eight. An element that is no cookie
// costs only its own row: element 4 leaves out row 5, while row 6 still gets 506.
const BindCase kBindings[] = {
    {"AsManyTwinsAsRows", 10, std::nullopt, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"FewerTwinsThanRows", 8, std::nullopt, {}},
    {"AnElementThatIsNoCookie", 10, 4, {1, 2, 3, 4, 6, 7, 8, 9, 10}},
};

class CollectionTableBinding : public testing::TestWithParam<BindCase> {
protected:
    // The rows' and the table's proxies are expected to end up with this dispatcher, taken from
    // the document's handle.
    CollectionTableBinding() { document.handle.Attach(&hardware, FALSE); }

    // The hardware table answers _NewEnum with its rows' cookies.
    void AnswerTwins(const BindCase& c)
    {
        std::vector<RecordedVariant> elements;
        for (LONG j = 0; j < c.twins; ++j)
            elements.push_back(LongVariant(kFirstRowTwin + j));
        if (c.textAt) {
            VARIANT text;
            text.vt = VT_BSTR;
            // The text would read as a number, but its type is a string, so it must not be
            // converted into a cookie.
            text.bstrVal = SysAllocString(u"7");
            elements[static_cast<size_t>(*c.textAt)] = RecordedVariant(text);
            VariantClear(&text);
        }
        hardware.answer.value.vt = VT_UNKNOWN;
        hardware.answer.value.punkVal = MakeEnum(elements);
    }

    // Declared first so that it outlives the document and the table, whose handles point to it.
    RecordingDispatch hardware;
    CTestDocument document;
    CTestTable table{&document, 10};
};

TEST_P(CollectionTableBinding, BindsTheTableAndItsRowsByPosition)
{
    const BindCase& c = GetParam();
    AnswerTwins(c);
    CHardwareBindingTable binding(12);
    // Passed by reference and advanced past the entries written, so it ends as their count: 11
    // when the table and all ten rows are bound.
    UINT index = 0;
    table.BindHardware(binding, kTableTwin, index);

    // One request serves the whole table; the rows' cookies come from its enumeration and not from
    // a call per row.
    ASSERT_EQ(hardware.calls.size(), 1u);
    EXPECT_EQ(hardware.calls[0].dispid, TableDispid::NewEnum);
    EXPECT_EQ(hardware.calls[0].args.at(0).value.lVal, kTableTwin) << "asked of the hardware table";
    EXPECT_EQ(table.m_proxy.GetHandle().GetCookie(), kTableTwin);
    EXPECT_EQ(table.m_proxy.GetHandle().GetDispatcher(), &hardware);

    // Advise lists and cookies are parallel arrays: entry 0 belongs to the table, and the bound
    // rows follow without gaps for those left out.
    std::vector<CAdviseList*> lists{&table.GetAdviseList()};
    std::vector<LONG> twins{kTableTwin};
    for (LONG row : c.bound) {
        lists.push_back(&table.Row(row)->GetAdviseList());
        twins.push_back(kFirstRowTwin + row - 1);
    }
    // Must hold before the ranges below are built, since they read index elements from both
    // arrays.
    ASSERT_EQ(index, lists.size());
    EXPECT_EQ(std::vector<CAdviseList*>(binding.GetAdviseLists(), binding.GetAdviseLists() + index), lists);
    EXPECT_EQ(std::vector<LONG>(binding.GetCookies(), binding.GetCookies() + index), twins);
    for (LONG row = 1; row <= table.GetCount(); ++row) {
        const bool bound = std::find(c.bound.begin(), c.bound.end(), row) != c.bound.end();
        const CHardwareDispatch& handle = table.Row(row)->m_proxy.GetHandle();
        EXPECT_EQ(handle.GetCookie(), bound ? kFirstRowTwin + row - 1 : 0) << "row " << row;
        EXPECT_EQ(handle.GetDispatcher(), bound ? &hardware : nullptr) << "row " << row;
    }
}

// A hardware document without the table answers its twin as null, cookie 0: nothing is asked
// of the hardware server, whose table does not exist, and no row is bound.
TEST_F(CollectionTableBinding, ATableWithoutATwinBindsNoRows)
{
    CHardwareBindingTable binding(12);
    UINT index = 0;
    table.BindHardware(binding, 0, index);

    EXPECT_TRUE(hardware.calls.empty());
    // The table still takes its entry, with cookie 0, so index moves on by one even without a
    // twin.
    ASSERT_EQ(index, 1u);
    EXPECT_EQ(binding.GetAdviseLists()[0], &table.GetAdviseList());
    EXPECT_EQ(binding.GetCookies()[0], 0);
    for (LONG row = 1; row <= table.GetCount(); ++row)
        EXPECT_EQ(table.Row(row)->m_proxy.GetHandle().GetCookie(), 0) << "row " << row;
}

// GoogleTest needs these names to be unique and free of spaces and punctuation, which binds the
// name given to a new case.
INSTANTIATE_TEST_SUITE_P(Twins, CollectionTableBinding, testing::ValuesIn(kBindings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corv
