// Events sent to sinks that live in another process, while it lives and after it was killed.
#include "corv/core/model/EventFiring.h"

#include "corv/core/model/tests/RecordingSink.h"

#include "shared/ObjectDispids.h"
#include "shared/RowDispids.h"
#include "shared/StatusCodes.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DispatchDriver.h"
#include "platform/ole/Apartment.h"
#include "platform/ole/RpcErrors.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"
#include "tests/kit/LineDialogue.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace corvane::corv {

using namespace sink_test;

namespace {

using Calls = std::vector<Call>;

// A pass over a handful of sinks, one of them in a dead process, takes far less.
constexpr auto kPromptly = std::chrono::seconds(5);

// Advise and Unadvise on its list; a put of LogicalNumber tells every sink of the change.
class CEventSource : public CCmdTarget {
public:
    // GetIDispatch needs a CCmdTarget that has called EnableAutomation, and the fixture asks for
    // the dispatch pointer right after construction.
    CEventSource() { EnableAutomation(); }

    CAdviseList m_list{this};

protected:
    void Advise(LPDISPATCH sink, LONG id) { m_list.Add(sink, id); }
    void Unadvise(LPDISPATCH sink, LONG id) { m_list.Remove(sink, id); }
    LONG GetLogicalNumber() { return m_nNumber; }
    // The number is stored before the sinks are told, so one that reads LogicalNumber back during
    // its call gets the new value. Equal numbers are not filtered out: each put fires.
    void SetLogicalNumber(LONG number)
    {
        m_nNumber = number;
        FirePropertyChangeLong(m_list, RowDispid::LogicalNumber, number);
    }

    DECLARE_DISPATCH_MAP()

private:
    LONG m_nNumber = 0;
};

BEGIN_DISPATCH_MAP(CEventSource, CCmdTarget)
    DISP_FUNCTION_ID(CEventSource, "Advise", ObjectDispid::Advise, Advise, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CEventSource, "Unadvise", ObjectDispid::Unadvise, Unadvise, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_EX_ID(CEventSource, "LogicalNumber", RowDispid::LogicalNumber, GetLogicalNumber, SetLogicalNumber,
                        VT_I4)
END_DISPATCH_MAP()

class SinksInOtherProcess : public ::testing::Test {
protected:
    // The source is published before the client starts, as the client's one argument is this
    // process's id and it has to find the source from there. The local sink is added earlier too,
    // which puts id 9 at the head of the list.
    SinksInOtherProcess()
    {
        m_apartment.PublishRoot(m_source->GetIDispatch(FALSE));
        m_source->m_list.Add(m_local, 9);
        StartClient(m_client);
    }
    // The client goes first, while the source it advised is still published and alive.
    // ExternalRelease then gives up the reference the source was created with.
    ~SinksInOtherProcess() override
    {
        m_client.reset();
        m_apartment.PublishRoot(nullptr);
        m_source->ExternalRelease();
    }

    // A client process that advises its sinks 1 and 2 on the source.
    static void StartClient(std::optional<testkit::CLineDialogue>& client)
    {
        client.emplace(std::string(CORVANE_BINARY_DIR) + "/corv/core/model/corv_model_sink_client_helper",
                       std::vector<std::string>{std::to_string(getpid())});
    }

    // Puts LogicalNumber as a client of this process would; the time the pass took.
    std::chrono::steady_clock::duration Put(LONG number)
    {
        const auto start = std::chrono::steady_clock::now();
        COleDispatchDriver driver(m_source->GetIDispatch(FALSE), FALSE);
        driver.SetProperty(RowDispid::LogicalNumber, VT_I4, number);
        return std::chrono::steady_clock::now() - start;
    }

    std::vector<LONG> AdvisedIds() const
    {
        std::vector<LONG> ids;
        m_source->m_list.Walk([&](CAdviseRecord& record) { ids.push_back(record.GetId()); });
        return ids;
    }

    // The line expected from the client for one call: the sink's id, a space, then the call as
    // ToText words it. Heard(2, 42) therefore starts with "2 ".
    static std::string Heard(LONG id, LONG number)
    {
        return fmt::format("{} {}", id,
                           ToText({RowDispid::LogicalNumber, {Id(id), Status(kPropertyChanged), Id(number)}}));
    }

    ScopedCorvaneRoot m_root{"corv-model-sinks"};
    ole::Apartment m_apartment;
    CEventSource* m_source = new CEventSource;
    CComPtr<CRecordingSink> m_local = MakeSink();
    std::optional<testkit::CLineDialogue> m_client;
};

TEST_F(SinksInOtherProcess, HearEventsAndOnceKilledDoNotHoldUpTheOthers)
{
    // Both client sinks are on the list once this line has arrived; a put made before it could
    // miss them.
    ASSERT_EQ(m_client->NextLine(m_apartment), "advised");
    ASSERT_EQ(AdvisedIds(), (std::vector<LONG>{9, 1, 2}));

    Put(42);
    EXPECT_EQ(m_client->LinesSoFar(), (std::vector<std::string>{Heard(1, 42), Heard(2, 42)}));

    // On this number sink 2 takes itself off the list in the middle of the pass. It still hears
    // the event, so both lines are expected, and only the ids read afterwards lack 2.
    Put(2);
    EXPECT_EQ(m_client->LinesSoFar(), (std::vector<std::string>{Heard(1, 2), Heard(2, 2)}));
    EXPECT_EQ(AdvisedIds(), (std::vector<LONG>{9, 1})) << "sink 2 unadvised itself from its process while called";
    EXPECT_EQ(m_local->Take().size(), 2u);

    m_client->Kill();
    // Two puts, so that the second pass meets the dead sink again after one failure; id 9 must get
    // exactly one call each time.
    for (LONG number : {43, 44}) {
        EXPECT_LT(Put(number), kPromptly) << number;
        EXPECT_EQ(m_local->Take(), (Calls{{RowDispid::LogicalNumber, {Id(9), Status(kPropertyChanged), Id(number)}}}));
    }
    EXPECT_EQ(AdvisedIds(), (std::vector<LONG>{9, 1})) << "a dead sink is no sink lacking the member";

    // Calls the dead sink directly, past the event code, to see the raw answer. Its process is
    // gone, so nothing reads the empty argument list.
    m_source->m_list.Walk([](CAdviseRecord& record) {
        if (record.GetId() != 1)
            return;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        const HRESULT answer = record.GetSink()->Invoke(RowDispid::LogicalNumber, IID_NULL, 0, DISPATCH_METHOD, &none,
                                                        nullptr, nullptr, nullptr);
        EXPECT_TRUE(answer == CO_E_OBJNOTCONNECTED || answer == RPC_E_DISCONNECTED) << std::hex << answer;
    });
}

TEST_F(SinksInOtherProcess, SinksOfTwoProcessesEachHearEveryEventInOrder)
{
    std::optional<testkit::CLineDialogue> second;
    StartClient(second);
    ASSERT_EQ(m_client->NextLine(m_apartment), "advised");
    ASSERT_EQ(second->NextLine(m_apartment), "advised");
    // Five is the local sink plus two from each of the two clients.
    ASSERT_EQ(AdvisedIds().size(), 5u);

    // Both clients use ids 1 and 2, so one list of lines serves for both: after 40, 41 and 42 it
    // holds six.
    std::vector<std::string> heard;
    for (LONG number : {40, 41, 42}) {
        Put(number);
        heard.push_back(Heard(1, number));
        heard.push_back(Heard(2, number));
    }
    EXPECT_EQ(m_client->LinesSoFar(), heard);
    EXPECT_EQ(second->LinesSoFar(), heard);
    EXPECT_EQ(m_local->Take().size(), 3u);
}

}  // namespace

}  // namespace corvane::corv
