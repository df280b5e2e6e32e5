/*
 * Reads a row's number and its user-error state, each by a property get without parameters, so no
 * sink is involved.
 */
#include "corv/core/proxies/HardwareRowProxy.h"

#include "shared/RowDispids.h"

namespace corvane::corv {

LONG CHardwareRowProxy::GetNumber()
{
    return GetLong(RowDispid::Number);
}

SHORT CHardwareUserErrorProxy::GetDisplayingError()
{
    return GetShort(RowDispid::DisplayingError);
}

SHORT CHardwareUserErrorProxy::GetErrorDisplay()
{
    return GetShort(RowDispid::ErrorDisplay);
}

SHORT CHardwareUserErrorProxy::GetErrorCode()
{
    return GetShort(RowDispid::ErrorCode);
}

// Read as a LONG, while the three error members are SHORT.
LONG CHardwareUserErrorProxy::GetLockingUser()
{
    return GetLong(RowDispid::LockingUser);
}

}  // namespace corvane::corv
