/*
 * Packs C variadic arguments into VARIANTs as a type string directs, sends them through
 * IDispatch::Invoke and checks what arrives, what comes back and what is thrown. A CDispatchArgs
 * block takes the caller's types with a va_list, then optional hidden types with their values. The
 * recording target keeps deep copies of the arguments, so they can be examined after the block has
 * gone. Failed calls surface as MFC exceptions thrown by pointer, except through
 * InvokeCatchingExceptions, which answers with an HRESULT.
 */
#include "shared/automation/DispatchArgs.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "shared/ThreadExitCode.h"

#include "platform/mfc/DispatchMap.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <functional>
#include <string>

namespace corvane {

namespace {

// Only the pointer type changes; nothing is copied, so the result is valid as long as the string
// passed in.
const BYTE* Types(const char* types)
{
    return reinterpret_cast<const BYTE*>(types);
}

// What a block built from types and the values after them puts on the wire, in call order.
std::vector<RecordedVariant> Sent(const char* types, ...)
{
    va_list args;
    va_start(args, types);
    RecordingDispatch target;
    {
        // The inner scope destroys the block before va_end and before the arguments are read, so a
        // case also shows that the recorded values do not depend on the block.
        CDispatchArgs block(Types(types), args, nullptr);
        block.Invoke(&target, 1, DISPATCH_METHOD, VT_EMPTY, nullptr);
    }
    va_end(args);
    return target.calls.at(0).args;
}

// One argument to pack and what must arrive. send is a callable because the cases are built during
// static initialisation, while the call itself should run inside the test; check reads the union
// member that belongs to vt.
struct PackingCase {
    const char* name;
    std::function<std::vector<RecordedVariant>()> send;
    VARTYPE vt;
    std::function<void(const VARIANT&)> check;
};

class DispatchArgsPacking : public testing::TestWithParam<PackingCase> {};

// The cases pass the addresses of these variables, which therefore have to outlive the lambdas.
// The currency value needs more than 32 bits, so a copy cut to a LONG would not compare equal.
LONGLONG g_currency = 123456789012LL;
LONG g_byRefLong = 7;
BSTR g_borrowedText = nullptr;

TEST_P(DispatchArgsPacking, EachTypeCharacterBecomesItsVariant)
{
    const PackingCase& c = GetParam();
    const std::vector<RecordedVariant> sent = c.send();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value.vt, c.vt);
    c.check(sent[0].value);
}

// Variadic calls promote short and char to int and float to double, so the small types are passed
// here as int and VTS_R4 as a double. Narrowing is left to the block: 0x12345 becomes 0x2345 as
// VT_I2, and 0x1FF becomes 0xFF as VT_UI1. Any nonzero BOOL, here 5, has to arrive as
// VARIANT_TRUE, which is -1.
INSTANTIATE_TEST_SUITE_P(
    Types, DispatchArgsPacking,
    testing::Values(PackingCase{"I2KeepsTheLow16Bits", [] { return Sent(VTS_I2, 0x12345); }, VT_I2,
                                [](const VARIANT& v) { EXPECT_EQ(v.iVal, 0x2345); }},
                    PackingCase{"UI1KeepsTheLowByte", [] { return Sent(VTS_UI1, 0x1FF); }, VT_UI1,
                                [](const VARIANT& v) { EXPECT_EQ(v.bVal, 0xFF); }},
                    PackingCase{"I4", [] { return Sent(VTS_I4, LONG{-5}); }, VT_I4,
                                [](const VARIANT& v) { EXPECT_EQ(v.lVal, -5); }},
                    PackingCase{"Error", [] { return Sent(VTS_SCODE, LONG{E_FAIL}); }, VT_ERROR,
                                [](const VARIANT& v) { EXPECT_EQ(v.scode, E_FAIL); }},
                    PackingCase{"R4TravelsAsR8", [] { return Sent(VTS_R4, 1.5); }, VT_R8,
                                [](const VARIANT& v) { EXPECT_EQ(v.dblVal, 1.5); }},
                    PackingCase{"R8", [] { return Sent(VTS_R8, 2.25); }, VT_R8,
                                [](const VARIANT& v) { EXPECT_EQ(v.dblVal, 2.25); }},
                    PackingCase{"Date", [] { return Sent(VTS_DATE, 45000.5); }, VT_DATE,
                                [](const VARIANT& v) { EXPECT_EQ(v.date, 45000.5); }},
                    PackingCase{"CurrencyIsCopiedFromItsPointer", [] { return Sent("\x06", &g_currency); }, VT_CY,
                                [](const VARIANT& v) { EXPECT_EQ(v.llVal, g_currency); }},
                    PackingCase{"WideText", [] { return Sent("\x08", u"wide"); }, VT_BSTR,
                                [](const VARIANT& v) { EXPECT_EQ(Utf8FromBstr(v.bstrVal), "wide"); }},
                    PackingCase{"NarrowTextBecomesABstr", [] { return Sent(VTS_BSTR, "caf\xC3\xA9"); }, VT_BSTR,
                                [](const VARIANT& v) { EXPECT_EQ(Utf8FromBstr(v.bstrVal), "caf\xC3\xA9"); }},
                    PackingCase{"NullTextIsANullBstr", [] { return Sent(VTS_BSTR, static_cast<LPCTSTR>(nullptr)); },
                                VT_BSTR, [](const VARIANT& v) { EXPECT_EQ(v.bstrVal, nullptr); }},
                    PackingCase{"BoolIsNormalised", [] { return Sent(VTS_BOOL, 5); }, VT_BOOL,
                                [](const VARIANT& v) { EXPECT_EQ(v.boolVal, VARIANT_TRUE); }},
                    PackingCase{"ByReferenceLongPointsAtTheCallersStorage", [] { return Sent(VTS_PI4, &g_byRefLong); },
                                VT_BYREF | VT_I4, [](const VARIANT& v) { EXPECT_EQ(v.plVal, &g_byRefLong); }},
                    PackingCase{"VariantIsBorrowedAsItIs",
                                [] {
                                    VARIANT text;
                                    text.vt = VT_BSTR;
                                    // The global remembers the string's address, so the string can
                                    // be read again once the block is destroyed.
                                    text.bstrVal = g_borrowedText = BstrFromUtf8("mine");
                                    auto sent = Sent(VTS_VARIANT, &text);
                                    // The block must not have freed the caller's string.
                                    EXPECT_EQ(Utf8FromBstr(g_borrowedText), "mine");
                                    // The caller still owns the string and frees it here; the
                                    // returned records hold their own copy.
                                    VariantClear(&text);
                                    return sent;
                                },
                                VT_BSTR, [](const VARIANT& v) { EXPECT_EQ(Utf8FromBstr(v.bstrVal), "mine"); }}),
    [](const testing::TestParamInfo<PackingCase>& info) { return std::string(info.param.name); });

TEST(DispatchArgsTest, ObjectArgumentsAreLentWithoutAReference)
{
    RecordingDispatch object;
    // The recorded copies are temporaries that end with this statement, so the count of 1 checked
    // next means that nobody kept a reference.
    EXPECT_EQ(Sent(VTS_DISPATCH, static_cast<LPDISPATCH>(&object)).at(0).value.pdispVal, &object);
    EXPECT_EQ(object.references, 1);
}

TEST(DispatchArgsTest, ByReferenceBoolIsNormalisedInPlace)
{
    BOOL flag = 42;
    Sent("\x4B", &flag);
    // 42 is overwritten in the caller's own variable with 0xFFFF: the 16 bits of VARIANT_TRUE,
    // with the upper half of the 32-bit BOOL zero. The result is therefore 65535, neither TRUE nor
    // -1.
    EXPECT_EQ(flag, 0xFFFF);
}

// The hidden arguments come first in call order, the caller's after them in their own order.
void CallWithHidden(RecordingDispatch& target, const char* types, ...)
{
    va_list args;
    va_start(args, types);
    // The hidden values follow their type string directly as variadic arguments of the
    // constructor, while the caller's values come from the va_list.
    CDispatchArgs block(Types(types), args, Types(VTS_I4 VTS_SCODE), LONG{7}, LONG{0x20000000});
    EXPECT_EQ(block.ArgumentInCallOrder(0).lVal, 7);
    block.Invoke(&target, 5, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr);
    // The name a property put gives its value exists only during Invoke; afterwards the block is
    // back to no named arguments.
    EXPECT_EQ(block.cNamedArgs, 0u);
    va_end(args);
}

TEST(DispatchArgsTest, HiddenArgumentsLeadAndAPutNamesItsValue)
{
    RecordingDispatch target;
    // Adjacent literals join into one type string, so two hidden and two caller arguments make the
    // four expected below: 7, the error code, 3 and "value".
    CallWithHidden(target, VTS_I2 VTS_BSTR, 3, "value");
    const RecordedCall& call = target.calls.at(0);
    ASSERT_EQ(call.args.size(), 4u);
    EXPECT_EQ(call.args[0].value.lVal, 7);
    EXPECT_EQ(call.args[1].value.vt, VT_ERROR);
    EXPECT_EQ(call.args[2].value.iVal, 3);
    EXPECT_EQ(Utf8FromBstr(call.args[3].value.bstrVal), "value");
    // Automation requires the new value of a property put to be named DISPID_PROPERTYPUT; the
    // other arguments stay positional.
    EXPECT_EQ(call.named, std::vector<DISPID>{DISPID_PROPERTYPUT});
}

// Makes a property get without arguments. A null type string describes none, so the empty va_list
// has nothing to deliver.
void Invoke(RecordingDispatch& target, VARTYPE resultType, void* result)
{
    va_list none{};
    CDispatchArgs block(nullptr, none, nullptr);
    block.Invoke(&target, 9, DISPATCH_PROPERTYGET, resultType, result);
}

TEST(DispatchArgsTest, ResultsAreConvertedToTheTypeAsked)
{
    RecordingDispatch target;
    target.answer.value.vt = VT_I2;
    target.answer.value.iVal = 12;
    LONG number = 0;
    Invoke(target, VT_I4, &number);
    EXPECT_EQ(number, 12);

    // Text results are written to a CString, not to a BSTR the caller would have to free; the
    // number 12 arrives as "12".
    CString text;
    Invoke(target, VT_BSTR, &text);
    EXPECT_STREQ(static_cast<LPCTSTR>(text), "12");

    BOOL flag = FALSE;
    Invoke(target, VT_BOOL, &flag);
    // The caller gets a BOOL of 1, not the -1 of VARIANT_TRUE.
    EXPECT_EQ(flag, TRUE);
}

// Runs the call and returns the code carried by an exception of type E. The two MFC classes keep
// it in different members, so if constexpr compiles only the access that fits. The code is read
// before Delete, which ends the exception object. Exceptions of other types pass through.
template <typename E>
SCODE Caught(const std::function<void()>& call)
{
    try {
        call();
    } catch (E* e) {
        SCODE sc;
        if constexpr (std::is_same_v<E, COleException>)
            sc = e->m_sc;
        else
            sc = e->m_scError;
        e->Delete();
        return sc;
    }
    ADD_FAILURE() << "nothing was thrown";
    return S_OK;
}

TEST(DispatchArgsTest, FailuresAreRaised)
{
    RecordingDispatch target;
    LONG number = 99;

    target.answer.value.vt = VT_BSTR;
    target.answer.value.bstrVal = BstrFromUtf8("letters");
    // The call itself succeeds, but "letters" has no numeric value. The conversion fails before
    // anything is stored, so number keeps its 99.
    EXPECT_EQ(Caught<COleException>([&] { Invoke(target, VT_I4, &number); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(number, 99);

    target.answerHresult = DISP_E_MEMBERNOTFOUND;
    EXPECT_EQ(Caught<COleException>([&] { Invoke(target, VT_I4, &number); }), DISP_E_MEMBERNOTFOUND);

    EXCEPINFO info{};
    info.wCode = 0x4001;
    info.scode = E_OUTOFMEMORY;
    // The target keeps the address of info, so the strings assigned further down are seen by the
    // call.
    target.answerException = &info;
    target.answerHresult = DISP_E_EXCEPTION;
    target.answer = RecordedVariant();
    try {
        info.bstrSource = BstrFromUtf8("server");
        info.bstrDescription = BstrFromUtf8("what went wrong");
        Invoke(target, VT_I4, &number);
        ADD_FAILURE() << "nothing was thrown";
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_wCode, 0x4001);
        EXPECT_EQ(e->m_scError, E_OUTOFMEMORY);
        EXPECT_STREQ(static_cast<LPCTSTR>(e->m_strSource), "server");
        EXPECT_STREQ(static_cast<LPCTSTR>(e->m_strDescription), "what went wrong");
        e->Delete();
    }
}

TEST(DispatchArgsTest, ACalleeThatThrowsFailsTheCallButAThreadExitGoesOn)
{
    RecordingDispatch target;
    target.onInvoke = [](DISPPARAMS&) { AfxThrowMemoryException(); };
    // An MFC exception that escapes the callee is replaced by a COleException with E_FAIL; its own
    // type does not reach the caller.
    EXPECT_EQ(Caught<COleException>([&] { Invoke(target, VT_EMPTY, nullptr); }), E_FAIL);

    target.onInvoke = [](DISPPARAMS&) { ThrowThreadExit(3); };
    // CThreadExitCode must travel on unchanged, because whoever ends the thread has to receive it.
    EXPECT_THROW(Invoke(target, VT_EMPTY, nullptr), CThreadExitCode);
}

TEST(DispatchArgsTest, InvokeCatchingExceptionsAnswersInsteadOfThrowing)
{
    va_list none{};
    CDispatchArgs block(nullptr, none, Types(VTS_I4), LONG{1});
    // A missing target is answered with E_FAIL. The same block is then sent several times more, so
    // a call must leave its arguments usable.
    EXPECT_EQ(InvokeCatchingExceptions(block, nullptr, 5), E_FAIL);

    RecordingDispatch sink;
    sink.answerHresult = DISP_E_MEMBERNOTFOUND;
    EXPECT_EQ(InvokeCatchingExceptions(block, &sink, 5), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(sink.calls.at(0).flags, DISPATCH_METHOD);
    EXPECT_FALSE(sink.calls.at(0).resultWanted);

    sink.onInvoke = [](DISPPARAMS&) { AfxThrowOleException(E_OUTOFMEMORY); };
    // The code inside the thrown exception is lost: E_OUTOFMEMORY becomes E_FAIL. Only an HRESULT
    // that the sink returns, as above, comes back as it is.
    EXPECT_EQ(InvokeCatchingExceptions(block, &sink, 5), E_FAIL);
    sink.onInvoke = [](DISPPARAMS&) { ThrowThreadExit(3); };
    EXPECT_THROW(InvokeCatchingExceptions(block, &sink, 5), CThreadExitCode);
}

}  // namespace

}  // namespace corvane
