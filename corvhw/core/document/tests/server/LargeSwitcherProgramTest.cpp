// A switcher larger than any model known today, in the hardware server program against the
// simulator program: every value that sizes tables, records or buffers above the largest
// default of any model. The document goes on line with the switcher's capacity and its tables
// work at that size: user names, alarm titles, service-request actions and the broadcast
// message longer or more than any model has travel whole.
#include "corvhw/core/document/tests/server/SimulatedTableRecords.h"
#include "corvhw/core/document/tests/server/SwitcherClient.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityMembers.h"
#include "shared/TableDispids.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

using namespace switcher_client;
using transfer_test::Bytes;
using transfer_test::CFakeConfigurationTable;
namespace D = HardwareDocumentDispid;
namespace C = SystemCapacityDispid;

constexpr LONG kRequester = 9;
constexpr LONG kAdvised = 5;

// Each value above the largest that any model has.
struct SLargerValue {
    // Sent to the simulator as the name in "--capacity name=value", so it must be spelled as the
    // simulator knows it; it also labels failures.
    const char* name;
    // The key that Larger searches by, and the property read back from the document's
    // SystemCapacity.
    DISPID dispid;
    LONG value;
};

// SetUp sends every row to the simulator and the capacity test reads every row back, so a row
// added here is covered by both. The record builders take their sizes from here through Larger,
// which keeps tables and switcher in step when a number changes.
const SLargerValue kLargerValues[] = {
    {"BroadcastMessageLength", C::BroadcastMessageLength, 40},
    {"QSLScriptDataLengthLimit", C::QSLScriptDataLengthLimit, 9000},
    {"CameraLimit", C::CameraLimit, 6200},
    {"LocalCameraLimit", C::LocalCameraLimit, 4200},
    {"CameraTitleLength", C::CameraTitleLength, 20},
    {"MonitorLimit", C::MonitorLimit, 520},
    {"MonitorTitleLength", C::MonitorTitleLength, 14},
    {"SequenceLimit", C::SequenceLimit, 260},
    {"SequenceTitleLength", C::SequenceTitleLength, 10},
    {"SequenceStepTotalLimit", C::SequenceStepTotalLimit, 6200},
    {"KeyboardLimit", C::KeyboardLimit, 124},
    {"KeyboardTitleLength", C::KeyboardTitleLength, 14},
    {"UserLimit", C::UserLimit, 130},
    {"UserNameLength", C::UserNameLength, 24},
    {"UserPasswordLength", C::UserPasswordLength, 10},
    {"MonitorGroupLimit", C::MonitorGroupLimit, 520},
    {"AlarmLimit", C::AlarmLimit, 2050},
    {"AlarmTitleLength", C::AlarmTitleLength, 20},
    {"AlarmCameraLimit", C::AlarmCameraLimit, 6},
    {"AlarmCustomCommandCombinedLengthLimit", C::AlarmCustomCommandCombinedLengthLimit, 24},
    {"TimeEventLimit", C::TimeEventLimit, 130},
    {"TimeEventMessageLength", C::TimeEventMessageLength, 28},
    {"AudioGroupLimit", C::AudioGroupLimit, 260},
    {"AudioGroupTitleLength", C::AudioGroupTitleLength, 28},
    {"AudioGroupCameraLimit", C::AudioGroupCameraLimit, 260},
    {"ServiceRequestLimit", C::ServiceRequestLimit, 500},
    {"ServiceRequestActionLimit", C::ServiceRequestActionLimit, 6},
    {"ServiceRequestActionCombinedLengthLimit", C::ServiceRequestActionCombinedLengthLimit, 120},
};

// dispid must be listed in kLargerValues, as those of all callers here are; the search result is
// used directly.
LONG Larger(DISPID dispid)
{
    return std::find_if(std::begin(kLargerValues), std::end(kLargerValues),
                        [&](const SLargerValue& v) { return v.dispid == dispid; })
        ->value;
}

// A text of length characters that ends in its number, so that a cut one shows.
std::string FullText(const std::string& lead, LONG length, LONG n, char fill = '-')
{
    // The lead and the number must fit in length together, since the fill count is an unsigned
    // difference. FullText("U", 24, 130) is "U", 20 dashes and "130": 24 characters. With an empty
    // lead and '0' as fill, length 10 and number 7 give "0000000007".
    const std::string number = std::to_string(n);
    return lead + std::string(static_cast<std::size_t>(length) - lead.size() - number.size(), fill) + number;
}

// Filled gives the table to download; unfilled gives the blank one that an upload has to fill.
Bytes UserTable(bool filled)
{
    const LONG length = Larger(C::UserNameLength);
    return transfer_test::ArchiveRecordSet<CUserRecord>(Larger(C::UserLimit), [&](LONG n, CUserRecord& r) {
        r.number.value = n;
        // Set in both forms, so the priority is already equal before an upload; the name,
        // password, camera and remote priority below are what show that the data came back.
        r.priority = static_cast<SHORT>(n == 1 ? 1 : 2);
        if (!filled)
            return;
        r.name = FullText("U", length, n).c_str();
        r.password = FullText("", Larger(C::UserPasswordLength), n, '0').c_str();
        // Alternates 2, 1, 2, 1 from user 1 on, so that neighbouring records differ.
        r.defaultLogonCamera = 1 + n % 2;
        r.primaryRemotePriority = 1;
    });
}

Bytes AlarmTable(bool filled)
{
    const LONG length = Larger(C::AlarmTitleLength);
    // One bit for each monitor group, rounded up to whole bytes: (520 + 7) / 8 is 65.
    const auto armBytes = static_cast<std::size_t>((Larger(C::MonitorGroupLimit) + 7) / 8);
    return transfer_test::ArchiveRecordSet<CAlarmRecord>(Larger(C::AlarmLimit), [&](LONG n, CAlarmRecord& r) {
        r.name.block.value = n;
        // The camera list and both arm spans get their full size even in an unfilled record; only
        // their contents differ between the two forms.
        r.alarmCameras.assign(static_cast<std::size_t>(Larger(C::AlarmCameraLimit)), SLongPair{});
        r.armAlarm = CByteSpan(armBytes);
        r.armSwitch = CByteSpan(armBytes);
        if (!filled)
            return;
        // A normal alarm: the one type whose title travels.
        r.enableTitle = 1;
        const std::string title = FullText("A", length, n);
        r.name.title.assign(title.begin(), title.end());
        // Only the last of the six camera slots and, below, the last of the 65 arm bytes are set.
        // A table cut to a smaller model's size would lose just these.
        r.alarmCameras.back() = {n, 0};
        r.armAlarm.back() = 1;
    });
}

// Every action a request can have; the last one enabled, with texts that fill the combined
// length.
Bytes ServiceRequestTable(bool filled)
{
    // The limit holds for both texts together, so each gets half. With 120 and request 500, "ON",
    // 55 dashes and "500" make 60 characters, and "OFF", 54 dashes and "500" make the other 60.
    const LONG combined = Larger(C::ServiceRequestActionCombinedLengthLimit);
    return transfer_test::ArchiveRecordSet<CServiceRequestRecord>(
        Larger(C::ServiceRequestLimit), [&](LONG n, CServiceRequestRecord& r) {
            r.number.number = n;
            // All six actions exist and are numbered from 1 in both forms; an unfilled record
            // leaves them otherwise at their defaults.
            r.actions.resize(static_cast<std::size_t>(Larger(C::ServiceRequestActionLimit)));
            for (std::size_t a = 0; a < r.actions.size(); ++a)
                r.actions[a].number = static_cast<LONG>(a + 1);
            if (!filled)
                return;
            r.actions.back().enableAction = 1;
            r.actions.back().activationAction = FullText("ON", combined / 2, n).c_str();
            r.actions.back().deactivationAction = FullText("OFF", combined / 2, n).c_str();
        });
}

struct STable {
    const char* name;
    DISPID table;
    // Handed to the fake configuration table along with the records; it must belong to the same
    // table as the dispid above.
    LONG transferCode;
    Bytes (*records)(bool filled);
};

const STable kTables[] = {
    {"Users", D::Users, ObjectTypeCode::Users, &UserTable},
    {"Alarms", D::Alarms, ObjectTypeCode::Alarms, &AlarmTable},
    {"ServiceRequests", D::ServiceRequests, ObjectTypeCode::ServiceRequests, &ServiceRequestTable},
};

// Statuses from kPropertyChanged through kPropertyChanged + 100, both ends included, leave the
// transfer running. Anything outside, S_OK or a failure, ends it.
bool IsFinal(const SCall& call)
{
    return call.status < kPropertyChanged || call.status > kPropertyChanged + 100;
}

class LargeSwitcherProgramTest : public SwitcherClientTest {
protected:
    void SetUp() override
    {
        SwitcherClientTest::SetUp();
        std::vector<std::string> options;
        // Each row becomes two arguments, for example "--capacity" and "UserLimit=130".
        for (const SLargerValue& v : kLargerValues) {
            options.push_back("--capacity");
            options.push_back(std::string(v.name) + "=" + std::to_string(v.value));
        }
        // The switcher must be running with its capacity before the document goes on line below. A
        // fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // rely on m_document.
        m_switcher.Start(options);
        LPDISPATCH client = NewDocument();
        ASSERT_NE(client, nullptr);
        m_document = OnLineDocument(client, kAdvised, kRequester);
        ASSERT_NE(m_document, nullptr);
    }

    // Member (Download or Upload) of table with configuration; the final status.
    HRESULT Transfer(DISPID table, DISPID member, CFakeConfigurationTable& configuration)
    {
        // E_POINTER and E_ABORT are this helper's own answers: the document gave no such table, or
        // no final status came in time.
        LPDISPATCH tableObject = GetObject(m_document, table);
        if (tableObject == nullptr)
            return E_POINTER;
        CRecordingSink& sink = NewSink();
        VARIANT result;
        // S_OK here says only that the call was accepted; how the transfer ended is heard through
        // the sink.
        EXPECT_EQ(Invoke(tableObject, member, DISPATCH_METHOD,
                         {Dispatch(&configuration), Dispatch(&sink), Long(kRequester)}, result),
                  S_OK);
        tableObject->Release();
        if (!WaitFor([&] { return std::any_of(sink.calls.begin(), sink.calls.end(), IsFinal); }))
            return E_ABORT;
        // The wait has just seen a final call, so the search cannot come back empty.
        return std::find_if(sink.calls.begin(), sink.calls.end(), IsFinal)->status;
    }

    CSimulatedSwitcher m_switcher{m_root.Path(), kPrimaryPort};
    LPDISPATCH m_document = nullptr;
    // The server lets go of a configuration table some time after its transfer ended.
    std::deque<CFakeConfigurationTable> m_configurations;
};

TEST_F(LargeSwitcherProgramTest, GoesOnLineWithTheSwitchersCapacity)
{
    LPDISPATCH capacity = GetObject(m_document, D::SystemCapacity);
    ASSERT_NE(capacity, nullptr);
    for (const SLargerValue& v : kLargerValues) {
        // The expected text takes its type from the member's declaration: 130 must read "I2 130"
        // for a VT_I2 member and "I4 130" for another. A right number of the wrong type fails too.
        const auto type = SystemCapacityMembers::Of(v.dispid).type;
        EXPECT_EQ(Get(capacity, v.dispid), (type == VT_I2 ? "I2 " : "I4 ") + std::to_string(v.value)) << v.name;
    }
    capacity->Release();
}

TEST_F(LargeSwitcherProgramTest, TablesGoDownAndComeBackWholeAtTheSwitchersSize)
{
    for (const STable& table : kTables) {
        SCOPED_TRACE(table.name);
        const Bytes records = table.records(true);
        // A deque does not move its elements when it grows at the end, so the address given to the
        // server stays good while later tables are added. The source stays alive through the
        // upload as well.
        CFakeConfigurationTable& source = m_configurations.emplace_back(records, table.transferCode);
        // Both sides go through Hex so that a failure shows the status as a hexadecimal code.
        ASSERT_EQ(Hex(static_cast<std::uint32_t>(Transfer(table.table, TableDispid::Download, source))), Hex(S_OK));
        // The target starts from the unfilled table, so it can equal the downloaded records only
        // if the upload really replaced them.
        CFakeConfigurationTable& target = m_configurations.emplace_back(table.records(false), table.transferCode);
        ASSERT_EQ(Hex(static_cast<std::uint32_t>(Transfer(table.table, TableDispid::Upload, target))), Hex(S_OK));
        EXPECT_TRUE(target.GetRecordSet(records.size()) == records) << "record for record";
    }
}

TEST_F(LargeSwitcherProgramTest, TheBroadcastMessageGoesOutWhole)
{
    // 40 characters: "B", 38 dashes and "1". The closing digit is the first thing lost if the text
    // is cut.
    const std::string text = FullText("B", Larger(C::BroadcastMessageLength), 1);
    CRecordingSink& requester = NewSink();
    VARIANT result;
    ASSERT_EQ(Invoke(m_document, D::MonitorBroadcastMessage, DISPATCH_PROPERTYPUT,
                     {Dispatch(&requester), Long(kRequester), Bstr(text)}, result),
              S_OK);
    const SCall* answer = requester.WaitFor(D::MonitorBroadcastMessage);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->status, S_OK);
    EXPECT_EQ(answer->value, "BSTR " + text);
    // A separate sink for the read, and the value comes from the property's own result, so this
    // does not merely see the echo of the put again.
    CRecordingSink& reader = NewSink();
    EXPECT_EQ(Get(m_document, D::MonitorBroadcastMessage, {Dispatch(&reader), Long(kRequester)}), "BSTR " + text);
}

}  // namespace

}  // namespace corvane::corvhw
