// The controller objects as clients and the switcher see them: the serial settings and their
// on-line rule, what a controller takes over from its link, the diagnostic values and what
// each change tells the sinks, and the digest requests with the failures their sinks hear.
#include "corvhw/core/objects/tests/ObjectFixture.h"
#include "corvhw/core/server/tests/RecordingSink.h"
#include "corvhw/link/requests/tests/FakeRequestOwner.h"
#include "corvhw/link/session/ControllerLink.h"
#include "corvhw/link/wire/BigEndian.h"
#include "corvhw/tables/SystemController.h"

#include "shared/HardwareDocumentDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/ole/testsupport/VariantMakers.h"

#include <string>
#include <vector>

namespace corvane::corvhw {

namespace {

using namespace object_test;
using ole_test::Bool;
using ole_test::Short;
namespace P = CommunicationProtocolDispid;
namespace C = SystemControllerDispid;
namespace G = DiagnosticInformationDispid;
using Bytes = std::vector<std::uint8_t>;

// Plain values behind the link's settings interface. The constructor takes parity before stop
// bits, while the tests read the settings back with stop bits before parity.
struct SSettings final : ILinkSettings {
    SSettings(short port, long rate, short data, short parityValue, short stop, BOOL handshake, BOOL searchBaud)
        : comPort(port), baud(rate), dataBits(data), parity(parityValue), stopBits(stop), handshaking(handshake),
          autoBaud(searchBaud)
    {
    }
    short GetComPort() override { return comPort; }
    long GetBaud() override { return baud; }
    short GetDataBits() override { return dataBits; }
    short GetParity() override { return parity; }
    short GetStopBits() override { return stopBits; }
    BOOL GetHandshaking() override { return handshaking; }
    BOOL GetAutoBaud() override { return autoBaud; }
    void SetBaud(long value) override { baud = value; }

    short comPort;
    long baud;
    short dataBits;
    short parity;
    short stopBits;
    BOOL handshaking;
    BOOL autoBaud;
};

// The document a link was made for: its own settings (the primary's) and its back-up's.
class CSettingsDocument final : public ILinkDocument, private ILinkMessageSink {
public:
    short GetComPort() override { return primary.comPort; }
    long GetBaud() override { return primary.baud; }
    short GetDataBits() override { return primary.dataBits; }
    short GetParity() override { return primary.parity; }
    short GetStopBits() override { return primary.stopBits; }
    BOOL GetHandshaking() override { return primary.handshaking; }
    BOOL GetAutoBaud() override { return primary.autoBaud; }
    // A new baud rate is dropped here, so the primary's 19200 holds for the whole test.
    void SetBaud(long) override {}
    // The counts are constant because the fixture owns the document; releasing a reference must
    // not destroy it.
    LONG AddRef() override { return 1; }
    LONG Release() override { return 1; }
    // A back-up controller reads its settings through this object, a primary one through the
    // document itself.
    ILinkSettings* GetBackUpController() override { return &backUp; }
    CSystemCapacityRecord* GetCapacity() override { return nullptr; }
    HRESULT AttachLink(CControllerLink&) override { return S_OK; }
    std::unique_ptr<ILinkDocumentReservation> ReserveDocument() override { return nullptr; }
    ILinkMessageSink& GetStatusQueue() override { return *this; }
    void PostLinkFailed(CControllerLink&, HRESULT) override {}
    BOOL IsMirroring() override { return FALSE; }
    BOOL IsOnLine() override { return TRUE; }
    BOOL IsInOnLineList() override { return FALSE; }
    LONG AddLinkReference() override { return 1; }
    void ReleaseLinkReference() override {}
    void SendStatusRequest() override {}
    void SignalOperationQueue(COperationQueue&) override {}

    // The two sets differ in every one of their seven values, so any setting read back shows which
    // set it came from.
    SSettings primary{3, 19200, 7, 1, 2, TRUE, TRUE};
    SSettings backUp{4, 38400, 8, 0, 1, FALSE, FALSE};

private:
    void BroadcastUnsolicited(std::span<const std::uint8_t>) override {}
    void PostIncoming(CLinkChannel&, std::vector<std::uint8_t>) override {}
    void PostCompletion(CLinkChannel&, ILinkRequest&, HRESULT, std::vector<std::uint8_t>) override {}
    void PostLinkFailed(CLinkChannel&, HRESULT) override {}
};

// A link of a kind with its controller's versions; keeps what it is sent.
class CTestLink final : public CControllerLink {
public:
    // The versions are written straight into the base's members, since this link never goes on
    // line to learn them.
    CTestLink(ILinkDocument& document, LONG kind, WORD revision, WORD specificationVersion)
        : CControllerLink(document, kind, nullptr)
    {
        m_wRevision = revision;
        m_wSpecificationVersion = specificationVersion;
    }
    ~CTestLink() override
    {
        // The link owns what is sent to it and disposes of what is left. A test that disposes of a
        // request itself must first take it out of the list, or it would be disposed of twice
        // here.
        for (CRequestNode* request : sent)
            request->Dispose();
    }

    HRESULT GoOnLine(LONG, const std::string&, LONG, const CSystemCapacityRecord*) override { return S_OK; }
    HRESULT Attach(ILinkDocument*& document) override
    {
        document = nullptr;
        return E_FAIL;
    }
    void Send(CRequestNode* request) override { sent.push_back(request); }
    void Close() override {}
    void SetResetOnClose() override {}
    void Flush() override {}
    void SubmitOperation(CTransferOperation*) override {}
    void OperationDone() override {}
    void EndSequentialOperations() override {}
    HANDLE GetWaitHandle() override { return nullptr; }

    // Copies the bytes, so the result outlives the request. An index past the last request throws,
    // through at().
    Bytes Message(std::size_t index) const
    {
        const auto message = sent.at(index)->GetMessage();
        return {message.begin(), message.end()};
    }

    std::vector<CRequestNode*> sent;
};

// The document's side of its controllers: two link slots, the request owner and a two-byte
// sequence number format.
class CFakeSite final : public IControllerSite {
public:
    // The slots are not owned, and both start as null, which stands for a document without a link.
    CControllerLink* GetControllerLink(BOOL backUp) override { return backUp ? backUpSlot : primarySlot; }
    IRequestOwner& GetRequestOwner() override { return owner; }
    // The number goes out less one, high byte first: 0x102 becomes 0x01 0x01. The caller must
    // provide room for two bytes and gets back the count written.
    std::size_t WriteSequenceNumber(LONG number, std::span<std::uint8_t> out) override
    {
        StoreBigEndian(out.first(2), static_cast<std::uint32_t>(number - 1));
        return 2;
    }

    CControllerLink* primarySlot = nullptr;
    CControllerLink* backUpSlot = nullptr;
    CFakeRequestOwner owner;
};

// A protocol object of any type code.
class CTestProtocol final : public CCommunicationProtocol {
public:
    // The type is free to choose because the on-line rule depends on what GetObjectType returns.
    // With a copy given, the five settings come from it, but the type does not.
    CTestProtocol(IObjectDocument* document, LONG type, const CCommunicationProtocol* copy = nullptr)
        : CCommunicationProtocol(document, nullptr, copy), m_nType(type)
    {
    }
    LONG GetObjectType() override { return m_nType; }
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH, LONG) override {}

private:
    LONG m_nType;
};

// A failed read comes back as text too, so it shows up as a mismatch in the comparison instead of
// needing a check of its own. The variant is cleared once its text has been made.
std::string Get(CCmdTarget& object, DISPID dispid)
{
    VARIANT result;
    const HRESULT hr = Call(object, dispid, DISPATCH_PROPERTYGET, {}, result);
    if (hr != S_OK)
        return "failed " + Hex(static_cast<std::uint32_t>(hr));
    std::string text = Describe(result);
    VariantClear(&result);
    return text;
}

// The five settings as read back, in DISPID order.
std::vector<std::string> Settings(CCmdTarget& object)
{
    return {Get(object, P::Baud), Get(object, P::DataBits), Get(object, P::StopBits), Get(object, P::Parity),
            Get(object, P::Handshaking)};
}

// Every put must return S_OK, even where the value is then ignored: a refusal while on line is
// silent and shows only when the settings are read back. None of the values is zero, so a stored
// one cannot be mistaken for an untouched one.
void PutSettings(CCmdTarget& object)
{
    EXPECT_EQ(Put(object, P::Baud, Long(115200)), S_OK);
    EXPECT_EQ(Put(object, P::DataBits, Short(7)), S_OK);
    EXPECT_EQ(Put(object, P::StopBits, Short(2)), S_OK);
    EXPECT_EQ(Put(object, P::Parity, Short(2)), S_OK);
    EXPECT_EQ(Put(object, P::Handshaking, Bool(TRUE)), S_OK);
}

// In the order Settings reads them. TRUE comes back as -1, the automation form of true.
const std::vector<std::string> kPutSettings{"I4 115200", "I2 7", "I2 2", "I2 2", "BOOL -1"};
const std::vector<std::string> kNoSettings{"I4 0", "I2 0", "I2 0", "I2 0", "BOOL 0"};

TEST(CommunicationProtocolTest, PutsAreIgnoredOnlyOnTheDocumentOrAControllerWhileOnLine)
{
    struct SCase {
        LONG type;
        BOOL offLine;
        bool stored;
    };
    // Puts are dropped only where both conditions meet, one of the two guarded types and a
    // document on line. A communication port stores them on line too, and the guarded types store
    // them once off line.
    const SCase cases[] = {
        {ObjectTypeCode::HardwareDocument, FALSE, false}, {ObjectTypeCode::HardwareController, FALSE, false},
        {ObjectTypeCode::CommunicationPort, FALSE, true}, {ObjectTypeCode::HardwareDocument, TRUE, true},
        {ObjectTypeCode::HardwareController, TRUE, true},
    };
    for (const SCase& c : cases) {
        CFakeDocument document;
        document.offLine = c.offLine;
        CTestProtocol protocol(&document, c.type);
        PutSettings(protocol);
        EXPECT_EQ(Settings(protocol), c.stored ? kPutSettings : kNoSettings) << Hex(c.type) << " " << c.offLine;
    }
}

TEST(CommunicationProtocolTest, ACopyTakesTheFiveValues)
{
    CFakeDocument document;
    document.offLine = TRUE;
    CTestProtocol original(&document, ObjectTypeCode::CommunicationPort);
    PutSettings(original);
    // The original goes to the base class, which takes the values from it directly; no puts are
    // made on the copy.
    CTestProtocol copy(&document, ObjectTypeCode::CommunicationPort, &original);
    EXPECT_EQ(Settings(copy), kPutSettings);
}

class ControllerTest : public ::testing::Test {
protected:
    CFakeDocument m_document;
    CSettingsDocument m_linkDocument;
    CFakeSite m_site;
};

TEST_F(ControllerTest, TakesItsRolesSettingsAndVersionsFromTheLink)
{
    struct SCase {
        LONG kind;
        BOOL primary;
        std::vector<std::string> settings;  // Baud to Handshaking, ComPort, AutoBaud
        std::string versions;               // SystemVersion, SystemSpecificationVersion
        std::string goOnLineResult;
    };
    // Both lists follow the member order given in the struct, with stop bits before parity: the
    // primary's parity 1 and stop bits 2 appear as "I2 2", "I2 1".
    const std::vector<std::string> primarySettings{"I4 19200", "I2 7", "I2 2", "I2 1", "BOOL -1", "I2 3", "BOOL -1"};
    const std::vector<std::string> backUpSettings{"I4 38400", "I2 8", "I2 1", "I2 0", "BOOL 0", "I2 4", "BOOL 0"};
    // The role given to the constructor picks the settings, whatever the kind of the link.
    // Versions and a good result come only when the kind fits the role, and a single controller
    // counts as a primary. On a mismatch the versions stay 0 and the result is E_FAIL, though the
    // settings are still taken. Revision 0x0674 reads back as 1652.
    const SCase cases[] = {
        {CControllerLink::kSingleController, TRUE, primarySettings, "I2 1652 I2 640", "ERROR 0x0"},
        {CControllerLink::kPrimaryController, TRUE, primarySettings, "I2 1652 I2 640", "ERROR 0x0"},
        {CControllerLink::kBackUpController, FALSE, backUpSettings, "I2 1652 I2 640", "ERROR 0x0"},
        {CControllerLink::kBackUpController, TRUE, primarySettings, "I2 0 I2 0", "ERROR 0x80004005"},
        {CControllerLink::kPrimaryController, FALSE, backUpSettings, "I2 0 I2 0", "ERROR 0x80004005"},
    };
    for (const SCase& c : cases) {
        // Declared before the controller so that it outlives it.
        CTestLink link(m_linkDocument, c.kind, 0x0674, 640);
        CSystemController controller(&m_document, &m_document, &m_site, &link, c.primary);
        auto settings = Settings(controller);
        settings.push_back(Get(controller, C::ComPort));
        settings.push_back(Get(controller, C::AutoBaud));
        EXPECT_EQ(settings, c.settings) << c.kind << " " << c.primary;
        EXPECT_EQ(Get(controller, C::SystemVersion) + " " + Get(controller, C::SystemSpecificationVersion), c.versions);
        ASSERT_NE(controller.GetDiagnostics(), nullptr);
        EXPECT_EQ(Get(*controller.GetDiagnostics(), G::ControllerGoOnLineResult), c.goOnLineResult);
        EXPECT_EQ(Get(controller, C::DiagnosticInformation), "DISPATCH set");
    }
}

TEST_F(ControllerTest, WithoutALinkItHasNoDiagnosticsUntilItsLinkIsAttached)
{
    m_document.offLine = TRUE;
    // Without a link there is no diagnostic object either, so the property gives a null dispatch
    // instead of failing.
    CSystemController controller(&m_document, &m_document, &m_site, nullptr, FALSE);
    EXPECT_EQ(Get(controller, C::DiagnosticInformation), "DISPATCH null");
    EXPECT_EQ(Settings(controller), kNoSettings);

    CTestLink link(m_linkDocument, CControllerLink::kBackUpController, 0x0700, 650);
    // Attaching later does what the constructor does with a link: it brings the back-up's port 4,
    // the revision 0x0700, which is 1792, and a diagnostic object. That object is on line at once
    // because the link's kind fits the role.
    controller.AttachLink(link);
    EXPECT_EQ(Get(controller, C::ComPort), "I2 4");
    EXPECT_EQ(Get(controller, C::SystemVersion), "I2 1792");
    ASSERT_NE(controller.GetDiagnostics(), nullptr);
    EXPECT_EQ(Get(*controller.GetDiagnostics(), G::ControllerOnLine), "BOOL -1");
}

TEST_F(ControllerTest, ComPortAndAutoBaudFollowTheOnLineRule)
{
    struct SCase {
        BOOL offLine;
        SHORT port;
        std::string comPort;
        std::string autoBaud;
    };
    // Off line, port 5 is stored but -1 is turned into 0. On line neither value is stored,
    // although both puts return S_OK.
    const SCase cases[] = {
        {TRUE, 5, "I2 5", "BOOL -1"},
        {TRUE, -1, "I2 0", "BOOL -1"},
        {FALSE, 5, "I2 0", "BOOL 0"},
    };
    for (const SCase& c : cases) {
        m_document.offLine = c.offLine;
        CSystemController controller(&m_document, &m_document, &m_site, nullptr, TRUE);
        EXPECT_EQ(Put(controller, C::ComPort, Short(c.port)), S_OK);
        EXPECT_EQ(Put(controller, C::AutoBaud, Bool(TRUE)), S_OK);
        EXPECT_EQ(Get(controller, C::ComPort), c.comPort);
        EXPECT_EQ(Get(controller, C::AutoBaud), c.autoBaud);
    }
}

TEST_F(ControllerTest, HoldReleaseAndDetachReachTheDiagnosticObject)
{
    CTestLink link(m_linkDocument, CControllerLink::kSingleController, 0x0674, 640);
    CSystemController controller(&m_document, &m_document, &m_site, &link, TRUE);
    // The reference is taken before the detach because the property gives null afterwards. The
    // object itself must still exist then, as its disabled state is read through this reference.
    CDiagnosticInformation& diagnostics = *controller.GetDiagnostics();

    controller.HoldNotifications();
    EXPECT_TRUE(diagnostics.GetSinkList().IsHeld());
    controller.ReleaseNotifications();
    EXPECT_FALSE(diagnostics.GetSinkList().IsHeld());

    controller.Detach(nullptr);
    EXPECT_FALSE(diagnostics.IsEnabled());
    EXPECT_EQ(Get(controller, C::DiagnosticInformation), "DISPATCH null");
}

class DiagnosticTest : public ControllerTest {
protected:
    // The sink is added under id 7, so each change is heard with "I4 7" first. This body runs
    // after all members are built, so the diagnostic object is ready.
    DiagnosticTest() { m_diagnostics.GetSinkList().Add(&m_sink, 7); }

    // Before the object, whose advise list holds it to the end.
    RecordingSink m_sink;
    // Made without a link, so it has no diagnostic object of its own. The one under test is built
    // separately below and refers to this controller, which must therefore be declared first.
    CSystemController m_controller{&m_document, &m_document, &m_site, nullptr, TRUE};
    CDiagnosticInformation m_diagnostics{&m_document, m_controller};
};

TEST_F(DiagnosticTest, StartsNotOnLineWithItsLanCarrier)
{
    // Before any link result arrives, the state is a failure: E_FAIL as the result and not on
    // line. The carrier alone starts as present, so one good result is enough to make the
    // controller operational.
    const std::pair<DISPID, std::string> values[] = {
        {G::ControllerOnLine, "BOOL 0"},
        {G::ControllerGoOnLineResult, "ERROR 0x80004005"},
        {G::ControllerDetectedLanCarrier, "BOOL -1"},
        {G::ControllerOperational, "BOOL 0"},
        {G::BatteryFailed, "BOOL 0"},
        {G::ControllerTemperature, "I2 0"},
        {G::ControllerTemperatureStatus, "I2 0"},
    };
    for (const auto& [dispid, value] : values)
        EXPECT_EQ(Get(m_diagnostics, dispid), value) << Hex(dispid);
    // The on-line state follows the go-on-line result and cannot be put by a client.
    EXPECT_NE(Put(m_diagnostics, G::ControllerOnLine, Bool(TRUE)), S_OK);
}

TEST_F(DiagnosticTest, EachChangeTellsTheSinksWhatChangedWithIt)
{
    // On line means that the last result was a success, and operational means on line with a
    // carrier. The steps below check which of these each change moves, and in what order the sinks
    // are told.
    const std::string onLine = Hex(G::ControllerOnLine), result = Hex(G::ControllerGoOnLineResult),
                      carrier = Hex(G::ControllerDetectedLanCarrier), operational = Hex(G::ControllerOperational);
    struct SStep {
        std::function<void(CDiagnosticInformation&)> change;
        std::vector<std::string> calls;
    };
    // The steps build on each other, so their order matters. S_FALSE after S_OK tells the result
    // alone, as both are successes. Losing the carrier also ends the operational state, and losing
    // it again tells nothing. When E_FAIL comes, the carrier is back, so on-line and operational
    // both fall with it.
    const SStep steps[] = {
        {[](auto& d) { d.SetControllerGoOnLineResult(S_OK); },
         {result + "(I4 7, ERROR 0x20000000, ERROR 0x0)", onLine + "(I4 7, ERROR 0x20000000, BOOL -1)",
          operational + "(I4 7, ERROR 0x20000000, BOOL -1)"}},
        {[](auto& d) { d.SetControllerGoOnLineResult(S_FALSE); }, {result + "(I4 7, ERROR 0x20000000, ERROR 0x1)"}},
        {[](auto& d) { d.SetControllerDetectedLanCarrier(FALSE); },
         {carrier + "(I4 7, ERROR 0x20000000, BOOL 0)", operational + "(I4 7, ERROR 0x20000000, BOOL 0)"}},
        {[](auto& d) { d.SetControllerDetectedLanCarrier(FALSE); }, {}},
        {[](auto& d) { d.SetBatteryFailed(1); }, {Hex(G::BatteryFailed) + "(I4 7, ERROR 0x20000000, BOOL -1)"}},
        {[](auto& d) { d.SetControllerTemperature(0xFFFF); },
         {Hex(G::ControllerTemperature) + "(I4 7, ERROR 0x20000000, I2 -1)"}},
        {[](auto& d) { d.SetControllerTemperatureStatus(0xFF); },
         {Hex(G::ControllerTemperatureStatus) + "(I4 7, ERROR 0x20000000, I2 255)"}},
        {[](auto& d) { d.SetControllerDetectedLanCarrier(TRUE); },
         {carrier + "(I4 7, ERROR 0x20000000, BOOL -1)", operational + "(I4 7, ERROR 0x20000000, BOOL -1)"}},
        {[](auto& d) { d.SetControllerGoOnLineResult(E_FAIL); },
         {result + "(I4 7, ERROR 0x20000000, ERROR 0x80004005)", onLine + "(I4 7, ERROR 0x20000000, BOOL 0)",
          operational + "(I4 7, ERROR 0x20000000, BOOL 0)"}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        // Drops the calls of the step before, so that each list holds one step's calls only.
        m_sink.calls.clear();
        steps[i].change(m_diagnostics);
        EXPECT_EQ(m_sink.calls, steps[i].calls) << "step " << i;
    }
}

TEST_F(DiagnosticTest, ReSendsItsOnLineStateInOrder)
{
    m_diagnostics.SetControllerGoOnLineResult(S_OK);
    // Set to show that the battery is left out: only the four on-line properties are sent again,
    // not the battery or the temperatures.
    m_diagnostics.SetBatteryFailed(1);
    RecordingSink requester;
    // The two changes above reached the advised sink, so its list is emptied before the check that
    // it hears nothing of the re-send.
    m_sink.calls.clear();
    VARIANT result;
    ASSERT_EQ(Call(m_diagnostics, ObjectDispid::SendAllHardwarePropertyChangeNotifications, DISPATCH_METHOD,
                   {Dispatch(&requester), Long(9)}, result),
              S_OK);
    // The on-line state comes before the result here, unlike in a change, where the result is told
    // first. Each value carries S_OK and the requester's id, 9.
    EXPECT_EQ(requester.calls, (std::vector<std::string>{
                                   Hex(G::ControllerOnLine) + "(I4 9, ERROR 0x0, BOOL -1)",
                                   Hex(G::ControllerGoOnLineResult) + "(I4 9, ERROR 0x0, ERROR 0x0)",
                                   Hex(G::ControllerDetectedLanCarrier) + "(I4 9, ERROR 0x0, BOOL -1)",
                                   Hex(G::ControllerOperational) + "(I4 9, ERROR 0x0, BOOL -1)",
                               }));
    EXPECT_TRUE(m_sink.calls.empty());
}

struct SDigestCase {
    DISPID dispid;
    // The first byte is the command and the rest its arguments. On the wire the four-byte token
    // stands between them, so {0x19, 0x30} is sent as six bytes.
    Bytes message;  // without the token
};

TEST_F(DiagnosticTest, DigestRequestsGoThroughTheControllersOwnSlot)
{
    const SDigestCase cases[] = {
        {G::TableConfigurationDigest, {0x18}},  {G::CommunicationPortDigest, {0x19, 0x10}},
        {G::MiscellaneousDigest, {0x19, 0x20}}, {G::CamerasDigest, {0x19, 0x30}},
        {G::MonitorsDigest, {0x19, 0x40}},      {G::SequencesDigest, {0x19, 0x50}},
        {G::KeyboardsDigest, {0x19, 0x60}},     {G::UsersDigest, {0x19, 0x70}},
        {G::MonitorGroupsDigest, {0x19, 0x80}}, {G::AlarmsDigest, {0x19, 0x90}},
        {G::TimeEventsDigest, {0x19, 0xA0}},    {G::QSLScriptDigest, {0x19, 0xB0}},
        {G::AudioGroupsDigest, {0x19, 0xC0}},   {G::ServiceRequestsDigest, {0x19, 0xD0}},
    };
    // The tested controller is a primary, so its requests must take the primary slot. This link
    // sits in the back-up slot to catch any that go astray.
    CTestLink inUse(m_linkDocument, CControllerLink::kSingleController, 0, 0);
    CTestLink primary(m_linkDocument, CControllerLink::kPrimaryController, 0, 0);
    m_site.primarySlot = &primary;
    m_site.backUpSlot = &inUse;
    // Starting at 0 means the first token must not be 0; after that, each must differ from the one
    // before.
    std::uint32_t lastToken = 0;
    for (const SDigestCase& c : cases) {
        VARIANT result;
        ASSERT_EQ(Call(m_diagnostics, c.dispid, DISPATCH_METHOD, {Dispatch(&m_sink), Long(3)}, result), S_OK)
            << Hex(c.dispid);
        const Bytes sent = primary.Message(primary.sent.size() - 1);
        ASSERT_EQ(sent.size(), c.message.size() + 4) << Hex(c.dispid);
        EXPECT_EQ(sent[0], c.message[0]);
        // Bytes 1 to 4 hold the token, high byte first.
        const std::uint32_t token = LoadBigEndian(std::span(sent).subspan(1, 4));
        EXPECT_NE(token, lastToken);
        lastToken = token;
        EXPECT_EQ(Bytes(sent.begin() + 5, sent.end()), Bytes(c.message.begin() + 1, c.message.end()));
        // The sink and id stay with the request, so that its answer can find the requester later.
        EXPECT_EQ(primary.sent.back()->GetSink(), &m_sink);
        EXPECT_EQ(primary.sent.back()->GetId(), 3);
    }
    VARIANT result;
    // The sequence number comes before the sink and id. The site writes 0x102 less one as 0x01
    // 0x01, which makes seven bytes with the command and the token.
    ASSERT_EQ(
        Call(m_diagnostics, G::SequenceDigest, DISPATCH_METHOD, {Long(0x102), Dispatch(&m_sink), Long(3)}, result),
        S_OK);
    const Bytes sent = primary.Message(primary.sent.size() - 1);
    EXPECT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0], 0x1A);
    EXPECT_EQ(Bytes(sent.begin() + 5, sent.end()), (Bytes{0x01, 0x01}));
    EXPECT_TRUE(inUse.sent.empty());
    // None of the requests was answered, so the sink has heard nothing. The links dispose of them
    // when they go.
    EXPECT_TRUE(m_sink.calls.empty());
}

TEST_F(DiagnosticTest, ADigestThatGetsNoDigestAnswerReachesItsSinkAsAFailure)
{
    CTestLink primary(m_linkDocument, CControllerLink::kPrimaryController, 0, 0);
    // A failed digest is told as the id, the error and a digest of 0.
    const std::string digest = Hex(G::CamerasDigest) + "(I4 3, ERROR ";
    struct SCase {
        const char* what;
        bool link;
        bool detached;
        // Used only for a request that reached the link; a failure before that needs no answer.
        HRESULT reply;  // the result the controller answered with, when sent
        std::string heard;
    };
    // A success without a digest is still a failure to the requester, so S_OK turns into E_FAIL. A
    // real error code, such as 0xA0000005, is passed on unchanged.
    const SCase cases[] = {
        {"no link", false, false, S_OK, digest + "0x80004005, I4 0)"},
        {"detached", true, true, S_OK, digest + "0x80004005, I4 0)"},
        {"a success result", true, false, S_OK, digest + "0x80004005, I4 0)"},
        {"an error result", true, false, static_cast<HRESULT>(0xA0000005), digest + "0xa0000005, I4 0)"},
    };
    for (const SCase& c : cases) {
        // Built anew for each case, so a detach in one does not reach the next.
        CSystemController controller(&m_document, &m_document, &m_site, nullptr, TRUE);
        CDiagnosticInformation diagnostics(&m_document, controller);
        RecordingSink requester;
        m_site.primarySlot = c.link ? &primary : nullptr;
        if (c.detached)
            diagnostics.Detach(nullptr);
        VARIANT result;
        ASSERT_EQ(Call(diagnostics, G::CamerasDigest, DISPATCH_METHOD, {Dispatch(&requester), Long(3)}, result), S_OK);
        // The controller's answer is played by hand, and only when something was sent. The request
        // is completed before it is disposed of, then taken out of the list so that the link's
        // destructor does not dispose of it again.
        if (!primary.sent.empty()) {
            primary.sent.back()->Complete(c.reply);
            primary.sent.back()->Dispose();
            primary.sent.pop_back();
        }
        EXPECT_EQ(requester.calls, std::vector<std::string>{c.heard}) << c.what;
    }
    // Checked after all the cases: whichever way a request ended, the owner must not count it as
    // waiting.
    EXPECT_EQ(m_site.owner.pending, 0);
}

TEST(DiagnosticWithoutDocumentTest, DigestRequestsDoNothing)
{
    CFakeSite site;
    // With no document at all, the request is dropped in silence: the call returns S_OK and the
    // requester hears nothing, not even the E_FAIL it gets when only the link is absent.
    CSystemController controller(nullptr, nullptr, &site, nullptr, TRUE);
    CDiagnosticInformation diagnostics(nullptr, controller);
    RecordingSink requester;
    VARIANT result;
    ASSERT_EQ(Call(diagnostics, G::SequenceDigest, DISPATCH_METHOD, {Long(1), Dispatch(&requester), Long(3)}, result),
              S_OK);
    EXPECT_TRUE(requester.calls.empty());
    EXPECT_EQ(site.owner.pending, 0);
}

}  // namespace

}  // namespace corvane::corvhw
