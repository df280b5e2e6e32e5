// The whole road from a client through the corv program, the hardware server and the
// simulated switcher, each a process of its own: a saved configuration of every table goes
// on line, a new document goes on line beside it on the same switcher, a switch made through
// the one's monitor reaches a sink advised on the other's on the switcher's word, and the
// configuration goes off line, is saved and opened again as it was on line; a sink advised
// on an object off line hears it once its document is on line; a saved configuration of each
// model that sends its own capacity goes on line against a switcher of that model.
#include "corv/core/tests/support/ClientCalls.h"
#include "corv/core/tests/support/StandInStatusServer.h"
#include "shared/ApplicationDispids.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/MonitorDispids.h"
#include "shared/StatusCodes.h"
#include "shared/TableDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"
#include "tests/kit/Process.h"
#include "tests/kit/SimulatedSwitcher.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace corvane::corv {

namespace {

using namespace corv_test;
using testkit::CSimulatedSwitcher;
using testkit::kCorvProgram;
using testkit::kHardwareServer;
using testkit::KillAll;
using testkit::kSwitcherRate;
using testkit::RunProgram;
using testkit::WaitFor;
namespace D = ConfigurationDocumentDispid;

// The simulator's switcher: its model, its identity and the port its line is.
constexpr SHORT kSwitcherModel = 2;
constexpr const char* kSwitcherId = "Site 7";
constexpr SHORT kPort = 3;
constexpr LONG kUser = 1;
constexpr LONG kRequester = 4;
constexpr LONG kListener = 6;

// Whether status is a transfer's final report rather than its progress.
bool IsFinal(HRESULT status)
{
    return status < kPropertyChanged || status > kPropertyChanged + 100;
}

// A report a sink heard: (id, status[, value]) under a DISPID.
struct SReport {
    LONG id;
    HRESULT status;
    const VARIANT* value;  // null when the report had none
};

// Every report sink heard under dispid, in order.
std::vector<SReport> ReportsOf(const RecordingDispatch& sink, DISPID dispid)
{
    std::vector<SReport> reports;
    for (const RecordedCall& call : sink.calls) {
        if (call.dispid != dispid || call.args.size() < 2)
            continue;
        const VARIANT& status = call.args[1].value;
        reports.push_back({call.args[0].value.lVal, status.vt == VT_ERROR ? status.scode : status.lVal,
                           call.args.size() > 2 ? &call.args[2].value : nullptr});
    }
    return reports;
}

// Serves until sink heard a report under dispid that is final; the first such report's
// status, E_ABORT when none came.
HRESULT AwaitResult(const RecordingDispatch& sink, DISPID dispid)
{
    HRESULT result = E_ABORT;
    WaitFor([&] {
        for (const SReport& report : ReportsOf(sink, dispid)) {
            if (IsFinal(report.status)) {
                result = report.status;
                return true;
            }
        }
        return false;
    });
    return result;
}

class OnLineRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RunProgram(kCorvProgram, {"/regserver"}), 0);
        ASSERT_EQ(RunProgram(kHardwareServer, {"/RegServer"}), 0);
        ASSERT_TRUE(RegisterStandInStatusServer());
        m_switcher.Start(SwitcherOptions());
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        COleException error;
        ASSERT_TRUE(m_application.CreateDispatch("Corvane.Application.1", &error)) << std::hex << error.m_sc;
    }

    void TearDown() override
    {
        m_application.ReleaseDispatch();
        CoUninitialize();
        KillAll(kCorvProgram, m_root.Path());
        KillAll(kHardwareServer, m_root.Path());
        m_switcher.Kill();
    }

    // The simulator's options beyond its line: none, a switcher of kSwitcherModel.
    virtual std::vector<std::string> SwitcherOptions() const { return {}; }

    CComPtr<IDispatch> Documents() const
    {
        return Object(Call(m_application.m_lpDispatch, ApplicationDispid::Documents, DISPATCH_PROPERTYGET));
    }

    // A new document of the switcher's model whose controller is the simulator's line; made
    // at model earlierModel first, when it is not 0.
    CComPtr<IDispatch> NewDocument(SHORT earlierModel = 0) const
    {
        CComPtr<IDispatch> document = Object(Call(Documents(), DocumentsDispid::Add, DISPATCH_METHOD));
        EXPECT_NE(document, nullptr);
        if (document == nullptr)
            return document;
        if (earlierModel != 0) {
            EXPECT_EQ(Call(document, D::SetSystemModel, DISPATCH_METHOD, {Short(earlierModel)}).hr, S_OK);
        }
        EXPECT_EQ(Call(document, D::SetSystemModel, DISPATCH_METHOD, {Short(kSwitcherModel)}).hr, S_OK);
        Connect(document, kSwitcherRate);
        return document;
    }

    // Makes the simulator's line, at rate, document's controller.
    static void Connect(IDispatch* document, LONG rate)
    {
        EXPECT_EQ(Call(document, D::CorvaneID, DISPATCH_PROPERTYPUT, {Bstr(kSwitcherId)}).hr, S_OK);
        EXPECT_EQ(Call(document, D::ComPort, DISPATCH_PROPERTYPUT, {Short(kPort)}).hr, S_OK);
        EXPECT_EQ(Call(document, D::Baud, DISPATCH_PROPERTYPUT, {Long(rate)}).hr, S_OK);
        EXPECT_EQ(Call(document, D::DataBits, DISPATCH_PROPERTYPUT, {Short(8)}).hr, S_OK);
        EXPECT_EQ(Call(document, D::StopBits, DISPATCH_PROPERTYPUT, {Short(1)}).hr, S_OK);
        EXPECT_EQ(Call(document, D::Parity, DISPATCH_PROPERTYPUT, {Short(0)}).hr, S_OK);
        EXPECT_EQ(Call(document, D::Handshaking, DISPATCH_PROPERTYPUT, {Bool(FALSE)}).hr, S_OK);
        EXPECT_EQ(Call(document, D::AutoBaud, DISPATCH_PROPERTYPUT, {Bool(FALSE)}).hr, S_OK);
    }

    // Takes document on line; the result its requester heard.
    HRESULT GoOnLine(IDispatch* document)
    {
        RecordingDispatch& sink = NewSink();
        const HRESULT called = Call(document, D::GoOnLine, DISPATCH_METHOD, {Dispatch(&sink), Long(kRequester)}).hr;
        return called != S_OK ? called : AwaitResult(sink, D::GoOnLine);
    }

    RecordingDispatch& NewSink() { return m_sinks.emplace_back(); }

    // Puts camera on monitor for a requester of its own, which must hear S_OK, and checks that
    // listener heard the change under kListener.
    void ExpectSwitchHeard(IDispatch* monitor, const RecordingDispatch& listener, LONG camera)
    {
        RecordingDispatch& requester = NewSink();
        ASSERT_EQ(Call(monitor, MonitorDispid::Camera, DISPATCH_PROPERTYPUT,
                       {Long(kUser), Dispatch(&requester), Long(kRequester), Long(camera)})
                      .hr,
                  S_OK);
        ASSERT_EQ(AwaitResult(requester, MonitorDispid::Camera), S_OK);
        ASSERT_TRUE(WaitFor([&] { return !ReportsOf(listener, MonitorDispid::Camera).empty(); }));
        const SReport heard = ReportsOf(listener, MonitorDispid::Camera).front();
        EXPECT_EQ(heard.id, kListener);
        EXPECT_EQ(heard.status, kPropertyChanged);
        ASSERT_NE(heard.value, nullptr);
        EXPECT_EQ(heard.value->lVal, camera);
    }

    // Runs member (Download or Upload) of document's table; the result its sink heard under
    // reported, the twin's member that the table's transfer runs.
    HRESULT Transfer(IDispatch* document, DISPID table, DISPID member, DISPID reported)
    {
        RecordingDispatch& sink = NewSink();
        const HRESULT called = Call(Object(Call(document, table, DISPATCH_PROPERTYGET)), member, DISPATCH_METHOD,
                                    {Dispatch(&sink), Long(kRequester)})
                                   .hr;
        return called != S_OK ? called : AwaitResult(sink, reported);
    }

    // Fills table of from, sends it to the switcher and reads it back into into, which must
    // then hold what from sent. other: the table's whole transfers run as its twin's "other"
    // transfers.
    void ExpectGoesDownAndComesBack(IDispatch* from, IDispatch* into, DISPID table, bool other)
    {
        SCOPED_TRACE(table);
        Fill(from, table);
        ASSERT_EQ(
            Transfer(from, table, TableDispid::Download, other ? TableDispid::DownloadOther : TableDispid::Download),
            S_OK);
        ASSERT_EQ(Transfer(into, table, TableDispid::Upload, other ? TableDispid::UploadOther : TableDispid::Upload),
                  S_OK);
        const std::map<DISPID, std::string> sent = ImagesOf(from);
        const std::map<DISPID, std::string> received = ImagesOf(into);
        EXPECT_TRUE(received.at(table) == sent.at(table));
    }

    ScopedCorvaneRoot m_root{"corv-on-line-road"};
    CSimulatedSwitcher m_switcher{m_root.Path(), kPort};
    // The server may hold a sink until the client's apartment ends: the fixture owns them.
    std::deque<RecordingDispatch> m_sinks;
    COleDispatchDriver m_application;
};

TEST_F(OnLineRoadTest, ASavedConfigurationGoesOnLineSwitchesThroughItsObjectsAndIsSavedOffLine)
{
    const std::filesystem::path fixture = m_root.Path() / "site.cvn";
    {
        CComPtr<IDispatch> filled = NewDocument();
        ASSERT_NE(filled, nullptr);
        for (const DISPID table : kTables)
            Fill(filled, table);
        ASSERT_EQ(Call(filled, D::SaveAs, DISPATCH_METHOD, {Bstr(fixture.string())}).hr, S_OK);
    }
    // The fixture's document has gone before its file is opened again.
    ASSERT_TRUE(WaitFor([&] { return Number(Call(Documents(), DocumentsDispid::Count, DISPATCH_PROPERTYGET)) == 0; }));
    CComPtr<IDispatch> site = Object(
        Call(Documents(), DocumentsDispid::Open, DISPATCH_METHOD, {Bstr(fixture.string())}));
    ASSERT_NE(site, nullptr);
    ASSERT_EQ(GoOnLine(site), S_OK);
    ASSERT_EQ(Call(site, D::OnLine, DISPATCH_PROPERTYGET).value.boolVal, VARIANT_TRUE);
    const std::map<DISPID, std::string> onLine = ImagesOf(site);

    CComPtr<IDispatch> copy = NewDocument();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(GoOnLine(copy), S_OK);
    // The copy's monitor and the site's are twins of the one monitor of the switcher.
    CComPtr<IDispatch> monitor = Object(
        Call(Object(Call(site, D::Monitors, DISPATCH_PROPERTYGET)), TableDispid::Item, DISPATCH_METHOD, {Long(1)}));
    CComPtr<IDispatch> twin = Object(
        Call(Object(Call(copy, D::Monitors, DISPATCH_PROPERTYGET)), TableDispid::Item, DISPATCH_METHOD, {Long(1)}));
    RecordingDispatch& listener = NewSink();
    ASSERT_EQ(Call(twin, ObjectDispid::Advise, DISPATCH_METHOD, {Dispatch(&listener), Long(kListener)}).hr, S_OK);
    ExpectSwitchHeard(monitor, listener, 3);

    RecordingDispatch& documentSink = NewSink();
    ASSERT_EQ(Call(site, D::Advise, DISPATCH_METHOD, {Dispatch(&documentSink), Long(kListener)}).hr, S_OK);
    ASSERT_EQ(Call(site, D::GoOffLine, DISPATCH_METHOD).hr, S_OK);
    EXPECT_EQ(Call(site, D::OnLine, DISPATCH_PROPERTYGET).value.boolVal, VARIANT_FALSE);
    const std::vector<SReport> hardware = ReportsOf(documentSink, D::Hardware);
    ASSERT_EQ(hardware.size(), 1U);
    ASSERT_NE(hardware[0].value, nullptr);
    EXPECT_EQ(hardware[0].value->vt, VT_DISPATCH);
    EXPECT_EQ(hardware[0].value->pdispVal, nullptr);

    const std::filesystem::path saved = m_root.Path() / "on-line.cvn";
    ASSERT_EQ(Call(site, D::SaveAs, DISPATCH_METHOD, {Bstr(saved.string())}).hr, S_OK);
    monitor.Release();
    site.Release();
    ASSERT_TRUE(WaitFor([&] { return Number(Call(Documents(), DocumentsDispid::Count, DISPATCH_PROPERTYGET)) == 1; }));
    CComPtr<IDispatch> reopened = Object(
        Call(Documents(), DocumentsDispid::Open, DISPATCH_METHOD, {Bstr(saved.string())}));
    ASSERT_NE(reopened, nullptr);
    const std::map<DISPID, std::string> loaded = ImagesOf(reopened);
    for (const auto& [table, image] : onLine)
        EXPECT_TRUE(loaded.at(table) == image) << std::hex << table;
}

TEST_F(OnLineRoadTest, ASinkAdvisedOffLineHearsTheSwitcherOnceTheDocumentIsOnLine)
{
    CComPtr<IDispatch> site = NewDocument();
    ASSERT_NE(site, nullptr);
    CComPtr<IDispatch> monitor = Object(
        Call(Object(Call(site, D::Monitors, DISPATCH_PROPERTYGET)), TableDispid::Item, DISPATCH_METHOD, {Long(1)}));
    ASSERT_NE(monitor, nullptr);
    RecordingDispatch& listener = NewSink();
    ASSERT_EQ(Call(monitor, ObjectDispid::Advise, DISPATCH_METHOD, {Dispatch(&listener), Long(kListener)}).hr, S_OK);
    ASSERT_EQ(GoOnLine(site), S_OK);

    ExpectSwitchHeard(monitor, listener, 5);

    std::ostringstream log;
    log << std::ifstream(m_root.Path() / "log" / "corv.log").rdbuf();
    // A vector call the hardware server cannot take is refused as a type mismatch.
    EXPECT_EQ(log.str().find("0x80020005"), std::string::npos) << log.str();
}

TEST_F(OnLineRoadTest, TablesGoDownFromOneDocumentAndComeBackIntoAnother)
{
    CComPtr<IDispatch> site = NewDocument();
    ASSERT_NE(site, nullptr);
    ASSERT_EQ(GoOnLine(site), S_OK);
    CComPtr<IDispatch> copy = NewDocument();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(GoOnLine(copy), S_OK);
    // The device tables' whole transfers run as their twins' "other" transfers. One case a line.
    // clang-format off
    const std::pair<DISPID, bool> tables[] = {
        {D::Cameras, true},
        {D::Monitors, true},
        {D::Users, false},
        {D::ServiceRequests, false},
        {D::MonitorGroups, false},
        {D::TimeEvents, false},
        {D::AudioGroups, false},
        {D::Keyboards, true},
        {D::CommunicationPortSetup, false},
        {D::MiscellaneousSetup, false},
        {D::QSLScript, false},
        {D::Sequences, false},
        {D::Alarms, false},
    };
    // clang-format on
    for (const auto& [table, other] : tables)
        ExpectGoesDownAndComesBack(site, copy, table, other);
}

TEST_F(OnLineRoadTest, ADocumentWhoseModelChangedTakesTheSwitchersTablesAndSendsItsOwnBackUnchanged)
{
    // A smaller switcher's model first: its sets are shorter than the switcher's.
    constexpr SHORT kEarlierModel = 8;
    CComPtr<IDispatch> changed = NewDocument(kEarlierModel);
    ASSERT_NE(changed, nullptr);
    ASSERT_EQ(GoOnLine(changed), S_OK);
    CComPtr<IDispatch> fresh = NewDocument();
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(GoOnLine(fresh), S_OK);
    const std::pair<DISPID, bool> tables[] = {{D::Alarms, false}, {D::Cameras, true}, {D::Monitors, true}};
    // What the kept rows keep of the earlier model (a camera's installation, say) is theirs:
    // what goes down from the changed document comes back into it.
    for (const auto& [table, other] : tables) {
        ExpectGoesDownAndComesBack(fresh, changed, table, other);
        ExpectGoesDownAndComesBack(changed, changed, table, other);
    }
}

// A switcher of a model whose configuration sends its own capacity when it goes on line, by
// the digit of its prompt. Its capacity block holds the model's defaults less the features
// and limits that the standard models lack, as a switcher of the model has it.
struct SentCapacityModel {
    SHORT model;
    const char* digit;
};

std::ostream& operator<<(std::ostream& out, const SentCapacityModel& switcher)
{
    return out << "model " << switcher.model;
}

const SentCapacityModel kSentCapacityModels[] = {{1, "5"}, {3, "7"}, {6, "3"}, {7, "1"}, {8, "2"}};

constexpr const char* kStandardModelCapacity[] = {
    "KeyboardTitleLength=0",
    "CameraDisplayControlStatusAvailable=0",
    "EnableVideoLossSyncOverrideAvailable=0",
    "EnableKeyboardPasswordLoginAvailable=0",
    "EnableConsolePasswordLoginAvailable=0",
    "TrunkMonitorLimit=64",
    "AudioGroupLimit=0",
    "LogicalAudioGroupNumberLimit=0",
    "AudioGroupTitleLength=0",
    "AudioGroupCameraLimit=0",
    "ServiceRequestLimit=0",
    "ServiceRequestActionLimit=0",
    "ServiceRequestActionCombinedLengthLimit=0",
};
// The compact model's overlays have a smaller grid.
constexpr SHORT kCompactModel = 6;
constexpr const char* kCompactModelCapacity[] = {"MonitorOverlayXPositionLimit=4", "MonitorOverlayYPositionLimit=10"};
// The line rate of the models without the fast one.
constexpr LONG kStandardRate = 19200;

class SentCapacityTest : public OnLineRoadTest, public ::testing::WithParamInterface<SentCapacityModel> {
protected:
    std::vector<std::string> SwitcherOptions() const override
    {
        std::vector<std::string> options = {"--model-digit", GetParam().digit, "--rate", std::to_string(kStandardRate)};
        for (const char* value : kStandardModelCapacity)
            options.insert(options.end(), {"--capacity", value});
        if (GetParam().model == kCompactModel) {
            for (const char* value : kCompactModelCapacity)
                options.insert(options.end(), {"--capacity", value});
        }
        return options;
    }
};

// The hardware server compares the capacity it is sent with the switcher's exactly: a file's
// document, made before its model was known, must send its model's.
TEST_P(SentCapacityTest, AConfigurationOfTheModelSavedAndOpenedAgainGoesOnLine)
{
    const std::filesystem::path file = m_root.Path() / "model.cvn";
    {
        CComPtr<IDispatch> made = Object(Call(Documents(), DocumentsDispid::Add, DISPATCH_METHOD));
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(Call(made, D::SetSystemModel, DISPATCH_METHOD, {Short(GetParam().model)}).hr, S_OK);
        Connect(made, kStandardRate);
        // Overlays beyond the switcher's grid would be moved after a question to the operator.
        CComPtr<IDispatch> monitors = Object(Call(made, D::Monitors, DISPATCH_PROPERTYGET));
        const LONG count = Number(Call(monitors, TableDispid::Count, DISPATCH_PROPERTYGET));
        for (LONG number = 1; number <= count; ++number) {
            CComPtr<IDispatch> monitor = Object(Call(monitors, TableDispid::Item, DISPATCH_METHOD, {Long(number)}));
            ASSERT_EQ(Call(monitor, MonitorDispid::OverlayXPosition, DISPATCH_PROPERTYPUT, {Short(1)}).hr, S_OK);
            ASSERT_EQ(Call(monitor, MonitorDispid::OverlayYPosition, DISPATCH_PROPERTYPUT, {Short(1)}).hr, S_OK);
        }
        ASSERT_EQ(Call(made, D::SaveAs, DISPATCH_METHOD, {Bstr(file.string())}).hr, S_OK);
    }
    ASSERT_TRUE(WaitFor([&] { return Number(Call(Documents(), DocumentsDispid::Count, DISPATCH_PROPERTYGET)) == 0; }));
    CComPtr<IDispatch> opened = Object(
        Call(Documents(), DocumentsDispid::Open, DISPATCH_METHOD, {Bstr(file.string())}));
    ASSERT_NE(opened, nullptr);

    EXPECT_EQ(GoOnLine(opened), S_OK);
    EXPECT_EQ(Call(opened, D::OnLine, DISPATCH_PROPERTYGET).value.boolVal, VARIANT_TRUE);
}

INSTANTIATE_TEST_SUITE_P(Models, SentCapacityTest, ::testing::ValuesIn(kSentCapacityModels),
                         [](const auto& info) { return "Model" + std::to_string(info.param.model); });

}  // namespace

}  // namespace corvane::corv
