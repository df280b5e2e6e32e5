// The time event table against the simulated switcher: the table downloaded and uploaded
// back equal, records the switcher would not take refused before they reach it, upload
// replies it cannot read, an event run at once, and the state the switcher reports.
#include "corvhw/tables/TimeEvents.h"
#include "corvhw/tables/TimeEvent.h"
#include "corvhw/tables/tests/SimulatedDocumentFixture.h"

#include "corvhw/link/base/TextConversions.h"

#include "shared/TableDispids.h"
#include "shared/TimeEventDispids.h"

#include <gtest/gtest.h>

#include <bit>

namespace corvane::corvhw {

namespace {

using namespace simulated_document;
using object_test::Call;
using object_test::Dispatch;
using object_test::Long;
using object_test::RecordingSink;
using Calls = std::vector<std::string>;
namespace sim = switchersim;

// Comes back as the first value of the report that Execute sends to its caller, "I4 5"; the ids 8
// and 7 below likewise tell advised calls and transfer reports apart.
constexpr LONG kId = 5;
constexpr LONG kOtherId = 8;
constexpr LONG kTransferId = 7;
// Sizes the function list in Configure as well as the capacity in Config, so the records, the
// table and the simulator agree on five events. A larger value would leave the added entries of
// that list at function 0.
constexpr std::size_t kEvents = 5;

// Five time events with messages of 4 characters, 20 sequences.
sim::SimulatorConfig Config()
{
    sim::SimulatorConfig config = SmallSwitcher();
    config.capacity[sim::kTimeEventLimit] = kEvents;
    config.capacity[sim::kTimeEventMessageLength] = 4;
    config.capacity[sim::kSequenceLimit] = 20;
    return config;
}

ULONGLONG At(BYTE day, BYTE hour, BYTE minute)
{
    // The records hold a date as the bits of an OLE DATE in a 64-bit integer, so the double is
    // copied bit for bit and not converted to a whole number.
    DATE date = 0;
    EXPECT_TRUE(MakeOleDate({2026, 3, day, hour, minute, 0}, date));
    return std::bit_cast<ULONGLONG>(date);
}

// Event n's function and the operands it carries; the others 0, as an upload leaves them in
// a blank record.
void Configure(CTimeEventRecord& r, std::size_t n)
{
    // Event 1 has a function without operands, event 2 one with a monitor and sequence, event 3 a
    // monitor and camera, event 4 a message and event 5 alarms.
    const LONG functions[kEvents] = {0, 1, 3, 5, 8};
    r.number.number = static_cast<LONG>(n + 1);
    r.function = functions[n];
    r.beginTime = At(static_cast<BYTE>(n + 1), 10, 30);
    r.endTime = std::bit_cast<ULONGLONG>(CTimeEventWire::kNoDate);
    r.logToPrinter = 1;
    r.interval = static_cast<LONG>(n);
    r.daysOfWeek = 0x3E;
    // Events 1, 3 and 5 get status 1, events 2 and 4 status 0, so both values make the round trip.
    r.status = n % 2 == 0 ? 1 : 0;
    switch (r.function) {
    case 1:
        r.monitor = 4;
        r.sequence = 12;
        break;
    case 3:
        r.monitor = 10;
        // The camera number needs more than one byte and the four bytes of the command differ, so
        // a cut or swapped byte shows in the comparison.
        r.camera = {300, 0x0A0B0C0D};
        break;
    case 5:
        // The trailing space fills the message to the four characters that Config allows.
        r.message = u"RUN ";
        break;
    case 8:
        r.alarm = 1;
        r.lastAlarm = 4;
        r.arm = 1;
        break;
    default:
        break;
    }
}

std::vector<CTimeEventRecord> Configured()
{
    std::vector<CTimeEventRecord> records(kEvents);
    for (std::size_t n = 0; n < kEvents; ++n)
        Configure(records[n], n);
    return records;
}

std::vector<CTimeEventRecord> Blank()
{
    std::vector<CTimeEventRecord> records(kEvents);
    // Only the number is set, so any configured value found here after an upload came from the
    // switcher.
    for (std::size_t n = 0; n < kEvents; ++n)
        records[n].number.number = static_cast<LONG>(n + 1);
    return records;
}

class TimeEventsTest : public ::testing::Test {
protected:
    TimeEventsTest()
    {
        // Event 2 gets a sink advised under id 8, while requester is passed with each call. The
        // tests use the pair to tell advised sinks from the caller.
        VARIANT result;
        EXPECT_EQ(Call(Event(2), ObjectDispid::Advise, DISPATCH_METHOD, {Dispatch(&other), Long(kOtherId)}, result),
                  S_OK);
    }
    // The body runs before the members are destroyed, so whatever this last Run delivers still
    // finds the events and both sinks alive.
    ~TimeEventsTest() override { document.Run(); }

    // Items are numbered from 1. The cast is unchecked and relies on the table holding CTimeEvent
    // objects.
    CTimeEvent& Event(LONG n) { return static_cast<CTimeEvent&>(*events->GetItem(n)); }
    void Transfer(DISPID dispid, IDispatch* table)
    {
        VARIANT result;
        // A failed assertion leaves only this helper: Run is then skipped and the calling test
        // goes on with the reports it already has.
        ASSERT_EQ(
            Call(*events, dispid, DISPATCH_METHOD, {Dispatch(table), Dispatch(&requester), Long(kTransferId)}, result),
            S_OK);
        document.Run();
    }
    std::string LastReport() const { return requester.calls.empty() ? "" : requester.calls.back(); }

    // The sinks outlive the document, whose objects hold them.
    RecordingSink requester;
    RecordingSink other;
    CSwitcherDocument document{Config()};
    // Takes its capacity from the same Config as the document, and is declared after it so that it
    // is destroyed before the document it points to.
    std::unique_ptr<CTimeEvents> events = std::make_unique<CTimeEvents>(&document, document, Capacity(Config()));
};

TEST_F(TimeEventsTest, TheTableDownloadedUploadsBackEqual)
{
    std::vector<CTimeEventRecord> configured = Configured();
    transfer_test::CFakeConfigurationTable source(RecordSet(configured), ObjectTypeCode::TimeEvents);
    std::vector<CTimeEventRecord> blank = Blank();
    transfer_test::CFakeConfigurationTable target(RecordSet(blank), ObjectTypeCode::TimeEvents);

    Transfer(TableDispid::Download, &source);
    EXPECT_EQ(LastReport(), "0x1000241(I4 7, ERROR 0x0)");
    // The first and last messages differ only in their middle byte, 1 and then 0; three or more
    // messages mean that something was sent between them.
    ASSERT_GE(document.sent.size(), 3u);
    EXPECT_EQ(document.sent.front(), (Bytes{0x01, 0x01, 0x84}));
    EXPECT_EQ(document.sent.back(), (Bytes{0x01, 0x00, 0x84}));
    // Event 3 was configured with n = 2: function 3, status 1 because n is even, and a begin time
    // of 3 March 2026, 10:30.
    const sim::TimeEventRecord& camera = document.tables.TimeEvents().At(3);
    EXPECT_EQ(camera.beginTime, 0x02431A9Eu);
    EXPECT_EQ(
        (std::vector<std::uint32_t>{camera.function, camera.monitor, camera.camera, camera.command, camera.status}),
        (std::vector<std::uint32_t>{3, 10, 300, 0x0A0B0C0D, 1}));

    Transfer(TableDispid::Upload, &target);
    EXPECT_EQ(LastReport(), "0x1000242(I4 7, ERROR 0x0)");
    // The target started with nothing but event numbers, so equality with the downloaded set
    // covers the fields Configure filled in and those it left at 0.
    const Bytes sent = RecordSet(configured);
    EXPECT_EQ(target.GetRecordSet(sent.size()), sent);
}

TEST_F(TimeEventsTest, ARecordTheSwitcherWouldNotTakeFailsTheDownloadBeforeAnythingIsSent)
{
    const struct {
        const char* name;
        void (*change)(CTimeEventRecord&);
    } cases[] = {
        {"DateAfterTheSwitchersYears",
         [](CTimeEventRecord& r) {
             // 2095 still makes a valid OLE date, so the refusal comes from the table and not from
             // the conversion.
             DATE date = 0;
             ASSERT_TRUE(MakeOleDate({2095, 1, 1, 0, 0, 0}, date));
             r.endTime = std::bit_cast<ULONGLONG>(date);
         }},
        {"UnknownFunction", [](CTimeEventRecord& r) { r.function = 11; }},
    };
    for (const auto& c : cases) {
        std::vector<CTimeEventRecord> configured = Configured();
        // Only event 2 is spoiled. Event 1 before it is good, so an empty sent list shows that the
        // whole set is checked before the first message goes out.
        c.change(configured[1]);
        transfer_test::CFakeConfigurationTable source(RecordSet(configured), ObjectTypeCode::TimeEvents);
        Transfer(TableDispid::Download, &source);
        EXPECT_EQ(LastReport(), "0x1000241(I4 7, ERROR 0xa1801205)") << c.name;
        EXPECT_TRUE(document.sent.empty()) << c.name;
    }
}

TEST_F(TimeEventsTest, AnUploadReplyTheTableCannotReadFailsTheUpload)
{
    // The twelve bytes of a record that come before its function byte.
    const Bytes header = {0x02, 0x43, 0x7A, 0x9E, 0x07, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
    const struct {
        const char* name;
        Bytes records;  // the reply's records and what follows them
    } cases[] = {
        {"UnknownFunction",
         [&] {
             Bytes r = header;
             r.push_back(11);
             r.push_back(0x00);
             return r;
         }()},
        {"NoEndByte",
         [&] {
             // Five complete records of function 0, 13 bytes each and 65 in all, with nothing
             // after them.
             Bytes r;
             for (std::size_t n = 0; n < kEvents; ++n) {
                 r.insert(r.end(), header.begin(), header.end());
                 r.push_back(0);
             }
             return r;
         }()},
        {"RecordsMissing", {0x00}},
    };
    for (const auto& c : cases) {
        // The reply repeats the first five bytes of the request and goes on with the records of
        // the case. The lambda refers to c, so it is set anew for each case before the transfer
        // starts.
        document.reply = [&](std::span<const std::uint8_t> message) {
            Bytes reply(message.begin(), message.begin() + 5);
            reply.insert(reply.end(), c.records.begin(), c.records.end());
            return reply;
        };
        std::vector<CTimeEventRecord> blank = Blank();
        transfer_test::CFakeConfigurationTable target(RecordSet(blank), ObjectTypeCode::TimeEvents);
        Transfer(TableDispid::Upload, &target);
        EXPECT_EQ(LastReport(), "0x1000242(I4 7, ERROR 0xa1801205)") << c.name;
    }
}

TEST_F(TimeEventsTest, ExecuteRunsTheEventAndAnswersItsCallerAlone)
{
    VARIANT result;
    ASSERT_EQ(Call(Event(2), TimeEventDispid::Execute, DISPATCH_METHOD, {Dispatch(&requester), Long(kId)}, result),
              S_OK);
    document.Run();
    // On the wire events count from 0, so event 2 travels as 0x01, while the simulator's
    // Executions counts from 1.
    EXPECT_EQ(document.sent, (std::vector<Bytes>{{0xA1, 0x01}}));
    EXPECT_EQ(document.tables.TimeEvents().Executions(2), 1u);
    EXPECT_EQ(requester.calls, (Calls{"0x19a8241(I4 5, ERROR 0x0)"}));
    EXPECT_TRUE(other.calls.empty());

    // Off line the failure is reported within the call itself, E_FAIL under the caller's id, which
    // is why no Run follows.
    document.onLine = FALSE;
    requester.calls.clear();
    ASSERT_EQ(Call(Event(2), TimeEventDispid::Execute, DISPATCH_METHOD, {Dispatch(&requester), Long(kId)}, result),
              S_OK);
    EXPECT_EQ(requester.calls, (Calls{"0x19a8241(I4 5, ERROR 0x80004005)"}));
}

TEST_F(TimeEventsTest, TheReportedStateReachesTheAdvisedSinksWithoutAStatus)
{
    // The data byte 0x01 means event 2, where the other sink is advised under id 8. A part that is
    // missing counts as set, and a message of another type is used up whole without a call.
    const struct {
        const char* name;
        BYTE type;
        Bytes data;  // the event's number, then its part
        std::size_t used;
        Calls calls;
    } cases[] = {
        {"Set", 2, {0x01, 0x01, 0xEE}, 2, {"0x19a8281(I4 8, BOOL -1)"}},
        {"Clear", 2, {0x01, 0x00}, 2, {"0x19a8281(I4 8, BOOL 0)"}},
        {"Missing", 2, {0x01}, 1, {"0x19a8281(I4 8, BOOL -1)"}},
        {"OtherType", 3, {0x01, 0x01, 0xEE}, 3, {}},
    };
    for (const auto& c : cases) {
        other.calls.clear();
        // The result is the number of bytes used: in "Set" 2 of 3, leaving 0xEE to whatever
        // follows the entry.
        EXPECT_EQ(events->OnEntryMessage(c.type, c.data, nullptr, 0), c.used) << c.name;
        EXPECT_EQ(other.calls, c.calls) << c.name;
    }
}

TEST_F(TimeEventsTest, TheTableHoldsAnEventPerTimeEventOfTheCapacity)
{
    EXPECT_EQ(events->GetObjectType(), ObjectTypeCode::HardwareTimeEvents);
    EXPECT_EQ(Event(1).GetObjectType(), ObjectTypeCode::HardwareTimeEvent);
    EXPECT_EQ(events->GetCount(), static_cast<LONG>(kEvents));
    // The highest number equals the count, since numbering starts at 1.
    EXPECT_EQ(Event(static_cast<LONG>(kEvents)).GetNumber(), static_cast<LONG>(kEvents));
}

}  // namespace

}  // namespace corvane::corvhw
