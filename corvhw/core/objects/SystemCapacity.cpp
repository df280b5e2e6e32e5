#include "corvhw/core/objects/SystemCapacity.h"

#include "shared/ObjectTypes.h"

namespace corvane::corvhw {

namespace D = SystemCapacityDispid;

CSystemCapacity::CSystemCapacity(IObjectDocument* document, const CSystemCapacityRecord& record)
    : CCorvaneObject(document, document == nullptr ? nullptr : &document->GetDocumentTarget()),
      CSystemCapacityRecord(record)
{
}

LONG CSystemCapacity::GetObjectType()
{
    return ObjectTypeCode::HardwareCapacity;
}

// The record never changes: there is no state to re-send.
void CSystemCapacity::SendAllHardwarePropertyChangeNotifications(LPDISPATCH, LONG) {}

// Every capacity value as a read-only property, in block order.
BEGIN_DISPATCH_MAP(CSystemCapacity, CCorvaneObject)
#define CORVANE_CAPACITY_PROPERTY(name, dispid, type, ...)                                                             \
    DISP_PROPERTY_EX_ID(CSystemCapacity, #name, D::name, GetMemberValue<D::name>, SetNotSupported, VT_##type)
    CORVANE_SYSTEM_CAPACITY_MEMBERS(CORVANE_CAPACITY_PROPERTY)
#undef CORVANE_CAPACITY_PROPERTY
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
