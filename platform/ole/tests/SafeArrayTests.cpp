/*
 * Checks the creation, bounds, element access, locking and copying of one-dimensional safe arrays.
 * Elements go in and out through Put and Get with an index counted from the lower bound, or
 * directly through a data pointer that locks the array while it is in use. Every array has to be
 * destroyed, and that works only once its lock is released.
 */
#include "platform/ole/OleErrors.h"
#include "platform/ole/SafeArray.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeArray, VectorsOfEachElementTypeHaveTheirSizeAndBounds)
{
    const struct {
        VARTYPE vt;
        ULONG size;
    } cases[] = {{VT_I2, 2}, {VT_I4, 4}, {VT_UI1, 1}, {VT_VARIANT, sizeof(VARIANT)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vt);
        // The arguments are the lower bound and the number of elements, so the upper bound is 1 +
        // 3 - 1 = 3.
        SAFEARRAY* psa = SafeArrayCreateVector(c.vt, 1, 3);
        ASSERT_NE(psa, nullptr);
        EXPECT_EQ(psa->cbElements, c.size);
        EXPECT_EQ(SafeArrayGetDim(psa), 1u);
        VARTYPE vt = 0;
        EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
        EXPECT_EQ(vt, c.vt);
        LONG low = 0, high = 0;
        EXPECT_EQ(SafeArrayGetLBound(psa, 1, &low), S_OK);
        EXPECT_EQ(SafeArrayGetUBound(psa, 1, &high), S_OK);
        EXPECT_EQ(low, 1);
        EXPECT_EQ(high, 3);
        // Dimensions are numbered from 1, so 2 is already past the end of a vector.
        EXPECT_EQ(SafeArrayGetUBound(psa, 2, &high), DISP_E_BADINDEX);
        EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
    }
    // BSTR elements and a second dimension are outside what these arrays support, and creation
    // answers null for both.
    EXPECT_EQ(SafeArrayCreateVector(VT_BSTR, 0, 1), nullptr);
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_I4, 2, bounds), nullptr);
}

TEST(SafeArray, ElementsAreReachedByIndexWithinTheBounds)
{
    // Two elements from -1 give the valid indexes -1 and 0, so 1 and -2 are the nearest ones
    // outside.
    SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, -1, 2);
    LONG value = 77;
    LONG index = -1;
    EXPECT_EQ(SafeArrayPutElement(psa, &index, &value), S_OK);
    index = 1;
    EXPECT_EQ(SafeArrayPutElement(psa, &index, &value), DISP_E_BADINDEX);
    index = -2;
    EXPECT_EQ(SafeArrayGetElement(psa, &index, &value), DISP_E_BADINDEX);

    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
    // The data pointer ignores the lower bound: index -1 is at offset 0. The element never written
    // reads as zero.
    EXPECT_EQ(static_cast<LONG*>(data)[0], 77);
    EXPECT_EQ(static_cast<LONG*>(data)[1], 0);
    // The refused call leaves the array usable. Only after the matching unaccess does the destroy
    // at the end succeed, and one unaccess too many is an error.
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, CopyIsDeep)
{
    SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = BstrFromUtf8("element");
    LONG index = 0;
    ASSERT_EQ(SafeArrayPutElement(psa, &index, &text), S_OK);
    // The array holds its own copy of the text, so the caller still has to clear the variant it
    // put in.
    VariantClear(&text);

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(static_cast<VARIANT*>(copy->pvData)[0].bstrVal, static_cast<VARIANT*>(psa->pvData)[0].bstrVal);
    // The original goes first, so reading the copy afterwards proves that it does not lean on the
    // original's memory.
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
    ASSERT_EQ(SafeArrayGetElement(copy, &index, &text), S_OK);
    EXPECT_EQ(Utf8FromBstr(text.bstrVal), "element");
    VariantClear(&text);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
}

}  // namespace
