/*
 * Forwards the hardware document's members to the hardware server in three forms. Plain properties
 * are read and set by DISPID alone; child objects are read as cookies, with which their own
 * proxies are bound; request properties and methods also pass a sink and an id. For the last form
 * the VTS string lists the argument types in call order, and a property's new value comes after
 * its parameters. Any change to a signature here therefore has to be made in its VTS string too.
 */
#include "corv/core/proxies/HardwareDocumentProxy.h"

#include "shared/HardwareDocumentDispids.h"

namespace corvane::corv {

namespace Dispid = HardwareDocumentDispid;

CString CHardwareDocumentProxy::GetHost()
{
    return GetString(Dispid::Host);
}

// Host takes no parameters, so it is set through the handle with a single value; the properties
// with a sink and an id go through Put instead.
void CHardwareDocumentProxy::SetHost(LPCTSTR host)
{
    GetHandle().SetProperty(Dispid::Host, VT_BSTR, host);
}

CString CHardwareDocumentProxy::GetCorvaneID()
{
    return GetString(Dispid::CorvaneID);
}

void CHardwareDocumentProxy::SetCorvaneID(LPCTSTR corvaneID)
{
    GetHandle().SetProperty(Dispid::CorvaneID, VT_BSTR, corvaneID);
}

// Handles call through the dispatcher that this cookie names, so it is needed before the proxies
// of the document's child objects can be put to use.
LONG CHardwareDocumentProxy::GetCentralizedDispatcher()
{
    return GetObjectCookie(Dispid::CentralizedDispatcher);
}

SHORT CHardwareDocumentProxy::GetSystemModel()
{
    return GetShort(Dispid::SystemModel);
}

// Test the cookie for 0 before binding a proxy with it, as a system without a back-up controller
// has no object behind it.
LONG CHardwareDocumentProxy::GetBackUpController()
{
    return GetObjectCookie(Dispid::BackUpController);
}

LONG CHardwareDocumentProxy::GetCommunicationPortSetup()
{
    return GetObjectCookie(Dispid::CommunicationPortSetup);
}

LONG CHardwareDocumentProxy::GetMiscellaneousSetup()
{
    return GetObjectCookie(Dispid::MiscellaneousSetup);
}

LONG CHardwareDocumentProxy::GetQSLScript()
{
    return GetObjectCookie(Dispid::QSLScript);
}

LONG CHardwareDocumentProxy::GetCameras()
{
    return GetObjectCookie(Dispid::Cameras);
}

LONG CHardwareDocumentProxy::GetMonitors()
{
    return GetObjectCookie(Dispid::Monitors);
}

LONG CHardwareDocumentProxy::GetSequences()
{
    return GetObjectCookie(Dispid::Sequences);
}

LONG CHardwareDocumentProxy::GetKeyboards()
{
    return GetObjectCookie(Dispid::Keyboards);
}

LONG CHardwareDocumentProxy::GetUsers()
{
    return GetObjectCookie(Dispid::Users);
}

LONG CHardwareDocumentProxy::GetMonitorGroups()
{
    return GetObjectCookie(Dispid::MonitorGroups);
}

LONG CHardwareDocumentProxy::GetAlarms()
{
    return GetObjectCookie(Dispid::Alarms);
}

LONG CHardwareDocumentProxy::GetTimeEvents()
{
    return GetObjectCookie(Dispid::TimeEvents);
}

LONG CHardwareDocumentProxy::GetAudioGroups()
{
    return GetObjectCookie(Dispid::AudioGroups);
}

LONG CHardwareDocumentProxy::GetServiceRequests()
{
    return GetObjectCookie(Dispid::ServiceRequests);
}

// The DATE returned is only what the property get yields at once; the time asked for arrives on
// sink, so callers should wait for that answer.
DATE CHardwareDocumentProxy::GetSystemTime(LPDISPATCH sink, LONG id)
{
    return Get<DATE>(Dispid::SystemTime, VT_DATE, VTS_DISPATCH VTS_I4, sink, id);
}

// The same DISPID serves the get and the put; the put differs by the DATE that follows sink and
// id.
void CHardwareDocumentProxy::SetSystemTime(LPDISPATCH sink, LONG id, DATE systemTime)
{
    Put(Dispid::SystemTime, VTS_DISPATCH VTS_I4 VTS_DATE, sink, id, systemTime);
}

CString CHardwareDocumentProxy::GetMonitorBroadcastMessage(LPDISPATCH sink, LONG id)
{
    return Get<CString>(Dispid::MonitorBroadcastMessage, VT_BSTR, VTS_DISPATCH VTS_I4, sink, id);
}

void CHardwareDocumentProxy::SetMonitorBroadcastMessage(LPDISPATCH sink, LONG id, LPCTSTR message)
{
    Put(Dispid::MonitorBroadcastMessage, VTS_DISPATCH VTS_I4 VTS_BSTR, sink, id, message);
}

VARIANT CHardwareDocumentProxy::GetWideMonitorBroadcastMessage(LPDISPATCH sink, LONG id)
{
    return Get<VARIANT>(Dispid::WideMonitorBroadcastMessage, VT_VARIANT, VTS_DISPATCH VTS_I4, sink, id);
}

// VTS_VARIANT stands for a pointer to a VARIANT, hence the address of message; passing the VARIANT
// itself would not match the type string.
void CHardwareDocumentProxy::SetWideMonitorBroadcastMessage(LPDISPATCH sink, LONG id, const VARIANT& message)
{
    Put(Dispid::WideMonitorBroadcastMessage, VTS_DISPATCH VTS_I4 VTS_VARIANT, sink, id, &message);
}

SHORT CHardwareDocumentProxy::GetControllerInUse(LPDISPATCH sink, LONG id)
{
    return Get<SHORT>(Dispid::ControllerInUse, VT_I2, VTS_DISPATCH VTS_I4, sink, id);
}

// The controller goes as VT_I2 after the LONG id; the order matters because both are integers and
// a swap would still compile.
void CHardwareDocumentProxy::SetControllerInUse(LPDISPATCH sink, LONG id, SHORT controller)
{
    Put(Dispid::ControllerInUse, VTS_DISPATCH VTS_I4 VTS_I2, sink, id, controller);
}

BOOL CHardwareDocumentProxy::GetControllerMirroringEnabled(LPDISPATCH sink, LONG id)
{
    return Get<BOOL>(Dispid::ControllerMirroringEnabled, VT_BOOL, VTS_DISPATCH VTS_I4, sink, id);
}

void CHardwareDocumentProxy::SetControllerMirroringEnabled(LPDISPATCH sink, LONG id, BOOL enabled)
{
    Put(Dispid::ControllerMirroringEnabled, VTS_DISPATCH VTS_I4 VTS_BOOL, sink, id, enabled);
}

// Two dispatch pointers stand side by side in the type string, capacity first and sink second.
// They have the same C++ type, so the compiler would not notice an exchange. A null capacity still
// takes its place in the list.
void CHardwareDocumentProxy::GoOnLine(LONG user, LPCTSTR password, SHORT systemModel, LPDISPATCH capacity,
                                      LPDISPATCH sink, LONG id)
{
    Call(Dispid::GoOnLine, VTS_I4 VTS_BSTR VTS_I2 VTS_DISPATCH VTS_DISPATCH VTS_I4, user, password, systemModel,
         capacity, sink, id);
}

// Takes no sink and no id, so unlike GoOnLine it gives the caller no answer to match with a
// request.
void CHardwareDocumentProxy::GoOffLineAndResetSystem()
{
    Call(Dispid::GoOffLineAndResetSystem, VTS_NONE);
}

// The command text leads the argument list, ahead of the sink and id that close it as in the other
// requests.
void CHardwareDocumentProxy::PerformQSL(LPCTSTR command, LPDISPATCH sink, LONG id)
{
    Call(Dispid::PerformQSL, VTS_BSTR VTS_DISPATCH VTS_I4, command, sink, id);
}

}  // namespace corvane::corv
