// The hardware document's CentralizedDispatcher: calls by cookie, what it refuses, and the
// server lock it holds.
#include "corvhw/core/HardwareDocument.h"
#include "corvhw/core/tests/RecordingSink.h"
#include "corvhw/core/tests/ServerFixture.h"

#include "corvhw/core/CorvHWApp.h"

#include "shared/HardwareDocumentDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/automation/CookieTable.h"

#include "platform/mfc/DispatchDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace object_test;

// Names a slot far beyond any this process has filled.
constexpr LONG kForgedCookie = 0x7FFFFFF0;

VARIANT Long(LONG value)
{
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = value;
    return arg;
}

class CookieDispatchTest : public ServerFixture {
protected:
    CookieDispatchTest()
    {
        m_pDocument = new CCorvaneHardwareDocument;
        // The driver takes over the reference it is given, so the document stays alive through its
        // dispatcher after the creation reference is released on the next line.
        m_dispatcher.AttachDispatch(m_pDocument->GetCentralizedDispatcher());
        m_pDocument->GetIDispatch(FALSE)->Release();
        m_nCookie = CCookieTable::Process().Find(m_pDocument->GetIDispatch(FALSE));
    }
    // Releasing the dispatcher only starts the document's end; the main thread has to serve until
    // the lock count is back at its initial value, or the document could outlive the test's
    // application.
    ~CookieDispatchTest() override
    {
        m_dispatcher.ReleaseDispatch();
        EXPECT_TRUE(ServeUntilReleased());
    }

    // args in call order; the answer, the result described, and the exception's scode.
    std::string Invoke(DISPID dispid, WORD flags, std::vector<VARIANT> args)
    {
        // DISPPARAMS carries its arguments last first, so the call order is reversed.
        std::reverse(args.begin(), args.end());
        DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO info{};
        const HRESULT hr = m_dispatcher.m_lpDispatch->Invoke(dispid, IID_NULL, 0, flags, &params, &result, &info,
                                                             nullptr);
        SysFreeString(info.bstrSource);
        // An exception is reported by its scode and any other failure by the HRESULT itself, so a
        // table row can tell a cookie that names no object from a call that was refused.
        if (hr == DISP_E_EXCEPTION)
            return "exception " + Hex(static_cast<std::uint32_t>(info.scode));
        if (hr != S_OK)
            return "failed " + Hex(static_cast<std::uint32_t>(hr));
        std::string text = Describe(result);
        // The document is recognised by its interface pointer, which must be compared before
        // VariantClear drops the reference in the result.
        if (result.vt == VT_DISPATCH && result.pdispVal == m_pDocument->GetIDispatch(FALSE))
            text = "DISPATCH document";
        VariantClear(&result);
        return text;
    }

    CCorvaneHardwareDocument* m_pDocument;  // held through the dispatcher
    COleDispatchDriver m_dispatcher;
    LONG m_nCookie = 0;
};

// Runs a table of calls in which the cookie is the first argument. Valid ones answer through the
// object; a property put, a member that cannot be called by cookie and a missing cookie fail with
// an HRESULT, while a cookie of 0, a forged one or a negated one raises E_FAIL as an exception.
TEST_F(CookieDispatchTest, CallsReachTheObjectNamedByTheCookie)
{
    ASSERT_NE(m_nCookie, 0);
    const std::string cookie = "I4 " + std::to_string(m_nCookie);
    const struct {
        DISPID dispid;
        WORD flags;
        std::vector<VARIANT> args;
        std::string answer;
    } cases[] = {
        {ObjectDispid::ObjectType,
         DISPATCH_PROPERTYGET,
         {Long(m_nCookie)},
         "I4 " + std::to_string(ObjectTypeCode::HardwareDocument)},
        {ObjectDispid::Document, DISPATCH_PROPERTYGET, {Long(m_nCookie)}, cookie},
        {ObjectDispid::Cookie, DISPATCH_PROPERTYGET, {Long(m_nCookie)}, cookie},
        {ObjectDispid::Hardware, DISPATCH_PROPERTYGET, {Long(m_nCookie)}, "I4 0"},
        {CentralizedDispatcherDispid::ObjectByCookie, DISPATCH_PROPERTYGET, {Long(m_nCookie)}, "DISPATCH document"},
        {CentralizedDispatcherDispid::ObjectByCookie,
         DISPATCH_PROPERTYPUT,
         {Long(m_nCookie)},
         "failed " + Hex(static_cast<std::uint32_t>(DISP_E_MEMBERNOTFOUND))},
        {HardwareDocumentDispid::DirectAccessInterface,
         DISPATCH_METHOD,
         {Long(m_nCookie)},
         "failed " + Hex(static_cast<std::uint32_t>(DISP_E_MEMBERNOTFOUND))},
        {ObjectDispid::ObjectType,
         DISPATCH_PROPERTYGET,
         {},
         "failed " + Hex(static_cast<std::uint32_t>(DISP_E_BADPARAMCOUNT))},
        {ObjectDispid::ObjectType, DISPATCH_PROPERTYGET, {Long(0)}, "exception " + Hex(E_FAIL)},
        {ObjectDispid::ObjectType, DISPATCH_PROPERTYGET, {Long(kForgedCookie)}, "exception " + Hex(E_FAIL)},
        {ObjectDispid::ObjectType, DISPATCH_PROPERTYGET, {Long(-m_nCookie)}, "exception " + Hex(E_FAIL)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Invoke(c.dispid, c.flags, c.args), c.answer) << Hex(c.dispid) << " flags " << c.flags;
}

TEST_F(CookieDispatchTest, TheCookieOfAnEndedDocumentAnswersAFailure)
{
    // Taken before other exists, so the wait below ends when its locks are gone while the
    // fixture's document keeps its own.
    const LONG locks = CCorvHWApp::GetLockCount();
    auto* other = new CCorvaneHardwareDocument;
    // Looked up while the document lives, since the test needs a genuine cookie that has gone
    // stale.
    const LONG stale = CCookieTable::Process().Find(other->GetIDispatch(FALSE));
    ASSERT_NE(stale, 0);
    other->GetIDispatch(FALSE)->Release();
    ASSERT_TRUE(ServeUntil([&] { return CCorvHWApp::GetLockCount() == locks; }));
    EXPECT_EQ(Invoke(ObjectDispid::ObjectType, DISPATCH_PROPERTYGET, {Long(stale)}), "exception " + Hex(E_FAIL));
}

TEST_F(CookieDispatchTest, MembersAreReachedOnlyByDispid)
{
    OLECHAR name[] = u"ObjectType";
    LPOLESTR names[] = {name};
    // Starts at 0 so that DISPID_UNKNOWN afterwards proves the call wrote the slot.
    DISPID dispid = 0;
    EXPECT_EQ(m_dispatcher.m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(dispid, DISPID_UNKNOWN);
}

TEST_F(CookieDispatchTest, TheDispatcherHoldsTheServerAndItsDocument)
{
    const LONG locks = CCorvHWApp::GetLockCount();
    auto* other = new CCorvaneHardwareDocument;
    const LONG held = locks + 2;
    EXPECT_EQ(CCorvHWApp::GetLockCount(), held) << "the document and its dispatcher";
    COleDispatchDriver dispatcher(other->GetCentralizedDispatcher());
    other->GetIDispatch(FALSE)->Release();
    // Gives the main thread three chances to end the document, had the release above dropped its
    // last reference.
    for (int pass = 0; pass < 3; ++pass)
        Dispatcher().WaitWithDispatch(0);
    EXPECT_EQ(CCorvHWApp::GetLockCount(), held) << "the dispatcher keeps its document";
    // Lets go of the document for good, after which both its own lock and the dispatcher's must
    // go.
    dispatcher.ReleaseDispatch();
    EXPECT_TRUE(ServeUntil([&] { return CCorvHWApp::GetLockCount() == locks; }));
}

}  // namespace
