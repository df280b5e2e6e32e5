// CHardwareCapacityProxy: the proxy of the hardware server's capacity object: the limits and
// optional features of the switcher it is on line with, one read-only value each. The capacity
// object has no parent, type or document of its own, so the proxy lacks those members.
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareTwinProxy.h"

#include "shared/SystemCapacityDispids.h"

namespace corvane::corv {

#define CORVANE_CAPACITY_PROXY_GETTER(name, dispid, type, ...)                                                         \
    SystemCapacityMembers::ValueType<VT_##type> Get##name()                                                            \
    {                                                                                                                  \
        return Read<VT_##type>(SystemCapacityDispid::name);                                                            \
    }

class CHardwareCapacityProxy final : public CHardwareTwinProxy {
public:
    // The capacity values, one getter each, named Get and the value's name, in the value's type.
    CORVANE_SYSTEM_CAPACITY_MEMBERS(CORVANE_CAPACITY_PROXY_GETTER)

    // The value of a capacity member, read in its type (an I2 value sign-extended).
    LONG GetValue(const SystemCapacityMembers::Member& member);

private:
    template <VARTYPE Vt>
    SystemCapacityMembers::ValueType<Vt> Read(DISPID dispid)
    {
        return Get<SystemCapacityMembers::ValueType<Vt>>(dispid, Vt, VTS_NONE);
    }
};

#undef CORVANE_CAPACITY_PROXY_GETTER

}  // namespace corvane::corv
