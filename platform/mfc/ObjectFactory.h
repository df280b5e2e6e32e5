// COleObjectFactory: the class object of one automation class of the program. Factories are static
// objects; each links itself into the program's list when constructed, so that RegisterAll,
// RevokeAll and UpdateRegistryAll reach all of them. Main thread only.
//
// A factory made with bMultiInstance TRUE serves one creation per process (REGCLS_SINGLEUSE: the
// next client starts another process), else every client (REGCLS_MULTIPLEUSE). The objects it
// makes are created through the runtime class (DECLARE_DYNCREATE) and must derive from CCmdTarget.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/ole/ClassFactory.h"

class COleObjectFactory : public CCmdTarget {
    DECLARE_DYNAMIC(COleObjectFactory)

public:
    // lpszProgID may be null (then no ProgID is registered); it must outlive the factory.
    COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCTSTR lpszProgID);
    ~COleObjectFactory() override;

    // Makes the factory the class object of its CLSID for other processes (CoRegisterClassObject).
    // TRUE also when it already was.
    BOOL Register();
    // Withdraws the registration, if any.
    void Revoke();
    BOOL IsRegistered() const { return m_dwRegister != 0; }
    REFCLSID GetClassID() const { return m_clsid; }

    // Writes (bRegister) or removes the class's entries in HKEY_CLASSES_ROOT: <ProgID>\CLSID,
    // CLSID\{clsid}\ProgID and CLSID\{clsid}\LocalServer32 naming this program. FALSE when the
    // registry refuses a change.
    virtual BOOL UpdateRegistry(BOOL bRegister);
    // UpdateRegistry(FALSE).
    BOOL Unregister();

    // Over every factory of the program; FALSE when any one failed (the others are still done).
    static BOOL RegisterAll();
    static void RevokeAll();
    static BOOL UpdateRegistryAll(BOOL bRegister = TRUE);

protected:
    // A new object of the runtime class, with its creation reference; null when it cannot be made.
    virtual CCmdTarget* OnCreateObject();

    CLSID m_clsid;
    CRuntimeClass* m_pRuntimeClass;
    BOOL m_bMultiInstance;
    LPCTSTR m_lpszProgID;
    DWORD m_dwRegister = 0;

private:
    class XClassFactory final : public IClassFactory {
    public:
        explicit XClassFactory(COleObjectFactory* owner) : m_pThis(owner) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override;
        HRESULT LockServer(BOOL fLock) override;

        COleObjectFactory* m_pThis;
    };

    XClassFactory m_xClassFactory{this};
    COleObjectFactory* m_pNextFactory = nullptr;
};

// The type library's entries HKEY_CLASSES_ROOT\TypeLib\{tlid}\0.0: its name, 0\win32 (the file,
// this program when pszFileName is null) and HELPDIR. FALSE when the registry refuses a change.
BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid, LPCTSTR pszFileName = nullptr,
                           LPCTSTR pszHelpDir = nullptr);
// Removes the entries of version wVerMajor.wVerMinor (lcid is not kept apart: every locale of it
// goes), and the library's key when no version is left. FALSE when there were none.
BOOL AfxOleUnregisterTypeLib(REFGUID tlid, WORD wVerMajor, WORD wVerMinor, LCID lcid);
