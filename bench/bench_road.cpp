// The whole configuration downloaded and uploaded through both servers: a client of the corv program, which
// passes each table's transfer to its twin in the corvhw program, which runs it over the link to the simulated
// switcher at 115200 baud. The programs run as themselves under a private root, started by automation; the
// switcher runs in this process on a virtual line whose far end keeps the line's time and counts the bytes
// crossing it. The counters: each direction's bytes over the elapsed time times the line's byte rate, and for
// each table the milliseconds of its transfer that the line did not account for (the busier direction's line
// time taken off its elapsed time).
#include "shared/ApplicationDispids.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/StatusCodes.h"
#include "shared/TableDispids.h"

#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"
#include "platform/ole/UnknownImpl.h"
#include "platform/ole/testsupport/DispatchCall.h"
#include "platform/ole/testsupport/VariantMakers.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"
#include "tools/switchersim/Simulator.h"
#include "tools/switchersim/line/LineDriver.h"

#include "tests/kit/Process.h"
#include "tests/kit/SimulatedSwitcher.h"

#include "CountingLine.h"

#include <benchmark/benchmark.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace corvane;
namespace D = ConfigurationDocumentDispid;
using ole_test::Bool;
using ole_test::Dispatch;
using ole_test::Long;
using ole_test::Short;

constexpr DWORD kRate = 115200;
constexpr double kLineBytesPerSecond = kRate / 10.0;  // start, eight data bits, stop
constexpr SHORT kPort = 5;
// The simulator's switcher is of this model; a document of another is refused on line.
constexpr SHORT kSwitcherModel = 2;
constexpr LONG kRequester = 4;
constexpr auto kPatience = std::chrono::minutes(5);

using testkit::kCorvProgram;
using testkit::kHardwareServer;

// A table of the configuration, by the document property that hands it out, and the members its
// transfers answer under: the device tables' whole transfers run as their twins' "other" transfers.
struct SRoadTable {
    const char* name;
    DISPID property;
    DISPID downloaded;
    DISPID uploaded;
};

// The document's tables in its order.
constexpr SRoadTable kTables[] = {
    {"ports", D::CommunicationPortSetup, TableDispid::Download, TableDispid::Upload},
    {"setup", D::MiscellaneousSetup, TableDispid::Download, TableDispid::Upload},
    {"cameras", D::Cameras, TableDispid::DownloadOther, TableDispid::UploadOther},
    {"monitors", D::Monitors, TableDispid::DownloadOther, TableDispid::UploadOther},
    {"sequences", D::Sequences, TableDispid::Download, TableDispid::Upload},
    {"keyboards", D::Keyboards, TableDispid::DownloadOther, TableDispid::UploadOther},
    {"users", D::Users, TableDispid::Download, TableDispid::Upload},
    {"monitor_groups", D::MonitorGroups, TableDispid::Download, TableDispid::Upload},
    {"alarms", D::Alarms, TableDispid::Download, TableDispid::Upload},
    {"time_events", D::TimeEvents, TableDispid::Download, TableDispid::Upload},
    {"script", D::QSLScript, TableDispid::Download, TableDispid::Upload},
    {"audio_groups", D::AudioGroups, TableDispid::Download, TableDispid::Upload},
    {"service_requests", D::ServiceRequests, TableDispid::Download, TableDispid::Upload},
};

// A step of the road that failed; what() says which.
class CRoadFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& what)
{
    throw CRoadFailure(what);
}

std::string Hex(LONG value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// The final status a sink heard under each DISPID, its progress passed over. Main thread: the calls arrive
// while the apartment is served.
class CResultSink final : public CUnknownImpl<IDispatch, IID_IDispatch> {
public:
    static CComPtr<CResultSink> Create()
    {
        CComPtr<CResultSink> sink;
        sink.Attach(new CResultSink);
        return sink;
    }

    // The result heard under dispid since the last Take, now forgotten; nullopt while none came.
    std::optional<HRESULT> Take(DISPID dispid)
    {
        const auto found = m_results.find(dispid);
        if (found == m_results.end())
            return std::nullopt;
        const HRESULT result = found->second;
        m_results.erase(found);
        return result;
    }

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // (id, status[, value]): a status outside the progress band is the result.
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        if (params == nullptr || params->cArgs < 2)
            return S_OK;
        const VARIANT& status = params->rgvarg[params->cArgs - 2];
        const HRESULT code = status.vt == VT_ERROR ? status.scode : status.lVal;
        if (code < kPropertyChanged || code > kProgressDone)
            m_results[dispid] = code;
        return S_OK;
    }

private:
    CResultSink() = default;

    std::map<DISPID, HRESULT> m_results;
};

// Invokes dispid on target with args in call order, which it frees; throws CRoadFailure when the call fails.
VARIANT Call(IDispatch* target, DISPID dispid, WORD flags, std::vector<VARIANT> args = {})
{
    const ole_test::CallResult result = ole_test::Call(target, dispid, flags, std::move(args));
    if (FAILED(result.hr))
        Fail("the call of " + Hex(dispid) + " failed: " + Hex(result.hr));
    return result.value;
}

CComPtr<IDispatch> Object(VARIANT value)
{
    if (value.vt != VT_DISPATCH || value.pdispVal == nullptr)
        Fail("no object came back");
    CComPtr<IDispatch> object;
    object.Attach(value.pdispVal);
    return object;
}

// Serves this side's apartment until sink heard a result under dispid; throws CRoadFailure when none came within
// kPatience or it is a failure.
void AwaitResult(CResultSink& sink, DISPID dispid)
{
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    ole::Apartment& apartment = *ole::CurrentApartment();
    for (;;) {
        apartment.Dispatch();
        if (const std::optional<HRESULT> result = sink.Take(dispid)) {
            if (FAILED(*result))
                Fail("the answer under " + Hex(dispid) + " is a failure: " + Hex(*result));
            return;
        }
        if (std::chrono::steady_clock::now() > giveUp)
            Fail("no answer came under " + Hex(dispid));
        pollfd watch{apartment.GetEndpoint().Descriptor(), POLLIN, 0};
        ::poll(&watch, 1, 10);
    }
}

// The servers running under root are killed when this goes: they end by themselves only once every client let
// go, and a failed step may leave one.
class CServersUnder {
public:
    explicit CServersUnder(const std::filesystem::path& root) : m_root(root) {}
    CServersUnder(const CServersUnder&) = delete;
    CServersUnder& operator=(const CServersUnder&) = delete;
    ~CServersUnder()
    {
        testkit::KillAll(kCorvProgram, m_root);
        testkit::KillAll(kHardwareServer, m_root);
    }

private:
    std::filesystem::path m_root;
};

// This thread's client apartment while the object lives.
class CClientApartment {
public:
    CClientApartment()
    {
        if (FAILED(CoInitialize(nullptr)))
            Fail("automation does not start");
    }
    CClientApartment(const CClientApartment&) = delete;
    CClientApartment& operator=(const CClientApartment&) = delete;
    ~CClientApartment() { CoUninitialize(); }
};

class CSteadyClock : public switchersim::SimClock {
public:
    std::chrono::milliseconds Now() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

// The simulated switcher at kRate on a counting line at path, paced, served on a thread of its own.
class CSwitcher {
public:
    explicit CSwitcher(const std::filesystem::path& path)
        : m_line(path.string()), m_simulator(Config(), m_clock), m_driver(m_line, m_simulator, true)
    {
        m_thread = std::thread([this] { m_driver.Run(m_simulator.Start(), m_stop); });
    }
    CSwitcher(const CSwitcher&) = delete;
    CSwitcher& operator=(const CSwitcher&) = delete;
    ~CSwitcher()
    {
        m_stop = true;
        m_thread.join();
    }

    bench::CountingLine& Line() { return m_line; }

private:
    static switchersim::SimulatorConfig Config()
    {
        switchersim::SimulatorConfig config;
        config.lineRate = kRate;
        return config;
    }

    bench::CountingLine m_line;
    CSteadyClock m_clock;
    switchersim::Simulator m_simulator;
    switchersim::LineDriver m_driver;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Both programs registered under a private root, the switcher on its line, and one document of the switcher's
// model on line to it through a client's apartment on this thread.
class CRoadRig {
public:
    CRoadRig()
    {
        // The corv program is a windowed one; here it shows nothing.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (testkit::RunProgram(kCorvProgram, {"/RegServer"}) != 0 ||
            testkit::RunProgram(kHardwareServer, {"/RegServer"}) != 0)
            Fail("the programs did not register");
        const std::filesystem::path line = m_root.Path() / "line.sock";
        testkit::NameSerialPort(kPort, line);
        m_switcher.emplace(line);
        m_servers.emplace(m_root.Path());
        m_apartment.emplace();
        CLSID application = {};
        CComPtr<IDispatch> server;
        if (FAILED(CLSIDFromProgID(u"Corvane.Application.1", &application)) ||
            FAILED(CoCreateInstance(application, nullptr, CLSCTX_SERVER, IID_IDispatch,
                                    reinterpret_cast<void**>(&server))))
            Fail("the configuration server does not start");
        m_document = Object(Call(Object(Call(server, ApplicationDispid::Documents, DISPATCH_PROPERTYGET)),
                                 DocumentsDispid::Add, DISPATCH_METHOD));
        SetUpLine();
        Call(m_document, D::GoOnLine, DISPATCH_METHOD, {Dispatch(m_sink), Long(kRequester)});
        AwaitResult(*m_sink, D::GoOnLine);
    }
    CRoadRig(const CRoadRig&) = delete;
    CRoadRig& operator=(const CRoadRig&) = delete;
    // The document goes off line before the programs are ended; a failure there changes nothing.
    ~CRoadRig()
    {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        m_document->Invoke(D::GoOffLine, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
    }

    // Runs table's download, or upload, to its end.
    void Download(const SRoadTable& table) { Transfer(table, TableDispid::Download, table.downloaded); }
    void Upload(const SRoadTable& table) { Transfer(table, TableDispid::Upload, table.uploaded); }

    bench::CountingLine& Line() { return m_switcher->Line(); }

private:
    void Transfer(const SRoadTable& table, DISPID member, DISPID reported)
    {
        Call(Object(Call(m_document, table.property, DISPATCH_PROPERTYGET)), member, DISPATCH_METHOD,
             {Dispatch(m_sink), Long(kRequester)});
        AwaitResult(*m_sink, reported);
    }

    // The document's controller is the switcher's line at its rate.
    void SetUpLine()
    {
        Call(m_document, D::SetSystemModel, DISPATCH_METHOD, {Short(kSwitcherModel)});
        Call(m_document, D::ComPort, DISPATCH_PROPERTYPUT, {Short(kPort)});
        Call(m_document, D::Baud, DISPATCH_PROPERTYPUT, {Long(kRate)});
        Call(m_document, D::DataBits, DISPATCH_PROPERTYPUT, {Short(8)});
        Call(m_document, D::StopBits, DISPATCH_PROPERTYPUT, {Short(1)});
        Call(m_document, D::Parity, DISPATCH_PROPERTYPUT, {Short(0)});
        Call(m_document, D::Handshaking, DISPATCH_PROPERTYPUT, {Bool(false)});
        Call(m_document, D::AutoBaud, DISPATCH_PROPERTYPUT, {Bool(false)});
    }

    // In the order they are needed; the apartment ends before the servers are killed and the switcher stops.
    ScopedCorvaneRoot m_root{"corvane-bench-road"};
    std::optional<CSwitcher> m_switcher;
    std::optional<CServersUnder> m_servers;
    std::optional<CClientApartment> m_apartment;
    CComPtr<CResultSink> m_sink = CResultSink::Create();
    CComPtr<IDispatch> m_document;
};

std::optional<CRoadRig> g_rig;

// Every table's download, or upload, one after the other.
void BM_Configuration(benchmark::State& state, void (CRoadRig::*transfer)(const SRoadTable&))
{
    CRoadRig& rig = *g_rig;
    bench::CountingLine& line = rig.Line();
    double seconds = 0;
    std::uint64_t toSwitcher = 0;
    std::uint64_t fromSwitcher = 0;
    std::map<std::string, double> offLine;
    for (auto _ : state) {
        // The whole run, the client's steps from one table to the next included.
        const auto run = std::chrono::steady_clock::now();
        for (const SRoadTable& table : kTables) {
            const std::uint64_t sentBefore = line.toSwitcher;
            const std::uint64_t receivedBefore = line.fromSwitcher;
            const auto start = std::chrono::steady_clock::now();
            (rig.*transfer)(table);
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            const std::uint64_t sent = line.toSwitcher - sentBefore;
            const std::uint64_t received = line.fromSwitcher - receivedBefore;
            toSwitcher += sent;
            fromSwitcher += received;
            offLine[table.name] += elapsed.count() -
                                   static_cast<double>(std::max(sent, received)) / kLineBytesPerSecond;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - run;
        state.SetIterationTime(elapsed.count());
        seconds += elapsed.count();
    }
    const double lineBytes = seconds * kLineBytesPerSecond;
    state.counters["to_switcher_fraction"] = static_cast<double>(toSwitcher) / lineBytes;
    state.counters["from_switcher_fraction"] = static_cast<double>(fromSwitcher) / lineBytes;
    for (const auto& [name, time] : offLine)
        state.counters[name + "_ms_off_line"] = time / static_cast<double>(state.iterations()) * 1e3;
}

BENCHMARK_CAPTURE(BM_Configuration, Download, &CRoadRig::Download)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Configuration, Upload, &CRoadRig::Upload)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    try {
        g_rig.emplace();
        benchmark::RunSpecifiedBenchmarks();
    } catch (const CRoadFailure& failure) {
        std::fprintf(stderr, "bench_road: %s\n", failure.what());
        status = 1;
    }
    g_rig.reset();
    benchmark::Shutdown();
    return status;
}
