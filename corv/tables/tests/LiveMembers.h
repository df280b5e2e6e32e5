// A check over a row's described live members (corv/core/proxies/HardwareLiveMembers.h): each,
// called by its name through the row's dispatch with the arguments of its kind, reaches the
// twin under its DISPID with those arguments after the twin's cookie, the value of a put in
// the member's type; a get answers what the twin answers. The row must be on line.
#pragma once

#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DispatchDriver.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace corvane::corv {

namespace live_test {

enum class Kind { GET, METHOD, SINK_METHOD, USER_PROPERTY, SINK_PROPERTY };

struct Member {
    const char* name;
    DISPID dispid;
    Kind kind;
    VARTYPE type;
};

struct ExpectedCall {
    WORD flags;
    std::size_t args;  // with the cookie
};

// Calls member through driver as a client does; the calls the twin should receive, in order.
inline std::vector<ExpectedCall> CallAsAClient(COleDispatchDriver& driver, DISPID dispid, const Member& member,
                                               LPDISPATCH sink, LONG& answer)
{
    const std::basic_string<BYTE> user{VT_I4, VT_DISPATCH, VT_I4};
    const std::basic_string<BYTE> sinkOnly{VT_DISPATCH, VT_I4};
    const std::basic_string<BYTE> value{static_cast<BYTE>(member.type)};
    switch (member.kind) {
    case Kind::GET:
        driver.GetProperty(dispid, VT_I4, &answer);
        return {{DISPATCH_PROPERTYGET, 1}};
    case Kind::METHOD:
        driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, user.c_str(), 4, sink, 9);
        return {{DISPATCH_METHOD, 4}};
    case Kind::SINK_METHOD:
        driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, sinkOnly.c_str(), sink, 9);
        return {{DISPATCH_METHOD, 3}};
    case Kind::USER_PROPERTY:
        driver.InvokeHelper(dispid, DISPATCH_PROPERTYGET, VT_I4, &answer, user.c_str(), 4, sink, 9);
        driver.InvokeHelper(dispid, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, (user + value).c_str(), 4, sink, 9, 1);
        return {{DISPATCH_PROPERTYGET, 4}, {DISPATCH_PROPERTYPUT, 5}};
    case Kind::SINK_PROPERTY:
        driver.InvokeHelper(dispid, DISPATCH_PROPERTYGET, VT_I4, &answer, sinkOnly.c_str(), sink, 9);
        driver.InvokeHelper(dispid, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, (sinkOnly + value).c_str(), sink, 9, 1);
        return {{DISPATCH_PROPERTYGET, 3}, {DISPATCH_PROPERTYPUT, 4}};
    }
    return {};
}

inline void ExpectEachReachesTheTwin(CCmdTarget& row, RecordingDispatch& twin, LONG cookie, LPDISPATCH sink,
                                     std::span<const Member> members)
{
    LPDISPATCH dispatch = row.GetIDispatch(FALSE);
    COleDispatchDriver driver(dispatch, FALSE);
    for (const Member& member : members) {
        std::u16string name(member.name, member.name + std::char_traits<char>::length(member.name));
        LPOLESTR names[] = {name.data()};
        DISPID dispid = DISPID_UNKNOWN;
        ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid), S_OK) << member.name;
        EXPECT_EQ(dispid, member.dispid) << member.name;
        twin.answer.value.vt = member.type == VT_EMPTY ? VT_EMPTY : VT_I4;
        twin.answer.value.lVal = 1;
        twin.calls.clear();
        LONG answer = 0;
        const std::vector<ExpectedCall> expected = CallAsAClient(driver, dispid, member, sink, answer);
        ASSERT_EQ(twin.calls.size(), expected.size()) << member.name;
        for (std::size_t index = 0; index < expected.size(); ++index) {
            const RecordedCall& call = twin.calls[index];
            EXPECT_EQ(call.dispid, member.dispid) << member.name;
            EXPECT_EQ(call.flags, expected[index].flags) << member.name;
            ASSERT_EQ(call.args.size(), expected[index].args) << member.name;
            EXPECT_EQ(call.args[0].value.lVal, cookie) << member.name;
            if (call.flags == DISPATCH_PROPERTYPUT) {
                EXPECT_EQ(call.args.back().value.vt, member.type) << member.name;
            }
        }
        if (member.kind != Kind::METHOD && member.kind != Kind::SINK_METHOD) {
            EXPECT_NE(answer, 0) << member.name;
        }
    }
    // The calls hold the caller's sink, which may end before the twin does.
    twin.calls.clear();
}

}  // namespace live_test

}  // namespace corvane::corv
