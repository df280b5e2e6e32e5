/*
 * Factories form a linked list through their constructors and destructors, and the static
 * functions walk it to register, revoke or update the registry for the whole program. Once a
 * factory is registered, a client's request arrives at the nested XClassFactory, which has
 * OnCreateObject build the object and then asks that object for the wanted interface. The registry
 * half writes and deletes keys under HKEY_CLASSES_ROOT for classes and type libraries, using a few
 * small helpers that treat a key path as a string.
 */
#include "platform/mfc/ObjectFactory.h"

#include "platform/mfc/OleLock.h"
#include "platform/ole/Activation.h"
#include "platform/ole/Guid.h"
#include "platform/win32/Registry.h"

#include <unistd.h>

#include <cstdio>
#include <string>

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

namespace {

// Constant-initialized, so it is already null when the first static factory's constructor links
// itself in, whichever source file that factory is in.
COleObjectFactory* g_firstFactory = nullptr;

std::string ThisProgram()
{
    char path[4096];
    // readlink adds no terminating null, so the string is built from the returned length. A failed
    // call gives an empty string.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

bool SetDefault(const std::string& key, const std::string& value)
{
    return RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), 0) == ERROR_SUCCESS;
}

// Deletes key and everything below it; true when it is gone (or never was).
bool DeleteTree(const std::string& key)
{
    HKEY handle = nullptr;
    const LONG opened = RegOpenKey(HKEY_CLASSES_ROOT, key.c_str(), &handle);
    // A missing key counts as success, so removing entries twice, or entries that were never
    // written, still reports TRUE.
    if (opened == ERROR_FILE_NOT_FOUND)
        return true;
    if (opened != ERROR_SUCCESS)
        return false;
    char name[256];
    bool done = true;
    // Index 0 is read each time because deleting a subkey moves the next one into its place. A
    // failed deletion must end the loop, or the same name would come back forever.
    while (done && RegEnumKey(handle, 0, name, sizeof name) == ERROR_SUCCESS)
        done = DeleteTree(key + "\\" + name);
    RegCloseKey(handle);
    // The subkeys go first and the key itself last, after its handle is closed.
    return done && RegDeleteKey(HKEY_CLASSES_ROOT, key.c_str()) == ERROR_SUCCESS;
}

bool HasSubkeys(const std::string& key)
{
    HKEY handle = nullptr;
    if (RegOpenKey(HKEY_CLASSES_ROOT, key.c_str(), &handle) != ERROR_SUCCESS)
        return false;
    char name[256];
    const bool any = RegEnumKey(handle, 0, name, sizeof name) == ERROR_SUCCESS;
    RegCloseKey(handle);
    return any;
}

}  // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                                     LPCTSTR lpszProgID)
    : m_clsid(clsid), m_pRuntimeClass(pRuntimeClass), m_bMultiInstance(bMultiInstance), m_lpszProgID(lpszProgID)
{
    // New factories go to the front, so the list runs from the newest to the oldest.
    m_pNextFactory = g_firstFactory;
    g_firstFactory = this;
}

COleObjectFactory::~COleObjectFactory()
{
    // link points at the pointer that leads to the current factory, either the list head or a
    // predecessor's m_pNextFactory, so removing the first entry needs no special case.
    for (COleObjectFactory** link = &g_firstFactory; *link != nullptr; link = &(*link)->m_pNextFactory) {
        if (*link == this) {
            *link = m_pNextFactory;
            break;
        }
    }
}

BOOL COleObjectFactory::Register()
{
    // Registering again would overwrite m_dwRegister and lose the cookie needed to revoke the
    // first registration.
    if (IsRegistered())
        return TRUE;
    const HRESULT hr = CoRegisterClassObject(m_clsid, &m_xClassFactory, CLSCTX_LOCAL_SERVER,
                                             m_bMultiInstance ? REGCLS_SINGLEUSE : REGCLS_MULTIPLEUSE, &m_dwRegister);
    return SUCCEEDED(hr) ? TRUE : FALSE;
}

void COleObjectFactory::Revoke()
{
    if (!IsRegistered())
        return;
    CoRevokeClassObject(m_dwRegister);
    // Zero is what IsRegistered tests for, so clearing the cookie makes a second Revoke do nothing
    // and lets Register run again.
    m_dwRegister = 0;
}

BOOL COleObjectFactory::UpdateRegistry(BOOL bRegister)
{
    const std::string classKey = "CLSID\\" + GuidToString(m_clsid);
    if (!bRegister) {
        // Both deletions run before their results are combined, so a failure under CLSID does not
        // keep the ProgID tree from being removed.
        const bool classGone = DeleteTree(classKey);
        const bool progIDGone = m_lpszProgID == nullptr || DeleteTree(m_lpszProgID);
        return classGone && progIDGone ? TRUE : FALSE;
    }
    bool written = SetDefault(classKey + "\\LocalServer32", ThisProgram());
    if (m_lpszProgID != nullptr) {
        // SetDefault stands left of && so that it runs even after an earlier write failed; with
        // the operands swapped, the first failure would skip the remaining keys.
        written = SetDefault(classKey, m_lpszProgID) && written;
        written = SetDefault(classKey + "\\ProgID", m_lpszProgID) && written;
        written = SetDefault(std::string(m_lpszProgID), m_lpszProgID) && written;
        written = SetDefault(std::string(m_lpszProgID) + "\\CLSID", GuidToString(m_clsid)) && written;
    }
    return written ? TRUE : FALSE;
}

BOOL COleObjectFactory::Unregister()
{
    return UpdateRegistry(FALSE);
}

BOOL COleObjectFactory::RegisterAll()
{
    BOOL all = TRUE;
    // Register is called before all is tested, so one failing factory does not stop those after
    // it.
    for (COleObjectFactory* factory = g_firstFactory; factory != nullptr; factory = factory->m_pNextFactory)
        all = factory->Register() && all;
    return all;
}

void COleObjectFactory::RevokeAll()
{
    for (COleObjectFactory* factory = g_firstFactory; factory != nullptr; factory = factory->m_pNextFactory)
        factory->Revoke();
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister)
{
    BOOL all = TRUE;
    for (COleObjectFactory* factory = g_firstFactory; factory != nullptr; factory = factory->m_pNextFactory)
        all = factory->UpdateRegistry(bRegister) && all;
    return all;
}

CCmdTarget* COleObjectFactory::OnCreateObject()
{
    // This test is what makes the static_cast below valid, since CreateObject returns a plain
    // CObject pointer. A class without a create function passes the test but still yields null.
    if (m_pRuntimeClass == nullptr || !m_pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)))
        return nullptr;
    return static_cast<CCmdTarget*>(m_pRuntimeClass->CreateObject());
}

HRESULT COleObjectFactory::XClassFactory::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    *ppv = static_cast<IClassFactory*>(this);
    // The pointer handed out carries its own reference, which the client gives back through
    // Release.
    AddRef();
    return S_OK;
}

// A static factory keeps its creation reference, so clients' releases never end it.
ULONG COleObjectFactory::XClassFactory::AddRef()
{
    // The nested object keeps no count of its own; its references are those of the factory that
    // contains it.
    return m_pThis->InternalAddRef();
}
ULONG COleObjectFactory::XClassFactory::Release()
{
    return m_pThis->InternalRelease();
}

HRESULT COleObjectFactory::XClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter != nullptr)
        return CLASS_E_NOAGGREGATION;
    CCmdTarget* object = m_pThis->OnCreateObject();
    if (object == nullptr)
        return E_OUTOFMEMORY;
    // A successful query gives the client its own reference. Dropping the creation reference
    // afterwards leaves the client as owner, and when the query fails it lets the unused object
    // go.
    const HRESULT hr = object->ExternalQueryInterface(&riid, ppv);
    object->InternalRelease();
    return hr;
}

HRESULT COleObjectFactory::XClassFactory::LockServer(BOOL fLock)
{
    if (fLock)
        AfxOleLockApp();
    else
        AfxOleUnlockApp();
    return S_OK;
}

BOOL AfxOleRegisterTypeLib(HINSTANCE, REFGUID tlid, LPCTSTR pszFileName, LPCTSTR pszHelpDir)
{
    const std::string file = pszFileName != nullptr ? std::string(pszFileName) : ThisProgram();
    // For "/opt/app/server" the help directory becomes "/opt/app/" and the name below "server".
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the directory is empty and the
    // name is the whole string.
    const std::string helpDir = pszHelpDir != nullptr ? std::string(pszHelpDir) : file.substr(0, file.rfind('/') + 1);
    const std::string version = "TypeLib\\" + GuidToString(tlid) + "\\0.0";
    const std::string name = file.substr(file.rfind('/') + 1);
    bool written = SetDefault(version, name);
    written = SetDefault(version + "\\0\\win32", file) && written;
    written = SetDefault(version + "\\FLAGS", "0") && written;
    written = SetDefault(version + "\\HELPDIR", helpDir) && written;
    return written ? TRUE : FALSE;
}

BOOL AfxOleUnregisterTypeLib(REFGUID tlid, WORD wVerMajor, WORD wVerMinor, LCID)
{
    char version[16];
    // The numbers are written in hexadecimal, so version 1.10 is looked up as "1.a". The longest
    // result, "ffff.ffff", fits the buffer.
    std::snprintf(version, sizeof version, "%x.%x", wVerMajor, wVerMinor);
    const std::string library = "TypeLib\\" + GuidToString(tlid);
    HKEY handle = nullptr;
    // DeleteTree reports success for a missing key, so this open is what tells an unknown version
    // apart and returns FALSE for it.
    if (RegOpenKey(HKEY_CLASSES_ROOT, (library + "\\" + version).c_str(), &handle) != ERROR_SUCCESS)
        return FALSE;
    RegCloseKey(handle);
    if (!DeleteTree(library + "\\" + version))
        return FALSE;
    // The library key is shared by its versions and stays while another one is still listed.
    if (!HasSubkeys(library))
        DeleteTree(library);
    return TRUE;
}
