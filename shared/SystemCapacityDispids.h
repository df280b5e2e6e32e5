// DISPIDs of a system capacity object: the members of every object (ObjectDispid) and the 85
// capacity values, named and numbered by their description (SystemCapacityMembers.h).
#pragma once

#include "shared/ObjectDispids.h"
#include "shared/SystemCapacityMembers.h"

namespace corvane {

namespace SystemCapacityDispid {
using namespace ObjectDispid;

#define CORVANE_CAPACITY_DISPID(name, dispid, ...) inline constexpr DISPID name = dispid;
CORVANE_SYSTEM_CAPACITY_MEMBERS(CORVANE_CAPACITY_DISPID)
#undef CORVANE_CAPACITY_DISPID

// The values in the order of the switcher's capacity block.
inline constexpr DISPID Values[] = {
#define CORVANE_CAPACITY_DISPID(name, ...) name,
    CORVANE_SYSTEM_CAPACITY_MEMBERS(CORVANE_CAPACITY_DISPID)
#undef CORVANE_CAPACITY_DISPID
};
}  // namespace SystemCapacityDispid

}  // namespace corvane
