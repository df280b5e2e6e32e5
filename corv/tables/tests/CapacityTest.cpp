// The system capacity: the default values of each system model as clients read them, the
// capacity record of each file schema, the model restrictions, and the merge with the
// switcher's capacity and the counts that the go-on-line check makes.
#include "corv/tables/Capacity.h"

#include "corv/core/model/tests/ModelFixture.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/MemFile.h"
#include "platform/ole/OleErrors.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace corvane::corv {

using namespace model_test;

namespace {

namespace D = SystemCapacityDispid;
using Bytes = std::vector<BYTE>;

// FakeSwitcher picks its answer by DISPID and does not look at the arguments, so no expected value
// here depends on this number.
constexpr LONG kTwinCookie = 0x3C;

// The capacity made for a document; the test's reference goes at the end.
class CapacityFor {
public:
    // The constructor's new gives the test one reference, which the destructor gives back. Declare
    // the document before this holder: locals end in reverse order, so the capacity is then
    // released while its document still exists.
    explicit CapacityFor(CTestDocument& document) : m_pCapacity(new CCapacity(&document)) {}
    CapacityFor(const CapacityFor&) = delete;
    CapacityFor& operator=(const CapacityFor&) = delete;
    ~CapacityFor() { m_pCapacity->InternalRelease(); }
    CCapacity* operator->() const { return m_pCapacity; }
    CCapacity& operator*() const { return *m_pCapacity; }

private:
    // Held as a raw pointer with one reference to release. Copying is deleted because a second
    // holder would release the same reference again.
    CCapacity* m_pCapacity;
};

// What the object answers to a get of dispid, with the HRESULT of the call.
struct Answer {
    HRESULT hr;
    RecordedVariant value;
};

// With no value this is a call without arguments, as a property get needs. With a value it becomes
// a put, whose single argument must be named DISPID_PROPERTYPUT. GetIDispatch(FALSE) adds no
// reference, so nothing is released here.
Answer Invoke(CCmdTarget& object, DISPID dispid, WORD flags, VARIANT* value = nullptr)
{
    LPDISPATCH dispatch = object.GetIDispatch(FALSE);
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{value, value == nullptr ? nullptr : &put, value == nullptr ? 0u : 1u, value == nullptr ? 0u : 1u};
    Answer answer{};
    EXCEPINFO info{};
    answer.hr = dispatch->Invoke(dispid, IID_NULL, 0, flags, &params, &answer.value.value, &info, nullptr);
    // The caller of Invoke owns these strings. After a call that raised no exception they are
    // still null from the zeroed struct, which SysFreeString accepts.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    return answer;
}

// The check on the HRESULT does not stop the test: after a failed call the variant is returned as
// it stands, and the caller's own comparison runs too.
RecordedVariant Get(CCmdTarget& object, DISPID dispid)
{
    Answer answer = Invoke(object, dispid, DISPATCH_PROPERTYGET);
    EXPECT_EQ(answer.hr, S_OK);
    return answer.value;
}

// The value as a number, whatever its type; ADD_FAILURE when the type is not the expected one.
LONG Number(const RecordedVariant& answer, VARTYPE expected)
{
    EXPECT_EQ(answer.value.vt, expected);
    switch (answer.value.vt) {
    case VT_I2:
        return answer.value.iVal;
    case VT_BOOL:
        // VARIANT_TRUE is -1, not 1. Turning it into TRUE lets the tables write TRUE and FALSE and
        // compare them as plain LONG values.
        return answer.value.boolVal == VARIANT_FALSE ? FALSE : TRUE;
    default:
        return answer.value.lVal;
    }
}

// The expected value is a LONG for all three variant types, and Number brings the answer to that
// form. The member's name serves the generated test name; the lookup goes by dispid.
struct DefaultCase {
    SHORT model;
    const char* member;
    DISPID dispid;
    VARTYPE type;
    LONG value;
};

// Several members appear under more than one model with different values, so reading the wrong row
// shows up: CameraLimit is 0 for model 0, 1152 for model 2 and 6144 for model 5. Later tables
// build on these numbers, such as the merge that starts from 1152 cameras.
const DefaultCase kDefaults[] = {
    {0, "CameraLimit", D::CameraLimit, VT_I4, 0},
    {0, "SatelliteMaster", D::SatelliteMaster, VT_BOOL, FALSE},
    {1, "CharacterSetSize", D::CharacterSetSize, VT_I4, 256},
    {1, "BroadcastMessageLength", D::BroadcastMessageLength, VT_I2, 12},
    {1, "Comm1PortAvailable", D::Comm1PortAvailable, VT_BOOL, FALSE},
    {1, "MonitorOverlayYPositionLimit", D::MonitorOverlayYPositionLimit, VT_I2, 32},
    {2, "CameraLimit", D::CameraLimit, VT_I4, 1152},
    {2, "Baud115200Supported", D::Baud115200Supported, VT_BOOL, TRUE},
    {3, "LocalCameraLimit", D::LocalCameraLimit, VT_I4, 368},
    {3, "EnableVideoLossSyncOverrideAvailable", D::EnableVideoLossSyncOverrideAvailable, VT_BOOL, FALSE},
    {4, "AlarmLimit", D::AlarmLimit, VT_I4, 1024},
    {4, "MonitorGroupLimit", D::MonitorGroupLimit, VT_I4, 64},
    {5, "CameraLimit", D::CameraLimit, VT_I4, 6144},
    {5, "TitledCameraLimit", D::TitledCameraLimit, VT_I4, 4608},
    {5, "LogicalMonitorNumberLimit", D::LogicalMonitorNumberLimit, VT_I4, 999},
    {5, "ExpandConsolePortAvailable", D::ExpandConsolePortAvailable, VT_BOOL, FALSE},
    {5, "UserPriorityLimit", D::UserPriorityLimit, VT_I2, 64},
    {5, "ServiceRequestLimit", D::ServiceRequestLimit, VT_I4, 496},
    {6, "AlarmPortAvailable", D::AlarmPortAvailable, VT_BOOL, FALSE},
    {6, "MonitorOverlayXPositionLimit", D::MonitorOverlayXPositionLimit, VT_I2, 12},
    {7, "PrinterPortAvailable", D::PrinterPortAvailable, VT_BOOL, FALSE},
    {7, "ConsolePortSupportsFastBaud", D::ConsolePortSupportsFastBaud, VT_BOOL, FALSE},
    {7, "KeyboardLimit", D::KeyboardLimit, VT_I4, 2},
    {8, "AudioGroupCameraLimit", D::AudioGroupCameraLimit, VT_I4, 16},
    {8, "TimeEventMessageLength", D::TimeEventMessageLength, VT_I2, 24},
    {8, "QSLScriptDataLengthLimit", D::QSLScriptDataLengthLimit, VT_I4, 8191},
};

class Defaults : public testing::TestWithParam<DefaultCase> {};

TEST_P(Defaults, AreTheRowOfTheDocumentsModelAsClientsReadThem)
{
    const DefaultCase& c = GetParam();
    CTestDocument document;
    // The model is set before the capacity is made, so it is in place whether the constructor or a
    // later get reads it.
    document.systemModel = c.model;
    CapacityFor capacity(document);
    EXPECT_EQ(Number(Get(*capacity, c.dispid), c.type), c.value);
}

// Model and member together form the name, for example Model2CameraLimit. The test library needs
// unique names, so a second row for the same model and member would clash.
INSTANTIATE_TEST_SUITE_P(Models, Defaults, testing::ValuesIn(kDefaults), [](const auto& info) {
    return "Model" + std::to_string(info.param.model) + info.param.member;
});

TEST(Capacity, EveryValueIsReadOnlyAndFoundByItsName)
{
    CTestDocument document;
    document.systemModel = 4;
    CapacityFor capacity(document);
    for (DISPID dispid : D::Values) {
        VARIANT value;
        value.vt = VT_I4;
        value.lVal = 1;
        // DISP_E_EXCEPTION shows that the member exists and that its put raised an error; an
        // unknown DISPID would give DISP_E_MEMBERNOTFOUND. The same VT_I4 value is used for BOOL
        // and short members too, as the refusal is all that is checked.
        EXPECT_EQ(Invoke(*capacity, dispid, DISPATCH_PROPERTYPUT, &value).hr, DISP_E_EXCEPTION) << std::hex << dispid;
    }
    LPDISPATCH dispatch = capacity->GetIDispatch(FALSE);
    for (const auto& [name, dispid] :
         {std::pair{u"AdministratorLoginMultipleKeyboardsAvailable", D::AdministratorLoginMultipleKeyboardsAvailable},
          std::pair{u"CameraLimit", D::CameraLimit}}) {
        // GetIDsOfNames takes non-const strings although it just reads them, hence the cast on the
        // literal.
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID found = 0;
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &found), S_OK);
        EXPECT_EQ(found, dispid);
    }
    // Clients that ask for the capacity's own interface get the same dispatch.
    LPDISPATCH asCapacity = nullptr;
    // This must stop the test on failure, because the pointer is used for Release below.
    // QueryInterface adds a reference that has to be given back, unlike GetIDispatch(FALSE) above.
    ASSERT_EQ(dispatch->QueryInterface(kCapacityInterface, reinterpret_cast<void**>(&asCapacity)), S_OK);
    EXPECT_EQ(asCapacity, dispatch);
    asCapacity->Release();
}

TEST(Capacity, EachDescribedValueIsFoundByItsNameAndAnswersInItsType)
{
    CTestDocument document;
    document.systemModel = 4;
    CapacityFor capacity(document);
    LPDISPATCH dispatch = capacity->GetIDispatch(FALSE);
    for (const SystemCapacityMembers::Member& member : SystemCapacityMembers::kAll) {
        // The described names are narrow strings, so each char is widened to one UTF-16 unit. That
        // is correct for ASCII names; others would need a real conversion.
        std::u16string name(member.name, member.name + std::char_traits<char>::length(member.name));
        LPOLESTR names[] = {name.data()};
        // Starting from DISPID_UNKNOWN keeps a failed lookup from passing as a match with a
        // described DISPID.
        DISPID found = DISPID_UNKNOWN;
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &found), S_OK) << member.name;
        EXPECT_EQ(found, member.dispid) << member.name;
        EXPECT_EQ(Get(*capacity, member.dispid).value.vt, member.type) << member.name;
    }
}

TEST(Capacity, WithoutADocumentAnswersZeroAndNoTypeOrParent)
{
    CTestDocument document;
    document.systemModel = 5;
    // A plain pointer is used instead of CapacityFor because this test ends the capacity's life by
    // another path: Detach, then the client's Release, with no InternalRelease of its own.
    CCapacity* capacity = new CCapacity(&document);
    EXPECT_EQ(capacity->GetObjectType(), ObjectTypeCode::Capacity);
    // GetParent returns a counted reference, so it is released after the comparison. The
    // document's pointer is fetched with FALSE and needs no release.
    LPDISPATCH parent = capacity->GetParent();
    EXPECT_EQ(parent, document.GetIDispatch(FALSE));
    parent->Release();

    // A client still holds the capacity the document let go of.
    LPDISPATCH client = capacity->GetIDispatch(TRUE);
    // The client's reference must be taken before this call, since it is what keeps the object
    // usable for the checks that follow. The camera limit then reads 0, although model 5 has 6144,
    // and the get still succeeds with type VT_I4.
    capacity->Detach();
    EXPECT_EQ(Number(Get(*capacity, D::CameraLimit), VT_I4), 0);
    EXPECT_EQ(capacity->GetObjectType(), 0);
    EXPECT_EQ(capacity->GetParent(), nullptr);
    client->Release();
}

// The capacity record as the configuration file holds it, built by hand: each value's size
// and the oldest schema that stores it, in record order.
struct Run {
    // The number of consecutive values that share one size and one schema gate.
    int count;
    int size;
    UINT schema;  // 0: every schema
};

// The counts add up to 85 values: 65 of four bytes and 20 of two, so a full record is 65 * 4 + 20
// * 2 = 300 bytes. Older lengths follow from the gates: without the last five values (gate 12) it
// is 280, and without the 32 bytes gated at 9 it is 248. A new run changes these sums, the offsets
// and the member numbers used below.
const Run kRecord[] = {
    {1, 4, 0}, {1, 4, 9}, {1, 4, 6}, {2, 4, 0}, {2, 2, 0}, {2, 4, 7},  {5, 4, 0}, {1, 4, 6}, {1, 4, 0},
    {1, 4, 9}, {1, 4, 0}, {1, 4, 6}, {8, 4, 0}, {2, 4, 2}, {4, 4, 0},  {1, 2, 0}, {8, 4, 0}, {1, 2, 0},
    {1, 4, 0}, {3, 2, 0}, {2, 4, 0}, {1, 2, 0}, {1, 4, 0}, {1, 2, 0},  {2, 4, 0}, {1, 2, 6}, {2, 4, 0},
    {3, 2, 0}, {2, 4, 0}, {2, 2, 0}, {2, 4, 0}, {1, 2, 0}, {1, 4, 0},  {1, 2, 0}, {2, 4, 0}, {1, 2, 0},
    {2, 4, 9}, {1, 2, 9}, {3, 4, 9}, {1, 2, 9}, {1, 4, 0}, {5, 4, 12},
};

bool Stored(UINT schema, UINT gate)
{
    // A schema that is not a given one stores the ungated values alone, whatever its number. That
    // is why the NotGiven and Memory cases have the same 218 bytes as schema 1.
    return gate == 0 || (IsGivenSchema(schema) && schema >= gate);
}

// Value n (1-based) of the record is base + n; a file of schema holds those it stores.
Bytes Record(UINT schema, LONG base)
{
    Bytes bytes;
    int member = 0;
    for (const Run& run : kRecord) {
        for (int i = 0; i < run.count; ++i) {
            // The number advances before the gate is tested, so a value is numbered by its place
            // in the full record and not in the file. With schema 8 and base 100, value 2 is
            // skipped and 101 is followed directly by 103.
            const LONG value = base + ++member;
            if (!Stored(schema, run.schema))
                continue;
            // The low byte comes first: 102 in a four-byte value becomes 66 00 00 00 in hex. A
            // two-byte value keeps its low 16 bits, which is enough for the numbers used here, at
            // most 185.
            for (int b = 0; b < run.size; ++b)
                bytes.push_back(static_cast<BYTE>(value >> (8 * b)));
        }
    }
    // Ties the hand-built table to the class: a value added to one and not to the other fails
    // here.
    EXPECT_EQ(member, kCapacityValueCount);
    return bytes;
}

// Loads bytes; the archive must end with the record.
void Load(CCapacity& capacity, Bytes bytes, UINT schema)
{
    // The file works directly on the buffer of bytes, which is why the parameter is a copy of its
    // own and must outlive both file and archive.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    capacity.SerializeData(archive, schema);
    BYTE extra = 0;
    // Read returns the number of bytes it got, so 0 proves that the loader consumed the whole
    // record. A gate missing in the loader's order would otherwise leave bytes behind unnoticed.
    EXPECT_EQ(archive.Read(&extra, 1), 0u) << "the record was not read to its end";
}

TEST(CapacityRecord, IsStoredWholeInRecordOrder)
{
    CTestDocument document;
    document.systemModel = 5;
    CapacityFor capacity(document);
    const Bytes image = ImageOf(*capacity);
    // Stops the test on a wrong size, because the loop below indexes the image up to byte 299.
    ASSERT_EQ(image.size(), 300u);
    struct Field {
        size_t offset;
        size_t size;
        LONG value;
    };
    // CharacterSetSize, BroadcastMessageLength, BroadcastDurationLimit, CameraLimit,
    // CameraTitleLength, AlarmPortSupportsFastBaud.
    for (const Field& f : {Field{0, 4, 4096}, Field{20, 2, 24}, Field{22, 2, 9999}, Field{112, 4, 6144},
                           Field{128, 2, 16}, Field{296, 4, 1}}) {
        // Builds the number from its low byte up: 9999 is 270F in hex and lies in the image as 0F
        // 27. Offset 20, for example, is where the first five four-byte values end.
        LONG value = 0;
        for (size_t b = 0; b < f.size; ++b)
            value |= static_cast<LONG>(image[f.offset + b]) << (8 * b);
        EXPECT_EQ(value, f.value) << "at " << f.offset;
    }

    // Each value is different, 101 to 185, so two swapped members or a wrong width would change
    // the image. Flags must also come back as the stored number and not be reduced to 1.
    const Bytes handMade = Record(kDocumentSchema, 100);
    Load(*capacity, handMade, kDocumentSchema);
    EXPECT_EQ(ImageOf(*capacity), handMade);
}

struct SchemaCase {
    const char* name;
    UINT schema;
    SHORT model;
    size_t length;
    // Members 2, 3, 8, 28, 55, 73, 85 after a record of value n + 100 was loaded over one of n.
    LONG printerPort;
    LONG alarmPort;
    LONG keyboardPassword;
    // Stored from schema 2 on. For model 5 a schema 9 file holds the value and the result is still
    // FALSE, while schema 10 keeps the 128 that was read; model 3 keeps it under schema 9 too.
    LONG expandConsole;
    LONG keyboardTitleLength;
    LONG audioGroupLimit;
    LONG alarmPortFastBaud;
};

// Unread values keep theirs, except PrinterPortAvailable (TRUE), the keyboard title length and
// the audio-group and service-request values (the model's defaults).
const SchemaCase kSchemas[] = {
    {"Current", 12, 3, 300, 102, 103, 108, 128, 155, 173, 185},
    {"Schema9", 9, 3, 280, 102, 103, 108, 128, 155, 173, 85},
    {"Schema8", 8, 3, 248, TRUE, 103, 108, 128, 155, 256, 85},
    {"Schema6", 6, 3, 240, TRUE, 103, 8, 128, 155, 256, 85},
    {"Schema5", 5, 3, 226, TRUE, 3, 8, 128, 12, 256, 85},
    {"Schema2", 2, 3, 226, TRUE, 3, 8, 128, 12, 256, 85},
    {"Schema1", 1, 1, 218, TRUE, 3, 8, 28, 12, 256, 85},
    {"NotGiven", kSchemaNotGiven, 5, 218, TRUE, 3, 8, 28, 12, 256, 85},
    {"Memory", kMemorySchema, 3, 218, TRUE, 3, 8, 28, 12, 256, 85},
    {"DualControllerSchema9", 9, 5, 280, 102, 103, 108, FALSE, 155, 173, 85},
    {"DualControllerSchema10", 10, 5, 280, 102, 103, 108, 128, 155, 173, 85},
};

class Schemas : public testing::TestWithParam<SchemaCase> {};

TEST_P(Schemas, ReadWhatTheFileHoldsAndFillTheRest)
{
    const SchemaCase& c = GetParam();
    CTestDocument document;
    document.systemModel = c.model;
    CapacityFor capacity(document);
    // Loading a full record first gives each member its own number n. Afterwards 100 + n means
    // read from the second record, n means left alone, and another number means filled in.
    Load(*capacity, Record(kDocumentSchema, 0), kDocumentSchema);

    const Bytes record = Record(c.schema, 100);
    ASSERT_EQ(record.size(), c.length);
    Load(*capacity, record, c.schema);

    // Values 1, 30 and 80 are stored under each schema. Spread over the record, they show that the
    // loader stays aligned after the values it skips.
    EXPECT_EQ(capacity->GetCharacterSetSize(), 101);
    EXPECT_EQ(capacity->GetCameraLimit(), 130);
    EXPECT_EQ(capacity->GetQSLScriptDataLengthLimit(), 180);
    EXPECT_EQ(capacity->GetPrinterPortAvailable(), c.printerPort);
    EXPECT_EQ(capacity->GetAlarmPortAvailable(), c.alarmPort);
    EXPECT_EQ(capacity->GetEnableKeyboardPasswordLoginAvailable(), c.keyboardPassword);
    EXPECT_EQ(capacity->GetExpandConsolePortAvailable(), c.expandConsole);
    EXPECT_EQ(capacity->GetKeyboardTitleLength(), c.keyboardTitleLength);
    EXPECT_EQ(capacity->GetAudioGroupLimit(), c.audioGroupLimit);
    EXPECT_EQ(capacity->GetAlarmPortSupportsFastBaud(), c.alarmPortFastBaud);
}

INSTANTIATE_TEST_SUITE_P(Files, Schemas, testing::ValuesIn(kSchemas), [](const auto& info) { return info.param.name; });

TEST(CapacityRecord, ATruncatedRecordRaisesTheArchivesError)
{
    CTestDocument document;
    CapacityFor capacity(document);
    Bytes record = Record(kDocumentSchema, 0);
    // The last value is now one byte short, so the error comes at the end of the record, after the
    // other values have been read.
    record.pop_back();
    CMemFile file(record.data(), static_cast<UINT>(record.size()));
    CArchive archive(&file, CArchive::load);
    try {
        capacity->SerializeData(archive, kDocumentSchema);
        ADD_FAILURE() << "no error";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        // The library throws its exceptions by pointer, and the handler that does not rethrow has
        // to delete them.
        e->Delete();
    }
}

TEST(CapacityRecord, ItsImageLoadsBackIntoAnotherDocumentsCapacity)
{
    CTestDocument source;
    source.systemModel = 4;
    CapacityFor original(source);
    const Bytes image = ImageOf(*original);

    CTestDocument target;
    target.systemModel = 7;
    CapacityFor copy(target);
    Load(*copy, image, kDocumentSchema);
    EXPECT_EQ(ImageOf(*copy), image);
    // 2304 is what model 4 brought along. The current schema stores all the values, so none falls
    // back to a default of model 7.
    EXPECT_EQ(copy->GetCameraLimit(), 2304);
}

struct LimitCase {
    const char* name;
    SHORT documentModel;
    // Kept apart from the document's model so that model 0 can be applied to a capacity that holds
    // real values: the first two rows fill it from model 6 and expect 12 and 256 to remain.
    SHORT appliedModel;
    DISPID dispid;
    VARTYPE type;
    LONG value;
};

// Each row gives one value after the limits. Model 6 starts with 12 overlay columns and ends with
// 4, so a limit can replace a value as well as clear it; model 5 keeps its 6144 cameras.
const LimitCase kLimits[] = {
    {"NoSystemKeepsTheKeyboardTitleLength", 6, 0, D::KeyboardTitleLength, VT_I2, 12},
    {"NoSystemKeepsTheAudioGroups", 6, 0, D::AudioGroupLimit, VT_I4, 256},
    {"StandardClearsTheKeyboardTitleLength", 2, 2, D::KeyboardTitleLength, VT_I2, 0},
    {"StandardClearsTheControlStatus", 2, 2, D::CameraDisplayControlStatusAvailable, VT_BOOL, FALSE},
    {"StandardClearsTheConsolePassword", 1, 1, D::EnableConsolePasswordLoginAvailable, VT_BOOL, FALSE},
    {"StandardLimitsTheTrunkMonitors", 5, 5, D::TrunkMonitorLimit, VT_I4, 64},
    {"StandardClearsTheServiceRequests", 5, 5, D::ServiceRequestActionCombinedLengthLimit, VT_I2, 0},
    {"StandardKeepsTheCameras", 5, 5, D::CameraLimit, VT_I4, 6144},
    {"StandardKeepsTheOverlay", 1, 1, D::MonitorOverlayXPositionLimit, VT_I2, 7},
    {"CompactSetsTheOverlayColumns", 6, 6, D::MonitorOverlayXPositionLimit, VT_I2, 4},
    {"CompactSetsTheOverlayRows", 6, 6, D::MonitorOverlayYPositionLimit, VT_I2, 10},
    {"CompactClearsTheAudioGroupCameras", 6, 6, D::AudioGroupCameraLimit, VT_I4, 0},
};

class ModelLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(ModelLimits, ClearWhatAStandardModelLacks)
{
    const LimitCase& c = GetParam();
    CTestDocument document;
    document.systemModel = c.documentModel;
    CapacityFor capacity(document);
    capacity->ApplyModelLimits(c.appliedModel);
    EXPECT_EQ(Number(Get(*capacity, c.dispid), c.type), c.value);
}

INSTANTIATE_TEST_SUITE_P(Models, ModelLimits, testing::ValuesIn(kLimits),
                         [](const auto& info) { return info.param.name; });

// The hardware server's dispatcher with a capacity object that answers like a capacity of
// model, with some values replaced.
class FakeSwitcher {
public:
    // The answers come from a real capacity of the same model, so types and unreplaced values
    // match those of the capacity under test. A replaced DISPID that is not in D::Values has no
    // effect.
    FakeSwitcher(SHORT model, std::map<DISPID, LONG> replaced)
    {
        CTestDocument document;
        document.systemModel = model;
        CapacityFor reference(document);
        for (DISPID dispid : D::Values) {
            RecordedVariant value = Get(*reference, dispid);
            if (auto found = replaced.find(dispid); found != replaced.end()) {
                // The variant keeps its type and just the field for that type is written, as a
                // real capacity would answer it.
                if (value.value.vt == VT_BOOL)
                    value.value.boolVal = found->second ? VARIANT_TRUE : VARIANT_FALSE;
                else if (value.value.vt == VT_I2)
                    value.value.iVal = static_cast<SHORT>(found->second);
                else
                    value.value.lVal = found->second;
            }
            m_values.emplace(dispid, value);
        }
        // Answers by the DISPID of the call just recorded. The lambda holds this object's address,
        // so a FakeSwitcher must not be copied or moved. An unknown DISPID makes at() throw.
        dispatcher.onInvoke = [this](DISPPARAMS&) { dispatcher.answer = m_values.at(dispatcher.calls.back().dispid); };
    }

    void Bind(CHardwareDispatch& handle)
    {
        // The handle receives the address of a member of this object, so the fake must exist for
        // as long as calls go through that handle.
        handle.Attach(&dispatcher, FALSE);
        handle.SetCookie(kTwinCookie);
    }

    RecordingDispatch dispatcher;

private:
    std::map<DISPID, RecordedVariant> m_values;
};

struct MergeCase {
    const char* name;
    SHORT model;
    DISPID dispid;
    VARTYPE type;
    LONG switcher;
    // The expected result of UpdateFromHardware, which is not the same as a changed value: a title
    // length of 13 against the capacity's 12 leaves 12 and still gives TRUE.
    BOOL changed;
    LONG after;
};

// The rows cover different rules. Sizes such as the character set grow but do not shrink (256
// becomes 4096, 4096 stays). Options are switched on but not off, fixed features follow the
// switcher both ways, and camera and user limits stay as they are.
const MergeCase kMerges[] = {
    {"EqualCapacities", 2, D::CameraLimit, VT_I4, 1152, FALSE, 1152},
    {"LargerCharacterSetIsTaken", 1, D::CharacterSetSize, VT_I4, 4096, TRUE, 4096},
    {"SmallerCharacterSetIsNot", 2, D::CharacterSetSize, VT_I4, 256, FALSE, 4096},
    {"LongerBroadcastIsTaken", 1, D::BroadcastMessageLength, VT_I2, 24, TRUE, 24},
    {"PrinterPortIsRaised", 7, D::PrinterPortAvailable, VT_BOOL, TRUE, TRUE, TRUE},
    {"MoreServiceRequestsAreTaken", 5, D::ServiceRequestLimit, VT_I4, 512, TRUE, 512},
    {"AnOptionIsEnabled", 1, D::Comm1PortAvailable, VT_BOOL, TRUE, TRUE, TRUE},
    {"AnOptionIsNotWithdrawn", 2, D::Comm1PortAvailable, VT_BOOL, FALSE, FALSE, TRUE},
    {"AnExpandPortIsEnabled", 5, D::ExpandConsolePortAvailable, VT_BOOL, TRUE, TRUE, TRUE},
    {"AFixedFeatureIsWithdrawn", 2, D::CameraDisplayControlStatusAvailable, VT_BOOL, FALSE, TRUE, FALSE},
    {"AFixedFeatureIsGiven", 1, D::ControllerTemperatureSupported, VT_BOOL, TRUE, TRUE, TRUE},
    {"LongerKeyboardTitlesAreNotTaken", 2, D::KeyboardTitleLength, VT_I2, 13, TRUE, 12},
    {"ShorterKeyboardTitlesAreTaken", 2, D::KeyboardTitleLength, VT_I2, 8, TRUE, 8},
    {"MoreCamerasAreLeftToTheDocument", 2, D::CameraLimit, VT_I4, 2304, FALSE, 1152},
    {"FewerUsersAreLeftToTheDocument", 5, D::UserLimit, VT_I4, 32, FALSE, 128},
};

class Merges : public testing::TestWithParam<MergeCase> {};

TEST_P(Merges, TakeTheSwitchersValueByItsRule)
{
    const MergeCase& c = GetParam();
    CTestDocument document;
    document.systemModel = c.model;
    CapacityFor capacity(document);
    // The two sides differ in at most this one value, so the returned flag can be put down to its
    // rule alone.
    FakeSwitcher switcher(c.model, {{c.dispid, c.switcher}});
    switcher.Bind(capacity->GetTwinProxy()->GetHandle());

    EXPECT_EQ(capacity->UpdateFromHardware(), c.changed);
    EXPECT_EQ(Number(Get(*capacity, c.dispid), c.type), c.after);
    // No row takes away the fastest baud, so no port's speed may be touched.
    EXPECT_TRUE(document.baudsSet.empty());
}

INSTANTIATE_TEST_SUITE_P(Rules, Merges, testing::ValuesIn(kMerges), [](const auto& info) { return info.param.name; });

TEST(CapacityMerge, AShorterKeyboardTitleCutsTheKeyboardsTitles)
{
    CTestDocument document;
    document.systemModel = 4;
    CapacityFor capacity(document);
    FakeSwitcher shorter(4, {{D::KeyboardTitleLength, 8}});
    shorter.Bind(capacity->GetTwinProxy()->GetHandle());
    capacity->UpdateFromHardware();
    // The braces make a vector with one element, 8, not eight elements: a single cut to length 8.
    EXPECT_EQ(document.keyboardTitleCuts, std::vector<SHORT>{8});

    FakeSwitcher longer(4, {{D::KeyboardTitleLength, 10}});
    longer.Bind(capacity->GetTwinProxy()->GetHandle());
    // The capacity now holds 8, so 10 is the longer title. The call reports TRUE again, but the
    // list of cuts must not grow.
    EXPECT_TRUE(capacity->UpdateFromHardware());
    EXPECT_EQ(document.keyboardTitleCuts, std::vector<SHORT>{8});
}

TEST(CapacityMerge, LosingTheFastestBaudSlowsTheFastPortsDown)
{
    using Port = CommunicationPortRole;
    CTestDocument document;
    document.systemModel = 2;
    // One port at the fastest rate, one already at 19200 and one between, to show how each is
    // treated: 115200 falls to 57600, 38400 to 19200, and 19200 is left without a set call.
    document.portBauds = {115200, 19200, 38400};
    CapacityFor capacity(document);
    FakeSwitcher switcher(2, {{D::Baud115200Supported, FALSE}});
    switcher.Bind(capacity->GetTwinProxy()->GetHandle());

    EXPECT_TRUE(capacity->UpdateFromHardware());
    EXPECT_EQ(capacity->GetBaud115200Supported(), FALSE);
    EXPECT_EQ(document.portBauds, (std::array<LONG, 3>{57600, 19200, 19200}));
    EXPECT_EQ(document.baudsSet, (std::vector<Port>{Port::Console, Port::Alarm}));

    // Gaining it back changes no port.
    FakeSwitcher faster(2, {});
    faster.Bind(capacity->GetTwinProxy()->GetHandle());
    // This switcher has model 2's default, which supports the rate, so the flag returns to TRUE.
    // The two recorded sets are those of the slowdown.
    EXPECT_TRUE(capacity->UpdateFromHardware());
    EXPECT_EQ(capacity->GetBaud115200Supported(), TRUE);
    EXPECT_EQ(document.baudsSet.size(), 2u);
}

TEST(CapacityMerge, ATwinFailureReachesTheCaller)
{
    CTestDocument document;
    document.systemModel = 2;
    CapacityFor capacity(document);
    FakeSwitcher switcher(2, {});
    switcher.dispatcher.answerHresult = E_FAIL;
    switcher.Bind(capacity->GetTwinProxy()->GetHandle());
    // The check accepts whichever error code arrives, as long as the failure is not swallowed.
    EXPECT_NE(ErrorOf([&] { capacity->UpdateFromHardware(); }), S_OK);
}

struct CountCase {
    const char* name;
    SHORT model;
    std::map<DISPID, LONG> switcher;
    int limits;
    int deviceLimits;
};

// A limit counts when the document's is the higher one, so larger switcher values add nothing. In
// the model 4 case three values fall short, 1152 cameras against 2304 among them, and two of these
// enter the device count. Model 1 has two shortfalls but a device count of 0.
const CountCase kCounts[] = {
    // The model's own limits (audio groups, trunk monitors, ...) are applied before comparing.
    {"StandardSwitcher", 2, {{D::AudioGroupLimit, 0}, {D::TrunkMonitorLimit, 64}}, 0, 0},
    {"FewerCamerasAndAFeature",
     4,
     {{D::CameraLimit, 1152}, {D::ControllerTemperatureSupported, FALSE}, {D::AlarmLimit, 512}},
     3,
     2},
    {"MoreOfEverything", 5, {{D::CameraLimit, 9000}, {D::MonitorLimit, 1024}}, 0, 0},
    {"FewerKeyboards", 5, {{D::KeyboardLimit, 64}}, 1, 1},
    {"NoDeviceCountForOtherModels", 1, {{D::CameraLimit, 100}, {D::KeyboardLimit, 1}}, 2, 0},
};

class Counts : public testing::TestWithParam<CountCase> {};

TEST_P(Counts, AreTheLimitsAboveTheSwitchers)
{
    const CountCase& c = GetParam();
    CTestDocument document;
    document.systemModel = c.model;
    CapacityFor capacity(document);
    // The count functions are static and receive the document, so the capacity has to be reachable
    // through it before they are called.
    document.capacity = &*capacity;
    std::map<DISPID, LONG> switcher = c.switcher;
    // A switcher of the same model without the values the standard model lacks.
    switcher.try_emplace(D::KeyboardTitleLength, 0);
    // try_emplace adds the value only when the case has not given one, so a row can still set
    // these members itself.
    switcher.try_emplace(D::CameraDisplayControlStatusAvailable, FALSE);
    switcher.try_emplace(D::EnableVideoLossSyncOverrideAvailable, FALSE);
    FakeSwitcher fake(c.model, switcher);
    CHardwareCapacityProxy hardware;
    fake.Bind(hardware.GetHandle());

    EXPECT_EQ(CCapacity::CountLimitsAboveHardware(document, hardware), c.limits);
    EXPECT_EQ(CCapacity::CountDeviceLimitsAboveHardware(document, hardware), c.deviceLimits);
}

INSTANTIATE_TEST_SUITE_P(Switchers, Counts, testing::ValuesIn(kCounts),
                         [](const auto& info) { return info.param.name; });

}  // namespace

}  // namespace corvane::corv
