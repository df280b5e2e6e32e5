#include "corvhw/core/HardwareDocument.h"

#include "corvhw/core/CookieDispatch.h"
#include "corvhw/link/base/ServerServices.h"

#include "shared/HardwareDocumentDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/mfc/ObjectFactory.h"

namespace {

// {2ACF27E6-15C5-11CE-BB36-08000960D515}
constexpr CLSID kHardwareDocumentClass{0x2acf27e6, 0x15c5, 0x11ce, {0xbb, 0x36, 0x08, 0x00, 0x09, 0x60, 0xd5, 0x15}};

// Multiple use: every client's document lives in the one server process.
COleObjectFactory g_hardwareDocumentFactory(kHardwareDocumentClass, RUNTIME_CLASS(CCorvaneHardwareDocument), FALSE,
                                            "CorvaneHardware.Document.1");

}  // namespace

IMPLEMENT_DYNCREATE(CCorvaneHardwareDocument, CCorvaneObject)

CCorvaneHardwareDocument::CCorvaneHardwareDocument() : CCorvaneObject(this, nullptr)
{
    CServerServices::LockServer();
    m_pDispatcher = new CCookieDispatch(GetIDispatch(FALSE));
}

CCorvaneHardwareDocument::~CCorvaneHardwareDocument()
{
    m_pDispatcher->Release();
    CServerServices::UnlockServer();
}

LPDISPATCH CCorvaneHardwareDocument::GetCentralizedDispatcher()
{
    m_pDispatcher->AddRef();
    return m_pDispatcher;
}

LONG CCorvaneHardwareDocument::GetObjectType()
{
    return ObjectTypeCode::HardwareDocument;
}

CCorvaneObject* CCorvaneHardwareDocument::GetSystemCapacity()
{
    return nullptr;
}

void CCorvaneHardwareDocument::SendAllHardwarePropertyChangeNotifications(LPDISPATCH, LONG) {}

std::size_t CCorvaneHardwareDocument::ReadUserNumber(std::span<const std::uint8_t>, LONG& number)
{
    number = 0;
    return 0;
}

BEGIN_DISPATCH_MAP(CCorvaneHardwareDocument, CCorvaneObject)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "CentralizedDispatcher",
                        HardwareDocumentDispid::CentralizedDispatcher, GetCentralizedDispatcher, SetNotSupported,
                        VT_DISPATCH)
END_DISPATCH_MAP()
