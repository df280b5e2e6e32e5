/*
 * Reads a capacity value by its member's type and returns it as LONG; unlisted types are read as
 * VT_I4.
 */
#include "corv/core/proxies/HardwareCapacityProxy.h"

namespace corvane::corv {

LONG CHardwareCapacityProxy::GetValue(const SystemCapacityMembers::Member& member)
{
    switch (member.type) {
    case VT_I2:
        return Read<VT_I2>(member.dispid);
    case VT_BOOL:
        return Read<VT_BOOL>(member.dispid);
    default:
        return Read<VT_I4>(member.dispid);
    }
}

}  // namespace corvane::corv
