// What the benchmarks across processes share: a child process on a socket pair, and the raw
// 64-byte Unix-socket ping-pong that is this machine's floor for a round trip, which each of
// them measures first so that its other cases can report their cost in raw round trips.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace bench {

inline constexpr std::size_t kPingBytes = 64;

// The time of one raw round trip in ns, set by BM_RawSocketPingPong; 0 until it ran.
inline double g_rawNanoseconds = 0;

inline bool ReadAll(int fd, void* data, std::size_t size)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = read(fd, static_cast<char*>(data) + done, size - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

inline bool WriteAll(int fd, const void* data, std::size_t size)
{
    return write(fd, data, size) == static_cast<ssize_t>(size);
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

// Sets counter to nanoseconds in raw round trips, once the raw case has run.
inline void CountRawRoundTrips(benchmark::State& state, const char* counter, double nanoseconds)
{
    if (g_rawNanoseconds > 0)
        state.counters[counter] = nanoseconds / g_rawNanoseconds;
}

inline void Echo(int fd)
{
    char buffer[kPingBytes];
    while (ReadAll(fd, buffer, sizeof buffer))
        if (!WriteAll(fd, buffer, sizeof buffer))
            return;
}

// The ns per round trip of count raw round trips with the echo peer on fd; 0 when the peer failed.
inline double RawBlock(int fd, int count)
{
    char buffer[kPingBytes] = {};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        if (!WriteAll(fd, buffer, sizeof buffer) || !ReadAll(fd, buffer, sizeof buffer))
            return 0;
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / count;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline void BM_RawSocketPingPong(benchmark::State& state)
{
    Peer peer(Echo);
    char buffer[kPingBytes] = {};
    // The library runs a case several times, growing the count; the last, longest run is the one kept.
    g_rawNanoseconds = Measure(state, [&] {
        if (!WriteAll(peer.Descriptor(), buffer, sizeof buffer) || !ReadAll(peer.Descriptor(), buffer, sizeof buffer))
            state.SkipWithError("echo peer failed");
    });
}

}  // namespace bench
