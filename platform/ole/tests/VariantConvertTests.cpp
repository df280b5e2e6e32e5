/*
 * Checks VariantChangeType against a table of source value, target type, flags and expected
 * outcome, and then the cases a table cannot show: references, conversion in place and interfaces.
 * Describe turns a result into text that names both type and value, so one string comparison
 * covers both. Variants here are plain structs without automatic cleanup, so a test clears those
 * that own something and leaves alone those that only borrow a pointer.
 */
#include "platform/ole/Dispatch.h"
#include "platform/ole/Variant.h"
#include "platform/ole/testsupport/VariantMakers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using ole_test::Bool;
using ole_test::Bstr;
using ole_test::Error;
using ole_test::Long;
using ole_test::Short;
using ole_test::Typed;

// Like the three makers below, this sets the type and then the one member that belongs to it.
// Describe picks the member to read by the type, so the two must agree.
VARIANT UI1(BYTE x)
{
    VARIANT v = Typed(VT_UI1);
    v.bVal = x;
    return v;
}
VARIANT R4(FLOAT x)
{
    VARIANT v = Typed(VT_R4);
    v.fltVal = x;
    return v;
}
VARIANT R8(DOUBLE x)
{
    VARIANT v = Typed(VT_R8);
    v.dblVal = x;
    return v;
}
VARIANT Date(DATE x)
{
    VARIANT v = Typed(VT_DATE);
    v.date = x;
    return v;
}

// One readable form per value, so that a table row states its expectation plainly.
std::string Describe(const VARIANT& v)
{
    // Large enough for the longest number printed here: 17 digits with sign, point, exponent and
    // prefix stay well under 64 characters.
    char number[64];
    switch (v.vt) {
    case VT_EMPTY:
        return "EMPTY";
    case VT_NULL:
        return "NULL";
    case VT_I2:
        return "I2:" + std::to_string(v.iVal);
    case VT_I4:
        return "I4:" + std::to_string(v.lVal);
    case VT_UI1:
        return "UI1:" + std::to_string(v.bVal);
    case VT_ERROR:
        return "ERROR:" + std::to_string(v.scode);
    case VT_BOOL:
        // VARIANT_TRUE is -1, not 1. A conversion that stored 1 would show up as BOOL:? instead of
        // passing as true.
        return v.boolVal == VARIANT_TRUE ? "BOOL:true" : v.boolVal == VARIANT_FALSE ? "BOOL:false" : "BOOL:?";
    case VT_BSTR:
        return "BSTR:" + Utf8FromBstr(v.bstrVal);
    case VT_R4:
        // Nine significant digits tell any two floats apart, and 17 do the same for doubles, so a
        // result that is off by the last bit does not compare equal. The exception is a value such
        // as 0.1, whose 17 digits are not the short text one would write.
        std::snprintf(number, sizeof number, "R4:%.9g", v.fltVal);
        return number;
    case VT_R8:
        std::snprintf(number, sizeof number, "R8:%.17g", v.dblVal);
        return number;
    case VT_DATE:
        std::snprintf(number, sizeof number, "DATE:%.17g", v.date);
        return number;
    default:
        return "vt " + std::to_string(v.vt);
    }
}

// One row of the table. The from value may own a BSTR, and the loop that runs the row clears it.
struct Conversion {
    VARIANT from;
    VARTYPE to;
    USHORT flags;
    HRESULT hr;
    std::string expected;  // Describe() of the result; unused on failure
};

std::vector<Conversion> Conversions()
{
    // Some rows hang together. R8 2.5 gives 2 and 3.5 gives 4 because halves go to the even
    // neighbour, and the text 4.5 gives 4 by the same rule. DATE -1.25 is one day before
    // 1899-12-30 plus a quarter of a day, so 06:00 on the 29th, not 18:00 on the 28th.
    // 36526.99999999 is under a millisecond short of midnight and rounds into the next day. 3e6
    // days lead past the year 9999 and overflow.
    return {
        // Between numbers: rounding half to even, range checks.
        {Long(5), VT_I2, 0, S_OK, "I2:5"},
        {Long(40000), VT_I2, 0, DISP_E_OVERFLOW, ""},
        {Long(255), VT_UI1, 0, S_OK, "UI1:255"},
        {Long(-1), VT_UI1, 0, DISP_E_OVERFLOW, ""},
        {Short(300), VT_UI1, 0, DISP_E_OVERFLOW, ""},
        {UI1(200), VT_I2, 0, S_OK, "I2:200"},
        {R8(2.5), VT_I4, 0, S_OK, "I4:2"},
        {R8(3.5), VT_I4, 0, S_OK, "I4:4"},
        {R8(-2.5), VT_I2, 0, S_OK, "I2:-2"},
        {R8(2.6), VT_I2, 0, S_OK, "I2:3"},
        {R8(1e10), VT_I4, 0, DISP_E_OVERFLOW, ""},
        {R8(1e39), VT_R4, 0, DISP_E_OVERFLOW, ""},
        {R4(1.5f), VT_R8, 0, S_OK, "R8:1.5"},
        {Short(-7), VT_R4, 0, S_OK, "R4:-7"},
        // BOOL is -1 or 0 as a number; anything non-zero is TRUE.
        {Bool(true), VT_I4, 0, S_OK, "I4:-1"},
        {Bool(false), VT_I2, 0, S_OK, "I2:0"},
        {Short(0), VT_BOOL, 0, S_OK, "BOOL:false"},
        {R8(0.1), VT_BOOL, 0, S_OK, "BOOL:true"},
        {Bool(true), VT_BSTR, 0, S_OK, "BSTR:-1"},
        {Bool(true), VT_BSTR, VARIANT_ALPHABOOL, S_OK, "BSTR:True"},
        {Bool(false), VT_BSTR, VARIANT_ALPHABOOL, S_OK, "BSTR:False"},
        {Bstr("true"), VT_BOOL, 0, S_OK, "BOOL:true"},
        {Bstr("False"), VT_BOOL, 0, S_OK, "BOOL:false"},
        {Bstr("0"), VT_BOOL, 0, S_OK, "BOOL:false"},
        {Bstr("-1"), VT_BOOL, 0, S_OK, "BOOL:true"},
        {Bstr("yes"), VT_BOOL, 0, DISP_E_TYPEMISMATCH, ""},
        // Text to numbers: blanks around are allowed, nothing else.
        {Bstr(" 42 "), VT_I4, 0, S_OK, "I4:42"},
        {Bstr("+7"), VT_I2, 0, S_OK, "I2:7"},
        {Bstr("4.5"), VT_I2, 0, S_OK, "I2:4"},
        {Bstr("1.25"), VT_R8, 0, S_OK, "R8:1.25"},
        {Bstr("99999"), VT_I2, 0, DISP_E_OVERFLOW, ""},
        {Bstr("abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {Bstr("12abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {Bstr(""), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {Bstr("1e999"), VT_R8, 0, DISP_E_OVERFLOW, ""},
        {Bstr("inf"), VT_R8, 0, DISP_E_TYPEMISMATCH, ""},
        {Bstr("nan"), VT_R8, 0, DISP_E_TYPEMISMATCH, ""},
        // Numbers to text.
        {Long(-17), VT_BSTR, 0, S_OK, "BSTR:-17"},
        {UI1(9), VT_BSTR, 0, S_OK, "BSTR:9"},
        {R8(0.1), VT_BSTR, 0, S_OK, "BSTR:0.1"},
        {R8(1.0 / 3), VT_BSTR, 0, S_OK, "BSTR:0.333333333333333"},
        {R4(0.1f), VT_BSTR, 0, S_OK, "BSTR:0.1"},
        {R8(1e20), VT_BSTR, 0, S_OK, "BSTR:1E+20"},
        // DATE: days since 1899-12-30, the fraction the time of day even for negative dates.
        {Date(36526.25), VT_BSTR, 0, S_OK, "BSTR:2000-01-01 06:00:00"},
        {Date(0.0), VT_BSTR, 0, S_OK, "BSTR:1899-12-30 00:00:00"},
        {Date(-1.25), VT_BSTR, 0, S_OK, "BSTR:1899-12-29 06:00:00"},
        {Date(36526.99999999), VT_BSTR, 0, S_OK, "BSTR:2000-01-02 00:00:00"},
        {Date(3e6), VT_BSTR, 0, DISP_E_OVERFLOW, ""},
        {Bstr("2000-01-01 06:00:00"), VT_DATE, 0, S_OK, "DATE:36526.25"},
        {Bstr("2000-01-01"), VT_DATE, 0, S_OK, "DATE:36526"},
        {Bstr("1899-12-29 06:00:00"), VT_DATE, 0, S_OK, "DATE:-1.25"},
        {Bstr("2000-02-30"), VT_DATE, 0, DISP_E_TYPEMISMATCH, ""},
        {Bstr("2000-01-01 24:00:00"), VT_DATE, 0, DISP_E_TYPEMISMATCH, ""},
        {Bstr("36526"), VT_DATE, 0, DISP_E_TYPEMISMATCH, ""},
        {Date(36526.6), VT_I4, 0, S_OK, "I4:36527"},
        {Date(36526.25), VT_R8, 0, S_OK, "R8:36526.25"},
        {R8(3e6), VT_DATE, 0, DISP_E_OVERFLOW, ""},
        {Long(36526), VT_DATE, 0, S_OK, "DATE:36526"},
        // EMPTY is zero or the empty text; NULL and ERROR convert to nothing else.
        {Typed(VT_EMPTY), VT_I4, 0, S_OK, "I4:0"},
        {Typed(VT_EMPTY), VT_BSTR, 0, S_OK, "BSTR:"},
        {Typed(VT_NULL), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {Error(DISP_E_PARAMNOTFOUND), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {Error(DISP_E_PARAMNOTFOUND), VT_ERROR, 0, S_OK, "ERROR:" + std::to_string(DISP_E_PARAMNOTFOUND)},
        {Long(0), VT_ERROR, 0, DISP_E_TYPEMISMATCH, ""},
        {Long(1), VT_DISPATCH, 0, DISP_E_TYPEMISMATCH, ""},
        {Bstr("x"), VT_VARIANT, 0, DISP_E_BADVARTYPE, ""},
        {Long(1), VT_I4 | VT_BYREF, 0, DISP_E_BADVARTYPE, ""},
    };
}

TEST(VariantChangeType, ConvertsAsTheTableSays)
{
    // The table is a temporary that lives as long as the loop. The rows are taken by plain
    // reference because each source is cleared in place.
    for (Conversion& c : Conversions()) {
        SCOPED_TRACE(Describe(c.from) + " -> vt " + std::to_string(c.to) + " flags " + std::to_string(c.flags));
        VARIANT out;
        // The destination starts as EMPTY, which is what lets the failure branch below see whether
        // anything was written to it.
        VariantInit(&out);
        EXPECT_EQ(VariantChangeType(&out, &c.from, c.flags, c.to), c.hr);
        if (c.hr == S_OK)
            EXPECT_EQ(Describe(out), c.expected);
        else
            EXPECT_EQ(out.vt, VT_EMPTY) << "a failed conversion must leave the destination alone";
        VariantClear(&out);
        VariantClear(&c.from);
    }
}

TEST(VariantChangeType, ReadsThroughReferencesAndConvertsInPlace)
{
    LONG value = 12;
    // The variant holds only the address of value. The conversion must strip VT_BYREF and read the
    // LONG behind it.
    VARIANT byRef = Typed(VT_I4 | VT_BYREF);
    byRef.plVal = &value;
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(VariantChangeType(&out, &byRef, 0, VT_I2), S_OK);
    EXPECT_EQ(Describe(out), "I2:12");

    VARIANT inner = Bstr("8");
    // A reference to a whole VARIANT takes two steps: first to inner, then from its BSTR "8" to
    // the number. Here out still holds an I2, which owns nothing, so it can be overwritten.
    VARIANT refVariant = Typed(VT_VARIANT | VT_BYREF);
    refVariant.pvarVal = &inner;
    ASSERT_EQ(VariantChangeType(&out, &refVariant, 0, VT_I4), S_OK);
    EXPECT_EQ(Describe(out), "I4:8");
    EXPECT_EQ(Describe(inner), "BSTR:8") << "the referenced value is the caller's and stays";

    // In place: the BSTR is freed and replaced (the sanitizer build catches a leak or a double free).
    ASSERT_EQ(VariantChangeType(&inner, &inner, 0, VT_R8), S_OK);
    // The variant is now a plain number, so inner needs no clearing at the end.
    EXPECT_EQ(Describe(inner), "R8:8");
    VariantClear(&out);
}

// Counts references and answers IUnknown and IDispatch, or IUnknown only.
class CountedObject final : public IDispatch {
public:
    // With false the object stands for one that has no IDispatch, which makes a conversion to
    // VT_DISPATCH fail.
    explicit CountedObject(bool dispatch) : m_dispatch(dispatch) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || (m_dispatch && riid == IID_IDispatch)) {
            *ppv = this;
            // A successful query hands out a new reference, so the variant that receives the
            // pointer has one to release.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Reaching zero deletes nothing, because the tests keep these objects on the stack and read
    // refs afterwards.
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    // Starts at 1 for the test itself. Anything above that is a reference held by a variant.
    ULONG refs = 1;

private:
    bool m_dispatch;
};

TEST(VariantChangeType, InterfacesAreAskedForTheOtherInterface)
{
    CountedObject object(true);
    VARIANT dispatch = Typed(VT_DISPATCH);
    // Stored without AddRef, so this variant only borrows the object and must not be cleared;
    // clearing it would take the count to 0.
    dispatch.pdispVal = &object;
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(VariantChangeType(&out, &dispatch, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(out.vt, VT_UNKNOWN);
    // One reference belongs to the test and one to out. Clearing out gives its own back and
    // returns the count to 1.
    EXPECT_EQ(object.refs, 2u);
    VariantClear(&out);
    EXPECT_EQ(object.refs, 1u);

    CountedObject plain(false);
    VARIANT unknown = Typed(VT_UNKNOWN);
    unknown.punkVal = &plain;
    // The answer of QueryInterface is passed on unchanged rather than turned into a type mismatch,
    // and no reference may be left behind.
    EXPECT_EQ(VariantChangeType(&out, &unknown, 0, VT_DISPATCH), E_NOINTERFACE);
    EXPECT_EQ(out.vt, VT_EMPTY);
    EXPECT_EQ(plain.refs, 1u);
    EXPECT_EQ(VariantChangeType(&out, &unknown, 0, VT_I4), DISP_E_TYPEMISMATCH);

    VARIANT none = Typed(VT_DISPATCH);
    // A null interface pointer is a value like any other: it converts with success and stays null,
    // without a QueryInterface call that would have no object to go to.
    ASSERT_EQ(VariantChangeType(&out, &none, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(out.vt, VT_UNKNOWN);
    EXPECT_EQ(out.punkVal, nullptr);
}

}  // namespace
