// The table and row bases as clients reach them: the stream a named row writes ahead of its
// own fields, the logical number, client storage, the title's members, and the table's
// saving, copying and the notice its sinks get before an embedded document stores it.
#include "corv/core/model/tests/ModelFixture.h"
#include "corv/core/model/tests/RecordingSink.h"

#include "shared/RowDispids.h"
#include "shared/SinkDispids.h"
#include "shared/StatusCodes.h"
#include "shared/TableDispids.h"
#include "shared/automation/VariantHolder.h"

#include "platform/mfc/DispatchDriver.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace corvane::corv {

using namespace model_test;
using namespace sink_test;

namespace {

using Bytes = std::vector<BYTE>;
using Calls = std::vector<Call>;

// A BSTR made of exactly these bytes, in a VARIANT the holder frees.
VARIANT ByteString(const Bytes& bytes)
{
    VARIANT value;
    value.vt = VT_BSTR;
    // SysAllocStringByteLen counts bytes rather than characters, so odd lengths and zero bytes
    // survive: {0x41, 0x42, 0x43} gives a BSTR of exactly three bytes.
    value.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(bytes.data()), static_cast<UINT>(bytes.size()));
    return value;
}

// Three rows over a test document. The document is declared before the table because the table is
// built with its address; members are destroyed in reverse order, so the document is still there
// when the table goes.
class RowTest : public testing::Test {
protected:
    CTestRow& Row(LONG number) { return *table.Row(number); }
    bool IsConfigured(CTestRow& row)
    {
        const auto& rows = table.m_configured.GetRows();
        return std::find(rows.begin(), rows.end(), &row) != rows.end();
    }
    // Table and document carry separate flags, and setup such as SetLogicalNumber may raise them.
    // Clearing both lets a later TRUE be put down to the call under test.
    void ClearModified()
    {
        table.SetModified(FALSE);
        document.modified = FALSE;
    }

    CTestDocument document;
    CTestTable table{&document, 3};
    CComPtr<CRecordingSink> sink = MakeSink();
};

TEST_F(RowTest, ANamedRowWritesItsTitleThenNumberClientStorageAndLogicalNumberAheadOfItsOwnFields)
{
    CTestRow& row = Row(2);
    row.SetTitle("Cam");
    VARIANT storage = ByteString({0x41});
    CVariantHolder holder(&storage);
    row.SetClientStorage(storage);
    row.SetLogicalNumber(7);
    row.value = 0x01020304;
    row.flag = 0x7F;

    // Numbers are little-endian. "Cam" is padded with five spaces to the fixed eight characters,
    // so the title starts with 8 and the wide title with its upper bound, 8 - 1 = 7. The single
    // storage byte follows a four-byte count of 1, and 0x01020304 comes out as 04 03 02 01.
    const Bytes expected = {
        8,    'C',  'a',  'm',  ' ',  ' ', ' ', ' ', ' ',                             // the title
        7,    0,    0,    0,                                                          // the wide title's upper bound
        'C',  0,    'a',  0,    'm',  0,   ' ', 0,   ' ', 0, ' ', 0, ' ', 0, ' ', 0,  // its elements
        2,    0,    0,    0,                                                          // the number
        1,    0,    0,    0,    0x41,                                                 // the client storage
        7,    0,    0,    0,                                                          // the logical number
        0x04, 0x03, 0x02, 0x01, 0x7F,                                                 // the row's own fields
    };
    EXPECT_EQ(ImageOf(row), expected);
}

TEST_F(RowTest, TheRowMembersAnswerUnderEachOfTheirNames)
{
    struct Name {
        const char* name;
        DISPID dispid;
    };
    // Text and Title share one dispid, as do WideText and WideTitle, so a client written against
    // either name reaches the same member.
    const Name names[] = {
        {"Number", RowDispid::Number},
        {"LogicalNumber", RowDispid::LogicalNumber},
        {"ClientStorage", RowDispid::ClientStorage},
        {"Text", RowDispid::Text},
        {"Title", RowDispid::Text},
        {"WideText", RowDispid::WideText},
        {"WideTitle", RowDispid::WideText},
    };
    // FALSE asks for the pointer without a reference of its own, so the test must not release it.
    LPDISPATCH row = Row(2).GetIDispatch(FALSE);
    for (const Name& name : names) {
        std::u16string text = Utf16FromUtf8(name.name);
        LPOLESTR asked[] = {text.data()};
        // Reset for each name, so a lookup that fails cannot pass with the dispid found for the
        // name before.
        DISPID dispid = DISPID_UNKNOWN;
        EXPECT_EQ(row->GetIDsOfNames(IID_NULL, asked, 1, 0, &dispid), S_OK) << name.name;
        EXPECT_EQ(dispid, name.dispid) << name.name;
    }
    LONG number = 0;
    COleDispatchDriver(row, FALSE).GetProperty(RowDispid::Number, VT_I4, &number);
    EXPECT_EQ(number, 2);
}

TEST_F(RowTest, TheTitleTravelsAsTextAndAsWideText)
{
    CTestRow& row = Row(1);
    row.Advise(sink, 4);
    COleDispatchDriver client(row.GetIDispatch(FALSE), FALSE);
    client.SetProperty(RowDispid::Text, VT_BSTR, "Cam");

    CString text;
    client.GetProperty(RowDispid::Text, VT_BSTR, &text);
    EXPECT_EQ(std::string(text), "Cam     ");
    // The notice carries the title as stored, padded to eight characters, not the three characters
    // the client put.
    EXPECT_EQ(sink->Take(), (Calls{{RowDispid::Text, {Id(4), Status(kPropertyChanged), "BSTR Cam     "}}}));
    VARIANT wide;
    VariantInit(&wide);
    CVariantHolder holder(&wide);
    client.GetProperty(RowDispid::WideText, VT_VARIANT, &wide);
    ASSERT_EQ(wide.vt, CWideFixedLengthText::kWideTextType);
    ASSERT_NE(wide.parray, nullptr);
    const auto* elements = static_cast<const SHORT*>(wide.parray->pvData);
    EXPECT_EQ(std::vector<SHORT>(elements, elements + wide.parray->rgsabound[0].cElements),
              (std::vector<SHORT>{'C', 'a', 'm', ' ', ' ', ' ', ' ', ' '}));

    // Changes the first element in place and puts the same array back, so "Cam" turns into "Ram";
    // reading it as Text shows that both members work on one title.
    static_cast<SHORT*>(wide.parray->pvData)[0] = 'R';
    client.SetProperty(RowDispid::WideText, VT_VARIANT, &wide);
    client.GetProperty(RowDispid::Text, VT_BSTR, &text);
    EXPECT_EQ(std::string(text), "Ram     ");
}

// ---- the logical number ---------------------------------------------------------------------

struct LogicalNumberCase {
    const char* name;
    LONG from;
    LONG put;
    LONG after;
    // The numbers the row was initialised for by the put alone; empty when the put must not
    // initialise it.
    std::vector<LONG> initialisedFor;
    bool configuredAfter;
    bool changed;
};

// Among these cases only the move to kUnconfigured initialises the row and takes it off the
// configured list. A refused number leaves 5 in place, and putting the same 5 again counts as no
// change, so neither raises a flag nor tells the sink.
const LogicalNumberCase kLogicalNumbers[] = {
    {"ToUnconfigured", 5, kUnconfigured, kUnconfigured, {kUnconfigured}, false, true},
    {"FromUnconfigured", kUnconfigured, 7, 7, {}, true, true},
    {"ToAnotherNumber", 7, 9, 9, {}, true, true},
    {"Refused", 5, kRefusedNumber, 5, {}, true, false},
    {"Unchanged", 5, 5, 5, {}, true, false},
};

class LogicalNumberPut : public RowTest, public testing::WithParamInterface<LogicalNumberCase> {};

TEST_P(LogicalNumberPut, MovesTheRowInOrOutOfTheConfiguredRowsAndTellsTheSinks)
{
    const LogicalNumberCase& c = GetParam();
    CTestRow& row = Row(2);
    row.SetLogicalNumber(c.from);
    // When from is kUnconfigured, the setup call can itself initialise the row, which must not be
    // counted for the put.
    row.initialisedFor.clear();
    ClearModified();
    row.Advise(sink, 3);

    COleDispatchDriver client(row.GetIDispatch(FALSE), FALSE);
    client.SetProperty(RowDispid::LogicalNumber, VT_I4, c.put);

    LONG now = 0;
    client.GetProperty(RowDispid::LogicalNumber, VT_I4, &now);
    EXPECT_EQ(now, c.after);
    EXPECT_EQ(row.initialisedFor, c.initialisedFor);
    EXPECT_EQ(IsConfigured(row), c.configuredAfter);
    EXPECT_EQ(table.IsModified(), c.changed ? TRUE : FALSE);
    EXPECT_EQ(document.modified, c.changed ? TRUE : FALSE);
    // In the cases that change the number, put equals after, so the expected text can come from
    // put: going from 7 to 9 gives one call with "I4 9".
    const Calls told = c.changed ? Calls{{RowDispid::LogicalNumber,
                                          {Id(3), Status(kPropertyChanged), fmt::format("I4 {}", c.put)}}}
                                 : Calls{};
    EXPECT_EQ(sink->Take(), told);
}

INSTANTIATE_TEST_SUITE_P(Puts, LogicalNumberPut, testing::ValuesIn(kLogicalNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- client storage -------------------------------------------------------------------------

struct StorageCase {
    const char* name;
    Bytes put;
    std::u16string got;  // each stored byte as one character
    bool null;           // the get answers a null BSTR
};

// Bytes are widened one by one, not paired: 41 00 42 00 reads back as four characters, not as
// "AB". 0x80 and 0x9F come back as U+20AC and U+0178, as Windows-1252 maps them. The explicit
// length 4 is needed because converting the bare literal would stop at its first zero.
const StorageCase kStorages[] = {
    {"TwoBytes", {0x41, 0x42}, u"AB", false},
    {"TwoWideCharacters", {0x41, 0x00, 0x42, 0x00}, std::u16string(u"A\0B\0", 4), false},
    {"OddLength", {0x41, 0x42, 0x43}, u"ABC", false},
    {"HighByte", {0xE9}, u"\u00E9", false},
    {"CodePageByte", {0x80, 0x9F}, u"\u20AC\u0178", false},
    {"Empty", {}, u"", true},
};

class ClientStoragePut : public RowTest, public testing::WithParamInterface<StorageCase> {};

TEST_P(ClientStoragePut, KeepsTheBytesAndMarksTheRowWithoutTellingTheSinks)
{
    const StorageCase& c = GetParam();
    CTestRow& row = Row(1);
    ClearModified();
    row.Advise(sink, 3);
    COleDispatchDriver client(row.GetIDispatch(FALSE), FALSE);
    VARIANT put = ByteString(c.put);
    CVariantHolder putHolder(&put);
    client.SetProperty(RowDispid::ClientStorage, VT_VARIANT, &put);

    VARIANT got;
    VariantInit(&got);
    CVariantHolder gotHolder(&got);
    client.GetProperty(RowDispid::ClientStorage, VT_VARIANT, &got);
    ASSERT_EQ(got.vt, VT_BSTR);
    EXPECT_EQ(got.bstrVal == nullptr, c.null);
    // SysStringLen answers 0 for a null BSTR, so the Empty case compares as an empty text.
    EXPECT_EQ(std::u16string(got.bstrVal, SysStringLen(got.bstrVal)), c.got);
    EXPECT_TRUE(table.IsModified());
    EXPECT_TRUE(sink->Take().empty());
}

INSTANTIATE_TEST_SUITE_P(Puts, ClientStoragePut, testing::ValuesIn(kStorages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RowTest, AClientStorageTooLongToStoreIsRefusedAndTheOldBytesStay)
{
    CTestRow& row = Row(1);
    COleDispatchDriver client(row.GetIDispatch(FALSE), FALSE);
    VARIANT kept = ByteString({0x41});
    CVariantHolder keptHolder(&kept);
    client.SetProperty(RowDispid::ClientStorage, VT_VARIANT, &kept);
    // Cleared only now because storing the first value marks the table as well.
    ClearModified();

    VARIANT tooLong = ByteString(Bytes(CByteString::kMaxCount + 1, 0x5A));
    CVariantHolder tooLongHolder(&tooLong);
    EXPECT_EQ(ErrorOf([&] { client.SetProperty(RowDispid::ClientStorage, VT_VARIANT, &tooLong); }), E_INVALIDARG);

    VARIANT got;
    VariantInit(&got);
    CVariantHolder gotHolder(&got);
    client.GetProperty(RowDispid::ClientStorage, VT_VARIANT, &got);
    EXPECT_EQ(std::u16string(got.bstrVal, SysStringLen(got.bstrVal)), u"A");
    EXPECT_FALSE(table.IsModified());
}

// ---- the table ------------------------------------------------------------------------------

// Records the sources CopyObject is given.
class CCopyingTable : public CTestTable {
public:
    using CTestTable::CTestTable;
    // Keeps the bare pointer without a reference, so the entries serve only to compare identities
    // while the source lives.
    void CopyObject(LPDISPATCH source) override { sources.push_back(source); }

    std::vector<LPDISPATCH> sources;
};

TEST_F(RowTest, SaveTableAndCopyObjectTakeTheDispatchArgumentsAndSaveTableNeedsADocument)
{
    // The VTS macros are string literals that join into one list of parameter types: a dispatch
    // pointer, then a four-byte integer. SaveTable and CopyObject are called with the same list.
    const BYTE kParams[] = VTS_DISPATCH VTS_I4;
    CCopyingTable copying(&document, 0);
    COleDispatchDriver client(copying.GetIDispatch(FALSE), FALSE);
    client.InvokeHelper(TableDispid::SaveTable, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, nullptr, 0);
    EXPECT_EQ(document.saves, 1);
    // The dispatch call hands no result to the client, so the answer is read by a direct call;
    // that is the second save, hence 2.
    EXPECT_EQ(copying.SaveTable(), 2) << "the document's answer";
    LPDISPATCH source = table.GetIDispatch(FALSE);
    client.InvokeHelper(TableDispid::CopyObject, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, source, 9);
    EXPECT_EQ(copying.sources, std::vector<LPDISPATCH>{source});

    // With no document to save, the call through dispatch still raises no error, the direct one
    // answers 0, and the other document's count stays at 2.
    CTestTable orphan(nullptr, 0);
    COleDispatchDriver(orphan.GetIDispatch(FALSE), FALSE)
        .InvokeHelper(TableDispid::SaveTable, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, nullptr, 0);
    EXPECT_EQ(orphan.SaveTable(), 0);
    EXPECT_EQ(document.saves, 2);
}

// A file that is not in memory, as a document's table stream is.
class CStreamLikeFile : public CFile {
public:
    // Reading yields no bytes and writing drops them; what counts is that the class derives from
    // CFile and not from CMemFile.
    UINT Read(void*, UINT) override { return 0; }
    void Write(const void*, UINT) override {}
};

struct FreezeCase {
    const char* name;
    BOOL embedded;
    UINT mode;
    bool inMemory;
    bool frozen;
};

// Freezing takes three things together: an embedded document, a storing archive and a file outside
// memory. Each later case changes exactly one of them from the first and expects silence.
const FreezeCase kFreezes[] = {
    {"EmbeddedStoresToItsFile", TRUE, CArchive::store, false, true},
    {"EmbeddedStoresToMemory", TRUE, CArchive::store, true, false},
    {"EmbeddedLoadsFromItsFile", TRUE, CArchive::load, false, false},
    {"StandaloneStoresToItsFile", FALSE, CArchive::store, false, false},
};

class TableSerialization : public RowTest, public testing::WithParamInterface<FreezeCase> {};

TEST_P(TableSerialization, FreezesTheTablesSinksOnlyWhenAnEmbeddedDocumentStoresToItsFile)
{
    const FreezeCase& c = GetParam();
    document.embedded = c.embedded;
    auto second = MakeSink();
    table.Advise(sink, 1);
    table.Advise(second, 2);
    CMemFile memory;
    CStreamLikeFile stream;
    {
        // The cast gives both branches the type CFile*. The block ends the archive before the
        // sinks are checked, and both files outlive it.
        CArchive archive(c.inMemory ? static_cast<CFile*>(&memory) : &stream, c.mode);
        table.SerializeData(archive, kMemorySchema);
    }
    const auto frozen = [&](LONG id) {
        return c.frozen ? Calls{{ConfigurationDocumentEventDispid::Freeze, {Id(id)}}} : Calls{};
    };
    EXPECT_EQ(sink->Take(), frozen(1));
    EXPECT_EQ(second->Take(), frozen(2));
}

INSTANTIATE_TEST_SUITE_P(Archives, TableSerialization, testing::ValuesIn(kFreezes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corv
