// An object that is its own controlling unknown and ties its references to an owner's count, as the document
// objects of the servers do.
#include "platform/mfc/tests/dispatch/TestTarget.h"

#include <gtest/gtest.h>

class CTiedObject : public CTestBase {
public:
    CTiedObject(LONG* ownerCount, bool* destroyed)
        : m_xControllingUnknown(this), m_ownerCount(ownerCount), m_destroyed(destroyed)
    {
        // Once this is set, the references that GetIDispatch and the dispatch interface hand out
        // are counted on m_xControllingUnknown, so ownerCount moves with them.
        m_pOuterUnknown = &m_xControllingUnknown;
    }
    ~CTiedObject() override { *m_destroyed = true; }

protected:
    class XControllingUnknown final : public IUnknown {
    public:
        explicit XControllingUnknown(CTiedObject* owner) : m_pThis(owner) {}
        // Goes to the Internal function, as the External one of CCmdTarget forwards to
        // m_pOuterUnknown, which is this very object, and would never return.
        HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_pThis->InternalQueryInterface(&riid, ppv); }
        ULONG AddRef() override
        {
            ++*m_pThis->m_ownerCount;
            return m_pThis->InternalAddRef();
        }
        ULONG Release() override
        {
            // The owner's count goes down first: InternalRelease may delete the object, and
            // m_ownerCount is read out of it.
            --*m_pThis->m_ownerCount;
            return m_pThis->InternalRelease();
        }

    private:
        CTiedObject* m_pThis;
    };
    friend class XControllingUnknown;

    XControllingUnknown m_xControllingUnknown;

    DECLARE_INTERFACE_MAP()

private:
    LONG* m_ownerCount;
    bool* m_destroyed;
};

// The last macro argument names the member without its m_x prefix, so it must match
// m_xControllingUnknown. IDispatch is not listed here and is answered by the base class.
BEGIN_INTERFACE_MAP(CTiedObject, CTestBase)
    INTERFACE_PART(CTiedObject, IID_IUnknown, ControllingUnknown)
END_INTERFACE_MAP()

namespace {

TEST(ControllingUnknown, EveryExternalReferenceGoesThroughIt)
{
    LONG ownerCount = 0;
    bool destroyed = false;
    auto* object = new CTiedObject(&ownerCount, &destroyed);
    IUnknown* identity = object->GetControllingUnknown();

    IDispatch* dispatch = object->GetIDispatch(TRUE);
    EXPECT_EQ(ownerCount, 1);
    // One reference from construction plus the one GetIDispatch(TRUE) added. The owner sees just
    // the second, hence 1 there and 2 here.
    EXPECT_EQ(object->m_dwRef, 2);

    // The identity of the object is the controlling unknown, whichever interface is asked.
    IUnknown* unknown = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown, identity);
    EXPECT_EQ(ownerCount, 2);
    IDispatch* again = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, dispatch);
    EXPECT_EQ(ownerCount, 3);

    // Calls work through it as through any dispatch.
    Args none{};
    CallResult r = Call(again, dispidBaseValue, DISPATCH_PROPERTYGET, none);
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.value.lVal, 1);

    again->Release();
    unknown->Release();
    dispatch->Release();
    EXPECT_EQ(ownerCount, 0);
    EXPECT_EQ(object->m_dwRef, 1);
    EXPECT_FALSE(destroyed);
    // The reference from construction was never counted for the owner, so it is dropped with
    // InternalRelease; going through identity would take ownerCount to -1.
    object->InternalRelease();
    EXPECT_TRUE(destroyed);
}

}  // namespace
