// Table-driven checks of proxy members: each case calls one member on a proxy bound to a
// RecordingDispatch that stands for the hardware server's centralized dispatcher, and states
// the one call the dispatcher must see (DISPID, flags, the arguments after the twin's cookie)
// and the result the twin answers, which the member must hand back in its own type.
#pragma once

#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/String.h"
#include "platform/ole/Bstr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane::corv {

namespace proxy_test {

inline constexpr LONG kCookie = 0x5A17;

// A typed value: an argument the call must carry, or a result the twin answers.
struct Value {
    VARTYPE vt = VT_EMPTY;
    LONG number = 0;  // VT_I2, VT_I4, VT_ERROR and VT_BOOL (TRUE or FALSE)
    DATE date = 0;
    std::string text;
    LPUNKNOWN object = nullptr;
};

inline Value None()
{
    return {};
}
inline Value Typed(VARTYPE vt)
{
    Value value;
    value.vt = vt;
    return value;
}
inline Value I2(SHORT number)
{
    Value value = Typed(VT_I2);
    value.number = number;
    return value;
}
inline Value I4(LONG number)
{
    Value value = Typed(VT_I4);
    value.number = number;
    return value;
}
inline Value Scode(SCODE code)
{
    Value value = Typed(VT_ERROR);
    value.number = code;
    return value;
}
inline Value Bool(BOOL flag)
{
    Value value = Typed(VT_BOOL);
    value.number = flag ? TRUE : FALSE;
    return value;
}
inline Value Date(DATE date)
{
    Value value = Typed(VT_DATE);
    value.date = date;
    return value;
}
inline Value Text(std::string text)
{
    Value value = Typed(VT_BSTR);
    value.text = std::move(text);
    return value;
}
inline Value Object(LPUNKNOWN object)
{
    Value value = Typed(VT_DISPATCH);
    value.object = object;
    return value;
}

// The sink and the table object that members pass on; only their identity matters.
inline LPDISPATCH Sink()
{
    static RecordingDispatch sink;
    return &sink;
}
inline LPDISPATCH Table()
{
    static RecordingDispatch table;
    return &table;
}

// What a member returned, in the C++ type it returned it as.
inline Value Returned(SHORT number)
{
    return I2(number);
}
inline Value Returned(LONG number)
{
    return I4(number);
}
inline Value Returned(DATE date)
{
    return Date(date);
}
inline Value Returned(const CString& text)
{
    return Text(static_cast<LPCTSTR>(text));
}
// Takes over the VARIANT.
inline Value Returned(VARIANT variant)
{
    Value value;
    if (variant.vt == VT_BSTR)
        value = Text(Utf8FromBstr(variant.bstrVal));
    VariantClear(&variant);
    return value;
}

template <class Proxy>
struct Case {
    const char* member;
    std::function<Value(Proxy&)> call;
    DISPID dispid;
    WORD flags;
    std::vector<Value> args;  // in call order, after the cookie
    Value result;             // None for members without one
};

inline void ExpectArgument(const VARIANT& actual, const Value& expected)
{
    ASSERT_EQ(actual.vt, expected.vt);
    switch (expected.vt) {
    case VT_I2:
        EXPECT_EQ(actual.iVal, expected.number);
        break;
    case VT_I4:
        EXPECT_EQ(actual.lVal, expected.number);
        break;

    case VT_BOOL:
        EXPECT_EQ(actual.boolVal, expected.number ? VARIANT_TRUE : VARIANT_FALSE);
        break;
    case VT_DATE:
        EXPECT_EQ(actual.date, expected.date);
        break;
    case VT_BSTR:
        EXPECT_EQ(Utf8FromBstr(actual.bstrVal), expected.text);
        break;
    default:
        EXPECT_EQ(actual.punkVal, expected.object);
    }
}

// The twin's answer: result as the hardware server sends it.
inline void Answer(RecordingDispatch& dispatcher, const Value& result)
{
    VARIANT& answer = dispatcher.answer.value;
    VariantClear(&answer);
    answer.vt = result.vt;
    switch (result.vt) {
    case VT_I2:
        answer.iVal = static_cast<SHORT>(result.number);
        break;
    case VT_I4:
        answer.lVal = result.number;
        break;
    case VT_ERROR:
        answer.scode = result.number;
        break;
    case VT_BOOL:
        answer.boolVal = result.number ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_DATE:
        answer.date = result.date;
        break;
    case VT_BSTR:
        answer.bstrVal = BstrFromUtf8(result.text);
        break;
    default:
        break;
    }
}

inline void ExpectResult(const Value& returned, const Value& expected)
{
    switch (expected.vt) {
    case VT_EMPTY:
        EXPECT_EQ(returned.vt, VT_EMPTY);
        break;
    case VT_DATE:
        EXPECT_EQ(returned.date, expected.date);
        break;
    case VT_BSTR:
        EXPECT_EQ(returned.text, expected.text);
        break;
    default:
        EXPECT_EQ(returned.number, expected.number);
    }
}

template <class Proxy>
void ExpectCalls(const std::vector<Case<Proxy>>& cases)
{
    for (const Case<Proxy>& c : cases) {
        SCOPED_TRACE(c.member);
        RecordingDispatch dispatcher;
        Proxy proxy;
        proxy.GetHandle().Attach(&dispatcher, FALSE);
        proxy.GetHandle().SetCookie(kCookie);
        Answer(dispatcher, c.result);

        ExpectResult(c.call(proxy), c.result);

        ASSERT_EQ(dispatcher.calls.size(), 1u);
        const RecordedCall& call = dispatcher.calls[0];
        EXPECT_EQ(call.dispid, c.dispid);
        EXPECT_EQ(call.flags, c.flags);
        ASSERT_EQ(call.args.size(), c.args.size() + 1);
        ExpectArgument(call.args[0].value, I4(kCookie));
        for (size_t i = 0; i < c.args.size(); ++i) {
            SCOPED_TRACE(i + 1);
            ExpectArgument(call.args[i + 1].value, c.args[i]);
        }
        const std::vector<DISPID> named = c.flags == DISPATCH_PROPERTYPUT ? std::vector<DISPID>{DISPID_PROPERTYPUT}
                                                                          : std::vector<DISPID>{};
        EXPECT_EQ(call.named, named);
    }
}

}  // namespace proxy_test

}  // namespace corvane::corv
