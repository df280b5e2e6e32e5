/*
 * Forwards each member to the twin as one call through the handle and stores no result, so every
 * getter asks the twin again. Getters of plain values use the helper of their type, and getters of
 * objects use GetObjectCookie. The three methods that take a sink share CallWithSink and return
 * nothing.
 */
#include "corv/core/proxies/HardwareTwinProxy.h"

#include "shared/ObjectDispids.h"

namespace corvane::corv {

LONG CHardwareTwinProxy::GetCookie()
{
    return GetLong(ObjectDispid::Cookie);
}

void CHardwareTwinProxy::Advise(LPDISPATCH sink, LONG id)
{
    CallWithSink(ObjectDispid::Advise, sink, id);
}

void CHardwareTwinProxy::Unadvise(LPDISPATCH sink, LONG id)
{
    CallWithSink(ObjectDispid::Unadvise, sink, id);
}

void CHardwareTwinProxy::SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id)
{
    CallWithSink(ObjectDispid::SendAllHardwarePropertyChangeNotifications, sink, id);
}

SHORT CHardwareTwinProxy::GetSoftwareRevision()
{
    return GetShort(ObjectDispid::SoftwareRevision);
}

SHORT CHardwareTwinProxy::GetVersion()
{
    return GetShort(ObjectDispid::Version);
}

LONG CHardwareTwinProxy::GetSystemCapacity()
{
    // Asked for as VT_DISPATCH, not VT_I4 as GetLong would, because the twin's property is an
    // object.
    return GetObjectCookie(ObjectDispid::SystemCapacity);
}

LONG CHardwareTwinProxy::GetHardware()
{
    return GetObjectCookie(ObjectDispid::Hardware);
}

BOOL CHardwareTwinProxy::GetOnLine()
{
    return GetBool(ObjectDispid::OnLine);
}

LONG CHardwareCommonProxy::GetParent()
{
    return GetObjectCookie(ObjectDispid::Parent);
}

LONG CHardwareCommonProxy::GetObjectType()
{
    return GetLong(ObjectDispid::ObjectType);
}

LONG CHardwareCommonProxy::GetDocument()
{
    return GetObjectCookie(ObjectDispid::Document);
}

}  // namespace corvane::corv
