/*
 * Builds the constant capacity table by expanding the record list once, joining each entry's
 * schema and merge rules to the type and model defaults of the shared description.
 */
#include "corv/tables/CapacityMembers.h"

#include "shared/SystemCapacityDispids.h"

#include <algorithm>
#include <iterator>

namespace corvane::corv {

namespace {

// Types other than VT_I2 and VT_BOOL are stored as I4.
constexpr CapacityType RecordType(VARTYPE type)
{
    return type == VT_I2 ? CapacityType::I2 : type == VT_BOOL ? CapacityType::Bool : CapacityType::I4;
}

constexpr CapacityMember Member(DISPID dispid, UINT readFromSchema, OlderFile olderFile, HardwareRule rule)
{
    const SystemCapacityMembers::Member& value = SystemCapacityMembers::Of(dispid);
    CapacityMember member{dispid, RecordType(value.type), readFromSchema, olderFile, rule, {}};
    std::copy(std::begin(value.defaults), std::end(value.defaults), member.defaults);
    return member;
}

}  // namespace

// constinit fails the build if an entry needs run-time initialization, so static constructors
// elsewhere can already read the table.
constinit const CapacityMember kCapacityMembers[kCapacityValueCount] = {
#define CORVANE_CAPACITY_MEMBER(name, readFromSchema, olderFile, rule)                                                 \
    Member(SystemCapacityDispid::name, readFromSchema, OlderFile::olderFile, HardwareRule::rule),
    CORVANE_CONFIGURATION_CAPACITY_RECORD(CORVANE_CAPACITY_MEMBER)
#undef CORVANE_CAPACITY_MEMBER
};

}  // namespace corvane::corv
