/*
 * Implements the server's top-level automation object, which is itself a system controller and
 * owns a second one as back-up. Construction takes a server lock, the dispatcher, an event and the
 * back-up in that order, and destruction gives them up in reverse. Holding and releasing
 * notifications acts on both controllers and keeps the event in step. Host names are normalised
 * before they are compared, so that different spellings of this computer count as one.
 */
#include "corvhw/core/HardwareDocument.h"

#include "corvhw/core/CookieDispatch.h"
#include "corvhw/core/CorvHWApp.h"

#include "shared/ErrorCodes.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/ObjectFactory.h"
#include "platform/ole/Bstr.h"
#include "platform/win32/Kernel.h"

#include <strings.h>

namespace D = HardwareDocumentDispid;

namespace {

// {2ACF27E6-15C5-11CE-BB36-08000960D515}
constexpr CLSID kHardwareDocumentClass{0x2acf27e6, 0x15c5, 0x11ce, {0xbb, 0x36, 0x08, 0x00, 0x09, 0x60, 0xd5, 0x15}};

// Multiple use: every client's document lives in the one server process.
COleObjectFactory g_hardwareDocumentFactory(kHardwareDocumentClass, RUNTIME_CLASS(CCorvaneHardwareDocument), FALSE,
                                            "CorvaneHardware.Document.1");

constexpr char kCopyright[] = "Corvane hardware server (CorvHW)\r\n"
                              "Revision 6.40, switcher specification 640\r\n"
                              "Copyright (C) the Corvane developers. All rights reserved.";

// The computer name as the host field compares it: at most 15 characters.
constexpr DWORD kComputerNameBuffer = 16;

// A null from BstrFromUtf8 becomes MFC's memory exception, so callers need no null test. The new
// string belongs to the caller.
BSTR NewBstr(LPCTSTR text)
{
    BSTR result = BstrFromUtf8(text);
    if (result == nullptr)
        AfxThrowMemoryException();
    return result;
}

// If the computer name cannot be read the answer is FALSE, and NormalizeHostName then treats a
// host given by name as another computer.
BOOL IsThisComputer(const CString& host)
{
    char name[kComputerNameBuffer] = {};
    DWORD size = kComputerNameBuffer;
    if (!GetComputerName(name, &size))
        return FALSE;
    return strcasecmp(static_cast<LPCTSTR>(host), name) == 0 ? TRUE : FALSE;
}

}  // namespace

IMPLEMENT_DYNCREATE(CCorvaneHardwareDocument, CCorvaneObject)

CCorvaneHardwareDocument::CCorvaneHardwareDocument() : CSystemController(this, nullptr, nullptr, nullptr, TRUE)
{
    CCorvHWApp::LockServer();
    // FALSE asks for the interface without adding a reference. A counted one would form a cycle,
    // as the document holds the dispatcher.
    m_pDispatcher = new CCookieDispatch(GetIDispatch(FALSE));
    // A manual-reset event that starts unsignalled: once set, it stays signalled for every waiter
    // until HoldNotifications resets it.
    m_hNotificationsReleased = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (m_hNotificationsReleased == nullptr) {
        // C++ does not run the destructor of an object whose constructor throws, so the dispatcher
        // and the server lock are given back by hand.
        m_pDispatcher->Release();
        CCorvHWApp::UnlockServer();
        ThrowLastError();
    }
    m_pBackUpController = std::make_unique<CSystemController>(this, this, nullptr, nullptr, FALSE);
}

CCorvaneHardwareDocument::~CCorvaneHardwareDocument()
{
    // Left to the member's own destructor, the back-up would go only after the event, the
    // dispatcher reference and the server lock.
    m_pBackUpController.reset();
    CloseHandle(m_hNotificationsReleased);
    m_pDispatcher->Release();
    CCorvHWApp::UnlockServer();
}

// An empty result stands for this computer. All leading backslashes are dropped, so \\SRV1 gives
// SRV1, while \\. and a lone dot both give the empty string, as does this computer's own name in
// either case. Other names keep their case, so compare results without regard to it.
CString CCorvaneHardwareDocument::NormalizeHostName(const CString& host)
{
    LPCTSTR text = host;
    while (*text == '\\')
        ++text;
    const CString rest(text);
    if (rest.IsEmpty() || rest == "." || IsThisComputer(rest))
        return CString();
    return rest;
}

BOOL CCorvaneHardwareDocument::IsLocalHost()
{
    return NormalizeHostName(m_strHost).IsEmpty();
}

// Ports must agree role by role: main 1 with back-up 2 does not match main 2 with back-up 1.
BOOL CCorvaneHardwareDocument::MatchesConnection(CCorvaneHardwareDocument& other)
{
    const CString host = NormalizeHostName(m_strHost);
    const CString otherHost = NormalizeHostName(other.m_strHost);
    return strcasecmp(static_cast<LPCTSTR>(host), static_cast<LPCTSTR>(otherHost)) == 0 &&
           GetComPortValue() == other.GetComPortValue() &&
           m_pBackUpController->GetComPortValue() == other.m_pBackUpController->GetComPortValue();
}

BOOL CCorvaneHardwareDocument::ControllerPortsInUse()
{
    // For a remote host the answer is FALSE without asking the other documents.
    return IsLocalHost() && COnLineDocuments::Instance().HasPortConflict(*this);
}

std::string CCorvaneHardwareDocument::GetRemoteHost()
{
    return static_cast<LPCTSTR>(NormalizeHostName(m_strHost));
}

LPDISPATCH CCorvaneHardwareDocument::GetCentralizedDispatcher()
{
    // The returned pointer carries a reference for the caller; the document's own is released in
    // its destructor.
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

void CCorvaneHardwareDocument::HoldNotifications()
{
    // The event is reset before either controller holds and set only after both have released, so
    // a waiter is not let through halfway.
    if (!ResetEvent(m_hNotificationsReleased))
        ThrowLastError();
    CSystemController::HoldNotifications();
    m_pBackUpController->HoldNotifications();
}

void CCorvaneHardwareDocument::ReleaseNotifications()
{
    CSystemController::ReleaseNotifications();
    m_pBackUpController->ReleaseNotifications();
    if (!SetEvent(m_hNotificationsReleased))
        ThrowLastError();
}

std::size_t CCorvaneHardwareDocument::ReadUserNumber(std::span<const std::uint8_t>, LONG& number)
{
    number = 0;
    return 0;
}

BSTR CCorvaneHardwareDocument::GetHost()
{
    return NewBstr(m_strHost);
}

void CCorvaneHardwareDocument::SetHost(LPCTSTR host)
{
    // Unless the document is off line, the new host is dropped without an error to the client.
    if (IsDocumentOffLine())
        m_strHost = host;
}

BSTR CCorvaneHardwareDocument::GetCorvaneID()
{
    return NewBstr(m_strCorvaneID);
}

void CCorvaneHardwareDocument::SetCorvaneID(LPCTSTR id)
{
    if (IsDocumentOffLine())
        m_strCorvaneID = id;
}

BSTR CCorvaneHardwareDocument::GetCopyright()
{
    return NewBstr(kCopyright);
}

SHORT CCorvaneHardwareDocument::GetSystemModel()
{
    return 0;
}

LPDISPATCH CCorvaneHardwareDocument::GetBackUpController()
{
    // TRUE adds the reference that the caller will release; a document that is not enabled gives
    // null.
    return IsEnabled() ? m_pBackUpController->GetIDispatch(TRUE) : nullptr;
}

// SetNotSupported refuses a put, which makes the properties that name it read-only to clients.
BEGIN_DISPATCH_MAP(CCorvaneHardwareDocument, CSystemController)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "Host", D::Host, GetHost, SetHost, VT_BSTR)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "CorvaneID", D::CorvaneID, GetCorvaneID, SetCorvaneID, VT_BSTR)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "CentralizedDispatcher", D::CentralizedDispatcher,
                        GetCentralizedDispatcher, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "Copyright", D::Copyright, GetCopyright, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "SystemModel", D::SystemModel, GetSystemModel, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvaneHardwareDocument, "BackUpController", D::BackUpController, GetBackUpController,
                        SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()
