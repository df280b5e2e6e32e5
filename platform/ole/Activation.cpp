#include "platform/ole/Activation.h"

#include "platform/log/Log.h"
#include "platform/ole/Apartment.h"
#include "platform/ole/Dispatch.h"
#include "platform/ole/Guid.h"
#include "platform/ole/MarshalCall.h"
#include "platform/ole/TaskMemory.h"
#include "platform/ole/UnknownImpl.h"
#include "platform/ole/Variant.h"
#include "platform/win32/Process.h"
#include "platform/win32/Registry.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr DISPID kCreateMember = 1;

struct Registration {
    CLSID clsid;
    CComPtr<IClassFactory> factory;
    DWORD context;
    DWORD flags;
    bool used = false;
};

struct Library {
    void* handle = nullptr;
    PFN_DLLGETCLASSOBJECT getClassObject = nullptr;
    PFN_DLLCANUNLOADNOW canUnloadNow = nullptr;
};

std::unique_ptr<ole::Apartment> g_apartment;
bool g_suspended = false;
int g_initCount = 0;
DWORD g_nextCookie = 1;
std::map<DWORD, Registration> g_registrations;
std::map<std::string, Library> g_libraries;
std::atomic<long long> g_startTimeoutMs{30000};
// When this process first registered a class object for other processes, whether any of them has
// made an object for another process since, and how many creations for other processes are under
// way (a creation may serve other calls, and run timers, while it waits for calls of its own).
std::optional<std::chrono::steady_clock::time_point> g_offeredSince;
bool g_claimed = false;
int g_creationsUnderWay = 0;

std::optional<std::string> ReadDefault(const std::string& key)
{
    LONG size = 0;
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), nullptr, &size) != ERROR_SUCCESS || size <= 0)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), text.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string ClassKey(REFCLSID clsid, const char* sub)
{
    return "CLSID\\" + GuidToString(clsid) + "\\" + sub;
}

std::string RecordPath(REFCLSID clsid)
{
    return ole::RunDirectory() + "/" + GuidToString(clsid);
}

// ---- rendezvous records ----

// Holds the run folder's record lock while it lives (none when the lock file cannot be opened:
// the records are then handled as if unlocked).
class RecordLock {
public:
    RecordLock() : m_fd(open((ole::RunDirectory() + "/records.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        while (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;
    ~RecordLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

private:
    int m_fd;
};

void WriteRecord(REFCLSID clsid)
{
    const std::string dir = ole::RunDirectory();
    if (!ole::PrepareRunDirectory(dir))
        return;
    const RecordLock lock;
    const std::string path = RecordPath(clsid);
    const std::string temporary = path + "." + std::to_string(getpid()) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << ole::EndpointId::Own().SocketName() << '\n';
        if (!out)
            return;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}

std::optional<ole::EndpointId> RecordedEndpoint(const std::string& path)
{
    std::ifstream in(path);
    std::string name;
    if (!(in >> name))
        return std::nullopt;
    return ole::EndpointId::FromSocketName(name);
}

// Removes the record when it names this process: another server may have taken it over.
void RemoveOwnRecord(REFCLSID clsid)
{
    const RecordLock lock;
    const std::string path = RecordPath(clsid);
    const std::optional<ole::EndpointId> named = RecordedEndpoint(path);
    if (named && *named == ole::EndpointId::Own())
        std::remove(path.c_str());
}

// The live endpoint the record of clsid names; a record of a dead process is removed.
std::optional<ole::EndpointId> LiveRecord(REFCLSID clsid)
{
    const RecordLock lock;
    const std::string path = RecordPath(clsid);
    const std::optional<ole::EndpointId> named = RecordedEndpoint(path);
    if (!named) {
        if (access(path.c_str(), F_OK) == 0)
            std::remove(path.c_str());
        return std::nullopt;
    }
    if (!win32::ProcessIsAlive(named->pid, named->startTime)) {
        std::remove(path.c_str());
        return std::nullopt;
    }
    return named;
}

// ---- the activator other processes create objects through ----

Registration* OutOfProcessRegistration(REFCLSID clsid)
{
    if (g_suspended)
        return nullptr;
    for (auto& [cookie, registration] : g_registrations) {
        if (registration.clsid == clsid && (registration.context & CLSCTX_LOCAL_SERVER) != 0 && !registration.used)
            return &registration;
    }
    return nullptr;
}

// The registration's CreateInstance, counted in g_creationsUnderWay while it runs.
HRESULT CreateCounted(Registration& registration, IUnknown** object)
{
    struct UnderWay {
        UnderWay() { ++g_creationsUnderWay; }
        UnderWay(const UnderWay&) = delete;
        UnderWay& operator=(const UnderWay&) = delete;
        ~UnderWay() { --g_creationsUnderWay; }
    } underWay;
    return registration.factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(object));
}

class Activator final : public CUnknownImpl<IDispatch, IID_IDispatch> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // Create(clsid text): a new object of a class registered for other processes, as VT_UNKNOWN.
    // CLASS_E_CLASSNOTAVAILABLE when this process no longer serves the class.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (id != kCreateMember)
            return DISP_E_MEMBERNOTFOUND;
        if (params == nullptr || params->cArgs != 1 || params->rgvarg[0].vt != VT_BSTR || result == nullptr)
            return DISP_E_BADPARAMCOUNT;
        CLSID clsid;
        if (!GuidFromString(Utf8FromBstr(params->rgvarg[0].bstrVal), &clsid))
            return E_INVALIDARG;
        Registration* registration = OutOfProcessRegistration(clsid);
        if (registration == nullptr)
            return CLASS_E_CLASSNOTAVAILABLE;
        if (registration->flags == REGCLS_SINGLEUSE) {
            registration->used = true;
            RemoveOwnRecord(clsid);
        }
        IUnknown* object = nullptr;
        const HRESULT hr = CreateCounted(*registration, &object);
        if (FAILED(hr))
            return hr;
        g_claimed = true;
        VariantInit(result);
        result->vt = VT_UNKNOWN;
        result->punkVal = object;
        return S_OK;
    }
};

bool HasOutOfProcessRegistrations()
{
    for (const auto& [cookie, registration] : g_registrations) {
        if ((registration.context & CLSCTX_LOCAL_SERVER) != 0)
            return true;
    }
    return false;
}

// ---- in-process servers ----

HRESULT LibraryClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv)
{
    const std::optional<std::string> path = ReadDefault(ClassKey(clsid, "InprocServer32"));
    if (!path || path->empty())
        return REGDB_E_CLASSNOTREG;
    auto found = g_libraries.find(*path);
    if (found == g_libraries.end()) {
        Library library;
        library.handle = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library.handle == nullptr) {
            Log(LogCategory::Automation, LogLevel::Error, "activation: cannot load {}: {}", *path, dlerror());
            return CO_E_SERVER_EXEC_FAILURE;
        }
        library.getClassObject = reinterpret_cast<PFN_DLLGETCLASSOBJECT>(dlsym(library.handle, "DllGetClassObject"));
        library.canUnloadNow = reinterpret_cast<PFN_DLLCANUNLOADNOW>(dlsym(library.handle, "DllCanUnloadNow"));
        if (library.getClassObject == nullptr) {
            dlclose(library.handle);
            return CO_E_SERVER_EXEC_FAILURE;
        }
        found = g_libraries.emplace(*path, library).first;
    }
    return found->second.getClassObject(clsid, riid, ppv);
}

// ---- local servers ----

// Splits a command line at blanks; double quotes group a part with blanks in it.
std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> parts;
    std::string current;
    bool quoted = false;
    bool inPart = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inPart = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inPart)
                parts.push_back(current);
            current.clear();
            inPart = false;
        } else {
            current += c;
            inPart = true;
        }
    }
    if (inPart)
        parts.push_back(current);
    return parts;
}

// A server started by activation has no console of its own: its input is empty and its output
// goes to a log beside the rendezvous records, so that it never holds its creator's output
// open (a creator waiting for that output to end would wait for the server).
// It runs between fork and exec of a threaded process, so it makes plain system calls only
// (no library wrapper that may take a lock another thread held at the fork).
void DetachStandardStreams(const char* logPath)
{
    const long input = syscall(SYS_openat, AT_FDCWD, "/dev/null", O_RDONLY | O_CLOEXEC);
    const long log = syscall(SYS_openat, AT_FDCWD, logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (input >= 0)
        syscall(SYS_dup3, input, STDIN_FILENO, 0);
    if (log >= 0) {
        syscall(SYS_dup3, log, STDOUT_FILENO, 0);
        syscall(SYS_dup3, log, STDERR_FILENO, 0);
    }
}

// Starts the program detached from this process (so that it is not left a zombie of ours) and
// answers its pid, or 0.
pid_t StartDetached(const std::vector<std::string>& arguments)
{
    const std::string dir = ole::RunDirectory();
    ole::PrepareRunDirectory(dir);
    const std::string logPath = dir + "/servers.log";
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return 0;
    const pid_t middle = fork();
    if (middle < 0) {
        close(channel[0]);
        close(channel[1]);
        return 0;
    }
    if (middle == 0) {
        const pid_t server = fork();
        if (server == 0) {
            DetachStandardStreams(logPath.c_str());
            execv(argv[0], argv.data());
            _exit(127);
        }
        const ssize_t written = write(channel[1], &server, sizeof server);
        _exit(written == sizeof server ? 0 : 1);
    }
    close(channel[1]);
    pid_t server = 0;
    if (read(channel[0], &server, sizeof server) != sizeof server || server < 0)
        server = 0;
    close(channel[0]);
    int status = 0;
    waitpid(middle, &status, 0);
    return server;
}

bool Running(pid_t pid)
{
    const std::uint64_t start = win32::ProcessStartTime(pid);
    return start != 0 && win32::ProcessIsAlive(pid, start);
}

// Holds, while it lives, the right to start the server of one class, so that creators that find no
// server at once start one between them (the lock file $RUN/<CLSID>.start). Never blocks: Held()
// is false while another process has it, or while this process already has it further down the
// stack (a creation re-entered from a call served while it waits), since a second lock of the same
// file would wait for itself.
class StartLock {
public:
    explicit StartLock(REFCLSID clsid) : m_name(GuidToString(clsid))
    {
        if (!g_starting.insert(m_name).second)
            return;
        m_fd = open((ole::RunDirectory() + "/" + m_name + ".start").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        while (m_fd >= 0 && flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EINTR) {
                close(m_fd);
                m_fd = -1;
            }
        }
        if (m_fd < 0)
            g_starting.erase(m_name);
    }
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;
    ~StartLock()
    {
        if (m_fd < 0)
            return;
        close(m_fd);
        g_starting.erase(m_name);
    }

    bool Held() const { return m_fd >= 0; }

private:
    // The classes whose start lock this process holds.
    static inline std::set<std::string> g_starting;

    std::string m_name;
    int m_fd = -1;
};

// Serves the apartment for a moment between two looks at the records.
void Pause()
{
    g_apartment->Dispatch();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Notices records of one class written from its construction on, even a record that is gone again
// before anyone read it (a server that served others and ended between two looks).
class RecordWatch {
public:
    explicit RecordWatch(REFCLSID clsid) : m_name(GuidToString(clsid)), m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0 && inotify_add_watch(m_fd, ole::RunDirectory().c_str(), IN_MOVED_TO) < 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    RecordWatch(const RecordWatch&) = delete;
    RecordWatch& operator=(const RecordWatch&) = delete;
    ~RecordWatch()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    // True once a record of the class was written since construction.
    bool Written()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; !m_written && m_fd >= 0 && (length = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && m_name == event->name)
                    m_written = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_written;
    }

private:
    std::string m_name;
    int m_fd;
    bool m_written = false;
};

// What came of waiting for a started server.
struct Awaited {
    std::optional<ole::EndpointId> server;  // a server of the class that has a record now
    bool taken = false;                     // none has: the started one registered, but its record is gone again
};

// Waits until a server of the class has a record: the one started, or any other that came first.
// Another creator may take the started server first (single-use), or be served by it and let it end
// between two looks: taken then. Neither when the started server ends without having registered or
// the deadline passes.
Awaited AwaitServer(REFCLSID clsid, pid_t server, RecordWatch& watch, std::chrono::steady_clock::time_point deadline)
{
    while (std::chrono::steady_clock::now() < deadline) {
        if (const std::optional<ole::EndpointId> named = LiveRecord(clsid))
            return {named, false};
        if (watch.Written())
            return {std::nullopt, true};
        if (!Running(server))
            return {};
        Pause();
    }
    return {};
}

HRESULT CreateThrough(const ole::EndpointId& server, REFCLSID clsid, REFIID riid, LPVOID* ppv)
{
    CComPtr<IDispatch> activator;
    HRESULT hr = g_apartment->GetRootObject(server, IID_IDispatch, reinterpret_cast<void**>(&activator));
    if (hr == E_FAIL || hr == E_NOINTERFACE)
        return CLASS_E_CLASSNOTAVAILABLE;  // it serves no class objects (any more)
    if (FAILED(hr))
        return hr;
    VARIANT argument;
    argument.vt = VT_BSTR;
    argument.bstrVal = BstrFromUtf8(GuidToString(clsid));
    DISPPARAMS params{&argument, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    hr = activator->Invoke(kCreateMember, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    VariantClear(&argument);
    if (SUCCEEDED(hr)) {
        if ((result.vt == VT_UNKNOWN || result.vt == VT_DISPATCH) && result.punkVal != nullptr)
            hr = result.punkVal->QueryInterface(riid, ppv);
        else
            hr = E_UNEXPECTED;
    }
    VariantClear(&result);
    return hr;
}

// The server no longer (or never) serves the class: a new one is to be started.
bool ServerUnavailable(HRESULT hr)
{
    return hr == CLASS_E_CLASSNOTAVAILABLE || hr == RPC_E_SERVER_UNAVAILABLE || hr == RPC_E_DISCONNECTED ||
           hr == CO_E_OBJNOTCONNECTED;
}

// Starts the registered program of the class and creates through the first server that has a record
// then. Called with the class's start lock held. CLASS_E_CLASSNOTAVAILABLE and the like when the
// creator is to try again: that server no longer serves the class, or another creator took it.
HRESULT StartAndCreate(REFCLSID clsid, REFIID riid, LPVOID* ppv, std::chrono::steady_clock::time_point deadline)
{
    const std::optional<std::string> command = ReadDefault(ClassKey(clsid, "LocalServer32"));
    if (!command)
        return REGDB_E_CLASSNOTREG;
    std::vector<std::string> arguments = SplitCommandLine(*command);
    if (arguments.empty())
        return REGDB_E_CLASSNOTREG;
    arguments.emplace_back("-Embedding");
    RecordWatch watch(clsid);
    const pid_t server = StartDetached(arguments);
    if (server == 0)
        return CO_E_SERVER_EXEC_FAILURE;
    const Awaited started = AwaitServer(clsid, server, watch, deadline);
    if (started.taken)
        return CLASS_E_CLASSNOTAVAILABLE;
    if (!started.server) {
        Log(LogCategory::Automation, LogLevel::Error, "activation: {} did not register {}", arguments[0],
            GuidToString(clsid));
        return CO_E_SERVER_EXEC_FAILURE;
    }
    return CreateThrough(*started.server, clsid, riid, ppv);
}

// Creates through the server that has a record, else starts one. Of the creators that find none,
// only the one holding the start lock starts a server; the others wait for its record. A server
// that turns out to be on its way out (or, single-use, taken by another creator) sends the creator
// round again until the start timeout runs out.
HRESULT CreateInLocalServer(REFCLSID clsid, REFIID riid, LPVOID* ppv)
{
    if (g_apartment == nullptr)
        return CO_E_NOTINITIALIZED;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_startTimeoutMs.load());
    ole::PrepareRunDirectory(ole::RunDirectory());
    do {
        if (const std::optional<ole::EndpointId> running = LiveRecord(clsid)) {
            const HRESULT hr = CreateThrough(*running, clsid, riid, ppv);
            if (!ServerUnavailable(hr))
                return hr;
        }
        const StartLock lock(clsid);
        if (!lock.Held()) {
            Pause();
            continue;
        }
        // Another creator's server may have registered between the look and the lock.
        if (LiveRecord(clsid))
            continue;
        const HRESULT hr = StartAndCreate(clsid, riid, ppv, deadline);
        if (!ServerUnavailable(hr))
            return hr;
    } while (std::chrono::steady_clock::now() < deadline);
    Log(LogCategory::Automation, LogLevel::Error, "activation: no server of {} in time", GuidToString(clsid));
    return CO_E_SERVER_EXEC_FAILURE;
}

IClassFactory* RegisteredFactory(REFCLSID clsid, DWORD context)
{
    for (const auto& [cookie, registration] : g_registrations) {
        if (registration.clsid == clsid && (registration.context & context) != 0)
            return registration.factory;
    }
    return nullptr;
}

}  // namespace

HRESULT CoInitialize(LPVOID)
{
    if (g_initCount > 0) {
        ++g_initCount;
        return S_FALSE;
    }
    try {
        g_apartment = std::make_unique<ole::Apartment>();
    } catch (const std::exception& failure) {
        Log(LogCategory::Automation, LogLevel::Error, "activation: no apartment: {}", failure.what());
        return E_FAIL;
    }
    g_initCount = 1;
    return S_OK;
}

void CoUninitialize()
{
    if (g_initCount == 0 || --g_initCount > 0)
        return;
    while (!g_registrations.empty())
        CoRevokeClassObject(g_registrations.begin()->first);
    g_apartment.reset();
    g_suspended = false;
    g_offeredSince.reset();
    g_claimed = false;
}

HRESULT CLSIDFromProgID(LPCOLESTR progID, LPCLSID clsid)
{
    if (progID == nullptr || clsid == nullptr)
        return E_INVALIDARG;
    const std::string name = Utf8FromUtf16(progID);
    if (name.empty())
        return CO_E_CLASSSTRING;
    const std::optional<std::string> text = ReadDefault(name + "\\CLSID");
    if (!text || !GuidFromString(*text, clsid))
        return CO_E_CLASSSTRING;
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progID)
{
    if (progID == nullptr)
        return E_INVALIDARG;
    *progID = nullptr;
    const std::optional<std::string> name = ReadDefault(ClassKey(clsid, "ProgID"));
    if (!name || name->empty())
        return REGDB_E_CLASSNOTREG;
    const std::u16string wide = Utf16FromUtf8(*name);
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
    if (copy == nullptr)
        return E_OUTOFMEMORY;
    std::copy(wide.begin(), wide.end(), copy);
    copy[wide.size()] = 0;
    *progID = copy;
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsContext, LPVOID serverInfo, REFIID riid, LPVOID* ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    if (serverInfo != nullptr)
        return E_INVALIDARG;
    if (IClassFactory* own = RegisteredFactory(clsid, clsContext))
        return own->QueryInterface(riid, ppv);
    if ((clsContext & CLSCTX_INPROC_SERVER) != 0)
        return LibraryClassObject(clsid, riid, ppv);
    return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsContext, REFIID riid, LPVOID* ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    if ((clsContext & (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER)) == 0)
        return REGDB_E_CLASSNOTREG;
    CComPtr<IClassFactory> factory;
    const HRESULT found = CoGetClassObject(clsid, clsContext & (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER), nullptr,
                                           IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (SUCCEEDED(found))
        return factory->CreateInstance(outer, riid, ppv);
    if (found != REGDB_E_CLASSNOTREG || (clsContext & CLSCTX_LOCAL_SERVER) == 0)
        return found;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    return CreateInLocalServer(clsid, riid, ppv);
}

HRESULT CoRegisterClassObject(REFCLSID clsid, LPUNKNOWN factory, DWORD clsContext, DWORD flags, LPDWORD cookie)
{
    if (factory == nullptr || cookie == nullptr || (flags != REGCLS_SINGLEUSE && flags != REGCLS_MULTIPLEUSE))
        return E_INVALIDARG;
    *cookie = 0;
    if (g_apartment == nullptr)
        return CO_E_NOTINITIALIZED;
    CComPtr<IClassFactory> classObject;
    const HRESULT hr = factory->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&classObject));
    if (FAILED(hr))
        return hr;
    if ((clsContext & CLSCTX_LOCAL_SERVER) != 0 && !HasOutOfProcessRegistrations()) {
        CComPtr<IDispatch> activator;
        activator.Attach(new Activator);
        g_apartment->PublishRoot(activator);
        if (!g_offeredSince)
            g_offeredSince = std::chrono::steady_clock::now();
    }
    const DWORD id = g_nextCookie++;
    g_registrations.emplace(id, Registration{clsid, classObject, clsContext, flags});
    if ((clsContext & CLSCTX_LOCAL_SERVER) != 0 && !g_suspended)
        WriteRecord(clsid);
    *cookie = id;
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    const auto found = g_registrations.find(cookie);
    if (found == g_registrations.end())
        return CO_E_OBJNOTREG;
    const Registration registration = std::move(found->second);
    g_registrations.erase(found);
    if ((registration.context & CLSCTX_LOCAL_SERVER) == 0)
        return S_OK;
    if (OutOfProcessRegistration(registration.clsid) == nullptr)
        RemoveOwnRecord(registration.clsid);
    if (!HasOutOfProcessRegistrations() && g_apartment != nullptr)
        g_apartment->PublishRoot(nullptr);
    return S_OK;
}

HRESULT CoSuspendClassObjects()
{
    g_suspended = true;
    for (const auto& [cookie, registration] : g_registrations) {
        if ((registration.context & CLSCTX_LOCAL_SERVER) != 0)
            RemoveOwnRecord(registration.clsid);
    }
    return S_OK;
}

HRESULT CoDisconnectObject(LPUNKNOWN unknown, DWORD reserved)
{
    if (unknown == nullptr || reserved != 0)
        return E_INVALIDARG;
    if (g_apartment)
        g_apartment->Disconnect(unknown);
    return S_OK;
}

void CoFreeUnusedLibraries()
{
    for (auto it = g_libraries.begin(); it != g_libraries.end();) {
        if (it->second.canUnloadNow != nullptr && it->second.canUnloadNow() == S_OK) {
            dlclose(it->second.handle);
            it = g_libraries.erase(it);
        } else {
            ++it;
        }
    }
}

namespace ole {

Apartment* CurrentApartment()
{
    return g_apartment.get();
}

void SetServerStartTimeout(std::chrono::milliseconds timeout)
{
    g_startTimeoutMs = timeout.count();
}

bool ClassObjectsUnclaimed()
{
    return g_offeredSince && !g_claimed && g_creationsUnderWay == 0 &&
           std::chrono::steady_clock::now() - *g_offeredSince >= kUnclaimedServerLifetime;
}

}  // namespace ole
