/*
 * Calls a CTestTarget through COleDispatchDriver, the client side of automation, and checks
 * values, references and errors on the way. The fixture gives the driver one counted reference to
 * a new target, and each test then uses GetProperty, SetProperty or InvokeHelper, whose VTS_
 * strings describe the variable arguments that follow. Failed calls come back as thrown MFC
 * exceptions, which the catching code has to Delete. TearDown releases the driver before the
 * creator's own reference, so a reference leaked or lost by a call shows up there.
 */
#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/tests/dispatch/TestTarget.h"

#include <gtest/gtest.h>

namespace {

class DispatchDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        target = new CTestTarget(&destroyed);
        // TRUE adds the reference that the driver takes over and gives back in ReleaseDispatch.
        driver.AttachDispatch(target->GetIDispatch(TRUE));
    }
    void TearDown() override
    {
        driver.ReleaseDispatch();
        EXPECT_EQ(target->m_dwRef, 1);
        target->InternalRelease();
        EXPECT_TRUE(destroyed);
    }

    bool destroyed = false;
    CTestTarget* target = nullptr;
    COleDispatchDriver driver;
};

TEST_F(DispatchDriverTest, PropertiesAndMethodsAreCalledWithTheirTypes)
{
    driver.SetProperty(dispidCount, VT_I2, 17);
    EXPECT_EQ(target->m_count, 17);
    LONG count = 0;
    driver.GetProperty(dispidCount, VT_I4, &count);  // converted on the way back
    EXPECT_EQ(count, 17);

    driver.SetProperty(dispidName, VT_BSTR, "Monitor 2");
    CString name;
    driver.GetProperty(dispidName, VT_BSTR, &name);
    EXPECT_STREQ(static_cast<LPCTSTR>(name), "Monitor 2");

    static const BYTE scaleParams[] = VTS_I4 VTS_R4;
    double scaled = 0;
    // The float reaches the variable arguments as a double, is described as VTS_R4 and is
    // converted again for the VTS_R8 parameter of Scale: 4 * 0.5 = 2.0.
    driver.InvokeHelper(dispidScale, DISPATCH_METHOD, VT_R8, &scaled, scaleParams, 4, 0.5f);
    EXPECT_EQ(scaled, 2.0);

    static const BYTE slotParams[] = VTS_I2 VTS_I4;
    // For a put the last argument is the new value, so 3 is the index and 31 goes into m_slots[3].
    driver.InvokeHelper(dispidSlot, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, slotParams, 3, 31);
    EXPECT_EQ(target->m_slots[3], 31);
    BOOL positive = FALSE;
    static const BYTE oneLong[] = VTS_I4;
    driver.InvokeHelper(dispidIsPositive, DISPATCH_METHOD, VT_BOOL, &positive, oneLong, 31);
    // The driver turns the VARIANT_BOOL of the result, -1 for true, into a BOOL of 1.
    EXPECT_EQ(positive, TRUE);
}

TEST_F(DispatchDriverTest, ReferencesAndObjects)
{
    LONG a = 5, b = 6;
    static const BYTE swapParams[] = VTS_PI4 VTS_PI4;
    driver.InvokeHelper(dispidSwap, DISPATCH_METHOD, VT_EMPTY, nullptr, swapParams, &a, &b);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 5);

    LPDISPATCH self = nullptr;
    driver.GetProperty(dispidSelf, VT_DISPATCH, &self);
    EXPECT_EQ(self, driver.m_lpDispatch);
    // The property returned a counted reference; without this Release the count in TearDown would
    // be 2.
    self->Release();

    VARIANT in;
    VariantInit(&in);
    in.vt = VT_I2;
    in.iVal = 4;
    VARIANT out;
    VariantInit(&out);
    static const BYTE echoParams[] = VTS_VARIANT;
    driver.InvokeHelper(dispidEcho, DISPATCH_METHOD, VT_VARIANT, &out, echoParams, &in);
    EXPECT_EQ(out.vt, VT_I2);
    EXPECT_EQ(out.iVal, 4);
}

TEST_F(DispatchDriverTest, FailuresAreThrown)
{
    try {
        driver.InvokeHelper(dispidFail, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE*>(VTS_NONE));
        FAIL() << "no exception";
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_wCode, 42);
        EXPECT_STREQ(static_cast<LPCTSTR>(e->m_strDescription), "It failed");
        e->Delete();
    }
    try {
        // The call fails before there is a value to store, so no destination is needed.
        driver.GetProperty(dispidMissing, VT_I4, nullptr);
        FAIL() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, DISP_E_MEMBERNOTFOUND);
        e->Delete();
    }
    try {
        driver.SetProperty(dispidBaseValue, VT_I4, 1);
        FAIL() << "no exception";
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_scError, CTL_E_SETNOTSUPPORTED);
        e->Delete();
    }
    try {
        CString text;
        // The result that cannot be converted holds a reference to the target, and the driver has
        // to drop it before throwing, or TearDown finds it.
        driver.GetProperty(dispidSelf, VT_I4, &text);  // an object is no number
        FAIL() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
        e->Delete();
    }
}

TEST(DispatchDriver, EmptyOrDetachedDriversHoldNothing)
{
    COleDispatchDriver driver;
    try {
        driver.GetProperty(dispidCount, VT_I2, nullptr);
        FAIL() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, E_POINTER);
        e->Delete();
    }
    COleException error;
    // CreateDispatch does not throw: it returns FALSE and leaves the reason in the exception
    // object passed in.
    EXPECT_FALSE(driver.CreateDispatch("Some.Application", &error));
    EXPECT_EQ(error.m_sc, REGDB_E_CLASSNOTREG);

    bool destroyed = false;
    auto* target = new CTestTarget(&destroyed);
    // The first FALSE adds no reference, the second tells the driver not to release one. The count
    // stays at the 1 from construction.
    driver.AttachDispatch(target->GetIDispatch(FALSE), FALSE);
    driver.ReleaseDispatch();  // not ours to release
    EXPECT_EQ(target->m_dwRef, 1);
    driver.AttachDispatch(target->GetIDispatch(TRUE));
    LPDISPATCH detached = driver.DetachDispatch();
    EXPECT_EQ(driver.m_lpDispatch, nullptr);
    // Detaching moves the driver's reference to the caller without releasing it, so it is still
    // counted until detached->Release().
    EXPECT_EQ(target->m_dwRef, 2);
    detached->Release();
    target->InternalRelease();
    EXPECT_TRUE(destroyed);
}

}  // namespace
