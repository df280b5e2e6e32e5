// The miscellaneous set-up: each option's default and put rule as clients see them, its
// record in the table's stream and in its memory image, the gates of older files, and copies.
#include "corv/tables/MiscellaneousSetup.h"
#include "corv/tables/Script.h"
#include "corv/tables/tests/SetupTablesFile.h"

#include "shared/MiscellaneousSetupDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/mfc/DispatchDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace corvane::corv {

using namespace setup_test;

namespace {

namespace D = MiscellaneousSetupDispid;
namespace O = MiscellaneousOption;

// Model 2 allows broadcasts of up to 9999 seconds.
constexpr SHORT kModel = 2;
constexpr LONG kBroadcastLimit = 9999;

// One row serves both the test of a single option and the expectations over the whole table.
// Defaults() lists the rows in order and is compared with ValuesOf(), which goes by option index,
// so row n must describe option n and there must be O::Count rows.
struct OptionCase {
    const char* name;
    int option;
    DISPID dispid;
    VARTYPE type;
    LONG defaultValue;
    // Must lie in the option's range and differ from defaultValue, since the tests take a changed
    // value and a set modified flag as proof that the put arrived.
    LONG accepted;
    // Puts that change nothing; kNone ends the list.
    LONG refused[2];
};

// Lies outside the SHORT range, so it can't be mistaken for a refused VT_I2 value such as 10000 or
// -1. A list with two refused values has no terminator and ends with the array.
constexpr LONG kNone = 0x7FFFFFFF;

// The order is also the order of the stored record, because the gate test writes its stream row by
// row. The boolean rows have no refused value.
const OptionCase kOptions[] = {
    {"DateFormat", O::DateFormat, D::DateFormat, VT_I2, 0, 2, {3, -1}},
    {"TimeFormat", O::TimeFormat, D::TimeFormat, VT_I2, 0, 1, {2, -1}},
    {"BroadcastDuration",
     O::BroadcastDuration,
     D::BroadcastDuration,
     VT_I2,
     10,
     kBroadcastLimit,
     {kBroadcastLimit + 1, -1}},
    {"EnableKeyboardPasswordLogin",
     O::EnableKeyboardPasswordLogin,
     D::EnableKeyboardPasswordLogin,
     VT_BOOL,
     FALSE,
     TRUE,
     {kNone}},
    {"EnableConsolePasswordLogin",
     O::EnableConsolePasswordLogin,
     D::EnableConsolePasswordLogin,
     VT_BOOL,
     FALSE,
     TRUE,
     {kNone}},
    {"AdministratorLoginMultiKbds",
     O::AdministratorLoginMultiKbds,
     D::AdministratorLoginMultiKbds,
     VT_BOOL,
     TRUE,
     FALSE,
     {kNone}},
    {"UserLoginDefaultCamera", O::UserLoginDefaultCamera, D::UserLoginDefaultCamera, VT_BOOL, TRUE, FALSE, {kNone}},
    {"PrimaryKbdsOnPortExpander",
     O::PrimaryKbdsOnPortExpander,
     D::PrimaryKbdsOnPortExpander,
     VT_BOOL,
     FALSE,
     TRUE,
     {kNone}},
    {"CameraDisplayLeadingZero",
     O::CameraDisplayLeadingZero,
     D::CameraDisplayLeadingZero,
     VT_BOOL,
     TRUE,
     FALSE,
     {kNone}},
    {"CameraDisplayFourDigits", O::CameraDisplayFourDigits, D::CameraDisplayFourDigits, VT_BOOL, FALSE, TRUE, {kNone}},
    {"CameraDisplayControlStatus",
     O::CameraDisplayControlStatus,
     D::CameraDisplayControlStatus,
     VT_BOOL,
     FALSE,
     TRUE,
     {kNone}},
    {"PrintLogLimitedFormat", O::PrintLogLimitedFormat, D::PrintLogLimitedFormat, VT_BOOL, TRUE, FALSE, {kNone}},
    {"UsePhysicalCameraNumberForOSRD",
     O::UsePhysicalCameraNumberForOSRD,
     D::UsePhysicalCameraNumberForOSRD,
     VT_BOOL,
     FALSE,
     TRUE,
     {kNone}},
    {"EnableVariableSpeedOSRD", O::EnableVariableSpeedOSRD, D::EnableVariableSpeedOSRD, VT_BOOL, TRUE, FALSE, {kNone}},
    {"EnableVideoLossSyncOverride",
     O::EnableVideoLossSyncOverride,
     D::EnableVideoLossSyncOverride,
     VT_BOOL,
     TRUE,
     FALSE,
     {kNone}},
    {"BiphaseCrosspointSet1", O::BiphaseCrosspointSet1, D::BiphaseCrosspointSet1, VT_BOOL, FALSE, TRUE, {kNone}},
    {"BiphaseCrosspointSet2", O::BiphaseCrosspointSet2, D::BiphaseCrosspointSet2, VT_BOOL, FALSE, TRUE, {kNone}},
    {"BiphaseCrosspointsLogical",
     O::BiphaseCrosspointsLogical,
     D::BiphaseCrosspointsLogical,
     VT_BOOL,
     FALSE,
     TRUE,
     {kNone}},
    {"BiphaseAlarmSet1", O::BiphaseAlarmSet1, D::BiphaseAlarmSet1, VT_BOOL, FALSE, TRUE, {kNone}},
    {"BiphaseAlarmSet2", O::BiphaseAlarmSet2, D::BiphaseAlarmSet2, VT_BOOL, FALSE, TRUE, {kNone}},
    {"BiphaseAlarmSet3", O::BiphaseAlarmSet3, D::BiphaseAlarmSet3, VT_BOOL, FALSE, TRUE, {kNone}},
    {"BiphaseAlarmSet4", O::BiphaseAlarmSet4, D::BiphaseAlarmSet4, VT_BOOL, FALSE, TRUE, {kNone}},
    {"BiphaseAlarmCrosspoints", O::BiphaseAlarmCrosspoints, D::BiphaseAlarmCrosspoints, VT_BOOL, FALSE, TRUE, {kNone}},
    {"ExpandConsolePort", O::ExpandConsolePort, D::ExpandConsolePort, VT_BOOL, FALSE, TRUE, {kNone}},
    {"ExpandPrinterPort", O::ExpandPrinterPort, D::ExpandPrinterPort, VT_BOOL, FALSE, TRUE, {kNone}},
};

// The set-up of a document of model 2; the test's reference goes at the end.
class SetupTest : public testing::Test {
protected:
    SetupTest() : file(kModel), setup(new CMiscellaneousSetup(&file.document))
    {
        // Neither call takes a reference: GetIDispatch(FALSE) adds none and the driver attached
        // with FALSE releases none. The reference from new remains the fixture's own.
        driver.AttachDispatch(setup->GetIDispatch(FALSE), FALSE);
    }
    ~SetupTest() override
    {
        // The driver lets go of its pointer before the release below may destroy the object behind
        // it.
        driver.ReleaseDispatch();
        setup->InternalRelease();
    }

    LONG Get(DISPID dispid, VARTYPE type)
    {
        // The driver writes a result of the width the type asks for, so VT_I2 needs a SHORT to
        // land in. A LONG would have just two of its bytes set.
        if (type == VT_I2) {
            SHORT value = 0;
            driver.GetProperty(dispid, VT_I2, &value);
            return value;
        }
        // For VT_BOOL the driver fills a BOOL, so a true property reads as 1 and compares equal to
        // TRUE, although the variant carries -1.
        BOOL value = 0;
        driver.GetProperty(dispid, VT_BOOL, &value);
        return value;
    }
    void PutMember(DISPID dispid, VARTYPE type, LONG value) { driver.SetProperty(dispid, type, value); }

    // Every option as the table holds it.
    std::vector<LONG> ValuesOf(const CMiscellaneousSetup& table)
    {
        // Reads through GetOption and not through the dispatch, so a put that reached the wrong
        // option shows up even if its getter made the same mistake.
        std::vector<LONG> options;
        for (int option = 0; option < O::Count; ++option)
            options.push_back(table.GetOption(option));
        return options;
    }
    std::vector<LONG> Defaults()
    {
        std::vector<LONG> options;
        for (const OptionCase& c : kOptions)
            options.push_back(c.defaultValue);
        return options;
    }

    // Declared before setup because members are built in this order, and the set-up is given the
    // address of this document.
    DocumentWithFile file;
    CMiscellaneousSetup* setup;
    COleDispatchDriver driver;
};

class SetupOptions : public SetupTest, public testing::WithParamInterface<OptionCase> {};

TEST_P(SetupOptions, StartAtTheirDefaultAndTakeOnlyTheirRange)
{
    const OptionCase& c = GetParam();
    EXPECT_EQ(Get(c.dispid, c.type), c.defaultValue);
    // Clears the set-up's own flag, so that the checks below speak for the puts alone.
    setup->SetModified(FALSE);
    for (const LONG refused : c.refused) {
        if (refused == kNone)
            break;
        PutMember(c.dispid, c.type, refused);
        EXPECT_EQ(Get(c.dispid, c.type), c.defaultValue) << refused;
    }
    // Putting the value already held counts as no change. The two checks that follow cover the
    // refused puts above as well, since nothing clears the flags in between.
    PutMember(c.dispid, c.type, c.defaultValue);
    EXPECT_FALSE(setup->IsModified());
    EXPECT_FALSE(file.document.modified);

    PutMember(c.dispid, c.type, c.accepted);
    EXPECT_EQ(Get(c.dispid, c.type), c.accepted);
    EXPECT_TRUE(setup->IsModified());
    EXPECT_TRUE(file.document.modified);
    // No other option moves.
    std::vector<LONG> expected = Defaults();
    // Starts from all defaults and replaces one entry. For BroadcastDuration the list then holds
    // 9999 in that place and the defaults elsewhere.
    expected[static_cast<size_t>(c.option)] = c.accepted;
    EXPECT_EQ(ValuesOf(*setup), expected);
}

// The row names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SetupOptions, testing::ValuesIn(kOptions),
                         [](const auto& info) { return info.param.name; });

TEST_F(SetupTest, BroadcastDurationFollowsTheCapacityAtEachPut)
{
    setup->SetOption(O::BroadcastDuration, 500);
    CMiscellaneousSetup detached;
    // Without a document there is no capacity to set a limit, so even 1 is not taken and the
    // default of 10 stays.
    detached.SetOption(O::BroadcastDuration, 1);
    EXPECT_EQ(detached.GetOption(O::BroadcastDuration), 10);
    EXPECT_EQ(setup->GetOption(O::BroadcastDuration), 500);
}

// The record of options as the file and the memory image hold it at the current schema.
Bytes Record(const std::vector<LONG>& options)
{
    Bytes bytes;
    // BroadcastDuration takes 2 bytes and the other 24 options 4 each, which gives 24 * 4 + 2 =
    // 98. The date and time formats take 4 here, although clients see them as VT_I2.
    for (int option = 0; option < O::Count; ++option)
        Put(bytes, options[static_cast<size_t>(option)], option == O::BroadcastDuration ? 2 : 4);
    return bytes;
}

// Options that differ from every default.
void Change(CMiscellaneousSetup& table)
{
    // SetOption applies the range rule, so the table needs a document whose model allows 9999. On
    // a detached set-up the duration would stay at 10.
    for (const OptionCase& c : kOptions)
        table.SetOption(c.option, c.accepted);
}

TEST_F(SetupTest, IsStoredAsItsRecordInItsOwnStreamAndReadBack)
{
    Change(*setup);
    ASSERT_EQ(file.Serialize(*setup, TRUE), 0);
    EXPECT_FALSE(setup->IsModified());
    // Storing brings the count to 1, and the same check after the load shows that reading adds
    // nothing to it.
    EXPECT_EQ(file.document.modifiedUpdates, 1);
    const Bytes record = Record(ValuesOf(*setup));
    ASSERT_EQ(record.size(), 98u);
    EXPECT_EQ(file.Stream("Miscellaneous Setup"), Joined(ClassRecord("CMiscellaneousSetup", 12), record));

    CMiscellaneousSetup loaded(&file.document);
    file.document.loading = TRUE;
    ASSERT_EQ(file.Serialize(loaded, FALSE), 0);
    EXPECT_EQ(ValuesOf(loaded), ValuesOf(*setup));
    EXPECT_FALSE(loaded.IsModified());
    EXPECT_EQ(file.document.modifiedUpdates, 1);
}

struct GateCase {
    const char* name;
    WORD schema;
    // Options the file of that schema lacks.
    std::set<int> lacking;
};

// Each list is a subset of the one before it, as later schemas gained options. Schema 9 already
// holds every option, though the current schema is 12.
const GateCase kGates[] = {
    {"Schema1",
     1,
     {O::EnableKeyboardPasswordLogin, O::EnableConsolePasswordLogin, O::CameraDisplayControlStatus,
      O::UsePhysicalCameraNumberForOSRD, O::EnableVideoLossSyncOverride, O::ExpandConsolePort, O::ExpandPrinterPort}},
    {"Schema2",
     2,
     {O::EnableKeyboardPasswordLogin, O::EnableConsolePasswordLogin, O::CameraDisplayControlStatus,
      O::UsePhysicalCameraNumberForOSRD, O::EnableVideoLossSyncOverride}},
    {"Schema6", 6, {O::EnableKeyboardPasswordLogin, O::EnableConsolePasswordLogin, O::UsePhysicalCameraNumberForOSRD}},
    {"Schema7", 7, {O::UsePhysicalCameraNumberForOSRD}},
    {"Schema9", 9, {}},
};

class SetupGates : public SetupTest, public testing::WithParamInterface<GateCase> {};

TEST_P(SetupGates, ReadWhatTheOlderFileHoldsAndKeepTheRest)
{
    const GateCase& c = GetParam();
    // Schema 1 holds the two formats in 2 bytes. Its record has 18 options, three of 2 bytes and
    // fifteen of 4, so 66 bytes; schema 2 has 20 options in 78 bytes.
    const bool shortFormats = c.schema < 2;
    Bytes stream = ClassRecord("CMiscellaneousSetup", c.schema);
    std::vector<LONG> expected = Defaults();
    for (const OptionCase& o : kOptions) {
        // A lacking option leaves no gap in the stream, and its expected value stays the default.
        // A reader that did not skip it would take the next option's bytes for it.
        if (c.lacking.contains(o.option))
            continue;
        const bool format = o.option == O::DateFormat || o.option == O::TimeFormat;
        setup_test::Put(stream, o.accepted, o.option == O::BroadcastDuration || (format && shortFormats) ? 2 : 4);
        expected[static_cast<size_t>(o.option)] = o.accepted;
    }
    file.WriteStream("Miscellaneous Setup", stream);

    ASSERT_EQ(file.Serialize(*setup, FALSE), 0);
    EXPECT_EQ(ValuesOf(*setup), expected);
    EXPECT_TRUE(setup->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Files, SetupGates, testing::ValuesIn(kGates),
                         [](const auto& info) { return info.param.name; });

TEST_F(SetupTest, ATruncatedStreamRaisesTheArchivesErrorAndChangesNothing)
{
    Bytes record = Record(Defaults());
    // Bytes of 1 differ from the stored form of the defaults, so options taken over before the
    // error would show in the comparison below.
    std::fill(record.begin(), record.end(), BYTE{1});
    // One byte short of 98: the first 24 options are complete and the last one is cut. The load
    // may therefore not apply options as it reads them.
    record.resize(97);
    file.WriteStream("Miscellaneous Setup", Joined(ClassRecord("CMiscellaneousSetup", 12), record));
    setup->SetModified(FALSE);
    EXPECT_EQ(file.Serialize(*setup, FALSE), CArchiveException::endOfFile);
    EXPECT_EQ(ValuesOf(*setup), Defaults());
    EXPECT_FALSE(setup->IsModified());
}

TEST_F(SetupTest, RawDataIsTheWholeRecordAndLoadsIntoAnotherSetup)
{
    Change(*setup);
    VARIANT raw = setup->GetRawData();
    ASSERT_EQ(raw.vt, VT_BSTR);
    const Bytes expected = Record(ValuesOf(*setup));
    // The string carries raw bytes, so its length is taken in bytes. SysStringLen would count 49
    // characters for the 98 bytes.
    EXPECT_EQ(Bytes(reinterpret_cast<const BYTE*>(raw.bstrVal),
                    reinterpret_cast<const BYTE*>(raw.bstrVal) + SysStringByteLen(raw.bstrVal)),
              expected);

    CMiscellaneousSetup other(&file.document);
    other.SetRawData(raw);
    EXPECT_EQ(ValuesOf(other), ValuesOf(*setup));
    // The test owns the string that GetRawData returned and frees it once the other set-up has
    // read it.
    VariantClear(&raw);
}

TEST_F(SetupTest, CopyObjectTakesEveryOptionOfAnotherSetup)
{
    CMiscellaneousSetup* source = new CMiscellaneousSetup(&file.document);
    Change(*source);
    setup->SetModified(FALSE);
    setup->CopyObject(source->GetIDispatch(FALSE));
    EXPECT_EQ(ValuesOf(*setup), ValuesOf(*source));
    EXPECT_TRUE(setup->IsModified());
    source->InternalRelease();
}

TEST_F(SetupTest, CopyObjectOfAnythingButASetupChangesNothing)
{
    CScript* script = new CScript(&file.document);
    // Two kinds of wrong source: a live object of another class, and no object at all.
    for (LPDISPATCH source : {script->GetIDispatch(FALSE), static_cast<LPDISPATCH>(nullptr)}) {
        setup->SetModified(FALSE);
        EXPECT_EQ(FailureOf([&] { setup->CopyObject(source); }), E_INVALIDARG);
        EXPECT_EQ(ValuesOf(*setup), Defaults());
        EXPECT_FALSE(setup->IsModified());
    }
    script->InternalRelease();
}

TEST_F(SetupTest, NewObjectIsADefaultSetupWithoutADocument)
{
    LPDISPATCH made = setup->NewObject();
    // FromIDispatch adds no reference, so table lives on the one that made holds, and the single
    // Release at the end must come after the last use of table.
    auto* table = dynamic_cast<CMiscellaneousSetup*>(CCmdTarget::FromIDispatch(made));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetDocumentPointer(), nullptr);
    EXPECT_EQ(table->GetObjectType(), ObjectTypeCode::MiscellaneousSetup);
    EXPECT_EQ(ValuesOf(*table), Defaults());
    made->Release();
}

}  // namespace

}  // namespace corvane::corv
