// Round trips between two processes: a raw 64-byte Unix-socket ping-pong (the floor of this machine), an
// automation property get through the apartment, and a method whose server calls the client's sink once before
// it returns. Each automation case reports raw_round_trips: its time per call over the raw round trip's, which
// runs first.
#include "RemoteServer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bench;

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
