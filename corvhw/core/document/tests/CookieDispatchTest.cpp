// The hardware document's CentralizedDispatcher: calls by cookie, vector calls over
// enumerations of cookies, what it refuses, and the server lock it holds.
#include "corvhw/core/document/HardwareDocument.h"
#include "corvhw/core/server/tests/RecordingSink.h"
#include "corvhw/core/server/tests/ServerFixture.h"

#include "corvhw/core/server/CorvHWApp.h"

#include "shared/ObjectTypes.h"
#include "shared/automation/CookieTable.h"
#include "shared/automation/VariantArrayEnum.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/ole/EnumVariant.h"
#include "platform/ole/testsupport/VariantMakers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace corvane::corvhw {

namespace {

using namespace object_test;
using ole_test::Long;

// The members' DISPIDs as the interfaces publish them, written out so that a wrong value in the
// shared headers, which the document and the dispatcher both use, fails here.
namespace published {
constexpr DISPID ObjectType = 0x1000010;
constexpr DISPID Document = 0x1000011;
constexpr DISPID Cookie = 0x100001F;
constexpr DISPID Hardware = 0x1000031;
constexpr DISPID Advise = 0x1000042;
constexpr DISPID Unadvise = 0x1000043;
constexpr DISPID DirectAccessInterface = 0x180044D;
constexpr DISPID ObjectByCookie = 0x1F00010;
}  // namespace published

// Names a slot far beyond any this process has filled.
constexpr LONG kForgedCookie = 0x7FFFFFF0;

// Each test gets a fresh document that is kept alive by its dispatcher alone, and talks to it
// through raw Invoke calls, with answers turned into text so that one comparison covers result,
// failure and exception.
class CookieDispatchTest : public ServerFixture {
protected:
    CookieDispatchTest()
    {
        m_pDocument = new CCorvaneHardwareDocument;
        m_dispatcher.AttachDispatch(m_pDocument->GetCentralizedDispatcher());
        // Gives up the reference the document was created with. This has to follow the attach:
        // until the dispatcher is held, that reference is what keeps the document alive.
        m_pDocument->GetIDispatch(FALSE)->Release();
        // The cookie is looked up by the document's dispatch pointer, in the table that the whole
        // process shares.
        m_nCookie = CCookieTable::Process().Find(m_pDocument->GetIDispatch(FALSE));
    }
    ~CookieDispatchTest() override
    {
        // The dispatcher goes first, because it holds the document; waiting before this would wait
        // for something that cannot end.
        m_dispatcher.ReleaseDispatch();
        EXPECT_TRUE(ServeUntilReleased());
    }

    // args in call order; the answer, the result described, and the exception's scode.
    std::string Invoke(DISPID dispid, WORD flags, std::vector<VARIANT> args)
    {
        // DISPPARAMS takes its arguments last first. The vector is a copy, so the caller's case
        // table keeps its order.
        std::reverse(args.begin(), args.end());
        DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO info{};
        const HRESULT hr = m_dispatcher.m_lpDispatch->Invoke(dispid, IID_NULL, 0, flags, &params, &result, &info,
                                                             nullptr);
        // info starts zeroed, so this frees nothing when the call set no source.
        SysFreeString(info.bstrSource);
        if (hr == DISP_E_EXCEPTION)
            return "exception " + Hex(static_cast<std::uint32_t>(info.scode));
        if (hr != S_OK)
            return "failed " + Hex(static_cast<std::uint32_t>(hr));
        std::string text = Describe(result);
        // A pointer has no fixed text to compare with, so the document's own is given a name. The
        // comparison comes before VariantClear, which releases the pointer.
        if (result.vt == VT_DISPATCH && result.pdispVal == m_pDocument->GetIDispatch(FALSE))
            text = "DISPATCH document";
        VariantClear(&result);
        return text;
    }

    CCorvaneHardwareDocument* m_pDocument;  // held through the dispatcher
    COleDispatchDriver m_dispatcher;
    LONG m_nCookie = 0;
};

TEST_F(CookieDispatchTest, CallsReachTheObjectNamedByTheCookie)
{
    ASSERT_NE(m_nCookie, 0);
    const std::string cookie = "I4 " + std::to_string(m_nCookie);
    // The rows cover three kinds of answer. Good calls return a value, and Document returns the
    // very cookie it was asked with, as the document is its own document. A wrong member, wrong
    // flags or a lacking cookie fail with a plain DISP_E code. A cookie that names no object, be
    // it zero, forged or negated, raises an exception with E_FAIL instead.
    const struct {
        DISPID dispid;
        WORD flags;
        std::vector<VARIANT> args;
        std::string answer;
    } cases[] = {
        {published::ObjectType,
         DISPATCH_PROPERTYGET,
         {Long(m_nCookie)},
         "I4 " + std::to_string(ObjectTypeCode::HardwareDocument)},
        {published::Document, DISPATCH_PROPERTYGET, {Long(m_nCookie)}, cookie},
        {published::Cookie, DISPATCH_PROPERTYGET, {Long(m_nCookie)}, cookie},
        {published::Hardware, DISPATCH_PROPERTYGET, {Long(m_nCookie)}, "I4 0"},
        {published::ObjectByCookie, DISPATCH_PROPERTYGET, {Long(m_nCookie)}, "DISPATCH document"},
        {published::ObjectByCookie,
         DISPATCH_PROPERTYPUT,
         {Long(m_nCookie)},
         "failed " + Hex(static_cast<std::uint32_t>(DISP_E_MEMBERNOTFOUND))},
        {published::DirectAccessInterface,
         DISPATCH_METHOD,
         {Long(m_nCookie)},
         "failed " + Hex(static_cast<std::uint32_t>(DISP_E_MEMBERNOTFOUND))},
        {published::ObjectType,
         DISPATCH_PROPERTYGET,
         {},
         "failed " + Hex(static_cast<std::uint32_t>(DISP_E_BADPARAMCOUNT))},
        {published::ObjectType, DISPATCH_PROPERTYGET, {Long(0)}, "exception " + Hex(E_FAIL)},
        {published::ObjectType, DISPATCH_PROPERTYGET, {Long(kForgedCookie)}, "exception " + Hex(E_FAIL)},
        {published::ObjectType, DISPATCH_PROPERTYGET, {Long(-m_nCookie)}, "exception " + Hex(E_FAIL)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Invoke(c.dispid, c.flags, c.args), c.answer) << Hex(c.dispid) << " flags " << c.flags;
}

TEST_F(CookieDispatchTest, TheCookieOfAnEndedDocumentAnswersAFailure)
{
    // Taken before the second document exists, so that a return to this count shows that it has
    // ended.
    const LONG locks = CCorvHWApp::GetLockCount();
    auto* other = new CCorvaneHardwareDocument;
    const LONG stale = CCookieTable::Process().Find(other->GetIDispatch(FALSE));
    ASSERT_NE(stale, 0);
    other->GetIDispatch(FALSE)->Release();
    // The release alone does not end the document at once; the cookie is tried only after the lock
    // count has dropped. Unlike the forged cookie, this one did name an object before.
    ASSERT_TRUE(ServeUntil([&] { return CCorvHWApp::GetLockCount() == locks; }));
    EXPECT_EQ(Invoke(published::ObjectType, DISPATCH_PROPERTYGET, {Long(stale)}), "exception " + Hex(E_FAIL));
}

TEST_F(CookieDispatchTest, MembersAreReachedOnlyByDispid)
{
    OLECHAR name[] = u"ObjectType";
    LPOLESTR names[] = {name};
    // Starts at 0 so that DISPID_UNKNOWN below proves the call wrote it.
    DISPID dispid = 0;
    EXPECT_EQ(m_dispatcher.m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(dispid, DISPID_UNKNOWN);
}

TEST_F(CookieDispatchTest, TheDispatcherHoldsTheServerAndItsDocument)
{
    const LONG locks = CCorvHWApp::GetLockCount();
    auto* other = new CCorvaneHardwareDocument;
    // One lock for the document and one for its dispatcher: with 1 lock before, 3 are expected
    // here.
    const LONG held = locks + 2;
    EXPECT_EQ(CCorvHWApp::GetLockCount(), held) << "the document and its dispatcher";
    COleDispatchDriver dispatcher(other->GetCentralizedDispatcher());
    other->GetIDispatch(FALSE)->Release();
    // Gives a document that was wrongly let go the chance to end. Checked straight after the
    // release, the count could look right only because the ending had not been served yet.
    for (int pass = 0; pass < 3; ++pass)
        Dispatcher().WaitWithDispatch(0);
    EXPECT_EQ(CCorvHWApp::GetLockCount(), held) << "the dispatcher keeps its document";
    // The last reference: the dispatcher goes, its document follows, and both locks are returned.
    dispatcher.ReleaseDispatch();
    EXPECT_TRUE(ServeUntil([&] { return CCorvHWApp::GetLockCount() == locks; }));
}

// Vector calls through the dispatcher of one document on that document and a second one.
class VectorCallTest : public CookieDispatchTest {
protected:
    VectorCallTest()
    {
        m_pOther = new CCorvaneHardwareDocument;
        m_nOtherCookie = CCookieTable::Process().Find(m_pOther->GetIDispatch(FALSE));
    }
    // Runs before the base destructor, which then serves until both documents are gone.
    ~VectorCallTest() override { m_pOther->GetIDispatch(FALSE)->Release(); }

    // The first argument an enumeration of cookies, then plain args; the answer, and each
    // element of the result enumeration described.
    std::string InvokeVector(DISPID dispid, WORD flags, const std::vector<LONG>& cookies, std::vector<VARIANT> args,
                             bool wantResult = true)
    {
        CVariantAccumulator accumulator;
        for (LONG cookie : cookies) {
            VARIANT element = Long(cookie);
            accumulator.Append(element);
        }
        VARIANT enumeration;
        enumeration.vt = VT_UNKNOWN;
        // Detach hands over a reference, which is released after the call. The copy placed in args
        // shares the pointer without a count of its own, so the release must wait until Invoke has
        // returned.
        enumeration.punkVal = accumulator.Detach();
        args.insert(args.begin(), enumeration);
        // The cookies go in front and then everything is turned round: {cookies, sink, 7} is
        // passed as {7, sink, cookies}.
        std::reverse(args.begin(), args.end());
        DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO info{};
        // A marker that no argument index here can equal; if it is still 99 after the call, no
        // argument was blamed.
        UINT argErr = 99;
        const HRESULT hr = m_dispatcher.m_lpDispatch->Invoke(dispid, IID_NULL, 0, flags, &params,
                                                             wantResult ? &result : nullptr, &info, &argErr);
        enumeration.punkVal->Release();
        SysFreeString(info.bstrSource);
        // A failed call may still answer the results made before its failure.
        const std::string elements = TakeElements(result);
        if (hr == DISP_E_EXCEPTION)
            return "exception " + Hex(static_cast<std::uint32_t>(info.scode));
        if (hr != S_OK)
            return "failed " + Hex(static_cast<std::uint32_t>(hr)) + " at " + std::to_string(argErr);
        return elements;
    }

    // Each element of a result enumeration described; the result is cleared.
    static std::string TakeElements(VARIANT& result)
    {
        std::string text = "[";
        IEnumVARIANT* elements = nullptr;
        // A result that is no enumeration, such as the empty one of a refused call, comes out as
        // "[]".
        if (result.vt == VT_UNKNOWN &&
            SUCCEEDED(result.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&elements)))) {
            VARIANT element;
            VariantInit(&element);
            // Next answers S_OK only while it can fill the one element asked for, so the loop ends
            // at S_FALSE.
            while (elements->Next(1, &element, nullptr) == S_OK) {
                // A size above 1 means that something follows the opening bracket, so only later
                // elements get a comma.
                text += (text.size() > 1 ? ", " : "") + Describe(element);
                VariantClear(&element);
            }
            elements->Release();
        }
        VariantClear(&result);
        return text + "]";
    }

    std::string Cookie(LONG cookie) const { return "I4 " + std::to_string(cookie); }

    // The VARIANT borrows the sink without AddRef. It must not be cleared, and the sink has to
    // outlive the call that uses it.
    static VARIANT Sink(RecordingSink& sink)
    {
        VARIANT arg;
        arg.vt = VT_DISPATCH;
        arg.pdispVal = &sink;
        return arg;
    }

    CCorvaneHardwareDocument* m_pOther;
    LONG m_nOtherCookie = 0;
};

TEST_F(VectorCallTest, ABatchOfAdvisesAndUnadvisesReachesEveryObjectAndAGetFollows)
{
    RecordingSink sink;
    const std::vector<LONG> both = {m_nCookie, m_nOtherCookie};
    // A method without a result still yields one element for each cookie, hence two EMPTY entries
    // for two documents.
    ASSERT_EQ(InvokeVector(published::Advise, DISPATCH_METHOD, both, {Sink(sink), Long(7)}), "[EMPTY, EMPTY]");
    EXPECT_EQ(m_pDocument->GetSinkList().GetInvokeCount(), 1);
    EXPECT_EQ(m_pOther->GetSinkList().GetInvokeCount(), 1);

    EXPECT_EQ(InvokeVector(published::Document, DISPATCH_PROPERTYGET, both, {}),
              "[" + Cookie(m_nCookie) + ", " + Cookie(m_nOtherCookie) + "]");
    EXPECT_EQ(InvokeVector(published::Hardware, DISPATCH_PROPERTYGET, both, {}), "[I4 0, I4 0]");

    // The same sink and number as in the advise, which leaves both lists empty again.
    ASSERT_EQ(InvokeVector(published::Unadvise, DISPATCH_METHOD, both, {Sink(sink), Long(7)}), "[EMPTY, EMPTY]");
    EXPECT_TRUE(m_pDocument->GetSinkList().IsEmpty());
    EXPECT_TRUE(m_pOther->GetSinkList().IsEmpty());
}

TEST_F(VectorCallTest, ABadSetEndsTheCallAtItsFirstFailure)
{
    RecordingSink sink;
    // The zero stands between two good cookies, which shows that the call works in order, stops at
    // the failure and does not undo what came before it.
    EXPECT_EQ(InvokeVector(published::Advise, DISPATCH_METHOD, {m_nCookie, 0, m_nOtherCookie}, {Sink(sink), Long(7)}),
              "exception " + Hex(E_FAIL));
    EXPECT_EQ(m_pDocument->GetSinkList().GetInvokeCount(), 1) << "advised before the bad cookie";
    EXPECT_TRUE(m_pOther->GetSinkList().IsEmpty()) << "not reached after it";
    // The advise made before the failure is still in place, so it is taken out by hand before the
    // next call.
    m_pDocument->GetSinkList().RemoveAll();

    // A property get without room for its result is refused as a missing member. The 99 shows that
    // the argument index was left alone.
    EXPECT_EQ(InvokeVector(published::Document, DISPATCH_PROPERTYGET, {m_nCookie}, {}, false),
              "failed " + Hex(static_cast<std::uint32_t>(DISP_E_MEMBERNOTFOUND)) + " at 99");
    EXPECT_TRUE(m_pDocument->GetSinkList().IsEmpty());
}

TEST_F(VectorCallTest, AFirstArgumentThatIsNoEnumerationIsATypeMismatch)
{
    // The string holds a number, yet it is not converted to a cookie: only an enumeration will do
    // as the first argument.
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"1");
    std::vector<VARIANT> args = {text};
    DISPPARAMS params{args.data(), nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    UINT argErr = 99;
    EXPECT_EQ(m_dispatcher.m_lpDispatch->Invoke(published::Document, IID_NULL, 0, DISPATCH_PROPERTYGET, &params,
                                                &result, nullptr, &argErr),
              DISP_E_TYPEMISMATCH);
    // The index counts within rgvarg, where the sole argument stands at 0.
    EXPECT_EQ(argErr, 0U);
    VariantClear(&text);
}

}  // namespace

}  // namespace corvane::corvhw
