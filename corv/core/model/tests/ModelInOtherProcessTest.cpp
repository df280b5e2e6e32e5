// Rows of a document used by a client in another process: its sinks advised on one row through
// the row itself and on every row at once through the document's centralized dispatcher hear
// the rows' changes, withdrawn through another interface pointer of the same sink object hear
// nothing more, and once the client is killed the rows' changes still reach the other sinks
// promptly.
#include "corv/core/model/tests/DispatchingDocument.h"
#include "corv/core/model/tests/RecordingSink.h"

#include "shared/RowDispids.h"
#include "shared/StatusCodes.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/ole/Apartment.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"
#include "tests/kit/LineDialogue.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace corvane::corv {

using namespace model_test;
using namespace sink_test;

namespace {

using Ids = std::vector<LONG>;
using Lines = std::vector<std::string>;

constexpr LONG kRows = 4;
// The ids the client's sinks advise with (see the helper), and this process's own sink's.
constexpr LONG kSingleId = 1;
constexpr LONG kVectorId = 2;
constexpr LONG kLocalId = 9;
// A pass over a row's sinks, one of them in a dead process, takes far less.
constexpr auto kPromptly = std::chrono::seconds(5);

class ModelInOtherProcess : public ::testing::Test {
protected:
    ModelInOtherProcess()
    {
        m_apartment.PublishRoot(m_document.GetCentralizedDispatcher());
        std::vector<std::string> arguments{std::to_string(getpid())};
        for (LONG row = 1; row <= kRows; ++row) {
            m_table.Row(row)->GetAdviseList().Add(m_local, kLocalId);
            arguments.push_back(std::to_string(m_table.Row(row)->GetCookie()));
        }
        m_client.emplace(std::string(CORVANE_BINARY_DIR) + "/corv/core/model/corv_model_client_helper", arguments);
    }

    // The client's answer to command.
    std::string Ask(const std::string& command)
    {
        return m_client->Send(command) ? m_client->NextLine(m_apartment) : "not sent";
    }

    // Puts LogicalNumber of row as a client of this process would; the time the pass took.
    std::chrono::steady_clock::duration Put(LONG row, LONG number)
    {
        const auto start = std::chrono::steady_clock::now();
        COleDispatchDriver driver(m_table.Row(row)->GetIDispatch(FALSE), FALSE);
        driver.SetProperty(RowDispid::LogicalNumber, VT_I4, number);
        return std::chrono::steady_clock::now() - start;
    }

    Ids AdvisedIds(LONG row)
    {
        Ids ids;
        m_table.Row(row)->GetAdviseList().Walk([&](CAdviseRecord& record) { ids.push_back(record.GetId()); });
        return ids;
    }

    // The line the client prints when its sink with id hears the logical number.
    static std::string Heard(LONG id, LONG number)
    {
        return fmt::format("{} {}", id,
                           ToText({RowDispid::LogicalNumber, {Id(id), Status(kPropertyChanged), Id(number)}}));
    }

    ScopedCorvaneRoot m_root{"corv-model-client"};
    CDispatchingDocument m_document;
    CTestTable m_table{&m_document, kRows};
    // Goes before the document, letting go of its dispatcher.
    ole::Apartment m_apartment;
    CComPtr<CRecordingSink> m_local = MakeSink();
    std::optional<testkit::CLineDialogue> m_client;
};

TEST_F(ModelInOtherProcess, SinksHearRowsUntilWithdrawnAndADeadClientHoldsUpNobody)
{
    ASSERT_EQ(m_client->NextLine(m_apartment), "ready");

    ASSERT_EQ(Ask("single"), "done");
    EXPECT_EQ(AdvisedIds(1), (Ids{kLocalId, kSingleId}));
    Put(1, 11);
    EXPECT_EQ(m_client->LinesSoFar(), (Lines{Heard(kSingleId, 11)}));

    ASSERT_EQ(Ask("vector"), "done");
    Lines heard;
    for (LONG row = 1; row <= kRows; ++row) {
        EXPECT_EQ(AdvisedIds(row), row == 1 ? (Ids{kLocalId, kSingleId, kVectorId}) : (Ids{kLocalId, kVectorId}))
            << row;
        Put(row, 20 + row);
        if (row == 1)
            heard.push_back(Heard(kSingleId, 21));
        heard.push_back(Heard(kVectorId, 20 + row));
    }
    EXPECT_EQ(m_client->LinesSoFar(), heard);

    ASSERT_EQ(Ask("unadvise"), "done");
    for (LONG row = 1; row <= kRows; ++row) {
        EXPECT_EQ(AdvisedIds(row), (Ids{kLocalId})) << row;
        Put(row, 30 + row);
    }
    EXPECT_EQ(m_client->LinesSoFar(), Lines{});

    ASSERT_EQ(Ask("vector"), "done");
    m_local->Take();
    m_client->Kill();
    std::vector<Call> local;
    for (LONG row = 1; row <= kRows; ++row) {
        EXPECT_LT(Put(row, 40 + row), kPromptly) << row;
        local.push_back({RowDispid::LogicalNumber, {Id(kLocalId), Status(kPropertyChanged), Id(40 + row)}});
    }
    EXPECT_EQ(m_local->Take(), local);
}

}  // namespace

}  // namespace corvane::corv
