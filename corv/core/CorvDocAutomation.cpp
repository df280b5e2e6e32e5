// The automation interface of CCorvDoc, ICorvaneArchiveDocument: the document's own members,
// its tables, and the members it passes on to its hardware document.
#include "corv/core/CorvDoc.h"

#include "corv/core/Application.h"
#include "corv/core/ClientDocumentScope.h"
#include "corv/core/CorvApp.h"
#include "corv/core/CorvView.h"
#include "corv/core/Documents.h"
#include "corv/core/model/EventFiring.h"
#include "corv/core/model/ExternalHold.h"
#include "corv/res/resource.h"
#include "corv/tables/LoadedText.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/SinkDispids.h"
#include "shared/SwallowedException.h"
#include "shared/automation/CookieTable.h"
#include "shared/automation/VariantConversion.h"
#include "shared/automation/VectorDispatcher.h"

#include "platform/ole/Bstr.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::corv {

namespace {

// ICorvaneArchiveDocument {B1E789D1-02E0-11CE-B766-08000960C570}.
constexpr IID kCorvaneArchiveDocumentInterface{
    0xb1e789d1, 0x02e0, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};

// The access level that asks for the status window.
constexpr SHORT kStatusAccessLevel = 3;
// Any level other than kStatusAccessLevel leads SetVisibleMember to Activate(), so 1 and 2, for
// example, have the same effect there.
constexpr SHORT kDefaultAccessLevel = 1;

// Used for the objects the document owns and hands to clients. TRUE makes GetIDispatch add a
// reference, which the automation caller gives back with Release; with FALSE that Release would
// take away a reference nobody had added.
LPDISPATCH DispatchOf(CCmdTarget& target)
{
    return target.GetIDispatch(TRUE);
}

// A null BSTR for an empty text.
BSTR BstrOrNull(const CString& text)
{
    // Automation treats a null BSTR as an empty string, so a client reads "" either way and
    // nothing is allocated.
    return text.IsEmpty() ? nullptr : BstrFromUtf8(text.GetString());
}

// Where the file name of path begins: after the last backslash, else after the last slash;
// npos when it has neither.
std::string_view::size_type LastSeparator(std::string_view path)
{
    // Searching byte by byte is sound for UTF-8 text, because the bytes of a multi-byte character
    // are all 0x80 or above and can't be mistaken for a separator.
    const auto backslash = path.rfind('\\');
    // A slash counts only when there is no backslash at all. In "C:\a/b.cfg" the backslash at
    // index 2 wins although a slash follows it, so the name is taken as "a/b.cfg".
    return backslash != std::string_view::npos ? backslash : path.rfind('/');
}

// A window handle as automation clients pass it.
HWND WindowOf(LONG handle)
{
    // Going through intptr_t sign-extends the 32-bit LONG to pointer width. Window handles carry
    // 32 significant bits, so the widened value still names the same window in a 64-bit process.
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle));
}

// "File not saved!" and the reason below it.
void ReportNotSaved(UINT reason)
{
    // Both texts come from string resources, so reason must be a string ID and not a finished
    // message. The box is modal: the automation call that led here returns only after the user has
    // dismissed it.
    AfxMessageBox(LoadedText(IDS_FILE_NOT_SAVED_PARAMETER) + "\n\r" + LoadedText(reason));
}

}  // namespace

// Gives up the reference held on an object that belongs to a client. Release can run code outside
// this program's control, so an exception from it is caught here and doesn't escape through the
// reset or destructor that triggered it.
void CCorvDoc::CSwallowingRelease::operator()(IDispatch* dispatch) const
{
    CallSwallowingExceptions(LogCategory::Automation, "releasing the parked client object",
                             [dispatch] { dispatch->Release(); });
}

LONG CCorvDoc::GetObjectTypeMember()
{
    return ObjectTypeCode::ConfigurationDocument;
}

SHORT CCorvDoc::GetVersionMember()
{
    return kDocumentVersion;
}

SHORT CCorvDoc::GetSoftwareRevisionMember()
{
    return kDocumentSoftwareRevision;
}

// This getter and the table getters after it share one pattern: the document keeps ownership and
// the client gets a counted dispatch pointer. The member is dereferenced without a test, so the
// object has to exist before a client can reach the document.
LPDISPATCH CCorvDoc::GetCommunicationPortSetupMember()
{
    return DispatchOf(*m_communicationPortSetup);
}

LPDISPATCH CCorvDoc::GetMiscellaneousSetupMember()
{
    return DispatchOf(*m_miscellaneousSetup);
}

LPDISPATCH CCorvDoc::GetCamerasMember()
{
    return DispatchOf(*m_cameras);
}

LPDISPATCH CCorvDoc::GetMonitorsMember()
{
    return DispatchOf(*m_monitors);
}

LPDISPATCH CCorvDoc::GetSequencesMember()
{
    return DispatchOf(*m_sequences);
}

LPDISPATCH CCorvDoc::GetKeyboardsMember()
{
    return DispatchOf(*m_keyboards);
}

LPDISPATCH CCorvDoc::GetUsersMember()
{
    return DispatchOf(*m_users);
}

LPDISPATCH CCorvDoc::GetMonitorGroupsMember()
{
    return DispatchOf(*m_monitorGroups);
}

LPDISPATCH CCorvDoc::GetAlarmsMember()
{
    return DispatchOf(*m_alarms);
}

LPDISPATCH CCorvDoc::GetTimeEventsMember()
{
    return DispatchOf(*m_timeEvents);
}

LPDISPATCH CCorvDoc::GetQSLScriptMember()
{
    return DispatchOf(*m_script);
}

LPDISPATCH CCorvDoc::GetBackUpControllerMember()
{
    return DispatchOf(*m_backUpController);
}

LPDISPATCH CCorvDoc::GetAudioGroupsMember()
{
    return DispatchOf(*m_audioGroups);
}

LPDISPATCH CCorvDoc::GetServiceRequestsMember()
{
    return DispatchOf(*m_serviceRequests);
}

// Passes on the pointer as it comes, without DispatchOf, so the caller's reference has to be
// supplied by GetSystemCapacityDispatch itself. Adding another one here would leak it.
LPDISPATCH CCorvDoc::GetSystemCapacityMember()
{
    return GetSystemCapacityDispatch();
}

// Off line the client gets a null object, not an error. On line the pointer is the hardware
// document's own dispatch, so the client then talks to that object directly and not through this
// document.
LPDISPATCH CCorvDoc::GetHardwareMember()
{
    if (!IsOnLine())
        return nullptr;
    // A named local, so it lasts until the return value has been formed and ends only after the
    // call on the hardware document. Written as an unnamed temporary it would end before that call
    // began.
    CExternalHold hold(*this);
    return m_hardwareDocument.GetHandle().GetObjectDispatch();
}

// Takes the document's entry out of the process-wide cookie table when the registration dies, so
// that no cookie is left leading to a destroyed document. The pointer is null if no client ever
// asked for the cookie, and then there is nothing to revoke.
CCorvDoc::CCookieRegistration::~CCookieRegistration()
{
    if (m_pObject != nullptr)
        CCookieTable::Process().Revoke(m_pObject);
}

LONG CCorvDoc::GetCookieMember()
{
    // FALSE takes no reference, so handing out a cookie doesn't by itself keep the document alive.
    // The pointer is stored before it is registered, so the destructor of m_cookie revokes exactly
    // the value that went into the table.
    m_cookie.m_pObject = GetIDispatch(FALSE);
    return CCookieTable::Process().Register(m_cookie.m_pObject);
}

// Serves both the Documents and the Parent property. The collection object is built on first use
// and kept, so later calls return the same one.
LPDISPATCH CCorvDoc::GetDocumentsMember()
{
    if (!m_pDocumentsObject) {
        CCorvApp* application = CCorvApp::GetApp();
        // Tested before anything is built: the collection needs a reference to the application.
        // Nothing is cached on this path, so a later call tries again.
        if (application == nullptr)
            return nullptr;
        m_pDocumentsObject.reset(new CDocuments(*application));
    }
    return DispatchOf(*m_pDocumentsObject);
}

// Built on first use and then kept, as in GetDocumentsMember. CApplication takes no argument, but
// the object is still created only if an application exists; otherwise the client gets null.
LPDISPATCH CCorvDoc::GetApplicationMember()
{
    if (!m_pApplicationObject) {
        if (CCorvApp::GetApp() == nullptr)
            return nullptr;
        m_pApplicationObject.reset(new CApplication);
    }
    return DispatchOf(*m_pApplicationObject);
}

// The members passed on to the hardware document follow one scheme: a getter answers off line with
// a neutral value, while a setter makes no such test and leaves the off-line case to the hardware
// document. The neutral value here, 0.0, reads as midnight on 30 December 1899 in an automation
// DATE, so a client can recognise it. The sink and id go through unchanged.
DATE CCorvDoc::GetSystemTimeMember(LPDISPATCH sink, LONG id)
{
    if (!IsOnLine())
        return 0.0;
    CExternalHold hold(*this);
    return m_hardwareDocument.GetSystemTime(sink, id);
}

void CCorvDoc::SetSystemTimeMember(LPDISPATCH sink, LONG id, DATE systemTime)
{
    CExternalHold hold(*this);
    m_hardwareDocument.SetSystemTime(sink, id, systemTime);
}

BSTR CCorvDoc::GetMonitorBroadcastMessageMember(LPDISPATCH sink, LONG id)
{
    // Off line the result is a null BSTR, which a client reads as an empty message; it can't tell
    // that apart from a controller whose message is empty without asking OnLine as well.
    if (!IsOnLine())
        return nullptr;
    CExternalHold hold(*this);
    return BstrFromUtf8(m_hardwareDocument.GetMonitorBroadcastMessage(sink, id).GetString());
}

void CCorvDoc::SetMonitorBroadcastMessageMember(LPDISPATCH sink, LONG id, LPCTSTR message)
{
    CExternalHold hold(*this);
    m_hardwareDocument.SetMonitorBroadcastMessage(sink, id, message);
}

SHORT CCorvDoc::GetControllerInUseMember(LPDISPATCH sink, LONG id)
{
    // Zero stands for "off line" here, so a client has to read OnLine if it must tell this answer
    // from one given by the hardware.
    if (!IsOnLine())
        return 0;
    CExternalHold hold(*this);
    return m_hardwareDocument.GetControllerInUse(sink, id);
}

void CCorvDoc::SetControllerInUseMember(LPDISPATCH sink, LONG id, SHORT controller)
{
    CExternalHold hold(*this);
    m_hardwareDocument.SetControllerInUse(sink, id, controller);
}

BOOL CCorvDoc::GetControllerMirroringEnabledMember(LPDISPATCH sink, LONG id)
{
    if (!IsOnLine())
        return FALSE;
    CExternalHold hold(*this);
    return m_hardwareDocument.GetControllerMirroringEnabled(sink, id);
}

void CCorvDoc::SetControllerMirroringEnabledMember(LPDISPATCH sink, LONG id, BOOL enabled)
{
    CExternalHold hold(*this);
    m_hardwareDocument.SetControllerMirroringEnabled(sink, id, enabled);
}

VARIANT CCorvDoc::GetWideMonitorBroadcastMessageMember(LPDISPATCH sink, LONG id)
{
    if (!IsOnLine()) {
        // VariantInit sets the type to VT_EMPTY, and without it the client would receive a VARIANT
        // with a random type tag. An empty VARIANT owns nothing, so it can be returned by value
        // and cleared by the caller as usual.
        VARIANT empty;
        VariantInit(&empty);
        return empty;
    }
    CExternalHold hold(*this);
    return m_hardwareDocument.GetWideMonitorBroadcastMessage(sink, id);
}

void CCorvDoc::SetWideMonitorBroadcastMessageMember(LPDISPATCH sink, LONG id, const VARIANT& message)
{
    CExternalHold hold(*this);
    m_hardwareDocument.SetWideMonitorBroadcastMessage(sink, id, message);
}

BOOL CCorvDoc::GetOnLineMember()
{
    return IsOnLine();
}

// The connection settings from here to AutoBaud live in m_onLineSetup, not in the document. They
// are read and written without an on-line test, so a client can prepare them before it calls
// GoOnLine.
LONG CCorvDoc::GetBaud()
{
    return m_onLineSetup->GetBaud();
}

void CCorvDoc::SetBaud(LONG baud)
{
    m_onLineSetup->SetBaud(baud);
}

SHORT CCorvDoc::GetDataBits()
{
    return m_onLineSetup->GetDataBits();
}

void CCorvDoc::SetDataBits(SHORT dataBits)
{
    m_onLineSetup->SetDataBits(dataBits);
}

SHORT CCorvDoc::GetStopBits()
{
    return m_onLineSetup->GetStopBits();
}

void CCorvDoc::SetStopBits(SHORT stopBits)
{
    m_onLineSetup->SetStopBits(stopBits);
}

SHORT CCorvDoc::GetParity()
{
    // The map declares Parity as VT_I2, so the setup's own type is narrowed to SHORT here.
    // SetParity hands the SHORT on unchecked, which leaves any range check to the setup object.
    return static_cast<SHORT>(m_onLineSetup->GetParity());
}

void CCorvDoc::SetParity(SHORT parity)
{
    m_onLineSetup->SetParity(parity);
}

BOOL CCorvDoc::GetHandshaking()
{
    return m_onLineSetup->GetHandshaking();
}

void CCorvDoc::SetHandshaking(BOOL handshaking)
{
    m_onLineSetup->SetHandshaking(handshaking);
}

// Allocates a new BSTR for each call, which the automation caller frees. Unlike GetFullName it
// makes no special case of an empty text.
BSTR CCorvDoc::GetHost()
{
    return BstrFromUtf8(m_onLineSetup->GetHost().GetString());
}

void CCorvDoc::SetHost(LPCTSTR host)
{
    m_onLineSetup->SetHost(host);
}

SHORT CCorvDoc::GetComPort()
{
    return m_onLineSetup->GetComPort();
}

void CCorvDoc::SetComPort(SHORT comPort)
{
    m_onLineSetup->SetComPort(comPort);
}

BSTR CCorvDoc::GetCorvaneID()
{
    return BstrFromUtf8(m_onLineSetup->GetCorvaneID().GetString());
}

void CCorvDoc::SetCorvaneID(LPCTSTR corvaneID)
{
    m_onLineSetup->SetCorvaneID(corvaneID);
}

BOOL CCorvDoc::GetAutoBaud()
{
    return m_onLineSetup->GetAutoBaud();
}

void CCorvDoc::SetAutoBaud(BOOL autoBaud)
{
    m_onLineSetup->SetAutoBaud(autoBaud);
}

LPDISPATCH CCorvDoc::GetDocumentMember()
{
    return GetIDispatch(TRUE);
}

// Created on the first request and kept for the life of the document, so all clients share one
// dispatcher.
LPDISPATCH CCorvDoc::GetCentralizedDispatcherMember()
{
    // Attach takes over the new object's pointer without adding a reference, and
    // GetIDispatch(FALSE) adds none to the document. A counted reference from an object the
    // document itself owns would form a cycle that keeps both alive.
    if (!m_pCentralizedDispatcher)
        m_pCentralizedDispatcher.Attach(new CVectorDispatcher(GetIDispatch(FALSE)));
    // This reference is the caller's. The one held by the member stays, so a client's Release
    // can't destroy the shared dispatcher.
    m_pCentralizedDispatcher->AddRef();
    return m_pCentralizedDispatcher;
}

void CCorvDoc::Download(LPDISPATCH, LONG) {}

void CCorvDoc::Upload(LPDISPATCH, LONG) {}

// The sink always enters the document's own list, on line or not, because events such as the one
// from StatusLineMessage are sent through that list. The hardware document hears of it only if the
// system is on line at this moment; this method doesn't pass it on later.
void CCorvDoc::AdviseMember(LPDISPATCH sink, LONG id)
{
    m_adviseList.Add(sink, id);
    if (!IsOnLine())
        return;
    CExternalHold hold(*this);
    m_hardwareDocument.Advise(sink, id);
}

void CCorvDoc::UnadviseMember(LPDISPATCH sink, LONG id)
{
    // Mirrors AdviseMember, with the same sink and id as the key. The local entry goes first and
    // regardless of the on-line state, so a sink added while on line can still be taken off the
    // list after going off line.
    m_adviseList.Remove(sink, id);
    if (!IsOnLine())
        return;
    CExternalHold hold(*this);
    m_hardwareDocument.Unadvise(sink, id);
}

// Passes the command on without an on-line test, as the setters do. The method returns nothing, so
// an outcome can reach the client only through the sink and id or as an exception.
void CCorvDoc::PerformQSL(LPCTSTR command, LPDISPATCH sink, LONG id)
{
    CExternalHold hold(*this);
    m_hardwareDocument.PerformQSL(command, sink, id);
}

void CCorvDoc::SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id)
{
    // With no hardware connected there are no properties to report, so the request ends quietly
    // and the sink gets no call.
    if (!IsOnLine())
        return;
    CExternalHold hold(*this);
    m_hardwareDocument.SendAllHardwarePropertyChangeNotifications(sink, id);
}

// The access level decides what is shown: level 3 asks for the status window, and any other level
// brings up the document through Activate. An argument that can't be converted to a SHORT ends the
// call without any effect or message.
void CCorvDoc::SetVisibleMember(BOOL, const VARIANT& accessLevel)
{
    // Set before the conversion, so that a conversion which succeeds without storing a value
    // leaves level 1 and leads to Activate.
    SHORT level = kDefaultAccessLevel;
    if (!VariantToShort(accessLevel, level))
        return;
    if (level != kStatusAccessLevel) {
        Activate();
        return;
    }
    if (!IsOnLine()) {
        // Modal, so the client's call doesn't return until the user has closed the dialog. The
        // status part is not touched on this path.
        CDialog(IDD_CORVANE_OFFLINE).DoModal();
        return;
    }
    // The wish to be displayed is recorded before Start, so it is already in place while the
    // status part comes up. The user level follows only if Start reports success.
    m_pStatus->SetDisplayWish(TRUE);
    if (m_pStatus->Start(FALSE))
        m_pStatus->SetServerUserLevel(kStatusAccessLevel);
}

BSTR CCorvDoc::GetFullName()
{
    return BstrOrNull(m_strPathName);
}

// The part of the path after the separator. For "C:\Sites\plant.cfg" the separator is at index 8,
// so the name starts at 9 and is "plant.cfg". A path without a separator is returned whole, and a
// document that was never saved has no path and gives null.
BSTR CCorvDoc::GetName()
{
    if (m_strPathName.IsEmpty())
        return nullptr;
    // A view into m_strPathName, not a copy, so it is valid only while that string stays
    // unchanged.
    const std::string_view path = m_strPathName.GetString();
    const auto separator = LastSeparator(path);
    const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    return BstrFromUtf8(std::string(name));
}

// The part before the separator, without the separator: "C:\Sites\plant.cfg" gives "C:\Sites", and
// "C:\plant.cfg" gives "C:" with no trailing backslash. A bare file name gives ".", the current
// directory, which differs from the null returned for a document with no path.
BSTR CCorvDoc::GetPath()
{
    if (m_strPathName.IsEmpty())
        return nullptr;
    const std::string_view path = m_strPathName.GetString();
    const auto separator = LastSeparator(path);
    // The directory is copied into a std::string because the view ends in the middle of the path,
    // where there is no terminating null.
    return BstrFromUtf8(separator == std::string_view::npos ? std::string(".")
                                                            : std::string(path.substr(0, separator)));
}

BOOL CCorvDoc::GetSaved()
{
    return IsModified();
}

// An unusable filename is reported in a message box and leaves the document untouched. An empty
// one saves under the present name, as the File Save command does.
void CCorvDoc::SaveAs(const VARIANT& filename)
{
    CString name;
    if (!VariantToString(filename, name)) {
        ReportNotSaved(IDS_FILENAME_PARAMETER_ERROR);
        return;
    }
    // Spans the save so that a failure inside it is kept until ThrowKeptFailure passes it to the
    // client. DoSave's own result is therefore not looked at, and ThrowKeptFailure has to be the
    // last step, after either kind of save.
    CClientDocumentScope scope;
    if (name.IsEmpty())
        OnFileSave();
    else
        DoSave(name, TRUE);
    scope.ThrowKeptFailure();
}

// Returns the object a client parked here, with a reference added for the caller, or null if there
// is none. The document keeps its own reference.
LPDISPATCH CCorvDoc::GetClientDispatch()
{
    if (m_pClientDispatch)
        m_pClientDispatch->AddRef();
    return m_pClientDispatch.get();
}

void CCorvDoc::SetClientDispatch(LPDISPATCH client)
{
    // The new reference is taken before reset releases the old one. If a client sets the object
    // that is already parked, the reverse order could drop its last reference and destroy it
    // before it is stored again. Passing null simply lets the parked object go.
    if (client != nullptr)
        client->AddRef();
    m_pClientDispatch.reset(client);
}

void CCorvDoc::ResetClientDispatch() {}

BOOL CCorvDoc::GetStatusAppModified()
{
    return m_pStatus->GetModified();
}

void CCorvDoc::SetStatusAppModified(BOOL modified)
{
    m_pStatus->SetModified(modified);
    // The document is marked as modified whichever value arrives, since the status part's state
    // has been written to.
    SetModifiedFlag(TRUE);
}

// Shows the message in the main frame's status line, if the main window is a frame at all; with no
// main window the cast gives null and that step is left out.
void CCorvDoc::StatusLineMessage(LPCTSTR message, BOOL echo)
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(message);
    // Goes to every sink in m_adviseList, so it also works off line. VTS_BSTR describes the single
    // argument that follows; the description and the arguments are matched only at run time, so
    // they have to be changed together.
    if (echo)
        FireSameToAll(m_adviseList, ConfigurationDocumentEventDispid::WriteStatusLine,
                      reinterpret_cast<const BYTE*>(VTS_BSTR), message);
}

// Finds the first keyboard that has the monitor in use and returns 2 for preview, 1 for primary or
// 0 for none, with the keyboard's number in *keyboard. If keyboard 1 has monitor 5 as primary and
// keyboard 2 has it as preview, the answer for monitor 5 is 1 with keyboard 1. Within one
// keyboard, preview takes precedence over primary.
SHORT CCorvDoc::GetMonitorOATHStatus(LONG monitor, LONG* keyboard)
{
    constexpr SHORT kPrimary = 1;
    constexpr SHORT kPreview = 2;
    // Rows beyond the system's capacity are not searched: with 16 rows and a limit of 8, keyboards
    // 1 to 8 are looked at. Rows are numbered from 1, so the upper bound is included.
    const LONG keyboards = std::min(m_capacity->GetKeyboardLimit(), m_keyboards->GetCount());
    for (LONG number = 1; number <= keyboards; ++number) {
        const CKeyboard* each = m_keyboards->GetAt(number);
        const BOOL preview = each->GetATPreviewMon() == monitor;
        if (preview || each->GetATPrimaryMon() == monitor) {
            *keyboard = number;
            return preview ? kPreview : kPrimary;
        }
    }
    *keyboard = 0;
    // The output is set to 0 as well, which no keyboard has as its number, so a client doesn't
    // read a value left over from an earlier call.
    return 0;
}

SHORT CCorvDoc::GetKeyboardOATHStatus(LONG keyboard, LONG* primary, LONG* preview)
{
    const CKeyboard* row = m_keyboards->GetAt(keyboard);
    // An unknown keyboard returns 0 and leaves both outputs as they were, so a caller may use them
    // only when the result is 1.
    if (row == nullptr)
        return 0;
    *primary = row->GetATPrimaryMon();
    *preview = row->GetATPreviewMon();
    return 1;
}

// The login is kept in the application object, not in this document, so it is shared by all
// documents and the latest call replaces the earlier values. If there is no application object the
// call has no effect.
void CCorvDoc::SetUserLoginInfo(LPCTSTR userName, LPCTSTR password)
{
    if (CCorvApp* application = CCorvApp::GetApp()) {
        application->m_strUserName = userName;
        application->m_strPassword = password;
    }
}

void CCorvDoc::GoOffLineMember()
{
    GoOffLine(TRUE);
}

void CCorvDoc::SetupCommPortMember(LONG window)
{
    SetupCommPort(WindowOf(window));
}

// Uses the same scope as SaveAs: a failure kept during Save reaches the client as an exception
// from ThrowKeptFailure.
void CCorvDoc::SaveMember()
{
    CClientDocumentScope scope;
    Save();
    scope.ThrowKeptFailure();
}

// Closes the document, saving it first if asked. With saveChanges false the filename is ignored;
// with it true, a name saves under that name and then closes, while an empty name goes through the
// ordinary File Close command.
void CCorvDoc::CloseMember(const VARIANT& saveChanges, const VARIANT& filename)
{
    CString name;
    BOOL save = FALSE;
    // Both arguments are converted before anything else happens, so one bad argument leaves the
    // document open and unsaved, with a message box to say so.
    if (!VariantToString(filename, name) || !VariantToBool(saveChanges, save)) {
        ReportNotSaved(IDS_OPTIONAL_PARAMETER_ERROR);
        return;
    }
    if (!save) {
        CloseFromFrame();
        return;
    }
    if (name.IsEmpty()) {
        OnFileClose();
        return;
    }
    {
        // A document whose save failed stays open: the client is told, and nothing is lost.
        CClientDocumentScope scope;
        DoSave(name, TRUE);
        // An exception here leaves the method before CloseFromFrame, which is what keeps the
        // document open. The block also ends the scope before the close, so the scope doesn't
        // outlast the save it belongs to.
        scope.ThrowKeptFailure();
    }
    // Has to stay the last statement: closing an MFC document normally deletes it, so no member
    // may be used afterwards.
    CloseFromFrame();
}

// Brings the document up first, then passes table and entry to its first view only. If there is no
// view, or it isn't a CCorvView, the cast gives null and the document is merely shown.
void CCorvDoc::JumpToTable(SHORT table, LONG entry)
{
    ShowDocument(TRUE);
    POSITION position = GetFirstViewPosition();
    if (auto* view = dynamic_cast<CCorvView*>(position != nullptr ? GetNextView(position) : nullptr))
        view->JumpToTable(table, entry);
}

BSTR CCorvDoc::GetCopyright()
{
    return BstrFromUtf8(g_strCopyrightBanner.GetString());
}

LPDISPATCH CCorvDoc::GetScenefield()
{
    // The pointer goes out as Scenefield() returns it, so the reference for the client has to come
    // from there.
    return m_viruvad.Scenefield();
}

void CCorvDoc::ActivateAlarmGuidePage(SHORT pageID)
{
    m_alarmGuide.ActivateAlarmGuidePage(pageID);
}

void CCorvDoc::ReleaseAlarmGuide()
{
    m_alarmGuide.ReleaseAlarmGuide();
}

// The array travels by pointer, matching VTS_PVARIANT in the dispatch map, so the alarm guide
// works on the client's own VARIANT.
void CCorvDoc::SetAlarmsOfType(SHORT type, VARIANT* idArray)
{
    m_alarmGuide.SetAlarmsOfType(type, idArray);
}

BOOL CCorvDoc::GetAlarmsOfType(SHORT type, VARIANT* idArray)
{
    return m_alarmGuide.GetAlarmsOfType(type, idArray);
}

// MFC calls this not only on closing but also before a new or opened document is loaded into the
// same object, so each step has to cope with running more than once. The helper parts are let go
// first and the base class clears its contents last. The tracker's shut-down is wrapped so that an
// exception from it can't stop the steps after it.
void CCorvDoc::DeleteContents()
{
    m_alarmGuide.ReleaseAlarmGuide();
    // The tracker's answer is not checked; it is let go either way.
    CallSwallowingExceptions(LogCategory::Automation, "tracker shut-down", [this] { m_tracker.ShutDownTracker(); });
    m_viruvad.CloseScenefieldModule();
    COleDocument::DeleteContents();
}

// Lets a client that asks for the ICorvaneArchiveDocument identifier obtain this document's
// dispatch interface. Identifiers not listed here are looked up in the map of COleDocument.
BEGIN_INTERFACE_MAP(CCorvDoc, COleDocument)
    DISPATCH_INTERFACE_PART(kCorvaneArchiveDocumentInterface)
END_INTERFACE_MAP()

namespace dispid = ConfigurationDocumentDispid;

// Ties each name and dispatch ID to a method. The return type and the VTS_ list must match the
// method's signature exactly, since MFC builds the call from them at run time. Late-bound clients
// look members up by the quoted name, so those strings must not change, even where one differs
// from its constant, as "ControllerInMirroringEnabled" does. SetNotSupported makes a property
// read-only by raising an error on a write. SystemModel is listed twice, as a read-only property
// and as a function that sets it, each under its own ID.
BEGIN_DISPATCH_MAP(CCorvDoc, COleDocument)
    DISP_PROPERTY_EX_ID(CCorvDoc, "ObjectType", dispid::ObjectType, GetObjectTypeMember, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCorvDoc, "SystemModel", dispid::SystemModel, GetSystemModel, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Version", dispid::Version, GetVersionMember, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvDoc, "SoftwareRevision", dispid::SoftwareRevision, GetSoftwareRevisionMember,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvDoc, "CommunicationPortSetup", dispid::CommunicationPortSetup,
                        GetCommunicationPortSetupMember, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "MiscellaneousSetup", dispid::MiscellaneousSetup, GetMiscellaneousSetupMember,
                        SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Cameras", dispid::Cameras, GetCamerasMember, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Monitors", dispid::Monitors, GetMonitorsMember, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Sequences", dispid::Sequences, GetSequencesMember, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Keyboards", dispid::Keyboards, GetKeyboardsMember, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Users", dispid::Users, GetUsersMember, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "MonitorGroups", dispid::MonitorGroups, GetMonitorGroupsMember, SetNotSupported,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Alarms", dispid::Alarms, GetAlarmsMember, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "TimeEvents", dispid::TimeEvents, GetTimeEventsMember, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "QSLScript", dispid::QSLScript, GetQSLScriptMember, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "BackUpController", dispid::BackUpController, GetBackUpControllerMember,
                        SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Copyright", dispid::Copyright, GetCopyright, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX_ID(CCorvDoc, "SystemCapacity", dispid::SystemCapacity, GetSystemCapacityMember, SetNotSupported,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Hardware", dispid::Hardware, GetHardwareMember, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Cookie", dispid::Cookie, GetCookieMember, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Parent", dispid::Parent, GetDocumentsMember, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM_ID(CCorvDoc, "SystemTime", dispid::SystemTime, GetSystemTimeMember, SetSystemTimeMember,
                           VT_DATE, VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CCorvDoc, "MonitorBroadcastMessage", dispid::MonitorBroadcastMessage,
                           GetMonitorBroadcastMessageMember, SetMonitorBroadcastMessageMember, VT_BSTR,
                           VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CCorvDoc, "ControllerInUse", dispid::ControllerInUse, GetControllerInUseMember,
                           SetControllerInUseMember, VT_I2, VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CCorvDoc, "ControllerInMirroringEnabled", dispid::ControllerMirroringEnabled,
                           GetControllerMirroringEnabledMember, SetControllerMirroringEnabledMember, VT_BOOL,
                           VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CCorvDoc, "WideMonitorBroadcastMessage", dispid::WideMonitorBroadcastMessage,
                           GetWideMonitorBroadcastMessageMember, SetWideMonitorBroadcastMessageMember, VT_VARIANT,
                           VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_EX_ID(CCorvDoc, "OnLine", dispid::OnLine, GetOnLineMember, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Baud", dispid::Baud, GetBaud, SetBaud, VT_I4)
    DISP_PROPERTY_EX_ID(CCorvDoc, "DataBits", dispid::DataBits, GetDataBits, SetDataBits, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvDoc, "StopBits", dispid::StopBits, GetStopBits, SetStopBits, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Parity", dispid::Parity, GetParity, SetParity, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Handshaking", dispid::Handshaking, GetHandshaking, SetHandshaking, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Host", dispid::Host, GetHost, SetHost, VT_BSTR)
    DISP_PROPERTY_EX_ID(CCorvDoc, "ComPort", dispid::ComPort, GetComPort, SetComPort, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvDoc, "CorvaneID", dispid::CorvaneID, GetCorvaneID, SetCorvaneID, VT_BSTR)
    DISP_PROPERTY_EX_ID(CCorvDoc, "AutoBaud", dispid::AutoBaud, GetAutoBaud, SetAutoBaud, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Document", dispid::Document, GetDocumentMember, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "CentralizedDispatcher", dispid::CentralizedDispatcher,
                        GetCentralizedDispatcherMember, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION_ID(CCorvDoc, "Download", dispid::Download, Download, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvDoc, "Upload", dispid::Upload, Upload, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvDoc, "Advise", dispid::Advise, AdviseMember, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvDoc, "Unadvise", dispid::Unadvise, UnadviseMember, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvDoc, "GoOnLine", dispid::GoOnLine, GoOnLine, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvDoc, "GoOffLine", dispid::GoOffLine, GoOffLineMember, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION_ID(CCorvDoc, "PerformQSL", dispid::PerformQSL, PerformQSL, VT_EMPTY, VTS_BSTR VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvDoc, "GoOffLineAndResetSystem", dispid::GoOffLineAndResetSystem, GoOffLineMember, VT_EMPTY,
                     VTS_NONE)
    DISP_FUNCTION_ID(CCorvDoc, "SendAllHardwarePropertyChangeNotifications",
                     dispid::SendAllHardwarePropertyChangeNotifications, SendAllHardwarePropertyChangeNotifications,
                     VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvDoc, "SystemModel", dispid::SetSystemModel, SetSystemModel, VT_EMPTY, VTS_I2)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Application", dispid::Application, GetApplicationMember, SetNotSupported,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Documents", dispid::Documents, GetDocumentsMember, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION_ID(CCorvDoc, "SetVisible", dispid::SetVisible, SetVisibleMember, VT_EMPTY, VTS_BOOL VTS_VARIANT)
    DISP_FUNCTION_ID(CCorvDoc, "GetVisible", dispid::GetVisible, GetVisible, VT_BOOL, VTS_NONE)
    DISP_FUNCTION_ID(CCorvDoc, "Activate", dispid::Activate, Activate, VT_EMPTY, VTS_NONE)
    DISP_PROPERTY_EX_ID(CCorvDoc, "FullName", dispid::FullName, GetFullName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Name", dispid::Name, GetName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Path", dispid::Path, GetPath, SetNotSupported, VT_BSTR)
    DISP_FUNCTION_ID(CCorvDoc, "JumpToTable", dispid::JumpToTable, JumpToTable, VT_EMPTY, VTS_I2 VTS_I4)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Saved", dispid::Saved, GetSaved, SetNotSupported, VT_BOOL)
    DISP_FUNCTION_ID(CCorvDoc, "Save", dispid::Save, SaveMember, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION_ID(CCorvDoc, "SaveAs", dispid::SaveAs, SaveAs, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION_ID(CCorvDoc, "Close", dispid::Close, CloseMember, VT_EMPTY, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION_ID(CCorvDoc, "SetupCommPort", dispid::SetupCommPort, SetupCommPortMember, VT_EMPTY, VTS_I4)
    DISP_PROPERTY_EX_ID(CCorvDoc, "ClientDispatch", dispid::ClientDispatch, GetClientDispatch, SetClientDispatch,
                        VT_DISPATCH)
    DISP_FUNCTION_ID(CCorvDoc, "ResetClientDispatch", dispid::ResetClientDispatch, ResetClientDispatch, VT_EMPTY,
                     VTS_NONE)
    DISP_PROPERTY_EX_ID(CCorvDoc, "StatusAppModified", dispid::StatusAppModified, GetStatusAppModified,
                        SetStatusAppModified, VT_BOOL)
    DISP_FUNCTION_ID(CCorvDoc, "StatusLineMessage", dispid::StatusLineMessage, StatusLineMessage, VT_EMPTY,
                     VTS_BSTR VTS_BOOL)
    DISP_FUNCTION_ID(CCorvDoc, "GetMonitorOATHStatus", dispid::GetMonitorOATHStatus, GetMonitorOATHStatus, VT_I2,
                     VTS_I4 VTS_PI4)
    DISP_FUNCTION_ID(CCorvDoc, "GetKeyboardOATHStatus", dispid::GetKeyboardOATHStatus, GetKeyboardOATHStatus, VT_I2,
                     VTS_I4 VTS_PI4 VTS_PI4)
    DISP_PROPERTY_EX_ID(CCorvDoc, "Scenefield", dispid::Scenefield, GetScenefield, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION_ID(CCorvDoc, "SetUserLoginInfo", dispid::SetUserLoginInfo, SetUserLoginInfo, VT_EMPTY,
                     VTS_BSTR VTS_BSTR)
    DISP_FUNCTION_ID(CCorvDoc, "ActivateAlarmGuidePage", dispid::ActivateAlarmGuidePage, ActivateAlarmGuidePage,
                     VT_EMPTY, VTS_I2)
    DISP_FUNCTION_ID(CCorvDoc, "ReleaseAlarmGuide", dispid::ReleaseAlarmGuide, ReleaseAlarmGuide, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION_ID(CCorvDoc, "SetAlarmsOfType", dispid::SetAlarmsOfType, SetAlarmsOfType, VT_EMPTY,
                     VTS_I2 VTS_PVARIANT)
    DISP_FUNCTION_ID(CCorvDoc, "GetAlarmsOfType", dispid::GetAlarmsOfType, GetAlarmsOfType, VT_BOOL,
                     VTS_I2 VTS_PVARIANT)
    DISP_PROPERTY_EX_ID(CCorvDoc, "AudioGroups", dispid::AudioGroups, GetAudioGroupsMember, SetNotSupported,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvDoc, "ServiceRequests", dispid::ServiceRequests, GetServiceRequestsMember, SetNotSupported,
                        VT_DISPATCH)
END_DISPATCH_MAP()

}  // namespace corvane::corv
