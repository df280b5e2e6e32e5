/*
 * Sends member calls through a CHardwareDispatch handle and inspects what its dispatcher receives.
 * The handle puts its cookie, or an object set if it has one, in front of the caller's arguments
 * and forwards them under the member's DISPID. The fixture's handle borrows its dispatcher, while
 * the sharing test gives a reference away to be owned by several handles. Reference counts on the
 * recording dispatcher and on CountingEnum show who owns what after copying, detaching and
 * attaching.
 */
#include "shared/automation/HardwareDispatch.h"

#include "shared/ObjectDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/DispatchMap.h"
#include "platform/ole/EnumVariant.h"

#include <gtest/gtest.h>

namespace corvane {

namespace {

constexpr DISPID kMember = 0x1000777;

// An object set: counts its references and its resets.
class CountingEnum final : public IEnumVARIANT {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IEnumVARIANT) {
            *ppv = static_cast<IEnumVARIANT*>(this);
            // The pointer handed out carries its own reference, as COM requires.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    // Only counts and never deletes, since the tests keep the set on the stack and read references
    // after the handle has let go.
    ULONG Release() override { return static_cast<ULONG>(--references); }
    HRESULT Next(ULONG, VARIANT*, ULONG*) override { return S_FALSE; }
    HRESULT Skip(ULONG) override { return S_FALSE; }
    HRESULT Reset() override
    {
        ++resets;
        return S_OK;
    }
    HRESULT Clone(IEnumVARIANT**) override { return E_NOTIMPL; }

    LONG references = 1;
    int resets = 0;
};

// Returns the code of a COleException raised by the call, or S_OK if nothing was thrown, so a call
// that wrongly succeeds fails the caller's comparison.
SCODE RaisedBy(const std::function<void()>& call)
{
    try {
        call();
    } catch (COleException* e) {
        const SCODE sc = e->m_sc;
        e->Delete();
        return sc;
    }
    return S_OK;
}

class HardwareDispatchTest : public testing::Test {
protected:
    HardwareDispatchTest() { handle.SetCookie(42); }

    RecordingDispatch dispatcher;
    // FALSE means the handle does not own the dispatcher. It is declared after it, so it is
    // destroyed first and its pointer stays valid throughout.
    CHardwareDispatch handle{&dispatcher, FALSE};
};

TEST_F(HardwareDispatchTest, TheCookieGoesFirstAndTheCallersArgumentsFollow)
{
    handle.InvokeHelper(kMember, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE*>(VTS_I2 VTS_BSTR), 5,
                        "text");
    const RecordedCall& call = dispatcher.calls.at(0);
    EXPECT_EQ(call.dispid, kMember);
    // The cookie 42 plus the two caller arguments make three.
    ASSERT_EQ(call.args.size(), 3u);
    EXPECT_EQ(call.args[0].value.vt, VT_I4);
    EXPECT_EQ(call.args[0].value.lVal, 42);
    EXPECT_EQ(call.args[1].value.iVal, 5);
    EXPECT_EQ(Utf8FromBstr(call.args[2].value.bstrVal), "text");
    EXPECT_TRUE(call.named.empty());
}

TEST_F(HardwareDispatchTest, ObjectResultsArriveAsCookies)
{
    dispatcher.answer.value.vt = VT_I4;
    dispatcher.answer.value.lVal = 77;
    LONG cookie = 0;
    // Although VT_DISPATCH is asked for, the result is stored in a LONG: the dispatcher answers
    // with the cookie 77, not with an interface pointer.
    handle.InvokeHelper(kMember, DISPATCH_PROPERTYGET, VT_DISPATCH, &cookie, nullptr);
    EXPECT_EQ(cookie, 77);

    RecordingDispatch twin;
    dispatcher.answer = RecordedVariant();
    dispatcher.answer.value.vt = VT_DISPATCH;
    dispatcher.answer.value.pdispVal = &twin;
    // This reference belongs to the answer, which hands its pointer out as a counted one; the
    // test's own reference remains.
    twin.AddRef();
    LPDISPATCH object = handle.GetObjectDispatch();
    EXPECT_EQ(object, &twin);
    EXPECT_EQ(dispatcher.calls.back().dispid, CentralizedDispatcherDispid::ObjectByCookie);
    EXPECT_EQ(dispatcher.calls.back().args.size(), 1u);
    object->Release();
    // The answer has to let go of twin here, because the fixture's dispatcher outlives this local
    // object.
    dispatcher.answer = RecordedVariant();
}

TEST_F(HardwareDispatchTest, PutsNameTheirValueAndTextIsReadAsNarrowText)
{
    handle.SetProperty(kMember, VT_BSTR, "caf\xC3\xA9");
    RecordingDispatch object;
    handle.SetProperty(kMember, VT_DISPATCH, static_cast<LPDISPATCH>(&object));
    LONG value = 3;
    handle.SetProperty(kMember, VT_BYREF | VT_I4, &value);

    ASSERT_EQ(dispatcher.calls.size(), 3u);
    EXPECT_EQ(dispatcher.calls[0].flags, DISPATCH_PROPERTYPUT);
    // Index 0 is the cookie, so the value of a put is at index 1.
    EXPECT_EQ(Utf8FromBstr(dispatcher.calls[0].args.at(1).value.bstrVal), "caf\xC3\xA9");
    EXPECT_EQ(dispatcher.calls[0].named, std::vector<DISPID>{DISPID_PROPERTYPUT});
    // Object values are assigned by reference and so use DISPATCH_PROPERTYPUTREF, where plain
    // values use DISPATCH_PROPERTYPUT.
    EXPECT_EQ(dispatcher.calls[1].flags, DISPATCH_PROPERTYPUTREF);
    EXPECT_EQ(dispatcher.calls[2].args.at(1).value.vt, VT_BYREF | VT_I4);
    EXPECT_FALSE(dispatcher.calls[0].resultWanted);
    // The records refer to object, which is destroyed before the dispatcher, so they are dropped
    // while it still exists.
    dispatcher.calls.clear();
}

TEST_F(HardwareDispatchTest, AnObjectSetIsResetAndSentInPlaceOfTheCookie)
{
    CountingEnum set;
    // The extra reference is for the handle, which takes it over through TRUE below; the count is
    // now 2.
    set.AddRef();
    handle.SetObjectSet(&set, TRUE);
    handle.InvokeHelper(kMember, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    EXPECT_EQ(set.resets, 1);
    EXPECT_EQ(dispatcher.calls.at(0).args.at(0).value.punkVal, static_cast<IUnknown*>(&set));
    // Drops the recorded copy of the set, whose reference would otherwise be included in the
    // counts that follow.
    dispatcher.calls.clear();

    {
        CHardwareDispatch copy(handle);
        // One for the test, one for the handle and one for the copy. The copy's goes at the end of
        // the scope and the handle's with DetachDispatch, which leaves 1.
        EXPECT_EQ(set.references, 3);
    }
    handle.DetachDispatch();
    EXPECT_EQ(set.references, 1);

    // With FALSE the set is only borrowed, so neither the handle nor a copy of it adds a
    // reference.
    handle.SetObjectSet(&set, FALSE);
    {
        CHardwareDispatch copy = handle;
        EXPECT_EQ(set.references, 1);
    }
}

TEST_F(HardwareDispatchTest, AHandleWithoutATargetCallsNobody)
{
    handle.DetachDispatch();
    EXPECT_EQ(handle.GetObjectDispatch(), nullptr);
    EXPECT_EQ(RaisedBy([&] { handle.InvokeHelper(kMember, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }),
              CO_E_OBJNOTCONNECTED);
    CHardwareDispatch empty;
    empty.SetCookie(5);
    // A cookie alone is not enough: without a dispatcher the put raises the same error as a
    // detached handle.
    EXPECT_EQ(RaisedBy([&] { empty.SetProperty(kMember, VT_I4, LONG{1}); }), CO_E_OBJNOTCONNECTED);
    EXPECT_TRUE(dispatcher.calls.empty());
}

TEST(HardwareDispatchSharingTest, AnOwnedDispatcherGoesWithTheLastHandle)
{
    RecordingDispatch dispatcher;
    // Raises the count to 2; the added reference is the one that TRUE hands to the first handle.
    dispatcher.AddRef();
    auto* first = new CHardwareDispatch(&dispatcher, TRUE);
    CHardwareDispatch second;
    second = *first;
    CHardwareDispatch& same = second;
    // Assigning a handle to itself must not give up the shared reference before taking it again.
    second = same;
    delete first;
    // The second handle still keeps the owned reference alive after the first is deleted.
    // Attaching null then ends the last share, and the count falls to the test's own 1.
    EXPECT_EQ(dispatcher.references, 2);
    EXPECT_EQ(second.GetDispatcher(), &dispatcher);
    second.Attach(nullptr, FALSE);
    EXPECT_EQ(dispatcher.references, 1);
    EXPECT_EQ(second.GetDispatcher(), nullptr);
}

}  // namespace

}  // namespace corvane
