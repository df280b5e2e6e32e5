// The controller interfaces: their defaults, the puts they refuse while the document is on
// line, their records at each schema, the settings sent to the hardware server before going
// on line, the report of the settings it changed, and the live members read from the twins.
#include "corv/tables/ControllerInterfaces.h"
#include "corv/tables/CommunicationPortSetup.h"
#include "corv/tables/DiagnosticInformation.h"

#include "corv/tables/tests/SerialTestSupport.h"

#include "corv/core/model/HardwareBindingTable.h"
#include "corv/core/model/tests/ModelFixture.h"
#include "corv/core/proxies/HardwareDocumentProxy.h"

#include "shared/ControllerDispids.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/ole/Guid.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace corvane::corv {

using namespace model_test;
using namespace serial_test;

namespace {

namespace P = CommunicationProtocolDispid;
namespace C = SystemControllerDispid;
namespace H = HardwareDocumentDispid;

// A nonzero cookie that is easy to recognise: Bind() puts it on a twin's handle, and the binding
// test passes it to BindHardware and looks for it in the back-up controller's entry.
constexpr LONG kTwinCookie = 0x4D2;

// A document with its set-up, its on-line set-up and its back-up controller.
class ControllerTest : public testing::Test {
protected:
    // The document must know its communication port set-up before any put, because the tests read
    // that set-up's modified flag to see whether a controller's put marked the configuration. The
    // flag is cleared last, so whatever the construction left in it cannot pass for the effect of
    // a put.
    ControllerTest()
        : setup(new CCommunicationPortSetup(&document)), online(new COnLineSetup(&document)),
          backUp(new CBackUpController(&document))
    {
        document.communicationPortSetup = setup.get();
        setup->SetModified(FALSE);
    }
    // The document is destroyed after the held objects, so its plain pointer to the set-up is
    // cleared here, while the set-up still exists.
    ~ControllerTest() override { document.communicationPortSetup = nullptr; }

    CSystemControllerInterface& Object(bool isBackUp)
    {
        // Both classes derive from CSystemControllerInterface but neither derives from the other,
        // so the conditional operator has no common type until one side is cast to the base.
        return isBackUp ? static_cast<CSystemControllerInterface&>(*backUp) : *online;
    }

    // The document is declared first, since the three objects below take its address when they are
    // made. Members are destroyed in reverse order, so it also outlives them.
    CTestDocument document;
    CHeld<CCommunicationPortSetup> setup;
    CHeld<COnLineSetup> online;
    CHeld<CBackUpController> backUp;
};

TEST_F(ControllerTest, StartWithTheirDefaults)
{
    // Both controllers share these defaults except the baud rate: 19200 for the on-line set-up and
    // 115200 for the back-up controller.
    for (bool isBackUp : {false, true}) {
        CSystemControllerInterface& object = Object(isBackUp);
        EXPECT_EQ(object.GetBaud(), isBackUp ? 115200 : 19200);
        EXPECT_EQ(object.GetDataBits(), 8);
        EXPECT_EQ(object.GetStopBits(), 1);
        EXPECT_EQ(object.GetParity(), 0);
        EXPECT_EQ(object.GetHandshaking(), TRUE);
        EXPECT_EQ(object.GetComPort(), 0);
        EXPECT_EQ(object.GetAutoBaud(), TRUE);
        // Only the back-up controller has an object type code of its own; the on-line set-up
        // answers 0. The parent of both is the document itself, not the communication port set-up.
        EXPECT_EQ(Number(Get(object, ObjectDispid::ObjectType).value), isBackUp ? ObjectTypeCode::BackUpController : 0);
        EXPECT_EQ(Get(object, ObjectDispid::Parent).value.pdispVal, document.GetIDispatch(FALSE));
    }
}

// One put through automation: the value goes in as the given variant type, stored is what the get
// answers afterwards, and marks tells whether the communication port set-up becomes modified. For
// a refused put, stored is the default of the chosen controller.
struct PutCase {
    const char* name;
    bool backUp;
    bool onLine;
    DISPID dispid;
    VARTYPE type;
    LONG value;
    LONG stored;
    bool marks;
};

// On line the two controllers differ. The on-line set-up refuses its serial settings, while the
// back-up controller still takes baud and handshaking and refuses its COM port. A put of the value
// already held, such as COM port 0, stores nothing new and must not mark the set-up. Data bits of
// 9 are refused even off line, so 8 remains.
const PutCase kPuts[] = {
    {"OnLineSetupRefusesBaudOnLine", false, true, P::Baud, VT_I4, 57600, 19200, false},
    {"BackUpTakesBaudOnLine", true, true, P::Baud, VT_I4, 57600, 57600, true},
    {"OnLineSetupTakesBaudOffLine", false, false, P::Baud, VT_I4, 57600, 57600, true},
    {"OnLineSetupRefusesParityOnLine", false, true, P::Parity, VT_I2, 2, 0, false},
    {"OnLineSetupRefusesHandshakingOnLine", false, true, P::Handshaking, VT_BOOL, FALSE, TRUE, false},
    {"BackUpTakesHandshakingOnLine", true, true, P::Handshaking, VT_BOOL, FALSE, FALSE, true},
    {"OnLineSetupKeepsTheDataBitsRule", false, false, P::DataBits, VT_I2, 9, 8, false},
    {"ComPortOffLine", false, false, C::ComPort, VT_I2, 3, 3, true},
    {"BackUpRefusesComPortOnLine", true, true, C::ComPort, VT_I2, 3, 0, false},
    {"ComPortUnchanged", true, false, C::ComPort, VT_I2, 0, 0, false},
    {"AutoBaudOffLine", true, false, C::AutoBaud, VT_BOOL, FALSE, FALSE, true},
    {"OnLineSetupRefusesAutoBaudOnLine", false, true, C::AutoBaud, VT_BOOL, FALSE, TRUE, false},
};

class ControllerPuts : public ControllerTest, public testing::WithParamInterface<PutCase> {};

TEST_P(ControllerPuts, FollowTheirRulesOnAndOffLine)
{
    const PutCase& c = GetParam();
    document.onLine = c.onLine;
    CSystemControllerInterface& object = Object(c.backUp);
    // A refusal is silent: the put answers S_OK in every case, so only the stored value and the
    // modified flag show whether it was taken. A change that makes refusals fail the call would
    // break this line for the refused rows.
    EXPECT_EQ(Put(object, c.dispid, Typed(c.type, c.value)), S_OK);
    EXPECT_EQ(Number(Get(object, c.dispid).value), c.stored);
    EXPECT_EQ(setup->IsModified(), c.marks);
}

INSTANTIATE_TEST_SUITE_P(Members, ControllerPuts, testing::ValuesIn(kPuts),
                         [](const auto& info) { return info.param.name; });

// As PutCase, for the text members that only the on-line set-up has. They are put and read back as
// BSTR variants.
struct TextCase {
    const char* name;
    DISPID dispid;
    bool onLine;
    const char* text;
    const char* stored;
    bool marks;
};

const TextCase kTexts[] = {
    {"HostOffLine", H::Host, false, "ROOM-4", "ROOM-4", true},
    {"HostOnLine", H::Host, true, "ROOM-4", "", false},
    {"CorvaneIDOffLine", H::CorvaneID, false, "Site A", "Site A", true},
    {"CorvaneIDUnchanged", H::CorvaneID, false, "", "", false},
};

class OnLineSetupTexts : public ControllerTest, public testing::WithParamInterface<TextCase> {};

TEST_P(OnLineSetupTexts, AreStoredOnlyOffLineAndWhenChanged)
{
    const TextCase& c = GetParam();
    document.onLine = c.onLine;
    EXPECT_EQ(Put(*online, c.dispid, Bstr(c.text)), S_OK);
    RecordedVariant answer = Get(*online, c.dispid);
    // The check stops the test here because the next line reads bstrVal, which is meaningless in a
    // variant of another type.
    ASSERT_EQ(answer.value.vt, VT_BSTR);
    EXPECT_EQ(Utf8FromBstr(answer.value.bstrVal), c.stored);
    EXPECT_EQ(setup->IsModified(), c.marks);
}

INSTANTIATE_TEST_SUITE_P(Members, OnLineSetupTexts, testing::ValuesIn(kTexts),
                         [](const auto& info) { return info.param.name; });

// Fixes the order of the record: the five serial settings, the COM port as a 16-bit value,
// automatic baud detection as a 32-bit one, and then host and identifier for the on-line set-up
// alone. The back-up controller's record stops after the automatic baud detection, so no texts may
// be added to the shared part.
TEST_F(ControllerTest, TheOnLineSetupsRecordEndsWithHostAndIdentifier)
{
    online->SetComPort(2);
    online->SetHost("PC7");
    online->SetCorvaneID("SITE");
    EXPECT_EQ(MemoryImage(*online), Serial(19200, 8, 1, 0, TRUE) + Short(2) + Long(TRUE) + tables_test::Text("PC7") +
                                        tables_test::Text("SITE"));
    EXPECT_EQ(MemoryImage(*backUp), Serial(115200, 8, 1, 0, TRUE) + Short(0) + Long(TRUE));
}

// Reads object from bytes at schema, then the 32-bit value that follows the record.
LONG LoadAndReadNext(CNoRawDataCorvaneObject& object, const Bytes& bytes, UINT schema)
{
    // CMemFile takes a pointer to writable bytes even for reading, hence the cast. The archive is
    // opened for loading, so the caller's bytes are not written to.
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    object.SerializeData(archive, schema);
    LONG next = 0;
    // This read shows whether the record was consumed exactly. If SerializeData took four bytes
    // too few or too many, the value read here would not be the marker, or the archive would throw
    // at the end of the file.
    archive >> next;
    return next;
}

// The marker appended after each record for LoadAndReadNext to find.
constexpr LONG kNext = 0x5EA1;

// holdsAutoBaud serves twice: it decides whether the test writes the field into the bytes, and
// whether the object should then hold the value from the bytes or its default.
struct RecordCase {
    const char* name;
    bool backUp;
    UINT schema;
    bool holdsAutoBaud;
};

// The automatic baud detection arrived with schema 8, so 7 is the last schema without it. For the
// plain interface, a schema that is not given and the memory schema also count as lacking it. The
// back-up controller reads it at the memory schema, so the two classes must not share one test of
// the schema.
const RecordCase kRecords[] = {
    {"Schema7", false, 7, false},
    {"Schema8", false, 8, true},
    {"SchemaNotGiven", false, kSchemaNotGiven, false},
    {"MemorySchema", false, kMemorySchema, false},
    {"BackUpWithTheMemorySchema", true, kMemorySchema, true},
};

class ControllerRecords : public ControllerTest, public testing::WithParamInterface<RecordCase> {};

TEST_P(ControllerRecords, ReadAutomaticBaudDetectionOnlyWhereTheFileHasIt)
{
    const RecordCase& c = GetParam();
    // Each value differs from the defaults of both controllers (for example 7 data bits against 8,
    // and COM port 4 against 0), so a field that was skipped cannot pass for one that was read.
    Bytes record = Serial(9600, 7, 2, 1, FALSE) + Short(4);
    if (c.holdsAutoBaud)
        record = record + Long(FALSE);
    record = record + Long(kNext);
    // The base class is used here instead of the on-line set-up, which would go on to read its two
    // texts and run into the marker.
    CHeld<CSystemControllerInterface> plain(new CSystemControllerInterface(&document));
    CSystemControllerInterface& object = c.backUp ? static_cast<CSystemControllerInterface&>(*backUp) : *plain;
    EXPECT_EQ(LoadAndReadNext(object, record, c.schema), kNext);
    EXPECT_EQ(object.GetBaud(), 9600);
    EXPECT_EQ(object.GetParity(), 1);
    EXPECT_EQ(object.GetComPort(), 4);
    // The bytes hold FALSE where the field exists, and the default is TRUE. A record without the
    // field must therefore leave TRUE in place.
    EXPECT_EQ(object.GetAutoBaud(), c.holdsAutoBaud ? FALSE : TRUE);
}

INSTANTIATE_TEST_SUITE_P(Schemas, ControllerRecords, testing::ValuesIn(kRecords),
                         [](const auto& info) { return info.param.name; });

TEST_F(ControllerTest, AnOnLineSetupOfAnOlderFileFindsItsTextsAfterTheShorterRecord)
{
    const Bytes record = Serial(9600, 8, 1, 0, FALSE) + Short(1) + tables_test::Text("OLD-PC") +
                         tables_test::Text("ID") + Long(kNext);
    // At schema 7 the host follows the COM port directly. If the base class read a 32-bit
    // automatic baud detection here, it would swallow the first bytes of "OLD-PC", and both texts
    // and the marker would come out wrong.
    EXPECT_EQ(LoadAndReadNext(*online, record, 7), kNext);
    EXPECT_EQ(online->GetHost(), "OLD-PC");
    EXPECT_EQ(online->GetCorvaneID(), "ID");
    EXPECT_EQ(online->GetAutoBaud(), TRUE);
}

// A twin that records the calls and answers gets from a table of values.
class RecordedTwin {
public:
    RecordedTwin()
    {
        // The hook relies on the dispatcher having recorded the call before it runs, since it
        // takes the DISPID from the last entry of calls. A DISPID without an entry in values
        // leaves the dispatcher's answer as it is.
        dispatcher.onInvoke = [this](DISPPARAMS&) {
            const auto found = values.find(dispatcher.calls.back().dispid);
            if (found != values.end())
                dispatcher.answer = RecordedVariant(found->second);
        };
    }
    ~RecordedTwin()
    {
        for (auto& [dispid, value] : values)
            VariantClear(&value);
    }
    // The hook captures this, so a copied twin would go on looking up its answers in the original.
    // Copying is therefore ruled out.
    RecordedTwin(const RecordedTwin&) = delete;
    RecordedTwin& operator=(const RecordedTwin&) = delete;

    void Bind(CHardwareDispatch& handle)
    {
        handle.Attach(&dispatcher, FALSE);
        handle.SetCookie(kTwinCookie);
    }
    // Sets what the hardware holds for the five settings, each in the variant type of its member.
    // Later calls simply overwrite the entries, which is enough because numbers own no memory.
    void Answer(LONG baud, SHORT dataBits, SHORT stopBits, SHORT parity, BOOL handshaking)
    {
        values[P::Baud] = Typed(VT_I4, baud);
        values[P::DataBits] = Typed(VT_I2, dataBits);
        values[P::StopBits] = Typed(VT_I2, stopBits);
        values[P::Parity] = Typed(VT_I2, parity);
        values[P::Handshaking] = Typed(VT_BOOL, handshaking);
    }
    // The puts seen: each DISPID with its value as text or number.
    std::vector<std::pair<DISPID, std::string>> Puts() const
    {
        std::vector<std::pair<DISPID, std::string>> puts;
        // The cookie comes first in a twin call and the new value last, so the last argument is
        // the one kept. Text stays text and everything else becomes a decimal number: a
        // handshaking put of TRUE is listed as "1". A call that is not a property put fails the
        // test.
        for (const RecordedCall& call : dispatcher.calls) {
            EXPECT_EQ(call.flags, DISPATCH_PROPERTYPUT);
            const VARIANT& value = call.args.back().value;
            puts.emplace_back(call.dispid,
                              value.vt == VT_BSTR ? Utf8FromBstr(value.bstrVal) : std::to_string(Number(value)));
        }
        return puts;
    }

    RecordingDispatch dispatcher;
    std::map<DISPID, VARIANT> values;
};

TEST_F(ControllerTest, TheOnLineSetupSendsItsSettingsToTheHardwareDocumentInOrder)
{
    online->SetHost("PC7");
    online->SetCorvaneID("SITE");
    online->SetComPort(2);
    online->SetParity(2);
    CHardwareDocumentProxy hardware;
    RecordedTwin twin;
    // The twin is bound to the hardware document's proxy, because that is where the on-line set-up
    // sends its settings. Its own twin proxy, used for the versions further down, takes no part
    // here.
    twin.Bind(hardware.GetHandle());
    online->SendSettingsToHardware(hardware);
    const std::vector<std::pair<DISPID, std::string>> expected = {
        {H::Host, "PC7"},   {H::CorvaneID, "SITE"}, {C::ComPort, "2"},     {P::Baud, "19200"}, {P::DataBits, "8"},
        {P::StopBits, "1"}, {P::Parity, "2"},       {P::Handshaking, "1"}, {C::AutoBaud, "1"},
    };
    // Comparing whole lists catches a missing, an additional or a misplaced put alike. The changed
    // COM port and parity show that the current values are sent, not the defaults.
    EXPECT_EQ(twin.Puts(), expected);
}

TEST_F(ControllerTest, TheBackUpControllerSendsItsSettingsToItsTwinInOrder)
{
    backUp->SetComPort(3);
    backUp->SetAutoBaud(FALSE);
    RecordedTwin twin;
    // The back-up controller sends through its own twin proxy, so the same settings arrive without
    // the host and the identifier, still with the COM port first and automatic baud detection
    // last.
    twin.Bind(backUp->GetTwinProxy()->GetHandle());
    backUp->SendSettingsToHardware();
    const std::vector<std::pair<DISPID, std::string>> expected = {
        {C::ComPort, "3"}, {P::Baud, "115200"},   {P::DataBits, "8"}, {P::StopBits, "1"},
        {P::Parity, "0"},  {P::Handshaking, "1"}, {C::AutoBaud, "0"},
    };
    EXPECT_EQ(twin.Puts(), expected);
}

// The report's text as the operator reads it.
std::string Report(const std::string& controller, const std::string& gap, const std::string lines[5],
                   const char marks[5])
{
    // The controller text brings its own spaces on both sides, which is why none stands after
    // "Setup..." here; the case without a controller name passes a single space.
    std::string text = "In order to go On-Line, the /Transfer/Communication Setup..." + controller +
                       "settings have been changed.  Changes are marked with an asterisk (*): \n\n";
    // Each line is the setting, the gap, the mark and a space. With the gap of two spaces, a
    // changed parity of 1 gives "Odd Parity  * ", and an unchanged line has a space in place of
    // the asterisk.
    for (int i = 0; i < 5; ++i)
        text += lines[i] + gap + marks[i] + " \n";
    return text + "\nNote: A baud rate less than 19200 baud may cause the Corvane System to respond slowly.\n \n"
                  "Keep these settings when the Corvane Configuration is saved?";
}

// One wording of the report. The flag primary reaches only the on-line set-up, which names itself
// as the primary controller when it is TRUE and names no controller otherwise.
struct ReportCase {
    const char* name;
    bool backUp;
    BOOL primary;
    std::string controller;
    std::string gap;
};

// The back-up controller's report has one space before the mark where the on-line set-up's has
// two. The texts are compared whole, so this difference must survive any sharing of the code that
// builds them.
const ReportCase kReports[] = {
    {"PrimaryController", false, TRUE, " Primary Controller ", "  "},
    {"OnlyController", false, FALSE, " ", "  "},
    {"BackUpController", true, FALSE, " Backup Controller ", " "},
};

class SettingsReports : public ControllerTest, public testing::WithParamInterface<ReportCase> {
protected:
    void ReportFor(const ReportCase& c)
    {
        // The back-up controller compares itself with its own twin, while the on-line set-up
        // compares itself with the hardware document it is handed. The twin must be told its
        // answers before this call.
        if (c.backUp) {
            twin.Bind(backUp->GetTwinProxy()->GetHandle());
            backUp->ReportSettingsChange();
        } else {
            twin.Bind(hardware.GetHandle());
            online->ReportSettingsChange(hardware, c.primary);
        }
    }

    CHardwareDocumentProxy hardware;
    RecordedTwin twin;
};

TEST_P(SettingsReports, MarkOnlyTheChangedParityAndKeepTheStoredOneOnNo)
{
    const ReportCase& c = GetParam();
    CSystemControllerInterface& object = Object(c.backUp);
    const LONG baud = object.GetBaud();
    // Only the parity differs, 1 in the twin against the stored 0, so the asterisk belongs in the
    // fourth place, as in the marks "   * ". The document's answer is left at its initial value,
    // which counts as declining: parity stays 0 and the set-up stays unmarked.
    twin.Answer(baud, 8, 1, 1, TRUE);
    ReportFor(c);
    const std::string lines[5] = {std::to_string(baud) + " Baud", "8 Data Bits", "1 Stop Bits", "Odd Parity",
                                  "Handshaking"};
    ASSERT_EQ(document.settingsQuestions.size(), 1u);
    EXPECT_EQ(std::string(document.settingsQuestions[0].GetString()), Report(c.controller, c.gap, lines, "   * "));
    EXPECT_EQ(object.GetParity(), 0);
    EXPECT_FALSE(setup->IsModified());
}

TEST_P(SettingsReports, TakeEveryChangedValueOnYes)
{
    const ReportCase& c = GetParam();
    CSystemControllerInterface& object = Object(c.backUp);
    twin.Answer(9600, 7, 2, 2, FALSE);
    // With the question answered by yes, all five values of the twin replace the stored ones. Each
    // of them differs from both controllers' defaults, so every line carries an asterisk.
    document.keepChangedSettings = TRUE;
    ReportFor(c);
    const std::string lines[5] = {"9600 Baud", "7 Data Bits", "2 Stop Bits", "Even Parity", "No Handshaking"};
    ASSERT_EQ(document.settingsQuestions.size(), 1u);
    EXPECT_EQ(std::string(document.settingsQuestions[0].GetString()), Report(c.controller, c.gap, lines, "*****"));
    EXPECT_EQ(object.GetBaud(), 9600);
    EXPECT_EQ(object.GetDataBits(), 7);
    EXPECT_EQ(object.GetStopBits(), 2);
    EXPECT_EQ(object.GetParity(), 2);
    EXPECT_EQ(object.GetHandshaking(), FALSE);
    EXPECT_TRUE(setup->IsModified());
}

TEST_P(SettingsReports, AskNothingWhenNothingChanged)
{
    const ReportCase& c = GetParam();
    CSystemControllerInterface& object = Object(c.backUp);
    // The baud rate is taken from the object because the defaults differ. With all five values
    // equal, the operator must not be asked at all.
    twin.Answer(object.GetBaud(), 8, 1, 0, TRUE);
    ReportFor(c);
    EXPECT_TRUE(document.settingsQuestions.empty());
}

INSTANTIATE_TEST_SUITE_P(Controllers, SettingsReports, testing::ValuesIn(kReports),
                         [](const auto& info) { return info.param.name; });

TEST_F(ControllerTest, AParityTheTableDoesNotNameIsShownWithoutText)
{
    RecordedTwin twin;
    CHardwareDocumentProxy hardware;
    twin.Bind(hardware.GetHandle());
    // Parity 5 has no name, so its line starts directly with the gap. The search text "\n  * \n"
    // is that line: no name, two spaces, the asterisk and a space.
    twin.Answer(19200, 8, 1, 5, TRUE);
    online->ReportSettingsChange(hardware, FALSE);
    ASSERT_EQ(document.settingsQuestions.size(), 1u);
    EXPECT_NE(std::string(document.settingsQuestions[0].GetString()).find("\n  * \n"), std::string::npos);
}

TEST_F(ControllerTest, VersionsAreZeroOffLineWithoutACallAndTheTwinsOnLine)
{
    RecordedTwin twin;
    twin.Bind(online->GetTwinProxy()->GetHandle());
    twin.values[C::SystemVersion] = Typed(VT_I2, 643);
    twin.values[C::SystemSpecificationVersion] = Typed(VT_I2, 12);
    // The twin has answers ready, so 0 and the null object show that the off-line state decides,
    // and the empty call list shows that the hardware was not asked. The same gets reach the twin
    // as soon as the document is on line.
    EXPECT_EQ(Number(Get(*online, C::SystemVersion).value), 0);
    EXPECT_EQ(Get(*online, C::DiagnosticInformation).value.pdispVal, nullptr);
    EXPECT_TRUE(twin.dispatcher.calls.empty());

    document.onLine = TRUE;
    EXPECT_EQ(Number(Get(*online, C::SystemVersion).value), 643);
    EXPECT_EQ(Number(Get(*online, C::SystemSpecificationVersion).value), 12);
}

TEST_F(ControllerTest, TheBackUpControllerIsTheFifthBindingEntry)
{
    // Entries count from zero, so the fifth is index 4. Six entries leave one after it, and a
    // binding that took the last entry would be noticed.
    CHardwareBindingTable binding(6);
    backUp->BindHardware(binding, kTwinCookie);
    EXPECT_EQ(binding.GetAdviseLists()[4], &backUp->GetAdviseList());
    EXPECT_EQ(binding.GetCookies()[4], kTwinCookie);
}

namespace I = ConfigurationDiagnosticInformationDispid;
namespace HI = DiagnosticInformationDispid;

TEST(DiagnosticInformation, AnswersNothingOffLineAndTheTwinsValuesOnLine)
{
    // Declared before the twin and so destroyed after it, because the twin's recorded calls refer
    // to this sink.
    RecordingDispatch sink;
    CTestDocument document;
    CHeld<CDiagnosticInformation> diagnostics(new CDiagnosticInformation(&document));
    RecordedTwin twin;
    twin.Bind(diagnostics->GetTwinProxy()->GetHandle());
    // The twin is asked under the DISPIDs of HI while the object itself is called with those of I.
    // The object has to translate between the two sets.
    twin.values[HI::ControllerOperational] = Typed(VT_BOOL, TRUE);
    twin.values[HI::ControllerOnLine] = Typed(VT_BOOL, TRUE);
    // The failure code is an ordinary value of the property here. The call succeeds, and the
    // object must pass E_FAIL on as the answer instead of raising it as an error.
    twin.values[HI::ControllerGoOnLineResult] = Typed(VT_ERROR, E_FAIL);
    twin.values[HI::TableConfigurationDigest] = Typed(VT_I4, 77);
    // The digest is a property get with two parameters, a sink and an id. Off line it answers 0;
    // on line both parameters follow the cookie in the twin's call, as the checks at the end show.
    const auto digest = [&] {
        return Number(Get(*diagnostics, I::TableConfigurationDigest, {Dispatch(&sink), Typed(VT_I4, 9)}).value);
    };

    EXPECT_EQ(Number(Get(*diagnostics, I::ControllerOperational).value), FALSE);
    EXPECT_EQ(Number(Get(*diagnostics, I::ControllerGoOnLineResult).value), 0);
    EXPECT_EQ(digest(), 0);
    EXPECT_TRUE(twin.dispatcher.calls.empty());

    document.onLine = TRUE;
    EXPECT_EQ(Number(Get(*diagnostics, I::ControllerOperational).value), TRUE);
    EXPECT_EQ(Number(Get(*diagnostics, I::ControllerOnLine).value), TRUE);
    EXPECT_EQ(Number(Get(*diagnostics, I::ControllerGoOnLineResult).value), E_FAIL);
    EXPECT_EQ(digest(), 77);
    const RecordedCall& call = twin.dispatcher.calls.back();
    ASSERT_EQ(call.args.size(), 3u);
    EXPECT_EQ(call.args[1].value.pdispVal, &sink);
    EXPECT_EQ(call.args[2].value.lVal, 9);
    EXPECT_EQ(Number(Get(*diagnostics, ObjectDispid::ObjectType).value), ObjectTypeCode::DiagnosticInformation);
}

// The name is both the test's name and the key into the map of objects, so a new case needs an
// entry there too; at() throws for a missing one.
struct InterfaceCase {
    const char* name;
    const char* iid;
};

class TypeLibraryInterfaces : public ControllerTest, public testing::WithParamInterface<InterfaceCase> {};

TEST_P(TypeLibraryInterfaces, AreAnsweredByTheirObjects)
{
    const InterfaceCase& c = GetParam();
    CHeld<CDiagnosticInformation> diagnostics(new CDiagnosticInformation(&document));
    const std::map<std::string, CCmdTarget*> objects = {
        {"ICommunicationPort", &setup->GetPrinterPort()}, {"ICommunicationPortSetup", setup.get()},
        {"ISystemControllerInterface", online.get()},     {"IBackUpController", backUp.get()},
        {"IDiagnosticInformation", diagnostics.get()},
    };
    GUID iid{};
    ASSERT_TRUE(GuidFromString(c.iid, &iid));
    LPUNKNOWN answered = nullptr;
    // Asking for the typed interface must give the very pointer that serves as the object's
    // IDispatch. A successful QueryInterface adds a reference, which is released below; the
    // pointer is tested first because the expectations do not stop the test.
    EXPECT_EQ(objects.at(c.name)->GetIDispatch(FALSE)->QueryInterface(iid, reinterpret_cast<void**>(&answered)), S_OK);
    EXPECT_EQ(answered, objects.at(c.name)->GetIDispatch(FALSE));
    if (answered != nullptr)
        answered->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Interfaces, TypeLibraryInterfaces,
    testing::Values(InterfaceCase{"ICommunicationPort", "{FD79C620-36C4-11CE-B766-08000960C570}"},
                    InterfaceCase{"ICommunicationPortSetup", "{ED4AD900-3541-11CE-B766-08000960C570}"},
                    InterfaceCase{"ISystemControllerInterface", "{F103D980-9BCD-11D0-A29B-080009B12273}"},
                    InterfaceCase{"IBackUpController", "{D7F92100-9C69-11D0-A29C-080009B12273}"},
                    InterfaceCase{"IDiagnosticInformation", "{D7F92102-9C69-11D0-A29C-080009B12273}"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corv
