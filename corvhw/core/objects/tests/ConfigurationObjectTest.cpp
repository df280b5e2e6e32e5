// How the switcher's table-changed records settle into one TableEntryChanged (with the
// changed entry, or 0) after the quiet period, and what the table is asked for meanwhile.
#include "corvhw/core/objects/ConfigurationObject.h"
#include "corvhw/core/objects/tests/ObjectFixture.h"
#include "corvhw/core/server/tests/RecordingSink.h"
#include "corvhw/core/server/tests/ServerFixture.h"

#include "shared/SinkDispids.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::corvhw {

namespace {

using namespace object_test;

constexpr LONG kTestTableType = 0x19E1000;
// Short enough that no test waits long, long enough not to matter: no test relies on it.
constexpr LONG kTestSettleMs = 20;

// Records the mirror copies the base asks of a concrete table.
template <class Base>
class CTestTable : public Base {
public:
    using Base::Base;

    LONG GetObjectType() override { return kTestTableType; }
    LONG CreateDownloadOperation(LPDISPATCH, LPDISPATCH, LONG) override { return 0; }
    LONG CreateUploadOperation(LPDISPATCH, LPDISPATCH, LONG) override { return 0; }
    LONG CreateMirrorCopyOperation(LONG entry) override
    {
        calls.push_back("MirrorCopy(" + std::to_string(entry) + ")");
        if (mirrorCopyThrows)
            throw std::runtime_error("mirror copy failed");
        return 0;
    }
    LONG GetChangeSettleTime() override { return kTestSettleMs; }

    std::vector<std::string> calls;
    bool mirrorCopyThrows = false;
};

using CNumberedTable = CTestTable<CNumberedConfigurationObject>;
using CUnnumberedTable = CTestTable<CCorvaneConfigurationObject>;

class TableChangeTest : public ServerFixture {
protected:
    // The server's own count stays above 0 while the timers take and give back theirs.
    TableChangeTest() { m_app.LockServer(); }
    ~TableChangeTest() override { m_app.UnlockServer(); }

    static std::string Changed(LONG entry)
    {
        return Hex(NotificationDispid::TableEntryChanged) + "(I4 1, I4 " + std::to_string(entry) + ")";
    }
    // Serves until table has no change pending any more.
    static bool Settle(CCorvaneConfigurationObject& table)
    {
        return ServeUntil([&] { return !table.IsChangePending(); });
    }

    CFakeDocument m_document;
    RecordingSink m_sink;
};

struct ChangeCase {
    const char* name;
    std::vector<std::vector<std::uint8_t>> records;
    LONG reported;
};

// A table of 200 records: one-byte numbers.
const ChangeCase kChangeCases[] = {
    {"OneEntryThreeTimes", {{0x04}, {0x04}, {0x04}}, 5},
    {"TwoEntries", {{0x04}, {0x06}}, 0},
    {"BackToTheFirstEntry", {{0x04}, {0x06}, {0x04}}, 0},
    {"NumberMissing", {{}}, 0},
};

class NumberedChangeTest : public TableChangeTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(NumberedChangeTest, ChangesWithinTheQuietPeriodAreReportedOnce)
{
    CNumberedTable table(&m_document, 200);
    table.GetSinkList().Add(&m_sink, 1);
    for (const auto& record : GetParam().records)
        EXPECT_EQ(table.OnTableChanged(record), record.size());
    EXPECT_TRUE(table.IsChangePending());
    EXPECT_EQ(m_document.mirroringUpdateLocks, 1) << "a mirroring update is in progress while the change is pending";

    ASSERT_TRUE(Settle(table));
    const std::string entry = std::to_string(GetParam().reported);
    EXPECT_EQ(table.calls, std::vector<std::string>{"MirrorCopy(" + entry + ")"});
    EXPECT_EQ(m_sink.calls, std::vector<std::string>{Changed(GetParam().reported)});
    EXPECT_EQ(m_document.mirroringUpdateLocks, 0);
}

INSTANTIATE_TEST_SUITE_P(Records, NumberedChangeTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableChangeTest, ATableWithoutNumbersReportsEntryZeroAndUsesNothing)
{
    CUnnumberedTable table(&m_document);
    table.GetSinkList().Add(&m_sink, 1);
    const std::vector<std::uint8_t> record{0x04};
    EXPECT_EQ(table.OnTableChanged(record), 0U);
    ASSERT_TRUE(Settle(table));
    EXPECT_EQ(m_sink.calls, std::vector<std::string>{Changed(0)});
}

TEST_F(TableChangeTest, AFailingMirrorCopyDoesNotStopTheReport)
{
    CNumberedTable table(&m_document, 200);
    table.mirrorCopyThrows = true;
    table.GetSinkList().Add(&m_sink, 1);
    table.ArmChangeTimer(9);
    ASSERT_TRUE(Settle(table));
    EXPECT_EQ(m_sink.calls, std::vector<std::string>{Changed(9)});
}

TEST_F(TableChangeTest, ASettledTableTakesTheNextChangeAfresh)
{
    CNumberedTable table(&m_document, 200);
    table.GetSinkList().Add(&m_sink, 1);
    table.ArmChangeTimer(3);
    ASSERT_TRUE(Settle(table));
    table.ArmChangeTimer(4);
    ASSERT_TRUE(Settle(table));
    EXPECT_EQ(m_sink.calls, (std::vector<std::string>{Changed(3), Changed(4)}));
}

TEST_F(TableChangeTest, AnObjectDestroyedWhileAChangeIsPendingReportsNothing)
{
    {
        CNumberedTable table(&m_document, 200);
        table.GetSinkList().Add(&m_sink, 1);
        table.ArmChangeTimer(3);
    }
    EXPECT_EQ(m_document.mirroringUpdateLocks, 0);
    // Whatever the timer signalled before it was stopped finds no table.
    Dispatcher().WaitWithDispatch(2 * kTestSettleMs);
    EXPECT_TRUE(m_sink.calls.empty());
}

}  // namespace

}  // namespace corvane::corvhw
