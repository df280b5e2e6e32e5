// The user error of a monitor or keyboard: decoding its status record, what holding
// notifications does to it, and what a client hears.
#include "corvhw/core/objects/tests/ObjectFixture.h"
#include "corvhw/core/server/tests/RecordingSink.h"

#include "shared/ObjectDispids.h"
#include "shared/RowDispids.h"
#include "shared/StatusCodes.h"

#include <string>
#include <vector>

namespace corvane::corvhw {

namespace {

using namespace object_test;

// The record type the user error decodes. The tests add 1 to it to get a type that must leave the
// error as it is.
constexpr BYTE kUserErrorRecord = 0;

// The four properties as a client reads them, each with its type, so that one comparison covers
// the whole state of the error.
struct Values {
    std::string displaying, display, code, user;
    bool operator==(const Values&) const = default;
};

// Lets googletest print the four texts when a comparison fails, instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const Values& v)
{
    return out << v.displaying << " / " << v.display << " / " << v.code << " / " << v.user;
}

class UserErrorTest : public ::testing::Test {
protected:
    UserErrorTest() { m_error.GetSinkList().Add(&m_sink, 1); }
    // m_sink is declared after m_error and so is destroyed before it. Emptying the list here keeps
    // m_error from holding a pointer to a sink that is gone.
    ~UserErrorTest() override { m_error.GetSinkList().RemoveAll(); }

    std::string Get(DISPID dispid)
    {
        VARIANT result;
        return Call(m_error, dispid, DISPATCH_PROPERTYGET, {}, result) == S_OK ? Describe(result) : "failed";
    }
    Values Read()
    {
        return {Get(RowDispid::DisplayingError), Get(RowDispid::ErrorDisplay), Get(RowDispid::ErrorCode),
                Get(RowDispid::LockingUser)};
    }
    // Passes the record on as an entry message and returns the number of bytes the object says it
    // used.
    std::size_t Receive(std::vector<std::uint8_t> record, BYTE type = kUserErrorRecord)
    {
        return m_error.OnEntryMessage(type, record, nullptr, 0);
    }
    // The text RecordingSink keeps for a change of the displaying error. Its status is
    // kPropertyChanged, whereas a resend carries 0x0.
    static std::string Changed(int displaying)
    {
        return Hex(RowDispid::DisplayingError) + "(I4 1, ERROR " + Hex(kPropertyChanged) + ", I2 " +
               std::to_string(displaying) + ")";
    }

    CFakeDocument m_document;
    CTestUserError m_error{&m_document, &m_document, 1};
    RecordingSink m_sink;
};

struct RecordCase {
    const char* name;
    std::vector<std::uint8_t> record;
    std::size_t used;
    Values values;
};

// In "Whole", 0x12 0x34 is 4660, the user number 0x0004 reads as 4 + 1 = 5, and the trailing 0xEE
// is not counted as used. A missing byte reads as 255 and a display cut short as -1, with its lone
// byte still counted as used. A user number cut short uses nothing and gives user 0, so that case
// ends at 4 bytes.
const RecordCase kRecords[] = {
    {"Whole", {3, 0x12, 0x34, 7, 0x00, 0x04, 0xEE}, 6, {"I2 3", "I2 4660", "I2 7", "I4 5"}},
    {"DisplayByteOnly", {3}, 1, {"I2 3", "I2 -1", "I2 255", "I4 0"}},
    {"DisplayCutShort", {3, 0x12}, 2, {"I2 3", "I2 -1", "I2 255", "I4 0"}},
    {"UserNumberCutShort", {4, 0x00, 0x01, 9, 0x00}, 4, {"I2 4", "I2 1", "I2 9", "I4 0"}},
    {"Empty", {}, 0, {"I2 255", "I2 -1", "I2 255", "I4 0"}},
};

class UserErrorRecordTest : public UserErrorTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(UserErrorRecordTest, FieldsAreReadAndTheDisplayingErrorIsReported)
{
    const RecordCase& c = GetParam();
    EXPECT_EQ(Receive(c.record), c.used);
    EXPECT_EQ(Read(), c.values);
    // An empty record still reports a change, with the 255 that a missing byte reads as.
    const int displaying = c.record.empty() ? 255 : c.record[0];
    EXPECT_EQ(m_sink.calls, std::vector<std::string>{Changed(displaying)});
}

INSTANTIATE_TEST_SUITE_P(Records, UserErrorRecordTest, ::testing::ValuesIn(kRecords),
                         [](const auto& info) { return std::string(info.param.name); });

// A record of another type is still consumed, all 4 bytes of it, but neither the values nor the
// sink may notice.
TEST_F(UserErrorTest, ANewObjectShowsNoErrorAndOtherRecordTypesChangeNothing)
{
    const Values none{"I2 0", "I2 0", "I2 0", "I4 0"};
    EXPECT_EQ(Read(), none);
    EXPECT_EQ(Receive({3, 1, 2, 3}, kUserErrorRecord + 1), 4U);
    EXPECT_EQ(Read(), none);
    EXPECT_TRUE(m_sink.calls.empty());
}

TEST_F(UserErrorTest, HoldingClearsTheErrorUnlessTheDocumentRetainsState)
{
    const Values shown{"I2 3", "I2 4660", "I2 7", "I4 5"};
    const Values none{"I2 0", "I2 0", "I2 0", "I4 0"};
    // Each pass receives the error afresh, so neither depends on what the one before left behind.
    // The call that Receive records is dropped first, which shows that holding itself tells the
    // sink nothing, even when it clears the error.
    for (const BOOL retaining : {TRUE, FALSE}) {
        Receive({3, 0x12, 0x34, 7, 0x00, 0x04});
        m_sink.calls.clear();
        m_document.retaining = retaining;
        m_error.HoldNotifications();
        EXPECT_EQ(Read(), retaining ? shown : none) << "retaining " << retaining;
        EXPECT_TRUE(m_sink.calls.empty());
        // Ends the hold, so that the next pass receives its record with notifications no longer
        // held.
        m_error.ReleaseNotifications();
    }
}

// The 8 passed along with the asking sink comes back as the first argument of its call. The sink
// already in the list must hear nothing.
TEST_F(UserErrorTest, ResendingTellsTheAskingSinkAloneAsDone)
{
    Receive({3});
    m_sink.calls.clear();
    RecordingSink asking;
    VARIANT result;
    ASSERT_EQ(Call(m_error, ObjectDispid::SendAllHardwarePropertyChangeNotifications, DISPATCH_METHOD,
                   {Dispatch(&asking), Long(8)}, result),
              S_OK);
    EXPECT_EQ(asking.calls, std::vector<std::string>{Hex(RowDispid::DisplayingError) + "(I4 8, ERROR 0x0, I2 3)"});
    EXPECT_TRUE(m_sink.calls.empty());
}

}  // namespace

}  // namespace corvane::corvhw
