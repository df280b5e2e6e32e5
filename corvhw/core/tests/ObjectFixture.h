// A document the objects under test belong to, with every state the objects read of it set
// by the test, and a minimal concrete object. The document lives on the test's stack: its
// final release is recorded, not carried out.
#pragma once

#include "corvhw/core/CorvaneObject.h"
#include "corvhw/core/UserError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// Calls object's member as the client would; the answer and its result.
inline HRESULT Call(CCmdTarget& object, DISPID dispid, WORD flags, std::vector<VARIANT> args, VARIANT& result)
{
    std::reverse(args.begin(), args.end());
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    VariantInit(&result);
    return object.GetIDispatch(FALSE)->Invoke(dispid, IID_NULL, 0, flags, &params, &result, nullptr, nullptr);
}

inline VARIANT Long(LONG value)
{
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = value;
    return arg;
}

inline VARIANT Dispatch(LPDISPATCH value)
{
    VARIANT arg;
    arg.vt = VT_DISPATCH;
    arg.pdispVal = value;
    return arg;
}

}  // namespace object_test
