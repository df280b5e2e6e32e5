// The in-process server library of the activation tests: one class, any CLSID.
#include "platform/ole/Activation.h"
#include "platform/ole/testhelper/ActivationTestObjects.h"

extern "C" {

HRESULT DllGetClassObject(REFCLSID, REFIID riid, void** ppv)
{
    auto* factory = new activation_test::CounterFactory;
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}

HRESULT DllCanUnloadNow()
{
    return activation_test::g_live == 0 ? S_OK : S_FALSE;
}
}
