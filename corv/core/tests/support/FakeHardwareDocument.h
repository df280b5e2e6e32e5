// A hardware document for tests of the configuration document: a class object of the test
// process registered under the hardware document's ProgID, whose documents answer the two
// members a configuration document reads when it attaches one. The centralized dispatcher
// they hand out is the test's (FakeHardwareDispatcher); it must be set while documents are
// made.
#pragma once

#include "corv/core/CorvDoc.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/ole/Activation.h"
#include "platform/ole/UnknownImpl.h"
#include "platform/win32/Registry.h"

#include <string>

namespace corvane::corv {

namespace corv_test {

inline constexpr CLSID kFakeHardwareDocumentClass{
    0x5e1f0c21, 0x7a3b, 0x4c55, {0x9d, 0x10, 0x62, 0x2e, 0x41, 0x7f, 0x08, 0x13}};
inline constexpr LONG kFakeHardwareDocumentCookie = 4711;

// The centralized dispatcher the hardware documents hand out; not owned.
inline RecordingDispatch*& FakeHardwareDispatcher()
{
    static RecordingDispatch* dispatcher = nullptr;
    return dispatcher;
}

class CFakeHardwareDocument final : public CUnknownImpl<IDispatch, IID_IDispatch> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (result == nullptr)
            return DISP_E_MEMBERNOTFOUND;
        if (dispid == HardwareDocumentDispid::CentralizedDispatcher) {
            FakeHardwareDispatcher()->AddRef();
            result->vt = VT_DISPATCH;
            result->pdispVal = FakeHardwareDispatcher();
            return S_OK;
        }
        if (dispid == HardwareDocumentDispid::Cookie) {
            result->vt = VT_I4;
            result->lVal = kFakeHardwareDocumentCookie;
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

class CFakeHardwareDocumentFactory final : public CUnknownImpl<IClassFactory, IID_IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override
    {
        auto* document = new CFakeHardwareDocument;
        const HRESULT hr = document->QueryInterface(riid, ppv);
        document->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

// Registers the class object in this process under the hardware document's ProgID (in the
// test's own registry); the registration's cookie, 0 when it failed.
inline DWORD RegisterFakeHardwareDocument()
{
    const std::string classId = GuidToString(kFakeHardwareDocumentClass);
    if (RegSetValue(HKEY_CLASSES_ROOT, (std::string(kHardwareDocumentProgId) + "\\CLSID").c_str(), REG_SZ,
                    classId.c_str(), 0) != ERROR_SUCCESS)
        return 0;
    auto* factory = new CFakeHardwareDocumentFactory;
    DWORD registration = 0;
    CoRegisterClassObject(kFakeHardwareDocumentClass, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &registration);
    factory->Release();
    return registration;
}

}  // namespace corv_test

}  // namespace corvane::corv
