// CSystemCapacity: the switcher's system capacity as the automation object that every
// hardware object answers under SystemCapacity. It is its capacity record (the values, their
// block form and the comparisons) with the members every object answers and the 85 capacity
// values as read-only properties; a put of one fails as not supported. It re-sends nothing
// on request and decodes no status messages.
//
// Its document owns it (its references are counted on the document). Main thread only, as
// every automation call.
#pragma once

#include "corvhw/core/objects/CorvaneObject.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

namespace corvane::corvhw {

class CSystemCapacity : public CCorvaneObject, public CSystemCapacityRecord {
public:
    // The capacity `record` of `document` (not owned; its dispatch is also the parent).
    CSystemCapacity(IObjectDocument* document, const CSystemCapacityRecord& record);

    LONG GetObjectType() override;
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override;

protected:
    DECLARE_DISPATCH_MAP()

private:
    // The getter of the dispatch map, one instance a value, in the value's type.
    template <DISPID Dispid>
    SystemCapacityMembers::ValueOf<Dispid> GetMemberValue()
    {
        return static_cast<SystemCapacityMembers::ValueOf<Dispid>>(GetValue(Dispid));
    }
};

}  // namespace corvane::corvhw
