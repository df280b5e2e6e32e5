// The record archive against a fake configuration table: the checks of ReadFrom and their
// codes, the BSTR packing by version, every table's record layout as hand-written golden
// bytes read and written back, the defaults of fields older versions lack, the script's
// line form, and corrupt lengths in the data.
#include "corvhw/core/records/RecordArchive.h"
#include "corvhw/core/records/TableRecords.h"

#include "shared/ObjectDispids.h"
#include "shared/StatusCodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The little-endian archive bytes of a record set, built field by field as the layouts say.
class CStream {
public:
    // The value is copied as it lies in memory, which gives the archive's byte order on a
    // little-endian host such as Windows. The builders return the stream so that a layout reads as
    // one chain.
    CStream& L(std::int32_t value) { return Raw(&value, 4); }
    CStream& S(std::int16_t value) { return Raw(&value, 2); }
    // An archive string of fewer than 255 characters.
    CStream& Text(const std::string& text)
    {
        // The length is a single byte. 255 is excluded because a first byte of 0xFF announces the
        // archive's longer string forms.
        m_bytes.push_back(static_cast<std::uint8_t>(text.size()));
        return Raw(text.data(), text.size());
    }
    // A span has a 32-bit length and a short span a 16-bit one; mixing them up shifts all that
    // follows by two bytes.
    CStream& Span(const Bytes& bytes)
    {
        return L(static_cast<std::int32_t>(bytes.size())).Raw(bytes.data(), bytes.size());
    }
    CStream& ShortSpan(const Bytes& bytes)
    {
        return S(static_cast<std::int16_t>(bytes.size())).Raw(bytes.data(), bytes.size());
    }
    // After the text comes the index of the last character, not the count, and then the characters
    // as 16-bit values: "Gate" is followed by 3 and four shorts. An empty title would have the
    // index -1.
    CStream& Title(const std::string& title)
    {
        Text(title).L(static_cast<std::int32_t>(title.size()) - 1);
        for (const char c : title)
            S(c);
        return *this;
    }
    // The two span bytes and the closing -2 are the same in each block and have to survive the
    // round trip. A block takes 4 + 4 + 2 + 4 = 14 bytes.
    CStream& NumberBlock(std::int32_t number) { return L(number).Span({0xA0, 0xA1}).L(-2); }
    CStream& NamedBlock(const std::string& title, std::int32_t number) { return Title(title).NumberBlock(number); }
    CStream& Raw(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        return *this;
    }
    // The values count upwards, so two fields read in the wrong order show up where a test checks
    // them by value.
    CStream& Longs(int count, std::int32_t first)
    {
        for (int i = 0; i < count; ++i)
            L(first + i);
        return *this;
    }
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// RawData as the configuration server packs it for version.
BSTR Pack(const Bytes& bytes, WORD version)
{
    // From this version on the BSTR holds the bytes themselves, and its byte length may be odd.
    // Before it, each byte has a 16-bit character of its own, so the string is twice as large. The
    // caller owns the result.
    if (version >= CRecordArchive::kByteBstrVersion)
        return SysAllocStringByteLen(reinterpret_cast<const char*>(bytes.data()), static_cast<UINT>(bytes.size()));
    BSTR packed = SysAllocStringLen(nullptr, static_cast<UINT>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        packed[i] = bytes[i];
    return packed;
}

// A configuration server's table object: its ObjectType, SoftwareRevision and RawData, and
// one member that fails with a dispatch exception when told to.
class CFakeConfigurationTable final : public IDispatch {
public:
    CFakeConfigurationTable(LONG type, SHORT revision) : m_type(type), m_revision(revision) { VariantInit(&raw); }
    ~CFakeConfigurationTable() { VariantClear(&raw); }

    void SetRawData(const Bytes& bytes, WORD version)
    {
        // Clearing frees the string held before; raw then owns the new one until it is cleared
        // again.
        VariantClear(&raw);
        raw.vt = VT_BSTR;
        raw.bstrVal = Pack(bytes, version);
    }
    // raw must hold a BSTR. The length is in bytes, so the older packing gives two bytes here for
    // each byte of the stream.
    Bytes RawBytes() const
    {
        const auto* begin = reinterpret_cast<const std::uint8_t*>(raw.bstrVal);
        return Bytes(begin, begin + SysStringByteLen(raw.bstrVal));
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
        if (*ppv == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // The count starts at 1 for the test that holds the table as a local variable. Release
    // therefore only counts and must not delete.
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override { return static_cast<ULONG>(--references); }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                   UINT*) override
    {
        // The call is noted before anything can fail, so the tests can also see the members whose
        // call was refused.
        read.push_back(dispid);
        if (dispid == failing) {
            *info = EXCEPINFO{};
            // As with a real automation server, the reason is in the exception info and the return
            // value says only that there is one. A reason of S_OK plays a server that fails
            // without giving a code.
            info->scode = failingCode;
            return DISP_E_EXCEPTION;
        }
        if ((flags & DISPATCH_PROPERTYPUT) != 0) {
            if (dispid != ConfigurationObjectDispid::RawData || params->cArgs != 1)
                return DISP_E_MEMBERNOTFOUND;
            VariantClear(&raw);
            // This also accepts an argument passed by reference, and raw gets a copy of its own,
            // independent of the caller's string.
            return VariantCopyInd(&raw, &params->rgvarg[0]);
        }
        VariantInit(result);
        switch (dispid) {
        case ObjectDispid::ObjectType:
            result->vt = VT_I4;
            result->lVal = m_type;
            return S_OK;
        case ObjectDispid::SoftwareRevision:
            result->vt = VT_I2;
            result->iVal = m_revision;
            return S_OK;
        case ConfigurationObjectDispid::RawData:
            // The caller gets a copy and has to clear it.
            return VariantCopy(result, &raw);
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    VARIANT raw;
    std::vector<DISPID> read;
    DISPID failing = 0;
    SCODE failingCode = S_OK;
    LONG references = 1;

private:
    LONG m_type;
    SHORT m_revision;
};

// ReadFrom is asked for this type throughout; a table of another type is made by adding 0x10000.
constexpr LONG kType = 0x1940000;

// A small record for the tests of the set as a whole: a number block and a short span.
class CGroupRecord final : public CArchiveRecord {
public:
    // The version is ignored, so the same bytes are valid for any revision. The tests of the
    // revision limits rely on this.
    void Serialize(CArchive& ar, WORD) override
    {
        SerializeNumberBlock(ar, block);
        SerializeShortSpan(ar, set);
    }

    SNumberBlock block;
    CByteSpan set;
};

// This is 4 + 16 + 17 = 37 bytes. The odd size means that writing it back in the byte form adds a
// pad byte.
const Bytes kTwoGroups = CStream().L(2).NumberBlock(1).ShortSpan({}).NumberBlock(2).ShortSpan({5}).Get();

template <class Record>
std::unique_ptr<CArchiveRecord> Make()
{
    // One instance of this template per record type gives a plain function that the archive can
    // call for each record it needs.
    return std::make_unique<Record>();
}

// An archive that its test owns and releases.
struct CArchiveHolder {
    // The archive is reference counted, so the holder gives up its reference with Release and does
    // not delete it. The holder must not be copied, or the same reference would be released twice.
    explicit CArchiveHolder(CRecordArchive::RecordFactory factory, BOOL extraWord = FALSE)
        : archive(new CRecordArchive(factory, extraWord))
    {
    }
    ~CArchiveHolder() { archive->Release(); }
    CRecordArchive* operator->() const { return archive; }
    CRecordArchive* archive;
};

// One table's records as golden bytes: read, checked where it matters, written back equal.
struct LayoutCase {
    const char* name;
    CRecordArchive::RecordFactory factory;
    WORD version;
    Bytes stream;
    // When set, one more 32-bit value stands between the record count and the first record, like
    // the 77 of the ExtraWord case.
    BOOL extraWord = FALSE;
};

Bytes Camera(WORD v)
{
    CStream s;
    s.L(1).NamedBlock("Gate", 4);
    for (int i = 0; i < 4; ++i)
        s.ShortSpan({static_cast<std::uint8_t>(i), 0x55});
    s.Longs(6, 100);
    // The value stored from version 6 on is 0, while an older record reads 1 for it, so the
    // default cannot be mistaken for the stored value.
    if (v >= 6)
        s.L(0);
    return s.Get();
}

Bytes Monitor(WORD v)
{
    CStream s;
    s.L(2);
    // With two records, a wrong length for the first would make the second one start in the wrong
    // place.
    for (std::int32_t n : {1, 2}) {
        s.NamedBlock("Mon", n).ShortSpan({0x0F}).ShortSpan({0xF0, 0x01}).Longs(4, 10).S(1).S(2).S(3).Longs(3, 20);
        if (v >= 9)
            s.L(0);
    }
    return s.Get();
}

Bytes Keyboard(WORD v)
{
    CStream s;
    s.L(1);
    // Before version 6 a keyboard has a number block but no title, and from version 9 on two more
    // values follow at its end.
    if (v >= 6)
        s.NamedBlock("Desk", 3);
    else
        s.NumberBlock(3);
    s.ShortSpan({0x07}).Longs(2, 30);
    if (v >= 9)
        s.Longs(2, 40);
    return s.Get();
}

Bytes MiscellaneousSetup(WORD v)
{
    CStream s;
    // Each LONG holds its own place in the record, counted from 1, and the numbering goes on past
    // fields the version lacks. For version 5 the places 3, 4, 10, 12 and 14 are missing, which
    // makes the defaults easy to spot after reading.
    s.L(1).Longs(2, 1).S(-3);
    if (v >= 7)
        s.Longs(2, 3);
    s.Longs(5, 5);
    if (v >= 6)
        s.L(10);
    s.L(11);
    if (v >= 9)
        s.L(12);
    s.L(13);
    if (v >= 6)
        s.L(14);
    s.Longs(10, 15);
    return s.Get();
}

const LayoutCase kLayouts[] = {
    {"CamerasV6", &Make<CCameraRecord>, 6, Camera(6)},
    {"CamerasV5", &Make<CCameraRecord>, 5, Camera(5)},
    {"MonitorsV9", &Make<CMonitorRecord>, 9, Monitor(9)},
    {"MonitorsV8", &Make<CMonitorRecord>, 8, Monitor(8)},
    {"KeyboardsV9", &Make<CKeyboardRecord>, 9, Keyboard(9)},
    {"KeyboardsV5", &Make<CKeyboardRecord>, 5, Keyboard(5)},
    {"MonitorGroups", &Make<CMonitorGroupRecord>, 16,
     CStream().L(1).NumberBlock(1).ShortSpan({1, 2, 3}).L(1).S(2).L(3).S(4).L(5).Get()},
    {"Alarms", &Make<CAlarmRecord>, 12,
     CStream()
         .L(1)
         .NamedBlock("Door", 1)
         .L(2)
         .Longs(4, 7)
         .ShortSpan({0x01})
         .ShortSpan({})
         .Text("path")
         .Text("+A")
         .Text("-A")
         .Longs(3, 0)
         .Get()},
    {"TimeEvents", &Make<CTimeEventRecord>, 10,
     CStream().L(1).NumberBlock(1).Title("Noon").Longs(2, 5).Longs(8, 1).Longs(4, -7).Longs(2, 3).S(0x7F).L(1).Get()},
    {"AudioGroups", &Make<CAudioGroupRecord>, 7, CStream().L(1).NamedBlock("Hall", 1).ShortSpan({9, 9}).Get()},
    {"ServiceRequests", &Make<CServiceRequestRecord>, 9,
     CStream().L(1).NumberBlock(1).L(2).L(1).L(1).Text("+X").Text("-X").L(1).L(0).Text("").Text("").Get()},
    {"Users", &Make<CUserRecord>, 11, CStream().L(1).NumberBlock(1).Text("ann").Text("pw").S(3).Longs(4, 1).S(4).Get()},
    {"CommunicationPorts", &Make<CCommunicationPortRecord>, 8,
     [] {
         CStream s;
         s.L(1);
         // The record count is 1, so these six groups belong to a single record.
         for (int i = 0; i < 6; ++i)
             s.L(i).S(1).S(2).L(3).L(4);
         return s.Get();
     }()},
    {"MiscellaneousSetupV9", &Make<CMiscellaneousSetupRecord>, 9, MiscellaneousSetup(9)},
    {"MiscellaneousSetupV5", &Make<CMiscellaneousSetupRecord>, 5, MiscellaneousSetup(5)},
    {"Sequences", &Make<CSequenceRecord>, 9,
     CStream().L(1).NumberBlock(1).Text("Tour").L(2).L(1).Longs(2, 4).L(0).S(5).L(2).Longs(2, 6).L(9).S(-1).L(1).Get()},
    {"Script", &Make<CScriptRecord>, 9, CStream().L(1).L(6).Raw("ab\r\ncd", 6).Get()},
    {"ExtraWord", &Make<CAudioGroupRecord>, 4, CStream().L(1).L(77).NamedBlock("X", 1).ShortSpan({}).Get(), TRUE},
};

class RecordLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The bytes are taken before the read, the table is emptied, and the archive has to produce them
// again. A field that is skipped, misplaced or given another width then shows as a difference,
// without a check per field.
TEST_P(RecordLayoutTest, TheRecordsAreReadAndWrittenBackByteForByte)
{
    const LayoutCase& c = GetParam();
    CFakeConfigurationTable table(kType, static_cast<SHORT>(c.version));
    table.SetRawData(c.stream, c.version);
    Bytes packed = table.RawBytes();
    // Writing back rounds the byte form up to an even size with a zero, so the expected bytes are
    // rounded in the same way. The older form has two bytes per character and is even already.
    if (c.version >= CRecordArchive::kByteBstrVersion)
        packed.resize(packed.size() + packed.size() % 2);
    CArchiveHolder archive(c.factory, c.extraWord);
    ASSERT_EQ(archive->ReadFrom(&table, kType, 0), S_OK);
    EXPECT_GE(archive->GetRecordCount(), 1);
    EXPECT_EQ(archive->GetVersion(), c.version);

    // With the table emptied, the bytes compared below can only be those that WriteBack stored.
    VariantClear(&table.raw);
    ASSERT_EQ(archive->WriteBack(), S_OK);
    // RawBytes reads the string pointer, so the test has to stop here if there is no string.
    ASSERT_EQ(table.raw.vt, VT_BSTR);
    EXPECT_EQ(table.RawBytes(), packed);
}

INSTANTIATE_TEST_SUITE_P(Tables, RecordLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads stream, packed for version, into an archive of Record; the first record.
template <class Record>
class CReadRecord {
public:
    CReadRecord(const Bytes& stream, WORD version) : m_table(kType, static_cast<SHORT>(version))
    {
        m_table.SetRawData(stream, version);
        // A constructor cannot use ASSERT, so the code is kept for the test, which must see S_OK
        // before it calls Get.
        result = m_archive->ReadFrom(&m_table, kType, 0);
    }
    // The cast holds because the archive's factory makes records of this very type.
    Record& Get() { return static_cast<Record&>(m_archive->GetRecord(0)); }

    HRESULT result;

private:
    // The table is declared before the archive and so destroyed after it. The archive keeps a
    // reference to the table and releases it while the table still exists.
    CFakeConfigurationTable m_table;
    CArchiveHolder m_archive{&Make<Record>};
};

TEST(RecordArchiveTest, OlderRecordsReadTheDefaultsOfTheFieldsTheyLack)
{
    CReadRecord<CKeyboardRecord> keyboard(Keyboard(5), 5);
    ASSERT_EQ(keyboard.result, S_OK);
    // The old layout has no title, so one is made from the number in the block.
    EXPECT_EQ(keyboard.Get().name.title, u"Keyboard 3");
    EXPECT_EQ(keyboard.Get().laterValues, (std::array<LONG, 2>{255, 255}));

    CReadRecord<CMonitorRecord> monitor(Monitor(8), 8);
    ASSERT_EQ(monitor.result, S_OK);
    EXPECT_EQ(monitor.Get().enableVideoLossResponse, 255);
    // 22 is the last of the values 20 to 22, which shows that the absent field after it has not
    // shifted the reading.
    EXPECT_EQ(monitor.Get().armed, 22);

    CReadRecord<CCameraRecord> camera(Camera(5), 5);
    ASSERT_EQ(camera.result, S_OK);
    EXPECT_EQ(camera.Get().lastValue, 1);

    CReadRecord<CMiscellaneousSetupRecord> misc(MiscellaneousSetup(5), 5);
    ASSERT_EQ(misc.result, S_OK);
    // The defaults stand out against the counted values: places 3, 4 and 12 read 255, and places
    // 10 and 14 read 0.
    const std::array<LONG, 24> expected{1,  2, 255, 255, 5,  6,  7,  8,  9,  0,  11, 255,
                                        13, 0, 15,  16,  17, 18, 19, 20, 21, 22, 23, 24};
    EXPECT_EQ(misc.Get().values, expected);
    EXPECT_EQ(misc.Get().shortValue, -3);
}

TEST(RecordArchiveTest, TheTitleComesFromItsCharactersWhateverFormTheTextBeforeThemHas)
{
    // This is the wide form of an archive string: the marker FF FE FF, a length of 2, then "xy" in
    // 16-bit characters. The title characters after it differ from "xy", so the test shows which
    // of the two is used.
    const Bytes wideText{0xFF, 0xFE, 0xFF, 0x02, 'x', 0x00, 'y', 0x00};
    const Bytes stream =
        CStream().L(1).Raw(wideText.data(), wideText.size()).L(1).S('A').S(0x263A).NumberBlock(1).ShortSpan({}).Get();
    CReadRecord<CAudioGroupRecord> group(stream, 9);
    ASSERT_EQ(group.result, S_OK);
    EXPECT_EQ(group.Get().name.title, u"A\u263A");
    // The number is right only if the wide text was skipped at its full length.
    EXPECT_EQ(group.Get().name.block.number, 1);
}

TEST(RecordArchiveTest, TheBstrPackingFollowsTheVersion)
{
    const Bytes stream = CStream().L(1).L(3).Raw("abc", 3).Get();  // 11 bytes
    // These two versions lie on either side of the change in packing: 4 has one character per
    // byte, 5 has the bytes themselves.
    for (const WORD version : {4, 5}) {
        CFakeConfigurationTable table(kType, static_cast<SHORT>(version));
        table.SetRawData(stream, version);
        CArchiveHolder archive(&Make<CScriptRecord>);
        ASSERT_EQ(archive->ReadFrom(&table, kType, 1), S_OK) << version;
        ASSERT_EQ(archive->WriteBack(), S_OK);
        if (version == 4) {
            // The loop below indexes the string by the size of the stream, so the lengths have to
            // agree first.
            ASSERT_EQ(SysStringLen(table.raw.bstrVal), stream.size());
            for (std::size_t i = 0; i < stream.size(); ++i)
                EXPECT_EQ(table.raw.bstrVal[i], stream[i]) << i;
        } else {
            // The 11 bytes become 12, a whole number of 16-bit characters.
            Bytes padded = stream;
            padded.push_back(0);
            EXPECT_EQ(table.RawBytes(), padded) << "one zero pad byte";
        }
    }
}

TEST(RecordArchiveTest, ReadingChecksTheObjectBeforeItsData)
{
    const struct {
        const char* name;
        LONG type;
        SHORT revision;
        bool rawIsLong;
        // An expected count of 0 accepts any number of records; another value must match. The
        // stream has two groups, so 3 is refused and 2 is accepted.
        LONG expectedCount;
        HRESULT result;
        // A wrong type or revision has to be found before the data is asked for, whereas a wrong
        // kind of data or count can be known only afterwards.
        bool rawDataRead;
    } cases[] = {
        {"WrongType", kType + 0x10000, 9, false, 0, kUnknownTableType, false},
        {"RevisionTooOld", kType, 2, false, 0, kIncompatibleSoftwareRevisions, false},
        {"RevisionTooNew", kType, 17, false, 0, kIncompatibleSoftwareRevisions, false},
        {"RawDataNotText", kType, 9, true, 0, kIllegalTableData, true},
        {"OtherCount", kType, 9, false, 3, kIllegalTableSize, true},
        {"ExpectedCount", kType, 9, false, 2, S_OK, true},
        {"OldestRevision", kType, 3, false, 0, S_OK, true},
        {"NewestRevision", kType, 16, false, 0, S_OK, true},
    };
    for (const auto& c : cases) {
        CFakeConfigurationTable table(c.type, c.revision);
        table.SetRawData(kTwoGroups, static_cast<WORD>(c.revision));
        if (c.rawIsLong) {
            VariantClear(&table.raw);
            // The kind alone decides the case, so no number is set.
            table.raw.vt = VT_I4;
        }
        CArchiveHolder archive(&Make<CGroupRecord>);
        EXPECT_EQ(archive->ReadFrom(&table, kType, c.expectedCount), c.result) << c.name;
        // This has to be worked out before WriteBack is called, because storing the data notes the
        // same member in the list.
        const bool rawRead = std::count(table.read.begin(), table.read.end(), ConfigurationObjectDispid::RawData) != 0;
        EXPECT_EQ(rawRead, c.rawDataRead) << c.name;
        // After a refused read the archive has no object to write to, so WriteBack must fail as
        // well.
        EXPECT_EQ(archive->WriteBack() == S_OK, c.result == S_OK) << c.name << ": only a read object is kept";
    }
    CArchiveHolder archive(&Make<CGroupRecord>);
    EXPECT_EQ(archive->ReadFrom(nullptr, kType, 0), E_FAIL);
}

TEST(RecordArchiveTest, AFailedCallGivesItsCodeAndNeverSuccess)
{
    const struct {
        const char* name;
        DISPID failing;
        // S_OK as the reason of a failed call must not reach the caller as success; it becomes
        // E_FAIL, while a real code is passed on unchanged.
        SCODE code;
        HRESULT read;
    } cases[] = {
        {"TypeDenied", ObjectDispid::ObjectType, E_ACCESSDENIED, E_ACCESSDENIED},
        {"RawDataFails", ConfigurationObjectDispid::RawData, kIllegalData, kIllegalData},
        {"FailureWithoutCode", ConfigurationObjectDispid::RawData, S_OK, E_FAIL},
    };
    for (const auto& c : cases) {
        CFakeConfigurationTable table(kType, 9);
        table.SetRawData(kTwoGroups, 9);
        table.failing = c.failing;
        table.failingCode = c.code;
        CArchiveHolder archive(&Make<CGroupRecord>);
        EXPECT_EQ(archive->ReadFrom(&table, kType, 0), c.read) << c.name;
    }
    for (const SCODE code : {E_ACCESSDENIED, S_OK}) {
        CFakeConfigurationTable table(kType, 9);
        table.SetRawData(kTwoGroups, 9);
        CArchiveHolder archive(&Make<CGroupRecord>);
        ASSERT_EQ(archive->ReadFrom(&table, kType, 0), S_OK);
        // The failure is switched on only after the read, which needs the same member.
        table.failing = ConfigurationObjectDispid::RawData;
        table.failingCode = code;
        EXPECT_EQ(archive->WriteBack(), code == S_OK ? E_FAIL : code);
    }
}

TEST(RecordArchiveTest, AFailedReadKeepsTheObjectReadBefore)
{
    CFakeConfigurationTable first(kType, 9);
    first.SetRawData(kTwoGroups, 9);
    // The second table is of another type, so its read is refused after a good one has been made.
    CFakeConfigurationTable second(kType + 0x10000, 9);
    CArchiveHolder archive(&Make<CGroupRecord>);
    ASSERT_EQ(archive->ReadFrom(&first, kType, 0), S_OK);
    EXPECT_EQ(archive->ReadFrom(&second, kType, 0), kUnknownTableType);
    // Emptying the first table shows that WriteBack still goes there, with the records of the
    // first read, and the second table has to stay empty.
    VariantClear(&first.raw);
    ASSERT_EQ(archive->WriteBack(), S_OK);
    Bytes padded = kTwoGroups;
    padded.resize(padded.size() + padded.size() % 2);
    EXPECT_EQ(first.RawBytes(), padded);
    EXPECT_EQ(second.raw.vt, VT_EMPTY);
    // One reference is the test's own and one is the archive's, so any taken during the calls have
    // been given back.
    EXPECT_EQ(first.references, 2) << "the kept object is referenced";
}

// Lengths and counts that claim more than the data holds, each in a record of its own.
TEST(RecordArchiveTest, LengthsBeyondTheDataFailTheReadBeforeAnythingIsAllocated)
{
    // The lengths are either negative or far larger than the few bytes that follow: the first case
    // claims 0x7FFFFFFF records with 16 bytes left. TextLength stops right after the wide marker,
    // where the length should be, and CutShort ends before the short span. Whatever goes wrong
    // inside, ReadFrom returns E_FAIL.
    const struct {
        const char* name;
        CRecordArchive::RecordFactory factory;
        Bytes stream;
    } cases[] = {
        {"RecordCount", &Make<CGroupRecord>, CStream().L(0x7FFFFFFF).NumberBlock(1).ShortSpan({}).Get()},
        {"NegativeRecordCount", &Make<CGroupRecord>, CStream().L(-1).Get()},
        {"Span", &Make<CGroupRecord>, CStream().L(1).L(1).L(-16).L(0).Get()},
        {"ShortSpan", &Make<CGroupRecord>, CStream().L(1).NumberBlock(1).S(-1).L(0).Get()},
        {"TitleLength", &Make<CAudioGroupRecord>, CStream().L(1).Text("").L(0x7FFFFFF0).Get()},
        {"TextLength", &Make<CUserRecord>, CStream().L(1).NumberBlock(1).Raw("\xFF\xFE\xFF", 3).Get()},
        {"NestedSteps", &Make<CSequenceRecord>, CStream().L(1).NumberBlock(1).Text("").L(0x10000000).L(1).Get()},
        {"ScriptLength", &Make<CScriptRecord>, CStream().L(1).L(-2).Raw("abc", 3).Get()},
        {"CutShort", &Make<CGroupRecord>, CStream().L(1).NumberBlock(1).Get()},
    };
    for (const auto& c : cases) {
        CFakeConfigurationTable table(kType, 9);
        table.SetRawData(c.stream, 9);
        CArchiveHolder archive(c.factory);
        EXPECT_EQ(archive->ReadFrom(&table, kType, 0), E_FAIL) << c.name;
    }
}

// The stored length is the larger of the text's own length and its length with the breaks
// expanded. "a\nb" grows from 3 to 4 bytes, while the same text with a NUL behind it already has 4
// and the expansion uses up the spare one. After a NUL the rest is zeroed, so "cd" is lost but the
// length of 5 stays. CR, vertical tab, form feed and 0x1A count as breaks too.
struct ScriptCase {
    const char* name;
    // Both members are std::string, not a character pointer, because some of the texts contain
    // NULs and need an explicit length.
    std::string text;
    std::string stored;
};

// Stored: every line break as CR LF, nothing of the text lost; zeros up to the string's
// length.
const ScriptCase kStoredScripts[] = {
    {"LineFeed", "a\nb", "a\r\nb"},
    {"EveryBreak", std::string("a\rb\vc\fd\x1A", 8), "a\r\nb\r\nc\r\nd\r\n"},
    {"BreakAtTheEnd", "ab\n", "ab\r\n"},
    {"TextEndsAtNul", std::string("ab\0cd", 5), std::string("ab\0\0\0", 5)},
    {"ExpandedPastTheString", std::string("a\nb\0", 4), "a\r\nb"},
    {"Empty", "", ""},
};

class ScriptStoreTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptStoreTest, TheScriptIsStoredWhole)
{
    CFakeConfigurationTable table(kType, 9);
    // The table starts with one empty script, which gives the test a record whose text it can
    // replace.
    table.SetRawData(CStream().L(1).L(0).Get(), 9);
    CArchiveHolder archive(&Make<CScriptRecord>);
    ASSERT_EQ(archive->ReadFrom(&table, kType, 1), S_OK);
    static_cast<CScriptRecord&>(archive->GetRecord(0)).text = GetParam().text;
    ASSERT_EQ(archive->WriteBack(), S_OK);
    Bytes expected = CStream()
                         .L(1)
                         .L(static_cast<std::int32_t>(GetParam().stored.size()))
                         .Raw(GetParam().stored.data(), GetParam().stored.size())
                         .Get();
    // The stored data has an even size, so an odd stream gets one zero more.
    expected.resize(expected.size() + expected.size() % 2);
    EXPECT_EQ(table.RawBytes(), expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, ScriptStoreTest, ::testing::ValuesIn(kStoredScripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordArchiveTest, ALongScriptKeepsItsEnd)
{
    std::string script;
    // The 500 line breaks each grow by one byte, from 3890 bytes to 4390 in all. A length taken
    // before the expansion would cut off the last 500 bytes.
    for (int line = 0; line < 500; ++line)
        script += "SET " + std::to_string(line) + "\n";
    CFakeConfigurationTable table(kType, 9);
    table.SetRawData(CStream().L(1).L(0).Get(), 9);
    CArchiveHolder archive(&Make<CScriptRecord>);
    ASSERT_EQ(archive->ReadFrom(&table, kType, 1), S_OK);
    static_cast<CScriptRecord&>(archive->GetRecord(0)).text = script;
    ASSERT_EQ(archive->WriteBack(), S_OK);

    CReadRecord<CScriptRecord> again(table.RawBytes(), 9);
    ASSERT_EQ(again.result, S_OK);
    // The loaded text keeps the stored length and has NULs where the breaks became shorter, so
    // just its beginning is compared with the script.
    EXPECT_EQ(again.Get().text.substr(0, script.size()), script);
}

TEST(RecordArchiveTest, ALoadedScriptHasLineFeedsAndEndsAtItsFirstNul)
{
    // Loading turns CR LF or a lone CR into one line feed but keeps the stored length, so "a\r\nb"
    // becomes three characters and a NUL. Two CRs in a row are two breaks. Everything after the
    // first NUL is zeroed, including the "c" and the break behind it.
    const struct {
        std::string stored;
        std::string text;
    } cases[] = {
        {"a\r\nb", std::string("a\nb\0", 4)},
        {"a\rb", "a\nb"},
        {"a\n\nb", "a\n\nb"},
        {"a\r\rb", "a\n\nb"},
        {std::string("ab\0c\r", 5), std::string("ab\0\0\0", 5)},
        {"", ""},
    };
    for (const auto& c : cases) {
        const Bytes stream =
            CStream().L(1).L(static_cast<std::int32_t>(c.stored.size())).Raw(c.stored.data(), c.stored.size()).Get();
        CReadRecord<CScriptRecord> script(stream, 9);
        ASSERT_EQ(script.result, S_OK);
        // The comparison covers the full length, so the NULs at the end are checked as well.
        EXPECT_EQ(script.Get().text, c.text);
    }
}

}  // namespace

}  // namespace corvane::corvhw
