// The local server of the activation tests, started by CoCreateInstance as
//     platform_ole_activation_helper <clsid> single|multi|linger|silent -Embedding
// single and multi print "serving <pid>" (to the servers' log), register the class object with
// REGCLS_SINGLEUSE or REGCLS_MULTIPLEUSE and serve until the last object made is gone, or until no
// creator came in time (ole::ClassObjectsUnclaimed); linger is multi, but when its last object is gone it prints
// "ending <pid>" (to the servers' log) and goes on serving for a while before it ends, as a server
// whose way out makes calls of its own; silent never registers and ends after a while. As
//     platform_ole_activation_helper <clsid> client
// it creates an object of the class, prints its server's pid and holds it until killed; as
//     platform_ole_activation_helper <clsid> release
// it does the same, but lets the object go and calls CoUninitialize before it waits to be killed;
// as
//     platform_ole_activation_helper <clsid> together
// it creates an object, prints its server's pid (or "failed <step> <HRESULT>" and ends with 1),
// holds the object until its input ends, and then lets it go and ends with 0.
#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"
#include "platform/ole/Guid.h"
#include "platform/ole/testhelper/ActivationTestObjects.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Long enough for a creator that saw "ending" to ask, even on a loaded machine.
constexpr std::chrono::seconds kLinger{3};

void Serve(ole::Apartment& apartment)
{
    pollfd watched{apartment.GetEndpoint().Descriptor(), POLLIN, 0};
    poll(&watched, 1, 100);
    apartment.Dispatch();
}

void ServeUntilEndOfInput(ole::Apartment& apartment)
{
    for (;;) {
        pollfd watched[2]{{STDIN_FILENO, POLLIN, 0}, {apartment.GetEndpoint().Descriptor(), POLLIN, 0}};
        poll(watched, 2, 100);
        char byte = 0;
        if (watched[0].revents != 0 && read(STDIN_FILENO, &byte, 1) <= 0)
            return;
        apartment.Dispatch();
    }
}

int Failed(const char* step, HRESULT hr)
{
    std::printf("failed %s 0x%08X\n", step, static_cast<unsigned>(hr));
    return 1;
}

enum class Hold { Serve, ReleaseAndWait, ReleaseAndEnd, UntilEndOfInput };

int HoldAnObject(REFCLSID clsid, Hold hold)
{
    if (FAILED(CoInitialize(nullptr)))
        return 1;
    CComPtr<IDispatch> object;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(&object));
    if (FAILED(hr))
        return Failed("create", hr);
    VARIANT pid;
    VariantInit(&pid);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    hr = object->Invoke(activation_test::kPid, IID_NULL, 0, DISPATCH_METHOD, &none, &pid, nullptr, nullptr);
    if (FAILED(hr))
        return Failed("call", hr);
    std::printf("%ld\n", static_cast<long>(pid.lVal));
    std::fflush(stdout);
    if (hold == Hold::ReleaseAndEnd || hold == Hold::UntilEndOfInput) {
        if (hold == Hold::UntilEndOfInput)
            ServeUntilEndOfInput(*ole::CurrentApartment());
        object = nullptr;
        CoUninitialize();
        return 0;
    }
    if (hold == Hold::ReleaseAndWait) {
        object = nullptr;
        CoUninitialize();
        for (;;)
            pause();
    }
    for (;;)
        Serve(*ole::CurrentApartment());
}

}  // namespace

int main(int argc, char** argv)
{
    CLSID clsid;
    if (argc < 3 || !GuidFromString(argv[1], &clsid))
        return 2;
    const std::string mode = argv[2];
    if (argc == 3 && mode == "client")
        return HoldAnObject(clsid, Hold::Serve);
    if (argc == 3 && mode == "release")
        return HoldAnObject(clsid, Hold::ReleaseAndWait);
    if (argc == 3 && mode == "once")
        return HoldAnObject(clsid, Hold::ReleaseAndEnd);
    if (argc == 3 && mode == "together")
        return HoldAnObject(clsid, Hold::UntilEndOfInput);
    if (argc != 4 || std::string(argv[3]) != "-Embedding")
        return 2;
    if (mode == "silent") {
        sleep(4);
        return 0;
    }
    std::printf("serving %d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
    if (FAILED(CoInitialize(nullptr)))
        return 1;
    auto* factory = new activation_test::CounterFactory;
    DWORD cookie = 0;
    const HRESULT hr = CoRegisterClassObject(clsid, factory, CLSCTX_LOCAL_SERVER,
                                             mode == "single" ? REGCLS_SINGLEUSE : REGCLS_MULTIPLEUSE, &cookie);
    factory->Release();
    if (FAILED(hr))
        return 1;
    while (activation_test::g_made ? activation_test::g_live > 0 : !ole::ClassObjectsUnclaimed())
        Serve(*ole::CurrentApartment());
    CoSuspendClassObjects();
    if (mode == "linger") {
        std::printf("ending %d\n", static_cast<int>(getpid()));
        std::fflush(stdout);
        const auto end = std::chrono::steady_clock::now() + kLinger;
        while (std::chrono::steady_clock::now() < end)
            Serve(*ole::CurrentApartment());
    }
    CoRevokeClassObject(cookie);
    CoUninitialize();
    return 0;
}
