// The communication-port set-up: the port defaults of each model, the setters' rules as
// clients put values, the table's stream in the configuration file and its memory image, the
// corrections of older files, copies, transfers and the binding to its twin.
#include "corv/tables/CommunicationPortSetup.h"

#include "corv/tables/tests/SerialTestSupport.h"

#include "corv/core/model/HardwareBindingTable.h"
#include "corv/core/model/tests/ModelFixture.h"

#include "shared/CommunicationPortDispids.h"
#include "shared/ControllerDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/TableDispids.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::corv {

using namespace model_test;
using namespace serial_test;

namespace {

namespace P = CommunicationProtocolDispid;
namespace S = CommunicationPortSetupDispid;

// The tests only check that this cookie comes back unchanged, once in the binding table and once
// as the first argument of a recorded call.
constexpr LONG kTwinCookie = 0x2F1;
// Names the stream that the file tests read and write. The same text is expected from GetName.
constexpr char kStorageName[] = "Communication Port Setup";

// The five values of one port.
struct Settings {
    LONG baud;
    SHORT dataBits;
    SHORT stopBits;
    LONG parity;
    BOOL handshaking;
    // Compares all five fields, with handshaking as the raw BOOL number, so a stored 5 would not
    // equal TRUE.
    bool operator==(const Settings&) const = default;
};

// GoogleTest prints a failed comparison through this operator. It stands in the same namespace as
// Settings so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Settings& s)
{
    return out << s.baud << "/" << s.dataBits << "/" << s.stopBits << "/" << s.parity << "/" << s.handshaking;
}

Settings ValuesOf(const CComProto& port)
{
    return {port.GetBaud(), port.GetDataBits(), port.GetStopBits(), port.GetParity(), port.GetHandshaking()};
}

// The document's set-up, known to the document so that its ports mark it.
class SetupFor {
public:
    explicit SetupFor(CTestDocument& document, SHORT model = 0) : m_document(document)
    {
        // The model must be in the document before the set-up is constructed, because the port
        // defaults are expected to follow it.
        document.systemModel = model;
        m_setup = new CCommunicationPortSetup(&document);
        document.communicationPortSetup = m_setup;
    }
    SetupFor(const SetupFor&) = delete;
    SetupFor& operator=(const SetupFor&) = delete;
    ~SetupFor()
    {
        // The document's pointer is cleared before the reference is given up, so the document
        // never points at a deleted set-up.
        m_document.communicationPortSetup = nullptr;
        // A CCmdTarget starts with one reference, held here on behalf of the test. Releasing it
        // lets the object delete itself once nobody else holds one.
        m_setup->InternalRelease();
    }
    CCommunicationPortSetup* operator->() const { return m_setup; }
    CCommunicationPortSetup& operator*() const { return *m_setup; }

private:
    CTestDocument& m_document;
    CCommunicationPortSetup* m_setup;
};

// Only the console and printer rates vary between the models listed. The other ports' expected
// values are fixed in the test body.
struct ModelCase {
    SHORT model;
    LONG consoleBaud;
    LONG printerBaud;
};

class ModelDefaults : public testing::TestWithParam<ModelCase> {};

TEST_P(ModelDefaults, FollowTheDocumentsModel)
{
    const ModelCase& c = GetParam();
    CTestDocument document;
    SetupFor setup(document, c.model);
    // Settings are written as baud, data bits, stop bits, parity, handshaking. Among the six ports
    // only the console is expected to start with handshaking on.
    EXPECT_EQ(ValuesOf(setup->GetKeyboardPort()), (Settings{9600, 8, 1, 0, FALSE}));
    EXPECT_EQ(ValuesOf(setup->GetConsolePort()), (Settings{c.consoleBaud, 8, 1, 0, TRUE}));
    EXPECT_EQ(ValuesOf(setup->GetPrinterPort()), (Settings{c.printerBaud, 8, 1, 0, FALSE}));
    EXPECT_EQ(ValuesOf(setup->GetAlarmPort()), (Settings{19200, 8, 1, 0, FALSE}));
    EXPECT_EQ(ValuesOf(setup->GetComm1Port()), (Settings{125000, 8, 1, 0, FALSE}));
    EXPECT_EQ(ValuesOf(setup->GetComm2Port()), (Settings{125000, 8, 1, 0, FALSE}));
}

// GoogleTest needs a unique name for each case, and here it is built from the model alone, so a
// model can be listed only once.
INSTANTIATE_TEST_SUITE_P(Models, ModelDefaults,
                         testing::Values(ModelCase{1, 19200, 19200}, ModelCase{2, 115200, 115200},
                                         ModelCase{3, 19200, 19200}, ModelCase{4, 115200, 115200},
                                         ModelCase{5, 115200, 115200}, ModelCase{7, 19200, 19200}),
                         [](const auto& info) { return "Model" + std::to_string(info.param.model); });

// With no document there is no model to follow: the console falls back to 19200 without
// handshaking, where a set-up with a document has handshaking on. The object type reads 0 and a
// port property answers a null dispatch pointer, though the C++ getters still work.
TEST(CommunicationPortSetup, WithoutADocumentHasTheSerialDefaultsAndHandsOutNoPorts)
{
    CHeld<CCmdTarget> made(CCmdTarget::FromIDispatch(CCommunicationPortSetup().NewObject()));
    auto& setup = dynamic_cast<CCommunicationPortSetup&>(*made);
    EXPECT_EQ(ValuesOf(setup.GetConsolePort()), (Settings{19200, 8, 1, 0, FALSE}));
    EXPECT_FALSE(setup.IsModified());
    EXPECT_EQ(Number(Get(setup, ObjectDispid::ObjectType).value), 0);
    EXPECT_EQ(Get(setup, S::KeyboardPort).value.pdispVal, nullptr);
    EXPECT_EQ(setup.GetName(), "Communication Port Setup");
}

TEST(CommunicationPortSetup, EachPortIsAnsweredUnderItsOwnMember)
{
    CTestDocument document;
    SetupFor setup(document);
    // Pairs each dispatch id with the port its C++ getter returns, so two ids answering each
    // other's port would fail the comparison below.
    const std::pair<DISPID, CCommunicationPort*> ports[] = {
        {S::KeyboardPort, &setup->GetKeyboardPort()}, {S::ConsolePort, &setup->GetConsolePort()},
        {S::PrinterPort, &setup->GetPrinterPort()},   {S::AlarmPort, &setup->GetAlarmPort()},
        {S::Comm1Port, &setup->GetComm1Port()},       {S::Comm2Port, &setup->GetComm2Port()},
    };
    for (const auto& [dispid, port] : ports) {
        RecordedVariant answer = Get(*setup, dispid);
        ASSERT_EQ(answer.value.vt, VT_DISPATCH);
        // GetIDispatch(FALSE) hands out the pointer without adding a reference, so nothing has to
        // be released after the comparison.
        EXPECT_EQ(answer.value.pdispVal, port->GetIDispatch(FALSE)) << std::hex << dispid;
        EXPECT_EQ(Number(Get(*port, ObjectDispid::ObjectType).value), ObjectTypeCode::CommunicationPort);
        EXPECT_EQ(Get(*port, ObjectDispid::Parent).value.pdispVal, setup->GetIDispatch(FALSE));
    }
    EXPECT_EQ(Number(Get(*setup, ObjectDispid::ObjectType).value), ObjectTypeCode::CommunicationPortSetup);
}

// The value put, the value expected on reading back, and whether the put should mark the set-up.
// Each case starts from the alarm port's defaults of 19200, 8, 1, 0, FALSE.
struct PutCase {
    const char* name;
    DISPID dispid;
    VARTYPE type;
    LONG value;
    LONG stored;
    bool marks;
};

// A put can leave the flag alone for two reasons. Nine data bits are refused and the port keeps 8,
// while putting 8 is acceptable but changes nothing. Parity 3 and -1 are refused and leave 0,
// whereas a rate such as 300 is stored.
const PutCase kPuts[] = {
    {"DataBitsNine", P::DataBits, VT_I2, 9, 8, false},
    {"DataBitsSeven", P::DataBits, VT_I2, 7, 7, true},
    {"DataBitsUnchanged", P::DataBits, VT_I2, 8, 8, false},
    {"StopBitsTwo", P::StopBits, VT_I2, 2, 2, true},
    {"StopBitsZero", P::StopBits, VT_I2, 0, 1, false},
    {"ParityEven", P::Parity, VT_I2, 2, 2, true},
    {"ParityThree", P::Parity, VT_I2, 3, 0, false},
    {"ParityNegative", P::Parity, VT_I2, -1, 0, false},
    {"AnyBaud", P::Baud, VT_I4, 300, 300, true},
    {"BaudUnchanged", P::Baud, VT_I4, 19200, 19200, false},
    {"Handshaking", P::Handshaking, VT_BOOL, TRUE, TRUE, true},
};

class PortPuts : public testing::TestWithParam<PutCase> {};

TEST_P(PortPuts, StoreWhatTheRulesAcceptAndMarkTheSetupOnlyOnAChange)
{
    const PutCase& c = GetParam();
    CTestDocument document;
    SetupFor setup(document);
    CCommunicationPort& port = setup->GetAlarmPort();
    // Starts from a clear flag, so that the last check sees only the effect of the put.
    setup->SetModified(FALSE);
    // A refused value is not an error to the client: the call still answers S_OK, and only reading
    // the property back shows that the old value stayed.
    EXPECT_EQ(Put(port, c.dispid, Typed(c.type, c.value)), S_OK);
    EXPECT_EQ(Number(Get(port, c.dispid).value), c.stored);
    EXPECT_EQ(setup->IsModified(), c.marks);
}

INSTANTIATE_TEST_SUITE_P(Rules, PortPuts, testing::ValuesIn(kPuts), [](const auto& info) { return info.param.name; });

// Calls the C++ setter directly. BOOL is an int, so a 5 that comes back as 5 shows that the setter
// does not reduce it to TRUE or FALSE.
TEST(ComProto, StoresAnyHandshakingValueUnchanged)
{
    CTestDocument document;
    SetupFor setup(document);
    setup->GetAlarmPort().SetHandshaking(5);
    EXPECT_EQ(setup->GetAlarmPort().GetHandshaking(), 5);
}

// The stream of the six ports in file order, each with its own values: keyboard, console,
// printer, alarm, general ports 1 and 2.
Bytes PortsStream()
{
    // The six baud rates all differ, so two ports written or read in the wrong order cannot go
    // unnoticed.
    return Serial(9600, 7, 1, 0, FALSE) + Serial(57600, 8, 2, 1, TRUE) + Serial(38400, 8, 1, 2, FALSE) +
           Serial(4800, 7, 2, 0, TRUE) + Serial(2000000, 8, 1, 1, FALSE) + Serial(125000, 7, 1, 2, TRUE);
}

// Loads each port by itself instead of through the set-up, so the set-up's corrections for older
// files don't run. General port 1 therefore really holds 2000000, and a model 7 console can hold
// 57600.
void SetPorts(CCommunicationPortSetup& setup)
{
    const Bytes image = PortsStream();
    // CMemFile takes a non-const buffer, hence the cast. The archive only loads, so the bytes are
    // not written to, and the image outlives both the file and the archive.
    CMemFile file(const_cast<BYTE*>(image.data()), static_cast<UINT>(image.size()));
    CArchive archive(&file, CArchive::load);
    for (CCommunicationPort* port : {&setup.GetKeyboardPort(), &setup.GetConsolePort(), &setup.GetPrinterPort(),
                                     &setup.GetAlarmPort(), &setup.GetComm1Port(), &setup.GetComm2Port()})
        port->SerializeData(archive, kMemorySchema);
}

// Puts the class record with its schema number in front of the ports. The memory image has no such
// record and consists of the port records alone.
Bytes StreamOf(WORD schema, const Bytes& ports)
{
    return tables_test::Record("CCommunicationPortSetup", schema) + ports;
}

// A document with its configuration file.
class SetupFileTest : public testing::Test {
protected:
    void Serialize(CCommunicationPortSetup& setup, BOOL storing) { EXPECT_EQ(file.Serialize(setup, storing), -1); }
    void WriteStream(const Bytes& stream) { file.Write(kStorageName, stream); }
    Bytes ReadStream() { return file.Read(kStorageName); }

    CTestDocument document;
    tables_test::CTableFile file{document};
};

// Model 7 is chosen because loading an older file would slow its console and printer to 19200.
// Storing must make no such correction, either in the stream or in the live ports.
TEST_F(SetupFileTest, StoresTheSixPortsInFileOrderAndLeavesThemAsTheyAre)
{
    SetupFor setup(document, 7);
    SetPorts(*setup);
    setup->SetModified(TRUE);
    Serialize(*setup, TRUE);
    // Storing writes schema 12, the one that the load cases read back without any correction.
    EXPECT_EQ(ReadStream(), StreamOf(12, PortsStream()));
    EXPECT_FALSE(setup->IsModified());
    EXPECT_EQ(document.modifiedUpdates, 1);
    EXPECT_EQ(setup->GetComm1Port().GetBaud(), 2000000);
    EXPECT_EQ(setup->GetConsolePort().GetBaud(), 57600);
}

// The schema and model are the input. The rates and the modified flag are what is expected after
// the load.
struct LoadCase {
    const char* name;
    WORD schema;
    SHORT model;
    LONG comm1;
    LONG console;
    LONG printer;
    LONG alarm;
    bool modified;
};

// The stored ports are those of PortsStream: general port 1 at 2000000, console 57600,
// printer 38400, alarm 4800.
const LoadCase kLoads[] = {
    {"Schema10SlowsTheGeneralPort", 10, 2, 125000, 57600, 38400, 4800, true},
    {"Schema11KeepsTheGeneralPort", 11, 2, 2000000, 57600, 38400, 4800, true},
    {"Schema12KeepsEverything", 12, 7, 2000000, 57600, 38400, 4800, false},
    {"Schema11Model7SlowsConsoleAndPrinter", 11, 7, 2000000, 19200, 19200, 4800, true},
    {"Schema11Model1SlowsOnlyThePrinter", 11, 1, 2000000, 57600, 19200, 4800, true},
    {"Schema11Model5KeepsTheFastPorts", 11, 5, 2000000, 57600, 38400, 4800, true},
};

class SetupLoads : public SetupFileTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(SetupLoads, CorrectWhatAnOlderFileHolds)
{
    const LoadCase& c = GetParam();
    WriteStream(StreamOf(c.schema, PortsStream()));
    // Sets the document's model before the load, since the corrections depend on it.
    SetupFor setup(document, c.model);
    Serialize(*setup, FALSE);
    EXPECT_EQ(setup->GetComm1Port().GetBaud(), c.comm1);
    EXPECT_EQ(setup->GetConsolePort().GetBaud(), c.console);
    EXPECT_EQ(setup->GetPrinterPort().GetBaud(), c.printer);
    EXPECT_EQ(setup->GetAlarmPort().GetBaud(), c.alarm);
    // The keyboard port and general port 2 keep their stored values in every case, whatever the
    // schema and model.
    EXPECT_EQ(ValuesOf(setup->GetKeyboardPort()), (Settings{9600, 7, 1, 0, FALSE}));
    EXPECT_EQ(ValuesOf(setup->GetComm2Port()), (Settings{125000, 7, 1, 2, TRUE}));
    EXPECT_EQ(setup->IsModified(), c.modified);
    // The document's flag is updated once per load, even for schema 12, where the set-up ends up
    // unmodified.
    EXPECT_EQ(document.modifiedUpdates, 1);
}

INSTANTIATE_TEST_SUITE_P(Files, SetupLoads, testing::ValuesIn(kLoads),
                         [](const auto& info) { return info.param.name; });

// The shared port stream has the alarm at 4800, which never needs slowing, so this test builds its
// own. Index 3 is the alarm port in file order. It gets 57600 and must come down to 19200 for
// model 6.
TEST_F(SetupFileTest, AnAlarmPortAboveTheModelsRateIsSlowedToo)
{
    Bytes ports;
    for (int i = 0; i < 6; ++i)
        ports = ports + Serial(i == 3 ? 57600 : 9600, 8, 1, 0, FALSE);
    WriteStream(StreamOf(11, ports));
    SetupFor setup(document, 6);
    Serialize(*setup, FALSE);
    EXPECT_EQ(setup->GetAlarmPort().GetBaud(), 19200);
}

// The same load outside this state updates the document's flag once. With the loading flag set it
// must not update it at all.
TEST_F(SetupFileTest, WhileTheDocumentLoadsItLeavesTheDocumentsFlagAlone)
{
    WriteStream(StreamOf(12, PortsStream()));
    SetupFor setup(document);
    document.loading = TRUE;
    Serialize(*setup, FALSE);
    EXPECT_EQ(document.modifiedUpdates, 0);
}

TEST(CommunicationPortSetupImage, IsTheSixRecordsAndLoadsWithTheOldFilesCorrections)
{
    CTestDocument document;
    SetupFor setup(document, 2);
    SetPorts(*setup);
    // The image matches the port records byte for byte and carries no class record, so it holds no
    // schema number of its own.
    EXPECT_EQ(MemoryImage(*setup), PortsStream());

    CTestDocument other;
    SetupFor copy(other, 2);
    RecordedVariant image = Get(*setup, ConfigurationObjectDispid::RawData);
    ASSERT_EQ(image.value.vt, VT_BSTR);
    EXPECT_EQ(Put(*copy, ConfigurationObjectDispid::RawData, Copied(image.value)), S_OK);
    EXPECT_EQ(ValuesOf(copy->GetConsolePort()), (Settings{57600, 8, 2, 1, TRUE}));
    EXPECT_EQ(ValuesOf(copy->GetComm2Port()), (Settings{125000, 7, 1, 2, TRUE}));
    // Model 2 leaves the console at 57600, so the drop from 2000000 to 125000 here comes from the
    // image being treated like a schema 10 file.
    EXPECT_EQ(copy->GetComm1Port().GetBaud(), 125000) << "a memory image counts as an older file";
    EXPECT_TRUE(copy->IsModified());
}

// The target is model 7, whose limits would slow the console and printer on loading an older file.
// A copy makes no such correction: the target must equal the source on all six ports.
TEST(CommunicationPortSetupCopy, TakesEveryPortsValuesAndMarksTheTable)
{
    CTestDocument document;
    SetupFor source(document, 2);
    SetPorts(*source);
    CTestDocument other;
    SetupFor target(other, 7);
    target->SetModified(FALSE);
    EXPECT_EQ(Invoke(*target, TableDispid::CopyObject, DISPATCH_METHOD,
                     {Dispatch(source->GetIDispatch(FALSE)), Typed(VT_I4, 0)})
                  .hr,
              S_OK);
    // Walks the getters as member pointers, so the same getter is called on both set-ups and like
    // is compared with like.
    for (auto port : {&CCommunicationPortSetup::GetKeyboardPort, &CCommunicationPortSetup::GetConsolePort,
                      &CCommunicationPortSetup::GetPrinterPort, &CCommunicationPortSetup::GetAlarmPort,
                      &CCommunicationPortSetup::GetComm1Port, &CCommunicationPortSetup::GetComm2Port})
        EXPECT_EQ(ValuesOf(((*target).*port)()), ValuesOf(((*source).*port)()));
    // Parity 1 is not a default, so this shows that values really moved and that the two set-ups
    // are not equal merely by both holding defaults.
    EXPECT_EQ(target->GetConsolePort().GetParity(), 1);
    EXPECT_TRUE(target->IsModified());
}

// Tries a lone port settings object, one of the target's own ports, and a null pointer. Each must
// fail with an exception result and leave the console at its model 2 default of 115200 with the
// flag still clear.
TEST(CommunicationPortSetupCopy, RefusesAnObjectThatIsNoSetupAndChangesNothing)
{
    CTestDocument document;
    SetupFor target(document, 2);
    target->SetModified(FALSE);
    CHeld<CComProto> stranger(new CComProto(&document));
    for (LPDISPATCH source : {stranger->GetIDispatch(FALSE), target->GetConsolePort().GetIDispatch(FALSE),
                              static_cast<LPDISPATCH>(nullptr)}) {
        EXPECT_EQ(Invoke(*target, TableDispid::CopyObject, DISPATCH_METHOD, {Dispatch(source), Typed(VT_I4, 0)}).hr,
                  DISP_E_EXCEPTION);
        EXPECT_EQ(target->GetConsolePort().GetBaud(), 115200);
        EXPECT_FALSE(target->IsModified());
    }
}

// A set-up bound to a recorded twin.
class SetupTransferTest : public testing::Test {
protected:
    SetupTransferTest() : setup(document), binding(6)
    {
        document.handle.Attach(&dispatcher, FALSE);
        document.transferSink = &documentSink;
        // Binding gives the set-up its twin's cookie. Without this step a transfer does nothing,
        // even on line.
        setup->BindHardware(binding, kTwinCookie);
    }
    // The recorded calls hold the table and the sinks.
    ~SetupTransferTest() override { dispatcher.calls.clear(); }

    RecordingDispatch sink;
    RecordingDispatch documentSink;
    RecordingDispatch dispatcher;
    CTestDocument document;
    SetupFor setup;
    CHardwareBindingTable binding;
};

// The second entry is index 1, and the advise list and the cookie must stand at the same index.
TEST_F(SetupTransferTest, BindingEntersTheTableAsTheSecondEntry)
{
    EXPECT_EQ(binding.GetAdviseLists()[1], &setup->GetAdviseList());
    EXPECT_EQ(binding.GetCookies()[1], kTwinCookie);
}

// When ownSink is false the client passes a null sink, and the document's transfer sink is
// expected to take its place.
struct TransferCase {
    const char* name;
    DISPID dispid;
    bool ownSink;
};

class SetupTransfers : public SetupTransferTest, public testing::WithParamInterface<TransferCase> {};

TEST_P(SetupTransfers, OnLineGoToTheTwinWithTheTableAndTheSink)
{
    const TransferCase& c = GetParam();
    document.onLine = TRUE;
    LPDISPATCH given = c.ownSink ? static_cast<LPDISPATCH>(&sink) : nullptr;
    EXPECT_EQ(Invoke(*setup, c.dispid, DISPATCH_METHOD, {Dispatch(given), Typed(VT_I4, 0x33)}).hr, S_OK);
    ASSERT_EQ(dispatcher.calls.size(), 1u);
    // The twin's arguments are, in order, the cookie, the table, the sink and the client's own
    // number. The client passes only the last two, and the set-up puts the others in front.
    const RecordedCall& call = dispatcher.calls[0];
    EXPECT_EQ(call.dispid, c.dispid);
    ASSERT_EQ(call.args.size(), 4u);
    EXPECT_EQ(call.args[0].value.lVal, kTwinCookie);
    EXPECT_EQ(call.args[1].value.pdispVal, setup->GetIDispatch(FALSE));
    EXPECT_EQ(call.args[2].value.pdispVal, c.ownSink ? static_cast<LPDISPATCH>(&sink) : &documentSink);
    EXPECT_EQ(call.args[3].value.lVal, 0x33);
    EXPECT_EQ(document.busyBegun, 1);
}

// The fixture leaves the document off line. The client still gets S_OK, but neither the twin nor
// the sink is called and no busy period begins.
TEST_P(SetupTransfers, OffLineDoNothing)
{
    const TransferCase& c = GetParam();
    EXPECT_EQ(Invoke(*setup, c.dispid, DISPATCH_METHOD, {Dispatch(&sink), Typed(VT_I4, 1)}).hr, S_OK);
    EXPECT_TRUE(dispatcher.calls.empty());
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(document.busyBegun, 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, SetupTransfers,
                         testing::Values(TransferCase{"Download", TableDispid::Download, true},
                                         TransferCase{"DownloadToTheDocumentsSink", TableDispid::Download, false},
                                         TransferCase{"Upload", TableDispid::Upload, true}),
                         [](const auto& info) { return info.param.name; });

// The document is on line and has a dispatcher, but BindHardware is never called. That alone must
// stop the transfer before a busy period begins.
TEST(CommunicationPortSetupTransfer, WithoutATwinDoesNothingOnLine)
{
    CTestDocument document;
    RecordingDispatch dispatcher;
    document.handle.Attach(&dispatcher, FALSE);
    document.onLine = TRUE;
    SetupFor setup(document);
    setup->Download(nullptr, 0);
    EXPECT_TRUE(dispatcher.calls.empty());
    EXPECT_EQ(document.busyBegun, 0);
}

// The busy period begins before the twin is called, so it must also be ended when that call fails.
// Otherwise the document would stay busy after the error has gone back to the client.
TEST_F(SetupTransferTest, AFailedCallEndsTheBusyPeriodAndReachesTheCaller)
{
    document.onLine = TRUE;
    dispatcher.answerHresult = E_FAIL;
    EXPECT_NE(Invoke(*setup, TableDispid::Upload, DISPATCH_METHOD, {Dispatch(&sink), Typed(VT_I4, 1)}).hr, S_OK);
    EXPECT_EQ(document.busyBegun, 1);
    EXPECT_EQ(document.busyEnded, 1);
}

}  // namespace

}  // namespace corvane::corv
