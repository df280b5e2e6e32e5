// The configuration server's events and advising across processes, against the raw 64-byte Unix-socket round
// trip of this machine:
// - one change of a row (FirePropertyChangeLong) told to 100 sinks of 4 client processes, 25 in each, in blocks
//   of events with a block of raw round trips before and after each: raw_round_trips_per_sink is the median
//   over the blocks of the time per sink over the raw round trip beside it, so that load, which slows the raw
//   round trip too, hits both sides of the ratio alike;
// - one sink of a client advised on 100 rows, against the raw round trip timed first, with 100 single Advise calls through the rows' cookies, and with
//   one vector Advise whose first argument is an enumeration of the cookies: raw_round_trips of each, and
//   vector_to_single, the time of the vector call over that of the single calls (which run first).
// The clients are processes forked from this one; a socket pair per client carries the commands, and the client
// times its own advising.
#include "corv/core/model/EventFiring.h"
#include "corv/core/model/tests/AdviseCalls.h"
#include "corv/core/model/tests/DispatchingDocument.h"

#include "shared/ObjectDispids.h"
#include "shared/RowDispids.h"

#include "platform/mfc/Exceptions.h"
#include "platform/ole/Apartment.h"
#include "platform/ole/UnknownImpl.h"

#include "RoundTrip.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace bench;
using namespace corvane;
using namespace corvane::corv;
using namespace corvane::corv::model_test;

constexpr int kClients = 4;
constexpr LONG kSinksPerClient = 25;
constexpr LONG kRows = 100;
constexpr LONG kAdviseId = 1;

// What a client is asked to do; it answers each with one 64-bit number, negative when it failed.
enum class Command : char {
    Connect = 'c',       // reach the parent's dispatcher: 0
    AdviseSinks = 'a',   // advise kSinksPerClient sinks of its own on the first row: 0
    CountCalls = 'n',    // the calls its sinks received so far
    TimeSingle = 's',    // advise one sink on every row, one call per row: the ns it took
    TimeVector = 'v',    // advise one sink on every row in one vector call: the ns it took
    UnadviseRows = 'u',  // take that sink from every row again: 0
};

constexpr std::int64_t kFailed = -1;

// A sink that counts the calls it receives.
class CCountingSink final : public CUnknownImpl<IDispatch, IID_IDispatch> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        ++calls;
        return S_OK;
    }

    std::int64_t calls = 0;

private:
    ~CCountingSink() override = default;
};

CComPtr<CCountingSink> MakeSink()
{
    CComPtr<CCountingSink> sink;
    sink.Attach(new CCountingSink);
    return sink;
}

// The client side: its sinks and the commands it runs against the parent's dispatcher.
class CClient {
public:
    CClient(IDispatch* dispatcher, const std::vector<LONG>& cookies) : m_pDispatcher(dispatcher), m_cookies(cookies) {}

    std::int64_t Run(Command command)
    {
        try {
            return RunOrThrow(command);
        } catch (CException* e) {
            e->Delete();
            return kFailed;
        }
    }

private:
    std::int64_t RunOrThrow(Command command)
    {
        switch (command) {
        case Command::AdviseSinks:
            for (LONG id = 1; id <= kSinksPerClient; ++id) {
                m_sinks.push_back(MakeSink());
                AdviseOne(m_pDispatcher, ObjectDispid::Advise, m_cookies.front(), m_sinks.back(), id);
            }
            return 0;
        case Command::CountCalls: {
            std::int64_t calls = 0;
            for (const CComPtr<CCountingSink>& sink : m_sinks)
                calls += sink->calls;
            return calls;
        }
        case Command::TimeSingle:
            return Time([this] {
                for (LONG cookie : m_cookies)
                    AdviseOne(m_pDispatcher, ObjectDispid::Advise, cookie, m_rowSink, kAdviseId);
            });
        case Command::TimeVector:
            return Time([this] { AdviseAll(m_pDispatcher, ObjectDispid::Advise, m_cookies, m_rowSink, kAdviseId); });
        case Command::UnadviseRows:
            AdviseAll(m_pDispatcher, ObjectDispid::Unadvise, m_cookies, m_rowSink, kAdviseId);
            return 0;
        case Command::Connect:
            break;
        }
        return kFailed;
    }

    template <class Calls>
    static std::int64_t Time(Calls calls)
    {
        const auto start = std::chrono::steady_clock::now();
        calls();
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    }

    IDispatch* m_pDispatcher;
    std::vector<LONG> m_cookies;
    std::vector<CComPtr<CCountingSink>> m_sinks;
    CComPtr<CCountingSink> m_rowSink = MakeSink();
};

// A client process: on Connect it reaches the parent's dispatcher, then runs commands from fd, serving its
// apartment meanwhile, until the parent closes fd.
void ServeClient(int fd, const std::vector<LONG>& cookies)
{
    Command command{};
    if (!ReadAll(fd, &command, sizeof command) || command != Command::Connect)
        return;
    ole::Apartment apartment;
    CComPtr<IDispatch> dispatcher;
    const bool connected = SUCCEEDED(apartment.GetRootObject(ole::EndpointId::OfProcess(getppid()), IID_IDispatch,
                                                             reinterpret_cast<void**>(&dispatcher)));
    std::int64_t answer = connected ? 0 : kFailed;
    if (!WriteAll(fd, &answer, sizeof answer) || !connected)
        return;
    CClient client(dispatcher, cookies);
    for (;;) {
        pollfd watched[2] = {{apartment.GetEndpoint().Descriptor(), POLLIN, 0}, {fd, POLLIN, 0}};
        poll(watched, 2, -1);
        if (watched[1].revents != 0) {
            if (!ReadAll(fd, &command, sizeof command))
                return;
            answer = client.Run(command);
            if (!WriteAll(fd, &answer, sizeof answer))
                return;
        }
        apartment.Dispatch();
    }
}

// A document with a table of rows, its centralized dispatcher published to client processes.
class CServedRows {
public:
    explicit CServedRows(int clients)
    {
        for (LONG row = 1; row <= kRows; ++row)
            m_cookies.push_back(m_table.Row(row)->GetCookie());
        // The clients are forked before this process opens its endpoint, so that they inherit none of it.
        for (int i = 0; i < clients; ++i)
            m_clients.push_back(std::make_unique<Peer>([this](int fd) {
                // The earlier clients' sockets stay this process's alone, so that closing them ends those clients.
                for (const std::unique_ptr<Peer>& earlier : m_clients)
                    close(earlier->Descriptor());
                ServeClient(fd, m_cookies);
            }));
        m_apartment.emplace();
        m_apartment->PublishRoot(m_document.GetCentralizedDispatcher());
    }
    CServedRows(const CServedRows&) = delete;
    CServedRows& operator=(const CServedRows&) = delete;

    // Asks client i to run command, serving this process's apartment until it answers; kFailed when the client
    // is gone.
    std::int64_t Ask(int i, Command command)
    {
        const int fd = m_clients[static_cast<std::size_t>(i)]->Descriptor();
        if (!WriteAll(fd, &command, sizeof command))
            return kFailed;
        for (;;) {
            pollfd watched[2] = {{m_apartment->GetEndpoint().Descriptor(), POLLIN, 0}, {fd, POLLIN, 0}};
            poll(watched, 2, -1);
            if (watched[1].revents != 0)
                break;
            m_apartment->Dispatch();
        }
        std::int64_t answer = kFailed;
        return ReadAll(fd, &answer, sizeof answer) ? answer : kFailed;
    }
    // Asks every client; false when any failed.
    bool AskAll(Command command)
    {
        bool done = true;
        for (int i = 0; i < static_cast<int>(m_clients.size()); ++i)
            done = Ask(i, command) >= 0 && done;
        return done;
    }

    CTestRow& Row(LONG number) { return *m_table.Row(number); }
    // The records advised on all rows together.
    LONG AdvisedOnRows()
    {
        LONG records = 0;
        for (LONG row = 1; row <= kRows; ++row)
            m_table.Row(row)->GetAdviseList().Walk([&](CAdviseRecord&) { ++records; });
        return records;
    }

private:
    CDispatchingDocument m_document;
    CTestTable m_table{&m_document, kRows};
    std::vector<LONG> m_cookies;
    std::vector<std::unique_ptr<Peer>> m_clients;
    // Goes first, letting go of the dispatcher and of the clients' sinks while the document lives.
    std::optional<ole::Apartment> m_apartment;
};

// Events fired in a block, and raw round trips in each raw block beside it.
constexpr int kEventsPerBlock = 10;
constexpr int kRawPerBlock = 500;

void BM_EventToSinksOfFourProcesses(benchmark::State& state)
{
    // Forked before the clients, which would otherwise keep its socket open.
    Peer echo(Echo);
    CServedRows served(kClients);
    if (!served.AskAll(Command::Connect) || !served.AskAll(Command::AdviseSinks)) {
        state.SkipWithError("a client could not advise its sinks");
        return;
    }
    CAdviseList& list = served.Row(1).GetAdviseList();
    LONG value = 0;
    double total = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double before = RawBlock(echo.Descriptor(), kRawPerBlock);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kEventsPerBlock; ++i)
            FirePropertyChangeLong(list, RowDispid::LogicalNumber, ++value);
        const std::chrono::duration<double, std::nano> events = std::chrono::steady_clock::now() - start;
        const double after = RawBlock(echo.Descriptor(), kRawPerBlock);
        if (before <= 0 || after <= 0) {
            state.SkipWithError("echo peer failed");
            return;
        }
        state.SetIterationTime(events.count() / 1e9);
        total += events.count();
        ratios.push_back(events.count() / (kEventsPerBlock * kClients * kSinksPerClient) / ((before + after) / 2));
    }
    std::int64_t calls = 0;
    for (int i = 0; i < kClients; ++i)
        calls += served.Ask(i, Command::CountCalls);
    if (calls != std::int64_t{value} * kClients * kSinksPerClient) {
        state.SkipWithError("a sink missed an event");
        return;
    }
    state.counters["ns_per_event"] = total / static_cast<double>(value);
    state.counters["raw_round_trips_per_sink"] = Median(ratios);
}

// The time of the single advises on every row, for the vector case's ratio.
double g_singleNanoseconds = 0;

// Runs timed (TimeSingle or TimeVector) once an iteration, checks that every row holds the sink, takes it off
// again; the mean time per iteration.
double MeasureAdvising(benchmark::State& state, Command timed)
{
    CServedRows served(1);
    if (!served.AskAll(Command::Connect)) {
        state.SkipWithError("the client could not connect");
        return 0;
    }
    double total = 0;
    for (auto _ : state) {
        const std::int64_t nanoseconds = served.Ask(0, timed);
        if (nanoseconds < 0 || served.AdvisedOnRows() != kRows || served.Ask(0, Command::UnadviseRows) < 0) {
            state.SkipWithError("advising the rows failed");
            return 0;
        }
        state.SetIterationTime(static_cast<double>(nanoseconds) / 1e9);
        total += static_cast<double>(nanoseconds);
    }
    const double perIteration = state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
    CountRawRoundTrips(state, "raw_round_trips", perIteration);
    return perIteration;
}

void BM_SingleAdvisesOnRows(benchmark::State& state)
{
    // The library runs a case several times, growing the count; the last, longest run is the one kept.
    g_singleNanoseconds = MeasureAdvising(state, Command::TimeSingle);
}

void BM_VectorAdviseOnRows(benchmark::State& state)
{
    const double perIteration = MeasureAdvising(state, Command::TimeVector);
    if (g_singleNanoseconds > 0)
        state.counters["vector_to_single"] = perIteration / g_singleNanoseconds;
}

BENCHMARK(BM_RawSocketPingPong)->UseRealTime();
BENCHMARK(BM_EventToSinksOfFourProcesses)->UseManualTime()->MinTime(0.3);
BENCHMARK(BM_SingleAdvisesOnRows)->UseManualTime()->MinTime(0.3);
BENCHMARK(BM_VectorAdviseOnRows)->UseManualTime()->MinTime(0.1);

}  // namespace

BENCHMARK_MAIN();
