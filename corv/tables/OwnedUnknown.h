// COwnedUnknown: the controlling unknown of an automation object that lives inside an owner
// (an alarm's cameras, a sequence's steps, a service request's actions): its counts are also
// the owner's, so the owner outlives every client reference on the object.
//
// The object keeps it as a member and makes it its outer unknown; neither pointer is owned.
// UI thread only.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/ole/Unknown.h"

namespace corvane::corv {

class COwnedUnknown final : public IUnknown {
public:
    COwnedUnknown(CCmdTarget* object, CCmdTarget* owner) : m_pObject(object), m_pOwner(owner) {}
    // The object's interfaces.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    // Count on the object and on its owner; the owner's external count is answered.
    ULONG AddRef() override;
    ULONG Release() override;

private:
    CCmdTarget* m_pObject;
    CCmdTarget* m_pOwner;
};

}  // namespace corvane::corv
