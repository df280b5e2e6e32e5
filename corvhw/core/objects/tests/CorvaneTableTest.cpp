// The table bases: numbered entries built in the table's item block, Count, Item and the
// enumeration, the operations passed on to every entry, the routing of entry and range
// records, and the device tables' transfer members.
#include "corvhw/core/objects/DeviceTable.h"
#include "corvhw/core/objects/tests/ObjectFixture.h"
#include "corvhw/core/server/tests/RecordingSink.h"

#include "shared/RowDispids.h"
#include "shared/TableDispids.h"

#include "platform/ole/EnumVariant.h"

#include <new>
#include <string>
#include <vector>

namespace corvane::corvhw {

namespace {

using namespace object_test;

constexpr LONG kTestTableType = 0x19E1000;
// Records carry zero-based positions, so kCount used as a position byte is the first one past the
// table: 12 would name entry 13.
constexpr LONG kCount = 12;

// Takes up to one byte of every record it gets and logs "number:type:bytes".
class CTestEntry final : public CTableEntry {
public:
    // The log belongs to the table and is shared by its entries, so it shows the order of calls
    // across them as well as what each one got.
    CTestEntry(IObjectDocument* document, CCmdTarget* table, LONG number, std::vector<std::string>& log)
        : CTableEntry(document, table, number), m_log(log)
    {
    }
    ~CTestEntry() override { ++destroyed; }

    LONG GetObjectType() override { return kTestRowType; }
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH, LONG) override {}
    // The return value is the number of bytes taken, and the table advances by it. An entry called
    // with nothing left still logs the call, with an empty byte list, and reports 0.
    std::size_t OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch*, LONG) override
    {
        std::string bytes;
        for (const std::uint8_t b : data)
            bytes += std::to_string(b) + " ";
        m_log.push_back(std::to_string(GetNumber()) + ":" + std::to_string(type) + ":" + bytes);
        return data.empty() ? 0 : 1;
    }

    // Shared by all instances, because an entry that has been destroyed can no longer be asked.
    // The fixture resets it before each test.
    static inline int destroyed = 0;

protected:
    // The entry lives in its table's item block: the last release only destroys it.
    void OnFinalRelease() override { this->~CTestEntry(); }

private:
    std::vector<std::string>& m_log;
};

class CTestDeviceTable final : public CCorvaneDeviceTable {
public:
    // Entries are placed in the table's own block, so their storage goes with the block and not
    // with the last release. Numbers start at 1. SetItem takes over the reference an entry is born
    // with, which is why replacing an entry later destroys it.
    CTestDeviceTable(IObjectDocument* document, LONG count) : CCorvaneDeviceTable(document, count)
    {
        CMessageBuffer& block = CreateItemBlock(sizeof(CTestEntry));
        for (LONG number = 1; number <= count; ++number)
            SetItem(number, new (block.Allocate(sizeof(CTestEntry))) CTestEntry(document, this, number, log));
    }

    LONG GetObjectType() override { return kTestTableType; }
    LONG CreateDownloadOperation(LPDISPATCH, LPDISPATCH, LONG id) override { return Record("Download", id); }
    LONG CreateUploadOperation(LPDISPATCH, LPDISPATCH, LONG id) override { return Record("Upload", id); }
    // Not recorded, since none of the transfer cases reaches this factory.
    LONG CreateMirrorCopyOperation(LONG) override { return 0; }
    LONG CreateDownloadOtherOperation(LPDISPATCH, LPDISPATCH, LONG id) override { return Record("DownloadOther", id); }
    LONG CreateUploadOtherOperation(LPDISPATCH, LPDISPATCH, LONG id) override { return Record("UploadOther", id); }
    LONG CreateDownloadLockoutOperation(LPDISPATCH, LPDISPATCH, LONG id) override
    {
        return Record("DownloadLockout", id);
    }
    LONG CreateUploadLockoutOperation(LPDISPATCH, LPDISPATCH, LONG id) override { return Record("UploadLockout", id); }

    // Writes the factory's name and the id it was given, for example "Upload 7", so a member wired
    // to the wrong factory or passing the wrong argument gives a different line.
    LONG Record(const char* what, LONG id)
    {
        log.push_back(std::string(what) + " " + std::to_string(id));
        return 0;
    }

    std::vector<std::string> log;
};

class CorvaneTableTest : public ::testing::Test {
protected:
    // The count is static and outlives a fixture: the entries of the previous test's table may
    // have raised it.
    CorvaneTableTest() { CTestEntry::destroyed = 0; }

    // The Number of what Item (number) answers through dispid; 0 for none.
    LONG NumberOfItem(DISPID dispid, LONG number)
    {
        VARIANT result;
        // -1 marks a failed call or a result that is not an object, and stays distinct from the 0
        // of a null item. Item (-1) is expected to answer 0, so a failure there cannot pass for a
        // match.
        if (Call(m_table, dispid, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Long(number)}, result) != S_OK ||
            result.vt != VT_DISPATCH)
            return -1;
        return NumberOf(result.pdispVal);
    }
    // Takes over the caller's reference to item: it reads the number through Invoke, as a client
    // would, and then releases the item.
    static LONG NumberOf(LPDISPATCH item)
    {
        if (item == nullptr)
            return 0;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT number;
        VariantInit(&number);
        item->Invoke(RowDispid::Number, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &number, nullptr, nullptr);
        item->Release();
        return number.lVal;
    }
    IEnumVARIANT* NewEnum(DISPID dispid = TableDispid::NewEnum)
    {
        VARIANT result;
        EXPECT_EQ(Call(m_table, dispid, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, result), S_OK);
        IEnumVARIANT* enumerator = nullptr;
        // QueryInterface adds a reference of its own, so the one in the result is given back and
        // the caller is left with exactly one to release.
        result.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator));
        result.punkVal->Release();
        return enumerator;
    }
    // The numbers of the next count items of enumerator.
    static std::vector<LONG> Next(IEnumVARIANT* enumerator, ULONG count)
    {
        std::vector<VARIANT> items(count);
        ULONG fetched = 0;
        enumerator->Next(count, items.data(), &fetched);
        std::vector<LONG> numbers;
        // Asking for more than is left yields a shorter vector, as only the fetched items are
        // read. NumberOf releases each of them.
        for (ULONG i = 0; i < fetched; ++i)
            numbers.push_back(NumberOf(items[i].pdispVal));
        return numbers;
    }

    CFakeDocument m_document;
    CTestDeviceTable m_table{&m_document, kCount};
};

TEST_F(CorvaneTableTest, ItemAnswersTheEntriesOfTheTableOnly)
{
    // Numbers outside 1 to 12 are no error: the call succeeds with a null object. Item and the
    // default member, DISPID_VALUE, must agree on every case.
    const struct {
        LONG number;
        LONG answered;
    } cases[] = {{0, 0}, {1, 1}, {7, 7}, {kCount, kCount}, {kCount + 1, 0}, {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(NumberOfItem(TableDispid::Item, c.number), c.answered) << c.number;
        EXPECT_EQ(NumberOfItem(DISPID_VALUE, c.number), c.answered) << c.number;
    }
    VARIANT count;
    ASSERT_EQ(Call(m_table, TableDispid::Count, DISPATCH_PROPERTYGET, {}, count), S_OK);
    EXPECT_EQ(count.lVal, kCount);
}

TEST_F(CorvaneTableTest, ADetachedTableAndItsEntriesAnswerNoItems)
{
    IEnumVARIANT* enumerator = NewEnum();
    m_table.Detach(nullptr);
    EXPECT_EQ(NumberOfItem(TableDispid::Item, 1), 0);
    // The enumerator was made before the Detach and still steps through two positions, but each
    // yields a null item. That is why two zeros are expected and not an empty list.
    EXPECT_EQ(Next(enumerator, 2), (std::vector<LONG>{0, 0}));
    // The entries are still in the table for C++ callers, and the Detach was passed on to them;
    // the first and the last stand for the range.
    EXPECT_FALSE(m_table.GetItem(1)->IsEnabled());
    EXPECT_FALSE(m_table.GetItem(kCount)->IsEnabled());
    m_table.Detach(nullptr);
    enumerator->Release();
}

TEST_F(CorvaneTableTest, TheEnumerationVisitsEveryEntryInOrderAndAClonePicksUpWhereItWas)
{
    IEnumVARIANT* enumerator = NewEnum();
    EXPECT_EQ(Next(enumerator, 2), (std::vector<LONG>{1, 2}));
    IEnumVARIANT* clone = nullptr;
    ASSERT_EQ(enumerator->Clone(&clone), S_OK);
    // The clone starts at 3, where the original stood, and advancing it does not move the
    // original. The next call asks the original for 12 and gets the remaining ten, from 3 on.
    EXPECT_EQ(Next(clone, 1), std::vector<LONG>{3});
    EXPECT_EQ(Next(enumerator, kCount), (std::vector<LONG>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    clone->Release();
    enumerator->Release();

    IEnumVARIANT* again = NewEnum(DISPID_NEWENUM);
    EXPECT_EQ(Next(again, kCount + 1).size(), static_cast<std::size_t>(kCount));
    again->Release();
    EXPECT_FALSE(m_document.finalReleased) << "the enumerators gave back what they held";
}

TEST_F(CorvaneTableTest, HoldingAndReleasingReachEveryEntry)
{
    m_table.HoldNotifications();
    EXPECT_TRUE(m_table.GetSinkList().IsHeld());
    for (LONG number = 1; number <= kCount; ++number)
        EXPECT_TRUE(m_table.GetItem(number)->GetSinkList().IsHeld()) << number;
    m_table.ReleaseNotifications();
    for (LONG number = 1; number <= kCount; ++number)
        EXPECT_FALSE(m_table.GetItem(number)->GetSinkList().IsHeld()) << number;
}

TEST_F(CorvaneTableTest, ReplacingAnEntryReleasesTheOneBefore)
{
    CTableEntry* first = m_table.GetItem(1);
    // SetItem takes over a reference, and entry 1 is about to sit in two slots. Without this extra
    // one, both slots would rest on a single reference.
    first->InternalAddRef();
    m_table.SetItem(2, first);
    EXPECT_EQ(CTestEntry::destroyed, 1);
    EXPECT_EQ(m_table.GetItem(2), first);
    m_table.SetItem(2, first);
    EXPECT_EQ(CTestEntry::destroyed, 1) << "putting the same entry again releases nothing";
    // A number past the end is ignored: the table does not grow, and reading that slot gives null.
    m_table.SetItem(kCount + 1, first);
    EXPECT_EQ(m_table.GetItem(kCount + 1), nullptr);
}

struct RouteCase {
    const char* name;
    bool range;
    // TRUE for a range whose values are packed one bit per entry, lowest bit first; FALSE when the
    // entries take bytes in turn.
    BOOL bits;
    std::vector<std::uint8_t> data;
    // Bytes consumed, including the position header: one byte for an entry record, two (first and
    // last) for a range.
    std::size_t used;
    std::vector<std::string> log;
};

// RangeOfData: positions 2 to 4 are entries 3 to 5; two header bytes and one byte per entry make
// 5, leaving the 6. RangeOfBits: 0b101 gives 1, 0, 1 from the lowest bit and 0xEE is untouched, so
// 3 are used. When bytes run out, the next entry is still called with nothing, but when bits run
// out, entries 9 and 10 are not called. A record naming an invalid position or range reaches no
// entry and is consumed whole, so its bytes are not taken for another record.
const RouteCase kRouteCases[] = {
    {"EntryGetsTheRest", false, FALSE, {0x01, 9, 8}, 2, {"2:5:9 8 "}},
    {"EntryZero", false, FALSE, {0xFF, 9, 8}, 3, {}},
    {"EntryPastTheTable", false, FALSE, {kCount, 9}, 2, {}},
    {"EntryNumberMissing", false, FALSE, {}, 0, {}},
    {"RangeOfData", true, FALSE, {0x02, 0x04, 7, 8, 9, 6}, 5, {"3:5:7 8 9 6 ", "4:5:8 9 6 ", "5:5:9 6 "}},
    {"RangeDataRunsOut", true, FALSE, {0x02, 0x03, 7}, 3, {"3:5:7 ", "4:5:"}},
    {"RangeOfBits", true, TRUE, {0x02, 0x04, 0b101, 0xEE}, 3, {"3:5:1 ", "4:5:0 ", "5:5:1 "}},
    {"BitsOverTwoBytes",
     true,
     TRUE,
     {0x00, 0x08, 0x80, 0x01},
     4,
     {"1:5:0 ", "2:5:0 ", "3:5:0 ", "4:5:0 ", "5:5:0 ", "6:5:0 ", "7:5:0 ", "8:5:1 ", "9:5:1 "}},
    {"BitsRunOut",
     true,
     TRUE,
     {0x00, 0x09, 0xFF},
     3,
     {"1:5:1 ", "2:5:1 ", "3:5:1 ", "4:5:1 ", "5:5:1 ", "6:5:1 ", "7:5:1 ", "8:5:1 "}},
    {"LastBelowFirst", true, TRUE, {0x04, 0x02, 0xFF}, 3, {}},
    {"LastPastTheTable", true, FALSE, {0x00, kCount, 7}, 3, {}},
    {"FirstZero", true, FALSE, {0xFF, 0x02, 7}, 3, {}},
};

// Deriving from the table fixture gives every case a new table with an empty log.
class TableRoutingTest : public CorvaneTableTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(TableRoutingTest, RecordsReachTheEntriesTheyName)
{
    const RouteCase& c = GetParam();
    constexpr BYTE kType = 5;
    const std::size_t used = c.range ? m_table.OnRangeMessage(kType, c.data, nullptr, 0, c.bits)
                                     : m_table.OnEntryMessage(kType, c.data, nullptr, 0);
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(m_table.log, c.log);
}

// The case name becomes part of the test name, so it must be unique and made of characters
// googletest accepts.
INSTANTIATE_TEST_SUITE_P(Records, TableRoutingTest, ::testing::ValuesIn(kRouteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorvaneTableTest, TheTransferMembersHandOverToTheirFactories)
{
    const struct {
        DISPID dispid;
        const char* factory;
    } cases[] = {
        {TableDispid::Download, "Download"},
        {TableDispid::Upload, "Upload"},
        {TableDispid::DownloadOther, "DownloadOther"},
        {TableDispid::UploadOther, "UploadOther"},
        {TableDispid::DownloadLockout, "DownloadLockout"},
        {TableDispid::UploadLockout, "UploadLockout"},
    };
    // Serves just as an object to pass for the configuration table; the recording factories ignore
    // it.
    RecordingSink configurationTable;
    RecordingSink sink;
    for (const auto& c : cases) {
        m_table.log.clear();
        VARIANT result;
        // The member's own dispid doubles as the id argument, so each case expects a different log
        // line.
        EXPECT_EQ(Call(m_table, c.dispid, DISPATCH_METHOD,
                       {Dispatch(&configurationTable), Dispatch(&sink), Long(c.dispid)}, result),
                  S_OK);
        EXPECT_EQ(m_table.log, std::vector<std::string>{c.factory + (" " + std::to_string(c.dispid))});
    }
}

}  // namespace

}  // namespace corvane::corvhw
