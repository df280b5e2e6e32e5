// The client process of the tests of the object model across processes. Started with the pid
// of a process whose root object is a configuration document's centralized dispatcher, then
// the cookies of rows of that document, it holds two sinks of its own, A with id 1 and B with
// id 2, and prints "ready". It then takes commands from its standard input, one a line, and
// answers each with "done", or "failed" and the error:
//   single    A advises on the first row, through the row's own IDispatch;
//   vector    B advises on every row, in one vector Advise through the dispatcher;
//   unadvise  A unadvises from the first row through the row, and B from every row in one
//             vector Unadvise, each through a second interface pointer of its sink object.
// Every call a sink receives prints a line: the sink's id, a space and the call as
// sink_test::ToText writes it. It ends when its standard input ends or it is killed.
#include "corv/core/model/tests/AdviseCalls.h"
#include "corv/core/model/tests/RecordingSink.h"

#include "shared/ObjectDispids.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/Apartment.h"

#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corv {

namespace {

using sink_test::CRecordingSink;

constexpr LONG kSingleId = 1;
constexpr LONG kVectorId = 2;

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Prints every call sink receives.
void Report(CRecordingSink* sink, LONG id)
{
    sink->whileCalled = [sink, id] { Say(fmt::format("{} {}", id, sink_test::ToText(sink->calls.back()))); };
}

class CClient {
public:
    CClient(IDispatch* dispatcher, std::vector<LONG> cookies) : m_pDispatcher(dispatcher), m_cookies(std::move(cookies))
    {
        Report(m_single, kSingleId);
        Report(m_vector, kVectorId);
    }

    // Runs a command; false for an unknown one. Failures are thrown as COleDispatchDriver does.
    bool Run(const std::string& command)
    {
        const std::map<std::string, std::function<void()>> commands{
            {"single", [this] { OnFirstRow(ObjectDispid::Advise, m_single); }},
            {"vector", [this] { OnEveryRow(ObjectDispid::Advise, m_vector); }},
            {"unadvise",
             [this] {
                 OnFirstRow(ObjectDispid::Unadvise, m_single->OtherFace());
                 OnEveryRow(ObjectDispid::Unadvise, m_vector->OtherFace());
             }},
        };
        const auto found = commands.find(command);
        if (found == commands.end())
            return false;
        found->second();
        return true;
    }

private:
    void OnFirstRow(DISPID dispid, IDispatch* sink)
    {
        static const BYTE kCookie[] = VTS_I4;
        static const BYTE kSinkAndId[] = VTS_DISPATCH VTS_I4;
        LPDISPATCH row = nullptr;
        COleDispatchDriver dispatcher(m_pDispatcher, FALSE);
        dispatcher.InvokeHelper(CentralizedDispatcherDispid::ObjectByCookie, DISPATCH_METHOD, VT_DISPATCH, &row,
                                kCookie, m_cookies.front());
        COleDispatchDriver driver(row);
        driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, kSinkAndId, sink, kSingleId);
    }
    void OnEveryRow(DISPID dispid, IDispatch* sink)
    {
        model_test::AdviseAll(m_pDispatcher, dispid, m_cookies, sink, kVectorId);
    }

    IDispatch* m_pDispatcher;
    std::vector<LONG> m_cookies;
    CComPtr<CRecordingSink> m_single = sink_test::MakeSink();
    CComPtr<CRecordingSink> m_vector = sink_test::MakeSink();
};

// The next line of standard input, serving apartment meanwhile; false when the input ended.
bool NextCommand(ole::Apartment& apartment, std::string& command)
{
    command.clear();
    for (;;) {
        pollfd ready[] = {{STDIN_FILENO, POLLIN, 0}, {apartment.GetEndpoint().Descriptor(), POLLIN, 0}};
        poll(ready, 2, -1);
        apartment.Dispatch();
        if (ready[0].revents == 0)
            continue;
        char c = 0;
        if (read(STDIN_FILENO, &c, 1) != 1)
            return false;
        if (c == '\n')
            return true;
        command += c;
    }
}

}  // namespace

int RunHelper(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    std::vector<LONG> cookies;
    for (int i = 2; i < argc; ++i)
        cookies.push_back(std::atoi(argv[i]));
    ole::Apartment apartment;
    CComPtr<IDispatch> dispatcher;
    if (FAILED(apartment.GetRootObject(ole::EndpointId::OfProcess(std::atoi(argv[1])), IID_IDispatch,
                                       reinterpret_cast<void**>(&dispatcher))))
        return 1;
    CClient client(dispatcher, cookies);
    Say("ready");

    for (std::string command; NextCommand(apartment, command);) {
        try {
            Say(client.Run(command) ? "done" : "failed: unknown command");
        } catch (CException* e) {
            Say(fmt::format("failed: {:#010x}", static_cast<std::uint32_t>(COleException::Process(e))));
            e->Delete();
        }
    }
    return 0;
}

}  // namespace corvane::corv

int main(int argc, char** argv)
{
    return corvane::corv::RunHelper(argc, argv);
}
