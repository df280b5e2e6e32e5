// The client process of the tests of events sent to sinks of other processes. Started with the
// pid of a process whose root object is an event source (Advise and Unadvise by DISPID), it
// advises two sinks of its own on that object, with ids 1 and 2, and prints "advised". From
// then on it prints one line for every call a sink receives: the sink's id, a space and the
// call as sink_test::ToText writes it. A sink that is told its own id as the value unadvises
// itself while it is being called. It serves its apartment until it is killed or its parent
// ends.
#include "corv/core/model/tests/RecordingSink.h"

#include "shared/ObjectDispids.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/ole/Apartment.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace corvane::corv {

namespace {

using sink_test::CRecordingSink;

const BYTE* const kSinkAndId = reinterpret_cast<const BYTE*>(VTS_DISPATCH VTS_I4);

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Reports every call sink receives; told its id as the value, it unadvises sink from source.
void Report(CRecordingSink* sink, LONG id, IDispatch* source)
{
    sink->whileCalled = [sink, id, source] {
        const sink_test::Call& call = sink->calls.back();
        Say(fmt::format("{} {}", id, sink_test::ToText(call)));
        if (call.args.size() != 3 || call.args[2] != sink_test::Id(id))
            return;
        try {
            COleDispatchDriver driver(source, FALSE);
            driver.InvokeHelper(ObjectDispid::Unadvise, DISPATCH_METHOD, VT_EMPTY, nullptr, kSinkAndId,
                                static_cast<IDispatch*>(sink), id);
        } catch (CException* e) {
            e->Delete();
            Say("unadvise failed");
        }
    };
}

}  // namespace

int RunHelper(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const pid_t parent = getppid();
    ole::Apartment apartment;
    CComPtr<IDispatch> source;
    if (FAILED(apartment.GetRootObject(ole::EndpointId::OfProcess(std::atoi(argv[1])), IID_IDispatch,
                                       reinterpret_cast<void**>(&source))))
        return 1;

    std::vector<CComPtr<CRecordingSink>> sinks;
    try {
        for (LONG id = 1; id <= 2; ++id) {
            sinks.push_back(sink_test::MakeSink());
            Report(sinks.back(), id, source);
            COleDispatchDriver driver(source, FALSE);
            driver.InvokeHelper(ObjectDispid::Advise, DISPATCH_METHOD, VT_EMPTY, nullptr, kSinkAndId,
                                static_cast<IDispatch*>(sinks.back().Get()), id);
        }
    } catch (CException* e) {
        e->Delete();
        return 1;
    }
    Say("advised");

    while (getppid() == parent) {
        pollfd ready{apartment.GetEndpoint().Descriptor(), POLLIN, 0};
        poll(&ready, 1, 200);
        apartment.Dispatch();
    }
    return 0;
}

}  // namespace corvane::corv

int main(int argc, char** argv)
{
    return corvane::corv::RunHelper(argc, argv);
}
