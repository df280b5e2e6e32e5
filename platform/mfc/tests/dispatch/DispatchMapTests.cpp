/*
 * Checks the server side of automation by calling IDispatch directly, as a client would, on a
 * CTestTarget whose dispatch map has properties, methods and a default member. The helpers Get,
 * Put and Method pass an Args list to Call, which reverses nothing itself but relies on Args for
 * the order and the name of the put value, and returns result, error details and argument index
 * together. Results that hold a string or an object belong to the test and are given back with
 * Clear. The fixture's pointer is not counted, so TearDown can demand a reference count of exactly
 * 1.
 */
#include "platform/mfc/tests/dispatch/TestTarget.h"

#include "platform/ole/EnumVariant.h"

#include <gtest/gtest.h>

namespace {

class DispatchMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        target = new CTestTarget(&destroyed);
        // FALSE adds no reference: the pointer is good for as long as the target lives and must
        // not be released.
        dispatch = target->GetIDispatch(FALSE);
        ASSERT_NE(dispatch, nullptr);
    }
    void TearDown() override
    {
        EXPECT_EQ(target->m_dwRef, 1) << "a call kept or lost a reference";
        target->InternalRelease();
        EXPECT_TRUE(destroyed);
    }

    // The temporary Args lives until the end of the calling statement, so the arguments outlast
    // the Invoke and are freed after it.
    CallResult Get(DISPID dispid, Args&& args = {}) { return Call(dispatch, dispid, DISPATCH_PROPERTYGET, args); }
    CallResult Put(DISPID dispid, Args&& args) { return Call(dispatch, dispid, DISPATCH_PROPERTYPUT, args); }
    CallResult Method(DISPID dispid, Args&& args = {}) { return Call(dispatch, dispid, DISPATCH_METHOD, args); }

    bool destroyed = false;
    CTestTarget* target = nullptr;
    IDispatch* dispatch = nullptr;
};

TEST_F(DispatchMapTest, PropertiesAreReadAndWrittenWithTheirArgumentsConverted)
{
    CallResult r = Get(dispidCount);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.value.vt, VT_I2);
    EXPECT_EQ(r.value.iVal, 5);

    // The text is converted to the VT_I2 of the property, and the spaces around the number do not
    // matter.
    r = Put(dispidCount, {Bstr(" 12 ")});
    ASSERT_EQ(r.hr, S_OK);
    // A put yields no value, so the result keeps the VT_EMPTY that Call gave it.
    EXPECT_EQ(r.value.vt, VT_EMPTY);
    EXPECT_EQ(target->m_count, 12);

    // Clients call property gets also as methods.
    Args none{};
    r = Call(dispatch, dispidCount, DISPATCH_METHOD | DISPATCH_PROPERTYGET, none);
    EXPECT_EQ(r.value.iVal, 12);

    // CString holds UTF-8 and a BSTR holds UTF-16: the two bytes C3 A4 become the single unit 00E4
    // and are turned back on the way in.
    r = Put(dispidName, {Bstr("K\xC3\xA4mera 3")});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_STREQ(static_cast<LPCTSTR>(target->m_name), "K\xC3\xA4mera 3");
    r = Get(dispidName);
    ASSERT_EQ(r.value.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(r.value.bstrVal), u"K\u00E4mera 3");
    Clear(r);

    r = Get(dispidStamp);
    EXPECT_EQ(r.value.vt, VT_DATE);
    // An exact comparison works because .25 has an exact binary form.
    EXPECT_EQ(r.value.date, 36526.25);
}

TEST_F(DispatchMapTest, TheDefaultMemberAnswersDispidValue)
{
    CallResult r = Get(DISPID_VALUE);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.value.vt, VT_I2);
    EXPECT_EQ(r.value.iVal, 5);
    ASSERT_EQ(Put(DISPID_VALUE, {Short(8)}).hr, S_OK);
    EXPECT_EQ(target->m_count, 8);
    // The same entry, not a copy: the default member is an alias for Count, so type and accessors
    // cannot differ between the two ids.
    EXPECT_EQ(target->GetDispEntry(DISPID_VALUE), target->GetDispEntry(dispidCount));
}

TEST_F(DispatchMapTest, ParameterisedPropertiesTakeTheirParametersBeforeTheValue)
{
    ASSERT_EQ(Put(dispidSlot, {Short(2), Long(99)}).hr, S_OK);
    EXPECT_EQ(target->m_slots[2], 99);
    EXPECT_EQ(target->m_slots[0], 0);
    // The index is sent as a VT_I4 although the map declares VTS_I2; indexes are converted like
    // other arguments.
    CallResult r = Get(dispidSlot, {Long(2)});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.value.vt, VT_I4);
    EXPECT_EQ(r.value.lVal, 99);
}

TEST_F(DispatchMapTest, MethodsReceiveArgumentsInCallOrder)
{
    // 3 * 2.5 = 7.5 proves the order: were the two swapped, 2.5 would have to fit into the LONG
    // and would lose its fraction.
    CallResult r = Method(dispidScale, {Short(3), Bstr("2.5")});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.value.vt, VT_R8);
    EXPECT_EQ(r.value.dblVal, 7.5);

    r = Method(dispidIsPositive, {VR8(0.4)});  // rounds to 0
    EXPECT_EQ(r.value.vt, VT_BOOL);
    EXPECT_EQ(r.value.boolVal, VARIANT_FALSE);
    r = Method(dispidIsPositive, {Long(3)});
    EXPECT_EQ(r.value.boolVal, VARIANT_TRUE);

    r = Method(dispidEcho, {Bstr("echo")});
    ASSERT_EQ(r.value.vt, VT_BSTR);
    EXPECT_EQ(Utf8FromBstr(r.value.bstrVal), "echo");
    Clear(r);
}

TEST_F(DispatchMapTest, ByReferenceArgumentsAreWrittenBack)
{
    // The target gets the addresses of a and b themselves, so there is nothing to copy back after
    // the call.
    LONG a = 1, b = 2;
    ASSERT_EQ(Method(dispidSwap, {VRef(VT_I4, &a), VRef(VT_I4, &b)}).hr, S_OK);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);

    // A VARIANT passed by reference that holds the type is written in place too.
    VARIANT held = Long(10);
    LONG c = 20;
    ASSERT_EQ(Method(dispidSwap, {VRef(VT_VARIANT, &held), VRef(VT_I4, &c)}).hr, S_OK);
    EXPECT_EQ(held.vt, VT_I4);
    EXPECT_EQ(held.lVal, 20);
    EXPECT_EQ(c, 10);

    // Append frees this string and stores a new one, so it has to be a real BSTR, and afterwards
    // text is the one to free.
    BSTR text = BstrFromUtf8("hi");
    ASSERT_EQ(Method(dispidAppend, {VRef(VT_BSTR, &text)}).hr, S_OK);
    EXPECT_EQ(Utf8FromBstr(text), "hi!");
    SysFreeString(text);

    // Unlike the typed references above, a VTS_PVARIANT parameter may change the type too: a VT_I4
    // goes in and a VT_BSTR comes out. Args clears just its reference to slot, so the string is
    // cleared here.
    VARIANT slot = Long(3);
    ASSERT_EQ(Method(dispidTakeOver, {VRef(VT_VARIANT, &slot)}).hr, S_OK);
    ASSERT_EQ(slot.vt, VT_BSTR);
    EXPECT_EQ(Utf8FromBstr(slot.bstrVal), "taken");
    VariantClear(&slot);
}

TEST_F(DispatchMapTest, ALeftOutTrailingVariantArrivesAsAnOmittedArgument)
{
    // Echo declares one VARIANT and gets none. The placeholder it receives is a VT_ERROR, which it
    // copies into the result, so the test can see it.
    CallResult r = Method(dispidEcho);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.value.vt, VT_ERROR);
    EXPECT_EQ(r.value.scode, DISP_E_PARAMNOTFOUND);
}

// One call that must be refused. The arguments come from a function, not from stored values,
// because Args takes them over and frees them, so a run needs fresh ones.
struct Refusal {
    const char* what;
    DISPID dispid;
    WORD flags;
    std::vector<VARIANT> (*args)();
    HRESULT hr;
    UINT argErr;  // 0xFFFF: not set
};

std::vector<VARIANT> None()
{
    return {};
}

// The put of 70000 does not fit the SHORT of Count, whose top is 32767. TakeOver without its
// argument is a wrong count, whereas Echo accepts that: a pointer parameter has no variant of the
// caller to point at.
const Refusal kRefusals[] = {
    {"unknown member", dispidMissing, DISPATCH_METHOD, None, DISP_E_MEMBERNOTFOUND, 0xFFFF},
    {"no call kind", dispidCount, 0, None, DISP_E_MEMBERNOTFOUND, 0xFFFF},
    {"put of a method", dispidScale, DISPATCH_PROPERTYPUT,
     [] {
         // Three arguments would be the right number for two parameters and a value, so the
         // refusal is due to the member being a method.
         return std::vector{Long(1), VR8(2), Long(3)};
     },
     DISP_E_MEMBERNOTFOUND, 0xFFFF},
    {"too many", dispidCount, DISPATCH_PROPERTYGET, [] { return std::vector{Long(1)}; }, DISP_E_BADPARAMCOUNT, 0xFFFF},
    {"too few", dispidScale, DISPATCH_METHOD, [] { return std::vector{Long(1)}; }, DISP_E_BADPARAMCOUNT, 0xFFFF},
    {"by-reference variant left out", dispidTakeOver, DISPATCH_METHOD, None, DISP_E_BADPARAMCOUNT, 0xFFFF},
    {"put without value", dispidSlot, DISPATCH_PROPERTYPUT, [] { return std::vector{Short(1)}; }, DISP_E_BADPARAMCOUNT,
     0xFFFF},
    {"first argument of two", dispidScale, DISPATCH_METHOD,
     [] {
         // The index counts in the reversed array of DISPPARAMS: of two arguments the first is at
         // 1 and the second at 0.
         return std::vector{Bstr("x"), VR8(1)};
     },
     DISP_E_TYPEMISMATCH, 1},
    {"second argument of two", dispidScale, DISPATCH_METHOD,
     [] {
         return std::vector{Long(1), Bstr("y")};
     },
     DISP_E_TYPEMISMATCH, 0},
    {"value out of range", dispidCount, DISPATCH_PROPERTYPUT, [] { return std::vector{Long(70000)}; }, DISP_E_OVERFLOW,
     0},
    {"by value for by reference", dispidSwap, DISPATCH_METHOD,
     [] {
         // Both arguments are wrong, and 1 is reported, so checking runs in call order and stops
         // at the first misfit.
         return std::vector{Long(1), Long(2)};
     },
     DISP_E_TYPEMISMATCH, 1},
};

TEST_F(DispatchMapTest, RefusesWhatDoesNotFitTheMember)
{
    for (const Refusal& c : kRefusals) {
        SCOPED_TRACE(c.what);
        // Takes over the new variants and clears them at the end of this round.
        Args args(c.args());
        CallResult r = Call(dispatch, c.dispid, c.flags, args);
        EXPECT_EQ(r.hr, c.hr);
        EXPECT_EQ(r.argErr, c.argErr);
        EXPECT_EQ(r.value.vt, VT_EMPTY);
    }
    // Still the initial value: the refused put left no trace in the target.
    EXPECT_EQ(target->m_count, 5);
}

TEST_F(DispatchMapTest, NamedArgumentsOtherThanThePutValueAreRefused)
{
    Args args{Long(1)};
    // Any id but DISPID_PROPERTYPUT would do; it is set by hand as Args can name nothing but a put
    // value.
    DISPID named = 1;
    DISPPARAMS params = args.Params(false);
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(dispatch->Invoke(dispidIsPositive, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              DISP_E_NONAMEDARGS);
    // The named argument is still in params, yet the interface id is what gets reported, so that
    // is checked first.
    EXPECT_EQ(dispatch->Invoke(dispidIsPositive, IID_IDispatch, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchMapTest, ThrownErrorsReachTheClientInExcepInfo)
{
    CallResult r = Method(dispidFail);
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.info.wCode, 42);
    // EXCEPINFO carries an error in wCode or in scode, and the other one is 0. Fail gives the code
    // 42, so scode stays empty.
    EXPECT_EQ(r.info.scode, 0);
    EXPECT_EQ(Utf8FromBstr(r.info.bstrDescription), "It failed");
    Clear(r);

    // The slots run from 0 to 3, so CheckSlot throws its 1001 before the array is touched.
    r = Get(dispidSlot, {Short(9)});
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.info.wCode, 1001);
    Clear(r);

    // A memory exception has no dispatch code of its own, so it arrives as an scode with wCode 0.
    r = Method(dispidExhaust);
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.info.wCode, 0);
    EXPECT_EQ(r.info.scode, E_OUTOFMEMORY);
    Clear(r);

    // Without EXCEPINFO the failure is still reported.
    Args none{};
    DISPPARAMS params = none.Params(false);
    EXPECT_EQ(dispatch->Invoke(dispidFail, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              DISP_E_EXCEPTION);
}

TEST_F(DispatchMapTest, ReadOnlyPropertiesRefuseAPut)
{
    // The map does name a setter, SetNotSupported, so the put is a found member that throws, not
    // DISP_E_MEMBERNOTFOUND.
    CallResult r = Put(dispidBaseValue, {Long(3)});
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.info.scode, CTL_E_SETNOTSUPPORTED);
    EXPECT_EQ(r.info.wCode, 0);
    Clear(r);
    EXPECT_TRUE(target->GetDispEntry(dispidBaseValue)->IsReadOnly());
    EXPECT_FALSE(target->GetDispEntry(dispidCount)->IsReadOnly());
    // A method is not counted as read-only, although it cannot be put either.
    EXPECT_FALSE(target->GetDispEntry(dispidScale)->IsReadOnly());
}

TEST_F(DispatchMapTest, BaseMapsAreSearchedAndCallVirtualMembers)
{
    // The id is in the map of CTestBase alone, so the search has to go on from the derived map to
    // the base one. A value of 1 would mean the base function had been called.
    CallResult r = Get(dispidBaseValue);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.value.lVal, 2) << "the entry of the base map calls the override";
}

TEST_F(DispatchMapTest, EntriesCanBeInspected)
{
    const AFX_DISPMAP_ENTRY* scale = target->GetDispEntry(dispidScale);
    ASSERT_NE(scale, nullptr);
    EXPECT_STREQ(scale->lpszName, "Scale");
    EXPECT_STREQ(scale->lpszParams, VTS_I4 VTS_R8);
    EXPECT_EQ(scale->vt, VT_R8);
    EXPECT_EQ(scale->kind, AFX_DISPKIND::method);
    const AFX_DISPMAP_ENTRY* slot = target->GetDispEntry(dispidSlot);
    // The string lists the index alone; the type of the put value is not in it but comes from vt.
    EXPECT_STREQ(slot->lpszParams, VTS_I2);
    EXPECT_EQ(slot->vt, VT_I4);
    EXPECT_EQ(target->GetDispEntry(dispidMissing), nullptr);
}

TEST_F(DispatchMapTest, NamesAreFoundWithoutRegardToCase)
{
    const struct {
        const char16_t* name;
        DISPID dispid;
    } cases[] = {{u"Count", dispidCount},
                 {u"sCALE", dispidScale},
                 {u"basevalue", dispidBaseValue},
                 {u"Nothing", DISPID_UNKNOWN}};
    for (const auto& c : cases) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
        // Starts as 0 so that the DISPID_UNKNOWN expected for an unknown name must have been
        // written by the call.
        DISPID dispid = 0;
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid),
                  c.dispid == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK);
        EXPECT_EQ(dispid, c.dispid);
    }

    // The names after the first are parameter names, which the map does not keep. The call fails
    // as a whole but still fills in the id of the member.
    LPOLESTR withParameter[] = {const_cast<LPOLESTR>(u"Scale"), const_cast<LPOLESTR>(u"factor")};
    DISPID dispids[2] = {};
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, withParameter, 2, 0, dispids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(dispids[0], dispidScale);
    EXPECT_EQ(dispids[1], DISPID_UNKNOWN);
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_IUnknown, withParameter, 1, 0, dispids), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchMapTest, AClientCallsByName)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"slot")};
    DISPID dispid = DISPID_UNKNOWN;
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid), S_OK);
    // A put built from strings alone: "1" becomes the SHORT index and "-4" the LONG value.
    ASSERT_EQ(Put(dispid, {Bstr("1"), Bstr("-4")}).hr, S_OK);
    EXPECT_EQ(target->m_slots[1], -4);
}

TEST_F(DispatchMapTest, ObjectResultsCarryAReference)
{
    CallResult r = Get(dispidSelf);
    ASSERT_EQ(r.value.vt, VT_DISPATCH);
    EXPECT_EQ(r.value.pdispVal, dispatch);
    // GetSelf adds a reference for the caller, and Clear releases it through VariantClear.
    EXPECT_EQ(target->m_dwRef, 2);
    Clear(r);

    // A result nobody asked for is not leaked.
    Args none{};
    DISPPARAMS params = none.Params(false);
    // With no place for the result, Invoke itself must release the object that GetSelf returned;
    // TearDown would count 2 otherwise.
    ASSERT_EQ(dispatch->Invoke(dispidSelf, IID_NULL, 0, DISPATCH_PROPERTYGET, &params, nullptr, nullptr, nullptr),
              S_OK);
}

TEST_F(DispatchMapTest, InterfacesAndIdentity)
{
    IUnknown* unknown = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    // This target sets no controlling unknown, so its dispatch interface also serves as its
    // identity.
    EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(dispatch));
    EXPECT_EQ(target->m_dwRef, 2);
    unknown->Release();

    // A value other than null, to show that a failed query resets the pointer.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(dispatch->QueryInterface(IID_IEnumVARIANT, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    EXPECT_EQ(CCmdTarget::FromIDispatch(dispatch), target);
    EXPECT_EQ(CCmdTarget::FromIDispatch(nullptr), nullptr);
    UINT count = 9;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
}

TEST(CmdTarget, WithoutAutomationThereIsNoDispatch)
{
    // EnableAutomation is not called, which CTestBase does in its constructor. The object is on
    // the stack, so its count must stay at 1 and never be released to 0.
    CCmdTarget plain;
    EXPECT_EQ(plain.GetIDispatch(FALSE), nullptr);
    void* p = nullptr;
    EXPECT_EQ(plain.InternalQueryInterface(&IID_IDispatch, &p), E_NOINTERFACE);
    EXPECT_EQ(plain.m_dwRef, 1);
}

TEST(CmdTarget, FromIDispatchRefusesAForeignObject)
{
    // An IDispatch not made by CCmdTarget. FromIDispatch has to tell it from its own before
    // computing an object address from it. The counts are constant because the object lives on the
    // stack.
    class Foreign final : public IDispatch {
    public:
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
        HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
        HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
        HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
        {
            return E_NOTIMPL;
        }
    } foreign;
    EXPECT_EQ(CCmdTarget::FromIDispatch(&foreign), nullptr);
}

}  // namespace
