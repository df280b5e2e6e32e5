// The hardware server's document on line against the simulated switcher, from a client in
// another process: going on line and each refusal a client can meet, the on-line document
// handed to the sinks, what the switcher's capacity and controller read, the document's own
// requests to the switcher, and going off line.
#include "corvhw/core/document/tests/server/SwitcherClient.h"

#include "shared/ControllerDispids.h"
#include "shared/SystemCapacityDispids.h"

namespace corvane::corvhw {

namespace {

using namespace switcher_client;
namespace D = HardwareDocumentDispid;

constexpr LONG kRequester = 9;
constexpr LONG kAdvised = 5;
// The simulator's model by default: the prompt digit 6.
constexpr const char* kSimulatorModel = "I2 2";
// The first of January 2026 as a date.
constexpr DATE kFirstOf2026 = 46023;

class OnLineProgramTest : public SwitcherClientTest {
protected:
    CSimulatedSwitcher m_switcher{m_root.Path(), kPrimaryPort};
};

TEST_F(OnLineProgramTest, GoesOnLineReadsTheSwitcherAndGoesOffLine)
{
    m_switcher.Start();
    LPDISPATCH client = NewDocument();
    ASSERT_NE(client, nullptr);
    CRecordingSink& sink = NewSink();
    Advise(client, sink, kAdvised);
    ASSERT_EQ(GoOnLine(client, sink, kRequester), S_OK);
    ASSERT_EQ(AwaitGoOnLine(sink), S_OK);

    ASSERT_EQ(sink.calls.size(), 2U);
    const SCall& hardware = sink.calls[0];
    EXPECT_EQ(hardware.dispid, D::Hardware);
    EXPECT_EQ(hardware.id, kAdvised);
    EXPECT_EQ(hardware.status, kPropertyChanged);
    ASSERT_NE(hardware.object, nullptr);
    EXPECT_EQ(sink.calls[1].id, kRequester);
    EXPECT_EQ(Get(client, D::OnLine), "BOOL 0") << "the client document is replaced";
    client->Release();

    LPDISPATCH document = hardware.object;
    const std::pair<DISPID, std::string> values[] = {
        {D::OnLine, "BOOL -1"},
        {D::SystemModel, kSimulatorModel},
        {D::CorvaneID, "BSTR Site 7"},
        {D::SystemVersion, "I2 " + std::to_string(0x0680)},
        {D::SystemSpecificationVersion, "I2 640"},
        {D::BackUpController, "DISPATCH null"},
    };
    for (const auto& [dispid, value] : values)
        EXPECT_EQ(Get(document, dispid), value) << Hex(dispid);
    LPDISPATCH capacity = GetObject(document, D::SystemCapacity);
    ASSERT_NE(capacity, nullptr);
    EXPECT_EQ(Get(capacity, SystemCapacityDispid::CameraLimit), "I4 1152");
    capacity->Release();
    LPDISPATCH diagnostics = GetObject(document, D::DiagnosticInformation);
    ASSERT_NE(diagnostics, nullptr);
    EXPECT_EQ(Get(diagnostics, DiagnosticInformationDispid::ControllerOnLine), "BOOL -1");
    EXPECT_EQ(Get(diagnostics, DiagnosticInformationDispid::ControllerGoOnLineResult), "ERROR 0x0");
    diagnostics->Release();

    // The simulator's clock starts at the first of January 2026.
    CRecordingSink& clock = NewSink();
    EXPECT_EQ(Get(document, D::SystemTime, {Dispatch(&clock), Long(kRequester)}), "DATE 0.000000")
        << "nothing read yet";
    ASSERT_TRUE(WaitFor([&] { return clock.Find(D::SystemTime) != nullptr; }));
    EXPECT_EQ(clock.calls[0].status, S_OK);
    EXPECT_GE(clock.calls[0].date, kFirstOf2026);
    const DATE set = kFirstOf2026 + 3000;
    VARIANT result;
    VARIANT date;
    date.vt = VT_DATE;
    date.date = set;
    ASSERT_EQ(Invoke(document, D::SystemTime, DISPATCH_PROPERTYPUT, {Dispatch(&clock), Long(kRequester), date}, result),
              S_OK);
    ASSERT_TRUE(WaitFor([&] { return clock.calls.size() == 2; }));
    EXPECT_EQ(clock.calls[1].status, S_OK);
    EXPECT_GE(clock.calls[1].date, set);
    EXPECT_LT(clock.calls[1].date, set + 1) << "the switcher runs from the time it was set";

    CRecordingSink& listener = NewSink();
    Advise(document, listener, kAdvised);
    ASSERT_EQ(Invoke(document, D::GoOffLineAndResetSystem, DISPATCH_METHOD, {}, result), S_OK);
    ASSERT_TRUE(WaitFor([&] { return listener.Find(D::Hardware) != nullptr; }));
    EXPECT_EQ(listener.Find(D::Hardware)->value, "DISPATCH null");
    EXPECT_EQ(Get(document, D::OnLine), "BOOL 0");
    EXPECT_EQ(Get(document, D::SystemCapacity), "DISPATCH null");
}

TEST_F(OnLineProgramTest, TheSwitcherAnswersTheDocumentsOwnRequests)
{
    m_switcher.Start();
    LPDISPATCH client = NewDocument();
    ASSERT_NE(client, nullptr);
    LPDISPATCH document = OnLineDocument(client, kAdvised, kRequester);
    ASSERT_NE(document, nullptr);
    const struct {
        const char* name;
        DISPID member;
        const char* script;  // the text a script member sends; null for a member without one
    } requests[] = {
        {"PerformQSL", D::PerformQSL, "MON 1 CAM 2"},
        {"PerformQSL of no text", D::PerformQSL, ""},
        {"RefreshExternalBays", D::RefreshExternalBays, nullptr},
    };
    for (const auto& r : requests) {
        CRecordingSink& requester = NewSink();
        std::vector<VARIANT> args;
        if (r.script)
            args.push_back(Bstr(r.script));
        args.push_back(Dispatch(&requester));
        args.push_back(Long(kRequester));
        VARIANT result;
        ASSERT_EQ(Invoke(document, r.member, DISPATCH_METHOD, std::move(args), result), S_OK) << r.name;
        ASSERT_TRUE(WaitFor([&] { return requester.Find(r.member) != nullptr; })) << r.name;
        EXPECT_EQ(requester.Find(r.member)->status, S_OK) << r.name;
    }
    EXPECT_EQ(m_switcher.Log().find("unknown"), std::string::npos) << m_switcher.Log();
}

TEST_F(OnLineProgramTest, DocumentsThatCannotGoOnLineAnyMoreAreRefused)
{
    m_switcher.Start();
    LPDISPATCH client = NewDocument();
    CRecordingSink& sink = NewSink();
    Advise(client, sink, kAdvised);
    ASSERT_EQ(GoOnLine(client, sink, kRequester), S_OK);
    ASSERT_EQ(AwaitGoOnLine(sink), S_OK);
    ASSERT_NE(sink.Find(D::Hardware), nullptr);
    LPDISPATCH document = sink.Find(D::Hardware)->object;

    const auto refusal = [](LPDISPATCH target, CRecordingSink& requester) {
        EXPECT_EQ(GoOnLine(target, requester, kRequester), S_OK);
        return AwaitGoOnLine(requester);
    };
    EXPECT_EQ(refusal(document, NewSink()), kGoOnLineLinkDocument) << "only a client document goes on line";
    EXPECT_EQ(refusal(client, NewSink()), kGoOnLineClientDocumentDisabled) << "the on-line document replaced it";
    CRecordingSink& listener = NewSink();
    Advise(document, listener, kAdvised);
    VARIANT result;
    ASSERT_EQ(Invoke(document, D::GoOffLineAndResetSystem, DISPATCH_METHOD, {}, result), S_OK);
    ASSERT_TRUE(WaitFor([&] { return listener.Find(D::Hardware) != nullptr; }));
    EXPECT_EQ(refusal(document, NewSink()), kGoOnLineLinkDocumentDisabled) << "the document went off line";
    client->Release();
}

// What a client asks for, or how the switcher answers, and the result its sink hears: one
// refusal of each stage (the document's checks, the login, the model, the capacity block,
// the line); the link's tests hold every code of each stage.
struct SRefusal {
    const char* name;
    std::vector<std::string> simulator;
    SHORT port;
    SHORT model;
    LONG user;
    HRESULT result;
};

void PrintTo(const SRefusal& refusal, std::ostream* os)
{
    *os << refusal.name;
}

class GoOnLineRefusalTest : public OnLineProgramTest, public ::testing::WithParamInterface<SRefusal> {};

TEST_P(GoOnLineRefusalTest, TheRequesterHearsTheResultAndTheDocumentStaysOffLine)
{
    const SRefusal& c = GetParam();
    m_switcher.Start(c.simulator);
    LPDISPATCH client = NewDocument(c.port);
    ASSERT_NE(client, nullptr);
    CRecordingSink& sink = NewSink();
    Advise(client, sink, kAdvised);
    ASSERT_EQ(GoOnLine(client, sink, kRequester, c.model, c.user), S_OK);
    EXPECT_EQ(AwaitGoOnLine(sink), c.result);
    EXPECT_EQ(sink.Find(D::Hardware), nullptr);
    EXPECT_NE(Get(client, D::Cookie), "I4 0") << "the client document stays valid";
    client->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Results, GoOnLineRefusalTest,
    ::testing::Values(SRefusal{"ModelZero", {}, kPrimaryPort, 0, 1, kLinkBadSettings},
                      SRefusal{"NoPort", {}, 0, -1, 1, kLinkBadSettings},
                      SRefusal{"UnknownUser", {}, kPrimaryPort, -1, 9, kLinkBadUser},
                      SRefusal{"OtherModel", {}, kPrimaryPort, 3, 1, kLinkWrongModel},
                      SRefusal{
                          "CapacityCrcWrong", {"--wrong-capacity-crc"}, kPrimaryPort, -1, 1, kLinkBadCapacityBlock},
                      SRefusal{"OtherRate", {"--rate", "19200"}, kPrimaryPort, -1, 1, kLinkWrongBaudRate}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnLineProgramTest, AnotherSwitcherOnAPortInUseIsRefusedAndTheSameOneIsShared)
{
    m_switcher.Start();
    LPDISPATCH first = NewDocument(kPrimaryPort, 0, "Site 7");
    CRecordingSink& firstSink = NewSink();
    Advise(first, firstSink, kAdvised);
    ASSERT_EQ(GoOnLine(first, firstSink, kRequester), S_OK);
    ASSERT_EQ(AwaitGoOnLine(firstSink), S_OK);
    ASSERT_NE(firstSink.Find(D::Hardware), nullptr);
    LPDISPATCH document = firstSink.Find(D::Hardware)->object;

    LPDISPATCH other = NewDocument(kPrimaryPort, 0, "Site 8");
    CRecordingSink& otherSink = NewSink();
    ASSERT_EQ(GoOnLine(other, otherSink, kRequester), S_OK);
    EXPECT_EQ(AwaitGoOnLine(otherSink), kPortInUse);

    LPDISPATCH same = NewDocument(kPrimaryPort, 0, "Site 7");
    CRecordingSink& sameSink = NewSink();
    Advise(same, sameSink, kAdvised);
    ASSERT_EQ(GoOnLine(same, sameSink, kRequester), S_OK);
    EXPECT_EQ(AwaitGoOnLine(sameSink), S_OK);
    const SCall* shared = sameSink.Find(D::Hardware);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(Get(shared->object, D::Cookie), Get(document, D::Cookie)) << "the document on line is shared";

    for (LPDISPATCH object : {first, other, same})
        object->Release();
}

}  // namespace

}  // namespace corvane::corvhw
