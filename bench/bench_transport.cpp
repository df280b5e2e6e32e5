// Round trips between two processes: a raw 64-byte Unix-socket ping-pong (the floor of this machine), an
// automation property get through the apartment, and a method whose server calls the client's sink once before
// it returns. Each automation case reports raw_round_trips: its time per call over the raw round trip's, which
// runs first.
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DispatchMap.h"
#include "platform/ole/Apartment.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace {

constexpr DISPID kValue = 1;
constexpr DISPID kCallBack = 2;
constexpr DISPID kPing = 3;
constexpr std::size_t kPingBytes = 64;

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

double g_rawNanoseconds = 0;

bool ReadAll(int fd, char* data, std::size_t size)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = read(fd, data + done, size - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A child process that runs serve(fd) on its end of a socket pair and ends when the parent closes its end.
class Peer {
public:
    template <class Serve>
    explicit Peer(Serve serve)
    {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
            std::abort();
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            serve(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        m_fd = fds[0];
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    ~Peer()
    {
        close(m_fd);
        waitpid(m_pid, nullptr, 0);
    }
    int Descriptor() const { return m_fd; }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
};

void Echo(int fd)
{
    char buffer[kPingBytes];
    while (ReadAll(fd, buffer, sizeof buffer))
        if (write(fd, buffer, sizeof buffer) != static_cast<ssize_t>(sizeof buffer))
            return;
}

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

// Times the loop's calls, sets ns_per_call and answers it; body makes one round trip.
template <class Body>
double Measure(benchmark::State& state, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const double nanoseconds =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double perCall = state.iterations() > 0 ? nanoseconds / static_cast<double>(state.iterations()) : 0;
    state.counters["ns_per_call"] = perCall;
    return perCall;
}

// Sets raw_round_trips of an automation case.
void CompareWithRaw(benchmark::State& state, double perCall)
{
    if (g_rawNanoseconds > 0)
        state.counters["raw_round_trips"] = perCall / g_rawNanoseconds;
}

void BM_RawSocketPingPong(benchmark::State& state)
{
    Peer peer(Echo);
    char buffer[kPingBytes] = {};
    // The library runs a case several times, growing the count; the last, longest run is the one kept.
    g_rawNanoseconds = Measure(state, [&] {
        if (write(peer.Descriptor(), buffer, sizeof buffer) != static_cast<ssize_t>(sizeof buffer) ||
            !ReadAll(peer.Descriptor(), buffer, sizeof buffer))
            state.SkipWithError("echo peer failed");
    });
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
    CompareWithRaw(state, perCall);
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
    CompareWithRaw(state, perCall);
    sink->InternalRelease();
}

BENCHMARK(BM_RawSocketPingPong)->UseRealTime();
BENCHMARK(BM_RemotePropertyGet)->UseRealTime();
BENCHMARK(BM_RemoteCallWithCallback)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
