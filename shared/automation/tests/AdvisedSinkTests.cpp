// The sink registry: one stand-in per sink, found again by pointer or by identity.
#include "shared/automation/AdvisedSinks.h"

#include "platform/ole/UnknownImpl.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace corvane {

namespace {

// A sink that is reached through a second interface pointer as well, as a client's event
// interface would be, and can refuse to answer for its IUnknown. Nobody calls it here.
class CTwoFacedSink final : public CUnknownImpl<IDispatch, IID_IDispatch> {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // Only IUnknown is refused. Other interfaces still go to the base, so the object stays
        // usable as an IDispatch while its identity cannot be asked for.
        if (riid == IID_IUnknown && refuseIdentity) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return CUnknownImpl::QueryInterface(riid, ppv);
    }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return S_OK; }

    // A second IDispatch pointer of this object; its IUnknown is the object's.
    IDispatch* OtherFace() { return &m_otherFace; }

    bool refuseIdentity = false;

private:
    // Keeps no count of its own: AddRef, Release and QueryInterface all go to the owner, so a
    // reference taken through either pointer counts on the one object, and asking either for
    // IUnknown gives the same pointer. That is what makes the two faces one COM object.
    class XOtherFace final : public IDispatch {
    public:
        explicit XOtherFace(CTwoFacedSink& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_owner.QueryInterface(riid, ppv); }
        ULONG AddRef() override { return m_owner.AddRef(); }
        ULONG Release() override { return m_owner.Release(); }
        HRESULT GetTypeInfoCount(UINT* count) override { return m_owner.GetTypeInfoCount(count); }
        HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
        HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
        HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return S_OK; }

    private:
        CTwoFacedSink& m_owner;
    };

    ~CTwoFacedSink() override = default;

    XOtherFace m_otherFace{*this};
};

CComPtr<CTwoFacedSink> MakeSink()
{
    CComPtr<CTwoFacedSink> sink;
    // Attach takes over the reference the new object starts with. An added one would leave the
    // count at 2 where the first test expects 1 at its end.
    sink.Attach(new CTwoFacedSink);
    return sink;
}

class CSinks : public CAdvisedSinks {
public:
    CSinks() : CAdvisedSinks(nullptr, CAdviseRules{TRUE, UnregisteredSink::Keep}) {}
};

// The (sink called, id) of every entry, in walking order.
std::vector<std::pair<IDispatch*, LONG>> Entries(const CAdvisedSinks& list)
{
    std::vector<std::pair<IDispatch*, LONG>> entries;
    list.Walk([&](CAdviseEntry& entry) { entries.emplace_back(entry.GetSink(), entry.GetId()); });
    return entries;
}

TEST(AdvisedSink, OneSinkThroughTwoInterfacePointersIsOneStandIn)
{
    auto sink = MakeSink();
    {
        // Both lists live in this inner block so that they are destroyed, the monitor with its
        // entry still in it, before the sink's count is read.
        CSinks camera;
        CSinks monitor;
        ASSERT_TRUE(camera.Add(sink, 1));
        ASSERT_TRUE(monitor.Add(sink->OtherFace(), 1));

        CAdvisedSink* first = GetAdvisedSink(sink, UnregisteredSink::Keep);
        CAdvisedSink* other = GetAdvisedSink(sink->OtherFace(), UnregisteredSink::Keep);
        EXPECT_EQ(first, other);
        EXPECT_EQ(other->GetSink(), sink.Get()) << "the pointer first seen is the one called";
        other->Release();
        first->Release();

        EXPECT_EQ(Entries(monitor), (std::vector<std::pair<IDispatch*, LONG>>{{sink.Get(), 1}}));
        // Added through one pointer and removed through the other, so a match on the raw address
        // alone would not find the entry.
        EXPECT_TRUE(camera.Remove(sink->OtherFace(), 1)) << "unadvised through the other pointer";
        EXPECT_TRUE(camera.IsEmpty());
    }
    EXPECT_EQ(sink->ReferenceCount(), 1u) << "the stand-in gave back what it held";
}

TEST(AdvisedSink, SinksWithoutIdentityAreNeverTakenForOneAnother)
{
    auto first = MakeSink();
    auto second = MakeSink();
    first->refuseIdentity = second->refuseIdentity = true;
    CSinks list;
    ASSERT_TRUE(list.Add(first, 1));
    ASSERT_TRUE(list.Add(second, 1));

    EXPECT_TRUE(list.Remove(second, 1));
    EXPECT_EQ(Entries(list), (std::vector<std::pair<IDispatch*, LONG>>{{first.Get(), 1}}));
}

}  // namespace

}  // namespace corvane
