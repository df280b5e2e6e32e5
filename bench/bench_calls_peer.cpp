// Calls between two processes against the desktop bus library (sd-bus, peer to peer over a
// socket pair, no bus daemon), as a property get and as a method whose server calls the
// caller back once before it answers. The cases run in short blocks, interleaved with the raw
// 64-byte socket round trip, and each block's time is taken as a ratio to the raw block next to
// it, so that a change of where the scheduler puts the processes hits every case alike. The
// medians of the ratios over the blocks are printed.
//
//   bench_calls_peer [blocks] [calls per block]
#include "RemoteServer.h"

#include <systemd/sd-bus.h>
#include <systemd/sd-id128.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr char kServerPath[] = "/bench";
constexpr char kServerInterface[] = "org.corvane.Bench";
constexpr char kSinkPath[] = "/sink";
constexpr char kSinkInterface[] = "org.corvane.BenchSink";

int GetBusValue(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    return sd_bus_message_append(reply, "i", 640);
}

// Calls the caller's sink and answers once the sink has answered.
int BusCallBack(sd_bus_message* call, void*, sd_bus_error* error)
{
    sd_bus_message* answer = nullptr;
    const int r = sd_bus_call_method(sd_bus_message_get_bus(call), nullptr, kSinkPath, kSinkInterface, "Ping", error,
                                     &answer, "");
    sd_bus_message_unref(answer);
    return r < 0 ? r : sd_bus_reply_method_return(call, "");
}

int BusPing(sd_bus_message* call, void*, sd_bus_error*)
{
    return sd_bus_reply_method_return(call, "");
}

const sd_bus_vtable kServerTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Value", "i", GetBusValue, 0, 0),
    SD_BUS_METHOD("CallBack", "", "", BusCallBack, 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kSinkTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Ping", "", "", BusPing, 0),
    SD_BUS_VTABLE_END,
};

// A bus over fd, which it then owns: the server end of a peer-to-peer connection or the client end.
sd_bus* OpenBus(int fd, bool server)
{
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0 || sd_bus_set_fd(bus, fd, fd) < 0)
        std::abort();
    if (server) {
        sd_id128_t id;
        if (sd_id128_randomize(&id) < 0 || sd_bus_set_server(bus, 1, id) < 0)
            std::abort();
    }
    if (sd_bus_start(bus) < 0)
        std::abort();
    return bus;
}

void ServeBus(int fd)
{
    sd_bus* bus = OpenBus(fd, true);
    if (sd_bus_add_object_vtable(bus, nullptr, kServerPath, kServerInterface, kServerTable, nullptr) < 0)
        std::abort();
    for (;;) {
        const int r = sd_bus_process(bus, nullptr);
        if (r < 0)
            break;
        if (r == 0 && sd_bus_wait(bus, UINT64_MAX) < 0)
            break;
    }
    sd_bus_unref(bus);
}

// The client end of the bus, with the sink the server calls back.
class RemoteBus {
public:
    RemoteBus() : m_peer(ServeBus), m_bus(OpenBus(dup(m_peer.Descriptor()), false))
    {
        if (sd_bus_add_object_vtable(m_bus, nullptr, kSinkPath, kSinkInterface, kSinkTable, nullptr) < 0)
            std::abort();
    }
    RemoteBus(const RemoteBus&) = delete;
    RemoteBus& operator=(const RemoteBus&) = delete;
    ~RemoteBus() { sd_bus_flush_close_unref(m_bus); }

    bool Get()
    {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        std::int32_t value = 0;
        const int r = sd_bus_get_property_trivial(m_bus, nullptr, kServerPath, kServerInterface, "Value", &error, 'i',
                                                  &value);
        sd_bus_error_free(&error);
        return r >= 0 && value == 640;
    }

    // Serves the server's call back while it waits for the answer, as a caller that stays
    // responsive must.
    bool CallBack()
    {
        bool done = false;
        bool ok = false;
        auto finished = [&](sd_bus_message* answer) {
            done = true;
            ok = !sd_bus_message_is_method_error(answer, nullptr);
        };
        using Finished = decltype(finished);
        const sd_bus_message_handler_t handler = [](sd_bus_message* answer, void* self, sd_bus_error*) {
            (*static_cast<Finished*>(self))(answer);
            return 0;
        };
        sd_bus_slot* slot = nullptr;
        if (sd_bus_call_method_async(m_bus, &slot, nullptr, kServerPath, kServerInterface, "CallBack", handler,
                                     &finished, "") < 0)
            return false;
        while (!done) {
            const int r = sd_bus_process(m_bus, nullptr);
            if (r < 0 || (r == 0 && sd_bus_wait(m_bus, UINT64_MAX) < 0))
                break;
        }
        sd_bus_slot_unref(slot);
        return ok;
    }

private:
    Peer m_peer;
    sd_bus* m_bus;
};

// The ns per call of calls runs of call; aborts when one fails.
double Block(int calls, const std::function<bool()>& call)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        if (!call())
            std::abort();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / calls;
}

}  // namespace

int main(int argc, char** argv)
{
    const int blocks = argc > 1 ? std::atoi(argv[1]) : 30;
    const int calls = argc > 2 ? std::atoi(argv[2]) : 2000;
    if (blocks < 1 || calls < 1) {
        std::fprintf(stderr, "usage: %s [blocks] [calls per block]\n", argv[0]);
        return 2;
    }
    // The peers are forked before this process opens its own endpoint.
    Peer echo(Echo);
    RemoteBus bus;
    RemoteServer ours;
    CBenchSink* sink = new CBenchSink;
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_DISPATCH;
    argument.pdispVal = sink->GetIDispatch(FALSE);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    DISPPARAMS withSink{&argument, nullptr, 1, 0};
    char ping[kPingBytes] = {};

    const std::vector<std::pair<std::string, std::function<bool()>>> cases = {
        {"ours: property get",
         [&] {
             VARIANT result;
             VariantInit(&result);
             return SUCCEEDED(
                 ours.Server()->Invoke(kValue, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr));
         }},
        {"ours: call with one callback",
         [&] {
             return SUCCEEDED(
                 ours.Server()->Invoke(kCallBack, IID_NULL, 0, DISPATCH_METHOD, &withSink, nullptr, nullptr, nullptr));
         }},
        {"sd-bus: property get", [&] { return bus.Get(); }},
        {"sd-bus: call with one callback", [&] { return bus.CallBack(); }},
    };
    auto raw = [&] {
        return WriteAll(echo.Descriptor(), ping, sizeof ping) && ReadAll(echo.Descriptor(), ping, sizeof ping);
    };

    std::map<std::string, std::vector<double>> ratios;
    std::vector<double> rawTimes;
    for (int b = 0; b <= blocks; ++b) {
        for (const auto& [name, call] : cases) {
            const double before = Block(calls, raw);
            const double time = Block(calls, call);
            const double after = Block(calls, raw);
            if (b == 0)
                continue;  // warm-up
            ratios[name].push_back(time / ((before + after) / 2));
            rawTimes.push_back((before + after) / 2);
        }
    }
    std::printf("%d blocks of %d calls; raw round trip %.0f ns (median)\n", blocks, calls, Median(rawTimes));
    for (const auto& [name, call] : cases)
        std::printf("%-32s %5.2f raw round trips (%.2f to %.2f)\n", name.c_str(), Median(ratios[name]),
                    *std::min_element(ratios[name].begin(), ratios[name].end()),
                    *std::max_element(ratios[name].begin(), ratios[name].end()));
    sink->InternalRelease();
    return 0;
}
