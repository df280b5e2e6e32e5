// A small automation object of every member kind, and a client-side helper that calls IDispatch::Invoke the
// way automation clients do (arguments reversed, the put value named DISPID_PROPERTYPUT).
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/String.h"
#include "platform/ole/testsupport/VariantMakers.h"

#include <initializer_list>
#include <vector>

enum : DISPID {
    dispidBaseValue = 0x100,
    dispidCount = 0x200,
    dispidName,
    dispidSlot,
    dispidScale,
    dispidIsPositive,
    dispidSwap,
    dispidAppend,
    dispidSelf,
    dispidEcho,
    dispidFail,
    dispidExhaust,
    dispidStamp,
    dispidTakeOver,
    dispidMissing = 0x7777,
};

// Its map holds what every object of the family answers; the test class inherits it through the map chain.
class CTestBase : public CCmdTarget {
public:
    CTestBase();

protected:
    virtual LONG GetBaseValue();

    DECLARE_DISPATCH_MAP()
};

class CTestTarget : public CTestBase {
public:
    // *destroyed is set when the object ends.
    explicit CTestTarget(bool* destroyed = nullptr);
    ~CTestTarget() override;

    SHORT m_count = 5;
    CString m_name;
    LONG m_slots[4] = {};

protected:
    LONG GetBaseValue() override;

    SHORT GetCount();
    void SetCount(SHORT count);
    BSTR GetName();
    void SetName(LPCTSTR name);
    LONG GetSlot(SHORT index);
    void SetSlot(SHORT index, LONG value);
    DOUBLE Scale(LONG value, DOUBLE factor);
    BOOL IsPositive(LONG value);
    void Swap(LONG* a, LONG* b);
    void Append(BSTR* text);
    LPDISPATCH GetSelf();
    VARIANT Echo(const VARIANT& value);
    void Fail();
    void Exhaust();
    DATE GetStamp();
    void TakeOver(VARIANT* value);

    DECLARE_DISPATCH_MAP()

private:
    void CheckSlot(SHORT index) const;

    bool* m_destroyed;
};

// Arguments in call order; owns what they hold.
class Args {
public:
    Args(std::initializer_list<VARIANT> values);
    explicit Args(std::vector<VARIANT> values);
    ~Args();
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;

    // The DISPPARAMS of a call (a put names its value).
    DISPPARAMS Params(bool put);

private:
    std::vector<VARIANT> m_reversed;
    DISPID m_putName = DISPID_PROPERTYPUT;
};

using ole_test::Bool;
using ole_test::Bstr;
using ole_test::Long;
using ole_test::Short;
VARIANT VR8(DOUBLE value);
VARIANT VRef(VARTYPE vt, void* target);

struct CallResult {
    HRESULT hr;
    VARIANT value;   // owned by the caller of Call: clear it
    EXCEPINFO info;  // its BSTRs likewise
    UINT argErr;
};

CallResult Call(IDispatch* dispatch, DISPID dispid, WORD flags, Args& args);
void Clear(CallResult& result);
