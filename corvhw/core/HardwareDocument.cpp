#include "corvhw/core/HardwareDocument.h"

#include "corvhw/link/base/ServerServices.h"
#include "shared/HardwareDocumentDispids.h"

#include "platform/mfc/ObjectFactory.h"

#include <atomic>

namespace {

// {2ACF27E6-15C5-11CE-BB36-08000960D515}
constexpr CLSID kHardwareDocumentClass{0x2acf27e6, 0x15c5, 0x11ce, {0xbb, 0x36, 0x08, 0x00, 0x09, 0x60, 0xd5, 0x15}};

std::atomic<LONG> g_nLastCookie{0};

// Multiple use: every client's document lives in the one server process.
COleObjectFactory g_hardwareDocumentFactory(kHardwareDocumentClass, RUNTIME_CLASS(CCorvaneHardwareDocument), FALSE,
                                            "CorvaneHardware.Document.1");

}  // namespace

CDocumentDispatcher::CDocumentDispatcher()
{
    EnableAutomation();
    CCorvHWApp::LockServer();
}

CDocumentDispatcher::~CDocumentDispatcher()
{
    CCorvHWApp::UnlockServer();
}

BEGIN_DISPATCH_MAP(CDocumentDispatcher, CCmdTarget)
END_DISPATCH_MAP()

IMPLEMENT_DYNCREATE(CCorvaneHardwareDocument, CCmdTarget)

CCorvaneHardwareDocument::CCorvaneHardwareDocument() : m_nCookie(++g_nLastCookie)
{
    EnableAutomation();
    CCorvHWApp::LockServer();
}

CCorvaneHardwareDocument::~CCorvaneHardwareDocument()
{
    if (m_pDispatcher)
        m_pDispatcher->ExternalRelease();
    CCorvHWApp::UnlockServer();
}

LONG CCorvaneHardwareDocument::GetCookie()
{
    return m_nCookie;
}

LPDISPATCH CCorvaneHardwareDocument::GetCentralizedDispatcher()
{
    if (!m_pDispatcher)
        m_pDispatcher = new CDocumentDispatcher;
    return m_pDispatcher->GetIDispatch(TRUE);
}

BEGIN_DISPATCH_MAP(CCorvaneHardwareDocument, CCmdTarget)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "Cookie", HardwareDocumentDispid::Cookie, GetCookie, SetNotSupported,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "CentralizedDispatcher",
                        HardwareDocumentDispid::CentralizedDispatcher, GetCentralizedDispatcher, SetNotSupported,
                        VT_DISPATCH)
END_DISPATCH_MAP()
