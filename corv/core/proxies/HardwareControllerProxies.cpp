/*
 * Reads and writes a controller's properties in the hardware server, one automation call per
 * member and no copy kept here. Getters go through the typed readers of the base class, setters
 * straight through the handle with an explicit VARTYPE. That VARTYPE has to agree with the getter
 * of the same property: LONG with VT_I4, SHORT with VT_I2, BOOL with VT_BOOL.
 */
#include "corv/core/proxies/HardwareControllerProxies.h"

#include "shared/ControllerDispids.h"

namespace corvane::corv {

// Yields a cookie rather than an interface pointer, so a proxy has to be bound with it before the
// object can be called.
LONG CHardwareSystemControllerInterfaceProxy::GetDiagnosticInformation()
{
    return GetObjectCookie(SystemControllerDispid::DiagnosticInformation);
}

SHORT CHardwareSystemControllerInterfaceProxy::GetSystemVersion()
{
    return GetShort(SystemControllerDispid::SystemVersion);
}

SHORT CHardwareSystemControllerInterfaceProxy::GetSystemSpecificationVersion()
{
    return GetShort(SystemControllerDispid::SystemSpecificationVersion);
}

LONG CHardwareControllerProxy::GetBaud()
{
    return GetLong(CommunicationProtocolDispid::Baud);
}

// The rate travels as VT_I4 because common rates do not fit a SHORT: 38400 is above 32767.
void CHardwareControllerProxy::SetBaud(LONG baud)
{
    GetHandle().SetProperty(CommunicationProtocolDispid::Baud, VT_I4, baud);
}

SHORT CHardwareControllerProxy::GetDataBits()
{
    return GetShort(CommunicationProtocolDispid::DataBits);
}

void CHardwareControllerProxy::SetDataBits(SHORT dataBits)
{
    GetHandle().SetProperty(CommunicationProtocolDispid::DataBits, VT_I2, dataBits);
}

SHORT CHardwareControllerProxy::GetStopBits()
{
    return GetShort(CommunicationProtocolDispid::StopBits);
}

void CHardwareControllerProxy::SetStopBits(SHORT stopBits)
{
    GetHandle().SetProperty(CommunicationProtocolDispid::StopBits, VT_I2, stopBits);
}

SHORT CHardwareControllerProxy::GetParity()
{
    return GetShort(CommunicationProtocolDispid::Parity);
}

// The value is passed on unchecked, so the caller keeps it within 0 to 2.
void CHardwareControllerProxy::SetParity(SHORT parity)
{
    GetHandle().SetProperty(CommunicationProtocolDispid::Parity, VT_I2, parity);
}

BOOL CHardwareControllerProxy::GetHandshaking()
{
    return GetBool(CommunicationProtocolDispid::Handshaking);
}

void CHardwareControllerProxy::SetHandshaking(BOOL handshaking)
{
    GetHandle().SetProperty(CommunicationProtocolDispid::Handshaking, VT_BOOL, handshaking);
}

// This member and AutoBaud take their DISPIDs from the system controller's set, not from the
// communication protocol's set that serves the other serial settings.
SHORT CHardwareControllerProxy::GetComPort()
{
    return GetShort(SystemControllerDispid::ComPort);
}

void CHardwareControllerProxy::SetComPort(SHORT comPort)
{
    GetHandle().SetProperty(SystemControllerDispid::ComPort, VT_I2, comPort);
}

BOOL CHardwareControllerProxy::GetAutoBaud()
{
    return GetBool(SystemControllerDispid::AutoBaud);
}

void CHardwareControllerProxy::SetAutoBaud(BOOL autoBaud)
{
    GetHandle().SetProperty(SystemControllerDispid::AutoBaud, VT_BOOL, autoBaud);
}

}  // namespace corvane::corv
