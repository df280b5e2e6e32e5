// A client process of the hardware server against the simulated switcher: the server and the
// simulator run as programs of their own under the test's private root, the simulator's line
// is the server's COM3, and the test's thread is the client's apartment, served while it
// waits. Sinks record what the server tells them.
#pragma once

#include "corvhw/core/server/tests/RecordingSink.h"

#include "shared/HardwareDocumentDispids.h"
#include "shared/StatusCodes.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"
#include "platform/ole/testsupport/DispatchCall.h"
#include "platform/ole/testsupport/VariantMakers.h"
#include "platform/win32/Process.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SerialPortName.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace corvane::corvhw {

namespace switcher_client {

using object_test::Hex;

inline const std::string kServer = std::string(CORVANE_BINARY_DIR) + "/corvhw/core/document/corvhw";
inline const std::string kSimulator = std::string(CORVANE_BINARY_DIR) + "/tools/switchersim/switchersim";
inline constexpr const char* kProgID = "CorvaneHardware.Document.1";
inline constexpr SHORT kPrimaryPort = 3;
inline constexpr SHORT kBackUpPort = 4;
// The line rate of the simulator and of the documents' controllers.
inline constexpr LONG kRate = 115200;
// Generous: only a fault makes anything wait this long.
inline constexpr auto kPatience = std::chrono::seconds(90);

// One call a sink received: (id, status[, the object]) under dispid. Holds the object.
struct SCall {
    DISPID dispid = 0;
    LONG id = 0;
    HRESULT status = 0;
    std::string value;
    LPDISPATCH object = nullptr;
    DATE date = 0;
};

// A sink whose calls the test reads; keeps a reference on every object it was given until
// ReleaseObjects. The server may hold it until the client's apartment ends, so the fixture
// owns every sink.
class CSink final : public IDispatch {
public:
    // Gives back the objects it was given.
    void ReleaseObjects()
    {
        for (SCall& call : calls) {
            if (call.object)
                call.object->Release();
            call.object = nullptr;
        }
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && riid != IID_IDispatch) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++m_references); }
    ULONG Release() override { return static_cast<ULONG>(--m_references); }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return E_NOTIMPL;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        SCall call;
        call.dispid = dispid;
        const UINT count = params->cArgs;
        if (count > 0)
            call.id = params->rgvarg[count - 1].lVal;
        if (count > 1)
            call.status = params->rgvarg[count - 2].scode;
        if (count > 2) {
            const VARIANT& value = params->rgvarg[0];
            call.value = object_test::Describe(value);
            if (value.vt == VT_DATE)
                call.date = value.date;
            if (value.vt == VT_DISPATCH && value.pdispVal) {
                call.object = value.pdispVal;
                call.object->AddRef();
            }
        }
        calls.push_back(call);
        return S_OK;
    }

    // The first call under dispid; null when none came.
    const SCall* Find(DISPID dispid) const
    {
        for (const SCall& call : calls)
            if (call.dispid == dispid)
                return &call;
        return nullptr;
    }

    std::vector<SCall> calls;

private:
    LONG m_references = 1;
};

// Serves the client's apartment until done() holds; false when it never did.
inline bool ServeUntil(const std::function<bool()>& done)
{
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        ole::CurrentApartment()->Dispatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

using ole_test::Bool;
using ole_test::Bstr;
using ole_test::Dispatch;
using ole_test::Long;
using ole_test::Short;

// Invokes dispid on object with args in call order, and clears them; the answer, the result
// in result.
inline HRESULT Invoke(LPDISPATCH object, DISPID dispid, WORD flags, std::vector<VARIANT> args, VARIANT& result)
{
    const ole_test::CallResult answer = ole_test::Call(object, dispid, flags, std::move(args));
    result = answer.value;
    return answer.hr;
}

// A property of object described ("I4 5"), or the failure.
inline std::string Get(LPDISPATCH object, DISPID dispid, std::vector<VARIANT> args = {})
{
    VARIANT result;
    const HRESULT hr = Invoke(object, dispid, DISPATCH_PROPERTYGET, std::move(args), result);
    if (hr != S_OK)
        return "failed " + Hex(static_cast<std::uint32_t>(hr));
    std::string text = object_test::Describe(result);
    if (result.vt == VT_DATE)
        text = "DATE " + std::to_string(result.date);
    VariantClear(&result);
    return text;
}

// An object property of object with a reference; null when there is none.
inline LPDISPATCH GetObject(LPDISPATCH object, DISPID dispid)
{
    VARIANT result;
    if (Invoke(object, dispid, DISPATCH_PROPERTYGET, {}, result) != S_OK || result.vt != VT_DISPATCH)
        return nullptr;
    return result.pdispVal;
}

inline HRESULT Put(LPDISPATCH object, DISPID dispid, VARIANT value)
{
    VARIANT result;
    return Invoke(object, dispid, DISPATCH_PROPERTYPUT, {value}, result);
}

// The switchersim program on a virtual line that is the server's port `port`, with a control
// pipe through which the test plays another user at the switcher.
class CSimulator {
public:
    CSimulator(const std::filesystem::path& root, SHORT port)
        : m_line(root / ("line" + std::to_string(port))), m_control(root / ("control" + std::to_string(port))),
          m_nPort(port)
    {
    }
    ~CSimulator() { Kill(); }

    // Starts the program with options; returns once its line listens.
    void Start(std::vector<std::string> options = {})
    {
        NamePort();
        std::filesystem::remove(m_line);
        std::vector<std::string> args = {
            kSimulator, "--line", m_line.string(), "--rate", std::to_string(kRate), "--control", m_control.string()};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        ASSERT_TRUE(ServeUntil([&] { return std::filesystem::exists(m_line); })) << "no line at " << m_line;
    }
    // Hands the running program one control line ("switch 2 9 5").
    void Tell(const std::string& line)
    {
        // Without a reader (the program gone) the open fails instead of waiting.
        const int pipe = open(m_control.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(pipe, 0) << m_control;
        const std::string text = line + "\n";
        EXPECT_EQ(write(pipe, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(pipe);
    }
    // Ends the program at once, as a switcher that loses power.
    void Kill()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = 0;
    }

private:
    // The server's port m_nPort is the simulator's line.
    void NamePort()
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, win32::kSerialPortsKey, &key), ERROR_SUCCESS);
        const std::string device = std::string(win32::kVirtualPrefix) + m_line.string();
        const std::string name = "COM" + std::to_string(m_nPort);
        EXPECT_EQ(RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(device.c_str()),
                                static_cast<DWORD>(device.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    std::filesystem::path m_line;
    std::filesystem::path m_control;
    SHORT m_nPort;
    pid_t m_pid = 0;
};

class SwitcherClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(std::system((kServer + " /RegServer").c_str()), 0);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override
    {
        for (CSink& sink : m_sinks)
            sink.ReleaseObjects();
        CoUninitialize();
        // A server that failed to end would otherwise outlive the test run.
        for (const pid_t server : Servers())
            kill(server, SIGKILL);
    }

    // The corvhw processes running under this test's root.
    std::vector<pid_t> Servers() const
    {
        const std::filesystem::path program = std::filesystem::canonical(kServer);
        const std::string root = "CORVANE_ROOT=" + m_root.Path().string();
        std::vector<pid_t> servers;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::error_code ignored;
            if (std::filesystem::read_symlink(entry.path() / "exe", ignored) != program)
                continue;
            std::ifstream environment(entry.path() / "environ");
            for (std::string variable; std::getline(environment, variable, '\0');)
                if (variable == root)
                    servers.push_back(std::stoi(entry.path().filename().string()));
        }
        return servers;
    }

    // A client document with the simulator's line settings on port (and a back-up
    // controller on backUpPort, 0 for none) and the identity id.
    static LPDISPATCH NewDocument(SHORT port = kPrimaryPort, SHORT backUpPort = 0, const char* id = "Site 7")
    {
        COleDispatchDriver driver;
        COleException error;
        EXPECT_TRUE(driver.CreateDispatch(kProgID, &error)) << Hex(static_cast<std::uint32_t>(error.m_sc));
        LPDISPATCH document = driver.DetachDispatch();
        if (!document)
            return nullptr;
        namespace D = HardwareDocumentDispid;
        EXPECT_EQ(Put(document, D::CorvaneID, Bstr(id)), S_OK);
        SetLine(document, port);
        if (backUpPort != 0) {
            LPDISPATCH backUp = GetObject(document, D::BackUpController);
            SetLine(backUp, backUpPort);
            backUp->Release();
        }
        return document;
    }
    static void SetLine(LPDISPATCH controller, SHORT port)
    {
        namespace D = HardwareDocumentDispid;
        EXPECT_EQ(Put(controller, D::ComPort, Short(port)), S_OK);
        EXPECT_EQ(Put(controller, D::Baud, Long(kRate)), S_OK);
        EXPECT_EQ(Put(controller, D::DataBits, Short(8)), S_OK);
        EXPECT_EQ(Put(controller, D::StopBits, Short(1)), S_OK);
        EXPECT_EQ(Put(controller, D::Parity, Short(0)), S_OK);
    }
    // Starts GoOnLine with user 1 and an empty password unless told otherwise; the
    // requester is sink with id.
    static HRESULT GoOnLine(LPDISPATCH document, CSink& sink, LONG id, SHORT model = -1, LONG user = 1,
                            const char* password = "")
    {
        VARIANT result;
        return Invoke(document, HardwareDocumentDispid::GoOnLine, DISPATCH_METHOD,
                      {Long(user), Bstr(password), Short(model), Dispatch(nullptr), Dispatch(&sink), Long(id)}, result);
    }
    static void Advise(LPDISPATCH object, CSink& sink, LONG id)
    {
        VARIANT result;
        EXPECT_EQ(Invoke(object, HardwareDocumentDispid::Advise, DISPATCH_METHOD, {Dispatch(&sink), Long(id)}, result),
                  S_OK);
    }
    // Serves until sink heard the result of GoOnLine; the result, or E_ABORT when none came.
    static HRESULT AwaitGoOnLine(CSink& sink)
    {
        if (!ServeUntil([&] { return sink.Find(HardwareDocumentDispid::GoOnLine) != nullptr; }))
            return E_ABORT;
        return sink.Find(HardwareDocumentDispid::GoOnLine)->status;
    }

    CSink& NewSink() { return m_sinks.emplace_back(); }

    // Takes client on line with a sink of its own, advised under advisedId and requesting
    // under requesterId, then lets go of client; the hardware document the sink heard of (the
    // sink holds it), null when going on line failed.
    LPDISPATCH OnLineDocument(LPDISPATCH client, LONG advisedId, LONG requesterId)
    {
        CSink& sink = NewSink();
        Advise(client, sink, advisedId);
        EXPECT_EQ(GoOnLine(client, sink, requesterId), S_OK);
        EXPECT_EQ(AwaitGoOnLine(sink), S_OK);
        client->Release();
        const auto* hardware = sink.Find(HardwareDocumentDispid::Hardware);
        return hardware ? hardware->object : nullptr;
    }

    ScopedCorvaneRoot m_root{"corvhw-switcher"};
    std::deque<CSink> m_sinks;
};

}  // namespace switcher_client

}  // namespace corvane::corvhw
