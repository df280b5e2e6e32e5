/*
 * Implements the automation object that the dispatch tests call, and the client-side helpers they
 * call it with. A call runs from Call, which has Args build the DISPPARAMS, through
 * IDispatch::Invoke into the dispatch maps, and from there to a member function of CTestTarget or,
 * along the map chain, CTestBase. Members return new strings, objects and variants whose ownership
 * passes to the caller, who ends it with Clear. The members that throw do so on purpose, to show
 * how exceptions become EXCEPINFO.
 */
#include "platform/mfc/tests/dispatch/TestTarget.h"

#include "platform/mfc/Exceptions.h"

#include <algorithm>

BEGIN_DISPATCH_MAP(CTestBase, CCmdTarget)
    DISP_PROPERTY_EX_ID(CTestBase, "BaseValue", dispidBaseValue, GetBaseValue, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

CTestBase::CTestBase()
{
    // Without this GetIDispatch returns null. Doing it in the base constructor covers the derived
    // classes as well.
    EnableAutomation();
}

LONG CTestBase::GetBaseValue()
{
    return 1;
}

// The type strings must match the C++ signatures, since arguments are converted and passed by
// them; for Slot the put value is left out, as its type is the VT_I4 before. A change to a member
// function needs the same change here.
BEGIN_DISPATCH_MAP(CTestTarget, CTestBase)
    DISP_PROPERTY_EX_ID(CTestTarget, "Count", dispidCount, GetCount, SetCount, VT_I2)
    DISP_PROPERTY_EX_ID(CTestTarget, "Name", dispidName, GetName, SetName, VT_BSTR)
    DISP_PROPERTY_PARAM_ID(CTestTarget, "Slot", dispidSlot, GetSlot, SetSlot, VT_I4, VTS_I2)
    DISP_FUNCTION_ID(CTestTarget, "Scale", dispidScale, Scale, VT_R8, VTS_I4 VTS_R8)
    DISP_FUNCTION_ID(CTestTarget, "IsPositive", dispidIsPositive, IsPositive, VT_BOOL, VTS_I4)
    DISP_FUNCTION_ID(CTestTarget, "Swap", dispidSwap, Swap, VT_EMPTY, VTS_PI4 VTS_PI4)
    DISP_FUNCTION_ID(CTestTarget, "Append", dispidAppend, Append, VT_EMPTY, VTS_PBSTR)
    DISP_PROPERTY_EX_ID(CTestTarget, "Self", dispidSelf, GetSelf, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION_ID(CTestTarget, "Echo", dispidEcho, Echo, VT_VARIANT, VTS_VARIANT)
    DISP_FUNCTION_ID(CTestTarget, "Fail", dispidFail, Fail, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION_ID(CTestTarget, "Exhaust", dispidExhaust, Exhaust, VT_EMPTY, VTS_NONE)
    DISP_PROPERTY_EX_ID(CTestTarget, "Stamp", dispidStamp, GetStamp, SetNotSupported, VT_DATE)
    DISP_FUNCTION_ID(CTestTarget, "TakeOver", dispidTakeOver, TakeOver, VT_EMPTY, VTS_PVARIANT)
    DISP_DEFVALUE_ID(CTestTarget, dispidCount)
END_DISPATCH_MAP()

CTestTarget::CTestTarget(bool* destroyed) : m_destroyed(destroyed) {}

CTestTarget::~CTestTarget()
{
    if (m_destroyed != nullptr)
        *m_destroyed = true;
}

LONG CTestTarget::GetBaseValue()
{
    return 2;
}
SHORT CTestTarget::GetCount()
{
    return m_count;
}
void CTestTarget::SetCount(SHORT count)
{
    m_count = count;
}
BSTR CTestTarget::GetName()
{
    // A new BSTR for each call, owned by whoever receives the result.
    return BstrFromUtf8(static_cast<LPCTSTR>(m_name));
}
void CTestTarget::SetName(LPCTSTR name)
{
    m_name = name;
}

void CTestTarget::CheckSlot(SHORT index) const
{
    // The bound is the length of m_slots. Both accessors check before indexing, and the throw
    // leaves the slots unchanged.
    if (index < 0 || index >= 4)
        AfxThrowOleDispatchException(1001, "Slot out of range");
}

LONG CTestTarget::GetSlot(SHORT index)
{
    CheckSlot(index);
    return m_slots[index];
}

void CTestTarget::SetSlot(SHORT index, LONG value)
{
    CheckSlot(index);
    m_slots[index] = value;
}

DOUBLE CTestTarget::Scale(LONG value, DOUBLE factor)
{
    return value * factor;
}
BOOL CTestTarget::IsPositive(LONG value)
{
    return value > 0;
}

void CTestTarget::Swap(LONG* a, LONG* b)
{
    const LONG t = *a;
    *a = *b;
    *b = t;
}

void CTestTarget::Append(BSTR* text)
{
    // The text is copied out before the old string is freed, and the new pointer replaces the
    // caller's: "hi" becomes "hi!".
    const std::string longer = Utf8FromBstr(*text) + "!";
    SysFreeString(*text);
    *text = BstrFromUtf8(longer);
}

LPDISPATCH CTestTarget::GetSelf()
{
    return GetIDispatch(TRUE);
}

VARIANT CTestTarget::Echo(const VARIANT& value)
{
    VARIANT copy;
    VariantInit(&copy);
    // Copies deeply and looks through a reference, so the result does not depend on the argument's
    // lifetime. It clears its destination first, which is why copy must be initialised.
    VariantCopyInd(&copy, &value);
    return copy;
}

void CTestTarget::Fail()
{
    AfxThrowOleDispatchException(42, "It failed");
}
void CTestTarget::Exhaust()
{
    AfxThrowMemoryException();
}
DATE CTestTarget::GetStamp()
{
    return 36526.25;
}

void CTestTarget::TakeOver(VARIANT* value)
{
    // Frees what the caller's variant held before it is overwritten; the new string is then the
    // caller's to clear.
    VariantClear(value);
    value->vt = VT_BSTR;
    value->bstrVal = BstrFromUtf8("taken");
}

Args::Args(std::initializer_list<VARIANT> values) : Args(std::vector<VARIANT>(values)) {}

// Takes over the variants bit by bit without duplicating their strings, so the caller must not
// clear them as well. DISPPARAMS wants the last argument first: {2, 99} is stored as {99, 2}.
Args::Args(std::vector<VARIANT> values) : m_reversed(std::move(values))
{
    std::reverse(m_reversed.begin(), m_reversed.end());
}

Args::~Args()
{
    // For a variant made by VRef this leaves the target alone, so referenced strings remain with
    // the test.
    for (VARIANT& v : m_reversed)
        VariantClear(&v);
}

// The result points into this object, which must therefore outlive the Invoke. The one name of a
// put belongs to element 0, the last argument in call order.
DISPPARAMS Args::Params(bool put)
{
    return {m_reversed.empty() ? nullptr : m_reversed.data(), put ? &m_putName : nullptr,
            static_cast<UINT>(m_reversed.size()), put ? 1u : 0u};
}

VARIANT VR8(DOUBLE value)
{
    VARIANT v = ole_test::Typed(VT_R8);
    v.dblVal = value;
    return v;
}
VARIANT VRef(VARTYPE vt, void* target)
{
    // Holds the address only: target has to live until the call is over and must be of type vt.
    VARIANT v = ole_test::Typed(VT_BYREF | vt);
    v.byref = target;
    return v;
}

CallResult Call(IDispatch* dispatch, DISPID dispid, WORD flags, Args& args)
{
    // Zeroes info, so that Clear finds null strings, which SysFreeString ignores, when the call
    // failed without an exception.
    CallResult r{};
    VariantInit(&r.value);
    // No real argument has this index, so a test can tell whether Invoke wrote one.
    r.argErr = 0xFFFF;
    DISPPARAMS params = args.Params((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0);
    r.hr = dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &r.value, &r.info, &r.argErr);
    return r;
}

void Clear(CallResult& result)
{
    VariantClear(&result.value);
    SysFreeString(result.info.bstrSource);
    SysFreeString(result.info.bstrDescription);
    SysFreeString(result.info.bstrHelpFile);
    // Drops the freed pointers, so a second Clear frees nothing twice.
    result.info = {};
}
