/*
 * Follows the reference count of an object on the stack while CComPtr holders copy, move, attach,
 * detach and query it. The count starts at 1 for the test itself, so each expected value is that 1
 * plus the references held at that point.
 */
#include "platform/ole/Dispatch.h"
#include "platform/ole/Unknown.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Counts its references; answers IUnknown only.
class Counted final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // Does not delete at zero, since the tests keep the object on the stack and read refs after
    // holders are gone.
    ULONG Release() override { return --refs; }
    ULONG refs = 1;
};

TEST(ComPtr, CopiesCountAndMovesDoNot)
{
    Counted object;
    {
        CComPtr<Counted> first(&object);
        EXPECT_EQ(object.refs, 2u);
        CComPtr<Counted> second = first;
        EXPECT_EQ(object.refs, 3u);
        CComPtr<Counted> third = std::move(second);
        EXPECT_EQ(object.refs, 3u);
        EXPECT_FALSE(second);
        first = third;  // the same object again: no change
        EXPECT_EQ(object.refs, 3u);
        third = nullptr;
        EXPECT_EQ(object.refs, 2u);
    }
    EXPECT_EQ(object.refs, 1u);
}

TEST(ComPtr, AttachAndDetachMoveAReferenceWithoutCounting)
{
    Counted object;
    CComPtr<Counted> holder;
    // Makes the reference that Attach takes over, hence 2 and not 3. Detach hands it back
    // uncounted, so the test has to release it.
    object.AddRef();
    holder.Attach(&object);
    EXPECT_EQ(object.refs, 2u);
    Counted* raw = holder.Detach();
    EXPECT_EQ(raw, &object);
    EXPECT_FALSE(holder);
    EXPECT_EQ(object.refs, 2u);
    raw->Release();
}

TEST(ComPtr, QueryInterfaceFillsAnotherHolder)
{
    Counted object;
    CComPtr<Counted> holder(&object);
    CComPtr<IUnknown> unknown;
    EXPECT_EQ(holder.QueryInterface(IID_IUnknown, unknown), S_OK);
    // One for the test, one for holder and one for unknown.
    EXPECT_EQ(object.refs, 3u);
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(holder.QueryInterface(IID_IDispatch, dispatch), E_NOINTERFACE);
    EXPECT_FALSE(dispatch);
    CComPtr<Counted> empty;
    // An empty holder has nothing to ask, yet unknown is still cleared, which takes the count from
    // 3 to 2.
    EXPECT_EQ(empty.QueryInterface(IID_IUnknown, unknown), E_POINTER);
    EXPECT_FALSE(unknown) << "the old reference is given up first";
    EXPECT_EQ(object.refs, 2u);
}

TEST(ComPtr, OutParameterAdoptsTheReference)
{
    Counted object;
    {
        CComPtr<IUnknown> unknown;
        ASSERT_EQ(object.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
        EXPECT_EQ(object.refs, 2u);
    }
    EXPECT_EQ(object.refs, 1u);
}

}  // namespace
