// Round trips between two processes: a raw 64-byte Unix-socket ping-pong (the floor of this machine), an
// automation property get through the apartment, and a method whose server calls the client's sink once before
// it returns. Each automation case reports raw_round_trips: its time per call over the raw round trip's, which
// runs first.
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DispatchMap.h"
#include "platform/ole/Apartment.h"

#include "RoundTrip.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using namespace bench;

constexpr DISPID kValue = 1;
constexpr DISPID kCallBack = 2;
constexpr DISPID kPing = 3;

class CBenchServer : public CCmdTarget {
public:
    CBenchServer() { EnableAutomation(); }

protected:
    LONG GetValue() { return 640; }
    void CallBack(LPDISPATCH sink)
    {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        sink->Invoke(kPing, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
    }

    DECLARE_DISPATCH_MAP()
};

class CBenchSink : public CCmdTarget {
public:
    CBenchSink() { EnableAutomation(); }

protected:
    void Ping() {}

    DECLARE_DISPATCH_MAP()
};

}  // namespace

BEGIN_DISPATCH_MAP(CBenchServer, CCmdTarget)
    DISP_PROPERTY_EX_ID(CBenchServer, "Value", kValue, GetValue, SetNotSupported, VT_I4)
    DISP_FUNCTION_ID(CBenchServer, "CallBack", kCallBack, CallBack, VT_EMPTY, VTS_DISPATCH)
END_DISPATCH_MAP()

BEGIN_DISPATCH_MAP(CBenchSink, CCmdTarget)
    DISP_FUNCTION_ID(CBenchSink, "Ping", kPing, Ping, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

namespace {

// Publishes a CBenchServer, says so with one byte, and serves until the parent closes fd.
void ServeAutomation(int fd)
{
    ole::Apartment apartment;
    CBenchServer* server = new CBenchServer;
    apartment.PublishRoot(server->GetIDispatch(FALSE));
    server->InternalRelease();
    const char ready = 1;
    if (write(fd, &ready, 1) != 1)
        return;
    for (;;) {
        pollfd watched[2] = {{apartment.GetEndpoint().Descriptor(), POLLIN, 0}, {fd, POLLIN, 0}};
        poll(watched, 2, -1);
        if (watched[1].revents != 0)
            return;
        apartment.Dispatch();
    }
}

// The server's root object through this process's apartment.
class RemoteServer {
public:
    // The peer is forked before this process opens its endpoint, so that it inherits none of it.
    RemoteServer() : m_peer(ServeAutomation)
    {
        char ready = 0;
        if (!ReadAll(m_peer.Descriptor(), &ready, 1) ||
            FAILED(m_apartment.GetRootObject(ole::EndpointId::OfProcess(m_peer.Pid()), IID_IDispatch,
                                             reinterpret_cast<void**>(&m_server))))
            std::abort();
    }
    IDispatch* Server() const { return m_server; }

private:
    Peer m_peer;
    ole::Apartment m_apartment;
    CComPtr<IDispatch> m_server;
};

void BM_RemotePropertyGet(benchmark::State& state)
{
    RemoteServer remote;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    const double perCall = Measure(state, [&] {
        VARIANT result;
        VariantInit(&result);
        if (FAILED(
                remote.Server()->Invoke(kValue, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr)))
            state.SkipWithError("property get failed");
    });
    CountRawRoundTrips(state, "raw_round_trips", perCall);
}

void BM_RemoteCallWithCallback(benchmark::State& state)
{
    RemoteServer remote;
    CBenchSink* sink = new CBenchSink;
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_DISPATCH;
    argument.pdispVal = sink->GetIDispatch(FALSE);
    DISPPARAMS params{&argument, nullptr, 1, 0};
    const double perCall = Measure(state, [&] {
        if (FAILED(
                remote.Server()->Invoke(kCallBack, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr)))
            state.SkipWithError("call with callback failed");
    });
    CountRawRoundTrips(state, "raw_round_trips", perCall);
    sink->InternalRelease();
}

BENCHMARK(BM_RawSocketPingPong)->UseRealTime();
BENCHMARK(BM_RemotePropertyGet)->UseRealTime();
BENCHMARK(BM_RemoteCallWithCallback)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
