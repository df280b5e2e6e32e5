// A primary and back-up pair of simulated controllers from a client in another process: the
// controller in use chosen and changed, a download while mirroring reaching both controllers,
// a table that differs on the back-up copied to it when mirroring starts, what the primary
// tells unasked passed on to the back-up, and the loss of a link ending mirroring. Both
// switchers' digests, read through their diagnostic objects, tell what each controller holds.
#include "corvhw/core/document/tests/server/SimulatedTableRecords.h"
#include "corvhw/core/document/tests/server/SwitcherClient.h"

#include "shared/AlarmDispids.h"
#include "shared/ControllerDispids.h"
#include "shared/MonitorDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/TableDispids.h"

#include <algorithm>
#include <cstdlib>

namespace corvane::corvhw {

namespace {

using namespace switcher_client;
using namespace simulated_tables;
using transfer_test::CFakeConfigurationTable;
namespace D = HardwareDocumentDispid;
namespace M = MonitorDispid;
namespace Diagnostic = DiagnosticInformationDispid;

constexpr LONG kRequester = 9;
constexpr LONG kAdvised = 5;
constexpr LONG kUser = 1;
// These are the values of the ControllerInUse property itself, where 0 stands for no controller;
// Digest also takes them to choose whose diagnostics to ask.
constexpr SHORT kPrimary = 1;
constexpr SHORT kBackUp = 2;

// A status from kPropertyChanged through kPropertyChanged + 100 is news of a transfer still
// running; any other is its result.
bool IsFinal(const SCall& call)
{
    return call.status < kPropertyChanged || call.status > kPropertyChanged + 100;
}

// The last value sink heard under dispid; empty when none came.
std::string LastValue(const CRecordingSink& sink, DISPID dispid)
{
    // Reads from the newest call back, so an older value under the same dispid cannot hide a later
    // change.
    for (auto call = sink.calls.rbegin(); call != sink.calls.rend(); ++call)
        if (call->dispid == dispid)
            return call->value;
    return {};
}

class MirroringProgramTest : public SwitcherClientTest {
protected:
    void SetUp() override
    {
        SwitcherClientTest::SetUp();
        // Both switchers run before the document goes on line, so every test starts with the whole
        // pair up and need not wait for a retry.
        m_primary.Start();
        m_backUp.Start();
        LPDISPATCH client = NewDocument(kPrimaryPort, kBackUpPort);
        ASSERT_NE(client, nullptr);
        m_document = OnLineDocument(client, kAdvised, kRequester);
        ASSERT_NE(m_document, nullptr);
        // Advised only once the document is on line, so m_listener's record starts with what the
        // test itself brings about. Requests get sinks of their own, which keeps answers and
        // property changes apart.
        Advise(m_document, m_listener, kAdvised);
    }

    // A request property's put; the status the requester heard, once.
    HRESULT PutRequest(DISPID dispid, VARIANT value)
    {
        // A fresh sink for each request, so that the count below concerns this request alone.
        CRecordingSink& requester = NewSink();
        VARIANT result;
        // S_OK means that the put was accepted. A refusal such as kOtherControllerInUse does not
        // come back here but as the status the requester hears.
        EXPECT_EQ(
            Invoke(m_document, dispid, DISPATCH_PROPERTYPUT, {Dispatch(&requester), Long(kRequester), value}, result),
            S_OK);
        // E_ABORT stands for no answer in time and is this helper's own result.
        if (!WaitFor([&] { return !requester.calls.empty(); }))
            return E_ABORT;
        EXPECT_EQ(requester.calls.size(), 1U);
        EXPECT_EQ(requester.calls[0].dispid, dispid);
        return requester.calls[0].status;
    }
    std::string GetRequest(DISPID dispid)
    {
        // The getter takes a requester too, but the value is in the call's result, so nothing is
        // awaited.
        CRecordingSink& requester = NewSink();
        return Get(m_document, dispid, {Dispatch(&requester), Long(kRequester)});
    }
    // The digest that the diagnostic object of controller answers under dispid ("I4 ...").
    std::string Digest(SHORT controller, DISPID dispid)
    {
        // Stays null when the document has no back-up controller or the object has no diagnostics;
        // the caller then gets "no diagnostics" as the digest.
        LPDISPATCH diagnostics = nullptr;
        if (controller == kPrimary) {
            diagnostics = GetObject(m_document, D::DiagnosticInformation);
        } else if (LPDISPATCH backUp = GetObject(m_document, D::BackUpController)) {
            diagnostics = GetObject(backUp, D::DiagnosticInformation);
            backUp->Release();
        }
        if (diagnostics == nullptr)
            return "no diagnostics";
        CRecordingSink& sink = NewSink();
        VARIANT result;
        // The digest is a method, not a property: the call only asks, and the value arrives later
        // at the sink under the same dispid.
        EXPECT_EQ(Invoke(diagnostics, dispid, DISPATCH_METHOD, {Dispatch(&sink), Long(kRequester)}, result), S_OK);
        diagnostics->Release();
        if (!WaitFor([&] { return sink.Find(dispid) != nullptr; }))
            return "no answer";
        const SCall& answer = *sink.Find(dispid);
        // A failure comes back as text as well, so a comparison that fails prints the status
        // instead of an empty value.
        return answer.status == S_OK ? answer.value : "failed " + Hex(static_cast<std::uint32_t>(answer.status));
    }
    // Downloads records into table; the final status.
    HRESULT Download(DISPID table, LONG transferCode, const Bytes& records)
    {
        LPDISPATCH tableObject = GetObject(m_document, table);
        if (tableObject == nullptr)
            return E_POINTER;
        // Kept in the fixture rather than on the stack, because the server may still hold it after
        // the final status. Growth at the end of a deque leaves the earlier tables at their
        // addresses.
        CFakeConfigurationTable& configuration = m_configurations.emplace_back(records, transferCode);
        CRecordingSink& sink = NewSink();
        VARIANT result;
        EXPECT_EQ(Invoke(tableObject, TableDispid::Download, DISPATCH_METHOD,
                         {Dispatch(&configuration), Dispatch(&sink), Long(kRequester)}, result),
                  S_OK);
        tableObject->Release();
        // Progress calls may come first, so the wait is for a final status and not just for any
        // call.
        if (!WaitFor([&] { return std::any_of(sink.calls.begin(), sink.calls.end(), IsFinal); }))
            return E_ABORT;
        return std::find_if(sink.calls.begin(), sink.calls.end(), IsFinal)->status;
    }

    CSimulatedSwitcher m_primary{m_root.Path(), kPrimaryPort};
    CSimulatedSwitcher m_backUp{m_root.Path(), kBackUpPort};
    LPDISPATCH m_document = nullptr;
    // Bound while the fixture is constructed, which works because NewSink belongs to the base
    // class, already constructed by then. It hears nothing until SetUp advises it.
    CRecordingSink& m_listener = NewSink();
    // The server lets go of a configuration table some time after its transfer ended.
    std::deque<CFakeConfigurationTable> m_configurations;
};

TEST_F(MirroringProgramTest, TheControllerInUseIsChosenReleasedAndChosenAgain)
{
    EXPECT_EQ(GetRequest(D::ControllerInUse), "I2 0") << "a pair starts with no controller in use";
    EXPECT_EQ(PutRequest(D::ControllerInUse, Short(kPrimary)), S_OK);
    EXPECT_EQ(GetRequest(D::ControllerInUse), "I2 1");
    EXPECT_EQ(LastValue(m_listener, D::ControllerInUse), "I2 1");
    // There is no direct change from one controller to the other: the one in use must first be
    // released by putting 0, as the next step does.
    EXPECT_EQ(PutRequest(D::ControllerInUse, Short(kBackUp)), kOtherControllerInUse);
    EXPECT_EQ(PutRequest(D::ControllerInUse, Short(0)), S_OK);
    EXPECT_EQ(GetRequest(D::ControllerInUse), "I2 0");
    // Refused because the step before released the controller; mirroring needs one in use to start
    // from.
    EXPECT_EQ(PutRequest(D::ControllerMirroringEnabled, Bool(true)), kNoControllerInUse);
    EXPECT_EQ(PutRequest(D::ControllerInUse, Short(kBackUp)), S_OK);
    EXPECT_EQ(GetRequest(D::ControllerInUse), "I2 2");

    // A switch goes to the back-up, whose status answers it.
    LPDISPATCH monitors = GetObject(m_document, D::Monitors);
    ASSERT_NE(monitors, nullptr);
    VARIANT monitor;
    // Method and property get together, as Automation clients ask for an indexed item when they
    // cannot tell the two apart.
    ASSERT_EQ(Invoke(monitors, TableDispid::Item, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Long(2)}, monitor), S_OK);
    monitors->Release();
    // Checked before pdispVal is touched, since that member of the VARIANT's union means something
    // only for VT_DISPATCH.
    ASSERT_EQ(monitor.vt, VT_DISPATCH);
    CRecordingSink& requester = NewSink();
    VARIANT result;
    ASSERT_EQ(Invoke(monitor.pdispVal, M::Camera, DISPATCH_PROPERTYPUT,
                     {Long(kUser), Dispatch(&requester), Long(kRequester), Long(5)}, result),
              S_OK);
    ASSERT_TRUE(WaitFor([&] { return !requester.calls.empty(); }));
    EXPECT_EQ(requester.calls[0].status, S_OK);
    // The answer carries the camera just put, 5, as a LONG.
    EXPECT_EQ(requester.calls[0].value, "I4 5");
    // The VARIANT came with a reference to the monitor, and it is released by hand here.
    monitor.pdispVal->Release();
}

TEST_F(MirroringProgramTest, ADownloadWhileMirroringReachesBothControllers)
{
    // In this order, because enabling mirroring with no controller in use is refused.
    ASSERT_EQ(PutRequest(D::ControllerInUse, Short(kPrimary)), S_OK);
    ASSERT_EQ(PutRequest(D::ControllerMirroringEnabled, Bool(true)), S_OK);
    EXPECT_EQ(GetRequest(D::ControllerMirroringEnabled), "BOOL -1");
    EXPECT_EQ(LastValue(m_listener, D::ControllerMirroringEnabled), "BOOL -1");
    // While mirroring is on, the choice is fixed and the refusal has its own status, not the one
    // for another controller being in use.
    EXPECT_EQ(PutRequest(D::ControllerInUse, Short(kBackUp)), kMirroringIsEnabled);
    // Taken before the download. Without it, two equal digests at the end could also mean that
    // neither controller took anything.
    const std::string blank = Digest(kPrimary, Diagnostic::CamerasDigest);

    ASSERT_EQ(Download(D::Cameras, ObjectTypeCode::Cameras, CameraTable(true)), S_OK);
    // The client downloads once, to the document. That both digests then agree shows that the
    // server sent the table to the back-up too.
    const std::string primary = Digest(kPrimary, Diagnostic::CamerasDigest);
    EXPECT_NE(primary, blank);
    EXPECT_EQ(Digest(kBackUp, Diagnostic::CamerasDigest), primary);
    EXPECT_EQ(Get(m_document, D::MirroringUpdateInProgress), "BOOL 0") << "the update ended with the transfer";
}

TEST_F(MirroringProgramTest, WhatThePrimaryTellsUnaskedIsPassedOnToTheBackUp)
{
    ASSERT_EQ(PutRequest(D::ControllerInUse, Short(kPrimary)), S_OK);
    ASSERT_EQ(PutRequest(D::ControllerMirroringEnabled, Bool(true)), S_OK);
    // During the update the server holds back what it would pass on.
    ASSERT_TRUE(WaitFor([&] { return Get(m_document, D::MirroringUpdateInProgress) == "BOOL 0"; }));
    LPDISPATCH alarms = GetObject(m_document, D::Alarms);
    ASSERT_NE(alarms, nullptr);
    VARIANT alarm;
    ASSERT_EQ(Invoke(alarms, TableDispid::Item, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Long(2)}, alarm), S_OK);
    alarms->Release();
    ASSERT_EQ(alarm.vt, VT_DISPATCH);
    CRecordingSink& sink = NewSink();
    // Advised on the alarm itself, and before the primary is told to speak, so that the change is
    // not missed.
    Advise(alarm.pdispVal, sink, kAdvised);

    // The number matches the item fetched above; the report starts at the switcher, with no
    // request from the client.
    m_primary.Tell("alarm 2 on");
    // Once the client has heard the alarm, the server has taken in the primary's report, and the
    // back-up can be asked next.
    ASSERT_TRUE(WaitFor([&] { return LastValue(sink, AlarmDispid::Active) == "BOOL -1"; }));
    // The back-up answers in order: once this is answered, so is what was passed on before it.
    EXPECT_NE(Digest(kBackUp, Diagnostic::AlarmsDigest), "no answer");
    // The passed-on command shows up in no property, so the back-up's log is searched: the word
    // "unknown" anywhere in it fails the test, and the log is printed.
    EXPECT_EQ(m_backUp.Log().find("unknown"), std::string::npos) << m_backUp.Log();
    alarm.pdispVal->Release();
}

TEST_F(MirroringProgramTest, TheLossOfALinkEndsMirroring)
{
    ASSERT_EQ(PutRequest(D::ControllerInUse, Short(kPrimary)), S_OK);
    ASSERT_EQ(PutRequest(D::ControllerMirroringEnabled, Bool(true)), S_OK);
    // Marks the end of what was heard so far. The put above already reported ControllerInUse, and
    // the loop at the end must look only at calls after the loss.
    const std::size_t heard = m_listener.calls.size();

    m_backUp.Kill();
    // Mirroring is turned off by the server without a request, so the test waits for the listener
    // instead of for an answer.
    ASSERT_TRUE(WaitFor([&] { return LastValue(m_listener, D::ControllerMirroringEnabled) == "BOOL 0"; }));
    EXPECT_EQ(GetRequest(D::ControllerMirroringEnabled), "BOOL 0");
    EXPECT_EQ(GetRequest(D::ControllerInUse), "I2 1") << "the primary stays in use";
    // A value that changed and changed back would pass the read above; going through every later
    // call rules that out.
    for (std::size_t i = heard; i < m_listener.calls.size(); ++i)
        EXPECT_NE(m_listener.calls[i].dispid, D::ControllerInUse);
}

// A table downloaded while mirroring is off, so that only the primary holds it.
struct SCopiedTable {
    const char* name;
    DISPID table;
    LONG transferCode;
    // Called with true only: the copy is judged by digests, so no blank table is needed for an
    // upload.
    Bytes (*records)(bool filled);
    // The diagnostic method that answers for this same table; another table's digest would say
    // nothing about the copy.
    DISPID digest;
};

void PrintTo(const SCopiedTable& c, std::ostream* os)
{
    *os << c.name;
}

// Inherits the running pair, so each table gets a fresh document and two fresh simulators.
class MirrorCopyProgramTest : public MirroringProgramTest, public ::testing::WithParamInterface<SCopiedTable> {};

TEST_P(MirrorCopyProgramTest, ATableOnlyThePrimaryHoldsIsCopiedToTheBackUpWhenMirroringStarts)
{
    const SCopiedTable& c = GetParam();
    ASSERT_EQ(PutRequest(D::ControllerInUse, Short(kPrimary)), S_OK);
    // Mirroring has not been enabled yet, so the download goes to the controller in use alone.
    ASSERT_EQ(Download(c.table, c.transferCode, c.records(true)), S_OK);
    const std::string primary = Digest(kPrimary, c.digest);
    // The ground for the rest of the test: if the digests agreed already, the check after
    // mirroring starts would prove nothing.
    ASSERT_NE(Digest(kBackUp, c.digest), primary) << "the back-up did not take the download";

    ASSERT_EQ(PutRequest(D::ControllerMirroringEnabled, Bool(true)), S_OK);
    EXPECT_EQ(Digest(kBackUp, c.digest), primary);
    // The primary must be as it was, which shows that the copy ran from the controller in use to
    // the back-up and not the other way round.
    EXPECT_EQ(Digest(kPrimary, c.digest), primary);
}

// The dispid, transfer code, record builder and digest in a row must all belong to one table. A
// new table needs only a new row, with a name that is unique and fit for a test name.
INSTANTIATE_TEST_SUITE_P(
    Tables, MirrorCopyProgramTest,
    ::testing::Values(
        SCopiedTable{"Cameras", D::Cameras, ObjectTypeCode::Cameras, &CameraTable, Diagnostic::CamerasDigest},
        SCopiedTable{"Monitors", D::Monitors, ObjectTypeCode::Monitors, &MonitorTable, Diagnostic::MonitorsDigest},
        SCopiedTable{"Sequences", D::Sequences, ObjectTypeCode::Sequences, &SequenceTable, Diagnostic::SequencesDigest},
        SCopiedTable{"Alarms", D::Alarms, ObjectTypeCode::Alarms, &AlarmTable, Diagnostic::AlarmsDigest},
        SCopiedTable{"MonitorGroups", D::MonitorGroups, ObjectTypeCode::MonitorGroups, &MonitorGroupTable,
                     Diagnostic::MonitorGroupsDigest},
        SCopiedTable{"Users", D::Users, ObjectTypeCode::Users, &UserTable, Diagnostic::UsersDigest},
        SCopiedTable{"AudioGroups", D::AudioGroups, ObjectTypeCode::AudioGroups, &AudioGroupTable,
                     Diagnostic::AudioGroupsDigest},
        SCopiedTable{"CommunicationPortSetup", D::CommunicationPortSetup, ObjectTypeCode::CommunicationPortSetup,
                     &CommunicationPortTable, Diagnostic::CommunicationPortDigest},
        SCopiedTable{"MiscellaneousSetup", D::MiscellaneousSetup, ObjectTypeCode::MiscellaneousSetup,
                     &MiscellaneousSetupTable, Diagnostic::MiscellaneousDigest},
        SCopiedTable{"QSLScript", D::QSLScript, ObjectTypeCode::Script, &ScriptTable, Diagnostic::QSLScriptDigest},
        SCopiedTable{"Keyboards", D::Keyboards, ObjectTypeCode::Keyboards, &KeyboardTable, Diagnostic::KeyboardsDigest},
        SCopiedTable{"ServiceRequests", D::ServiceRequests, ObjectTypeCode::ServiceRequests, &ServiceRequestTable,
                     Diagnostic::ServiceRequestsDigest},
        SCopiedTable{"TimeEvents", D::TimeEvents, ObjectTypeCode::TimeEvents, &TimeEventTable,
                     Diagnostic::TimeEventsDigest}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corvhw
