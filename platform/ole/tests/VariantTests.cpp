/*
 * Checks the layout of VARIANT and the ownership rules of copying and clearing it. VariantCopy
 * gives the destination its own text, array or interface reference, while a by-reference variant
 * is copied as the bare pointer unless VariantCopyInd follows it. The tests show ownership by
 * counting references, by comparing pointers and by reading a copy after its source is gone.
 */
#include "platform/ole/Dispatch.h"
#include "platform/ole/SafeArray.h"
#include "platform/ole/Variant.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Refuses every QueryInterface call, so a copy succeeds only by AddRef on the pointer it already
// has. Release does not delete, since the object lives on the stack.
class Counted final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    ULONG refs = 1;
};

TEST(Variant, IsTypeAndReservedWordsThenAnEightByteValue)
{
    // Two bytes of type and six reserved bytes bring the value to offset 8, and eight bytes of
    // value make 16.
    EXPECT_EQ(sizeof(VARIANT), 16u);
    VARIANT v;
    EXPECT_EQ(reinterpret_cast<BYTE*>(&v.lVal) - reinterpret_cast<BYTE*>(&v), 8);
    EXPECT_EQ(VT_BYREF | VT_VARIANT, 0x400C);
}

TEST(Variant, CopyIsDeepAndClearFreesWhatItOwns)
{
    Counted object;
    VARIANT unknown;
    VariantInit(&unknown);
    unknown.vt = VT_UNKNOWN;
    // Borrowed without AddRef, so this variant is never cleared. The count of 2 below is the
    // test's own reference and the one taken by the copy.
    unknown.punkVal = &object;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &unknown), S_OK);
    EXPECT_EQ(object.refs, 2u);
    EXPECT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(object.refs, 1u);
    EXPECT_EQ(copy.vt, VT_EMPTY);

    // A byte string keeps its odd length and its bytes, embedded zeros included.
    VARIANT bytes;
    VariantInit(&bytes);
    bytes.vt = VT_BSTR;
    // Three bytes are one and a half wide characters with a zero in the middle. A copy that
    // counted characters or stopped at a zero would lose the last byte.
    bytes.bstrVal = SysAllocStringByteLen("a\0b", 3);
    ASSERT_EQ(VariantCopy(&copy, &bytes), S_OK);
    EXPECT_NE(copy.bstrVal, bytes.bstrVal);
    EXPECT_EQ(SysStringByteLen(copy.bstrVal), 3u);
    EXPECT_EQ(std::memcmp(copy.bstrVal, "a\0b", 3), 0);
    VariantClear(&copy);
    VariantClear(&bytes);
}

TEST(Variant, CopyIndDereferencesAndCopyKeepsTheReference)
{
    BSTR text = BstrFromUtf8("shared");
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BSTR | VT_BYREF;
    ref.pbstrVal = &text;
    VARIANT out;
    VariantInit(&out);

    ASSERT_EQ(VariantCopy(&out, &ref), S_OK);
    EXPECT_EQ(out.vt, VT_BSTR | VT_BYREF);
    EXPECT_EQ(out.pbstrVal, &text);
    // The test still owns text, and the copy below reads it, so clearing the reference must not
    // free it.
    VariantClear(&out);  // a reference owns nothing

    ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
    EXPECT_EQ(out.vt, VT_BSTR);
    // Following the reference makes a new BSTR, so out and text are freed separately.
    EXPECT_NE(out.bstrVal, text);
    EXPECT_EQ(Utf8FromBstr(out.bstrVal), "shared");
    VariantClear(&out);
    SysFreeString(text);
}

TEST(Variant, UnknownTypesAreRefused)
{
    // Neither type given to this variant owns anything, so nothing is left to free after the
    // refusals.
    VARIANT v;
    VariantInit(&v);
    v.vt = 0x0FFF;
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(VariantCopy(&out, &v), DISP_E_BADVARTYPE);
    v.vt = VT_VARIANT;  // only behind a reference
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(Variant, ClearDestroysAnOwnedArray)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    VARIANT element;
    VariantInit(&element);
    element.vt = VT_BSTR;
    element.bstrVal = BstrFromUtf8("in the array");
    LONG index = 1;
    ASSERT_EQ(SafeArrayPutElement(v.parray, &index, &element), S_OK);
    // The array took a copy, so this text is freed apart from it. It also leaves the variant EMPTY
    // for the read further down.
    VariantClear(&element);

    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
    EXPECT_NE(copy.parray, v.parray);
    EXPECT_EQ(VariantClear(&v), S_OK);  // the sanitizer build sees a leak of the element if it was not freed
    // The source array is already destroyed here, so the text can only come from the copy's own
    // element.
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &index, &element), S_OK);
    EXPECT_EQ(Utf8FromBstr(element.bstrVal), "in the array");
    VariantClear(&element);
    VariantClear(&copy);
}

}  // namespace
