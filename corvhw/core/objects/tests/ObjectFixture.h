// A document the objects under test belong to, with every state the objects read of it set
// by the test, and a minimal concrete object. The document lives on the test's stack: its
// final release is recorded, not carried out.
#pragma once

#include "corvhw/core/objects/CorvaneObject.h"
#include "corvhw/core/objects/UserError.h"

#include "platform/ole/testsupport/DispatchCall.h"
#include "platform/ole/testsupport/VariantMakers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace corvane::corvhw {

namespace object_test {

// Type codes of the test objects: a row of an unused table digit, and the document's.
inline constexpr LONG kTestRowType = 0x19E9000;

class CFakeDocument final : public CCmdTarget, public IObjectDocument {
public:
    CFakeDocument() { EnableAutomation(); }

    CCmdTarget& GetDocumentTarget() override { return *this; }
    BOOL IsDocumentEnabled() override { return enabled; }
    BOOL IsDocumentOffLine() override { return offLine; }
    BOOL IsRetainingState() override { return retaining; }
    CCorvaneObject* GetDocumentCapacity() override { return capacity; }
    // A two-byte user number format: the number less one, big-endian.
    std::size_t ReadUserNumber(std::span<const std::uint8_t> data, LONG& number) override
    {
        if (data.size() < 2)
            return 0;
        number = (data[0] << 8 | data[1]) + 1;
        return 2;
    }
    void MirroringUpdateLock(BOOL lock) override { mirroringUpdateLocks += lock ? 1 : -1; }

    BOOL enabled = TRUE;
    BOOL offLine = FALSE;
    BOOL retaining = FALSE;
    CCorvaneObject* capacity = nullptr;
    int mirroringUpdateLocks = 0;
    bool finalReleased = false;

protected:
    void OnFinalRelease() override { finalReleased = true; }
};

class CTestObject : public CCorvaneObject {
public:
    CTestObject(IObjectDocument* document, CCmdTarget* parent, LONG type = kTestRowType)
        : CCorvaneObject(document, parent), m_nType(type)
    {
    }
    LONG GetObjectType() override { return m_nType; }
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH, LONG) override {}

private:
    LONG m_nType;
};

class CTestUserError : public CCorvaneUserError {
public:
    using CCorvaneUserError::CCorvaneUserError;
    LONG GetObjectType() override { return kTestRowType; }
};

using ole_test::Dispatch;
using ole_test::Long;

// Calls object's member as the client would, and clears args; the answer, and its result in
// result (the caller's to clear).
inline HRESULT Call(CCmdTarget& object, DISPID dispid, WORD flags, std::vector<VARIANT> args, VARIANT& result)
{
    const ole_test::CallResult answer = ole_test::Call(object.GetIDispatch(FALSE), dispid, flags, std::move(args));
    result = answer.value;
    return answer.hr;
}

// The put of value, named as the put's, which it clears.
inline HRESULT Put(CCmdTarget& object, DISPID dispid, VARIANT value)
{
    VARIANT result;
    const HRESULT hr = Call(object, dispid, DISPATCH_PROPERTYPUT, {value}, result);
    VariantClear(&result);
    return hr;
}

}  // namespace object_test

}  // namespace corvane::corvhw
