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

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

using namespace sink_test;

namespace {

using Calls = std::vector<Call>;

// Only a fault makes anything wait this long.
constexpr auto kPatience = std::chrono::seconds(60);
// A pass over a handful of sinks, one of them in a dead process, takes far less.
constexpr auto kPromptly = std::chrono::seconds(5);

// Advise and Unadvise on its list; a put of LogicalNumber tells every sink of the change.
class CEventSource : public CCmdTarget {
public:
    CEventSource() { EnableAutomation(); }

    CAdviseList m_list{this};

protected:
    void Advise(LPDISPATCH sink, LONG id) { m_list.Add(sink, id); }
    void Unadvise(LPDISPATCH sink, LONG id) { m_list.Remove(sink, id); }
    LONG GetLogicalNumber() { return m_nNumber; }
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

// The helper process with its output as a source of lines; killed at the end.
class CSinkClient {
public:
    CSinkClient()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string program = std::string(CORVANE_BINARY_DIR) + "/corv/core/model/corv_model_sink_client_helper";
        const std::string source = std::to_string(getpid());
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(source.c_str()), nullptr};
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_output = fds[0];
    }
    ~CSinkClient()
    {
        Kill();
        close(m_output);
    }
    CSinkClient(const CSinkClient&) = delete;
    CSinkClient& operator=(const CSinkClient&) = delete;

    // The next line it prints, serving apartment meanwhile; empty when none came in time.
    std::string NextLine(ole::Apartment& apartment)
    {
        std::string line;
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < giveUp) {
            pollfd ready[] = {{m_output, POLLIN, 0}, {apartment.GetEndpoint().Descriptor(), POLLIN, 0}};
            poll(ready, 2, 50);
            apartment.Dispatch();
            char c = 0;
            while (poll(ready, 1, 0) > 0 && read(m_output, &c, 1) == 1) {
                if (c == '\n')
                    return line;
                line += c;
            }
        }
        return {};
    }
    // The lines printed so far that end, without waiting.
    std::vector<std::string> LinesSoFar()
    {
        std::vector<std::string> lines;
        std::string line;
        char c = 0;
        pollfd ready{m_output, POLLIN, 0};
        while (poll(&ready, 1, 0) > 0 && read(m_output, &c, 1) == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            lines.push_back(line);
            line.clear();
        }
        return lines;
    }

    void Kill()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
    int m_output = -1;
};

class SinksInOtherProcess : public ::testing::Test {
protected:
    SinksInOtherProcess()
    {
        m_apartment.PublishRoot(m_source->GetIDispatch(FALSE));
        m_source->m_list.Add(m_local, 9);
        m_client.emplace();
    }
    ~SinksInOtherProcess() override
    {
        m_client.reset();
        m_apartment.PublishRoot(nullptr);
        m_source->ExternalRelease();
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

    static std::string Heard(LONG id, LONG number)
    {
        return fmt::format("{} {}", id,
                           ToText({RowDispid::LogicalNumber, {Id(id), Status(kPropertyChanged), Id(number)}}));
    }

    ScopedCorvaneRoot m_root{"corv-model-sinks"};
    ole::Apartment m_apartment;
    CEventSource* m_source = new CEventSource;
    CComPtr<CRecordingSink> m_local = MakeSink();
    std::optional<CSinkClient> m_client;
};

TEST_F(SinksInOtherProcess, HearEventsAndOnceKilledDoNotHoldUpTheOthers)
{
    ASSERT_EQ(m_client->NextLine(m_apartment), "advised");
    ASSERT_EQ(AdvisedIds(), (std::vector<LONG>{9, 1, 2}));

    Put(42);
    EXPECT_EQ(m_client->LinesSoFar(), (std::vector<std::string>{Heard(1, 42), Heard(2, 42)}));

    Put(2);
    EXPECT_EQ(m_client->LinesSoFar(), (std::vector<std::string>{Heard(1, 2), Heard(2, 2)}));
    EXPECT_EQ(AdvisedIds(), (std::vector<LONG>{9, 1})) << "sink 2 unadvised itself from its process while called";
    EXPECT_EQ(m_local->Take().size(), 2u);

    m_client->Kill();
    for (LONG number : {43, 44}) {
        EXPECT_LT(Put(number), kPromptly) << number;
        EXPECT_EQ(m_local->Take(), (Calls{{RowDispid::LogicalNumber, {Id(9), Status(kPropertyChanged), Id(number)}}}));
    }
    EXPECT_EQ(AdvisedIds(), (std::vector<LONG>{9, 1})) << "a dead sink is no sink lacking the member";

    m_source->m_list.Walk([](CAdviseRecord& record) {
        if (record.GetId() != 1)
            return;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        const HRESULT answer = record.GetSink()->Invoke(RowDispid::LogicalNumber, IID_NULL, 0, DISPATCH_METHOD, &none,
                                                        nullptr, nullptr, nullptr);
        EXPECT_TRUE(answer == CO_E_OBJNOTCONNECTED || answer == RPC_E_DISCONNECTED) << std::hex << answer;
    });
}

}  // namespace
