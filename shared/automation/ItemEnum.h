// CItemEnum: the enumeration behind a collection's _NewEnum: for each position the object
// that the collection's Item (position + 1) answers, as VT_DISPATCH with a reference. It holds
// an external reference on the collection from creation to destruction, and its total is the
// collection's count at creation. Clones go over the same collection (with its count at that
// moment) from the clone's position.
//
// Collection: a CCmdTarget with LONG GetCount() and LPDISPATCH Item(LONG). One thread (the
// server's main thread), like every CEnumVariant.
#pragma once

#include "shared/automation/EnumVariant.h"

#include <new>

namespace corvane {

// What a position without an object (Item answered null) gives: the end of the enumeration
// (Next answers S_FALSE there), or a null VT_DISPATCH element.
enum class EmptyItem { EndsEnumeration, IsNullElement };

template <class Collection, EmptyItem kEmpty>
class CItemEnum final : public CEnumVariant {
public:
    explicit CItemEnum(Collection& collection)
        : CEnumVariant(static_cast<ULONG>(collection.GetCount())), m_collection(collection)
    {
        m_collection.ExternalAddRef();
    }

protected:
    ~CItemEnum() override { m_collection.ExternalRelease(); }

    CEnumVariant* CreateClone() override { return new (std::nothrow) CItemEnum(m_collection); }

    HRESULT CopyCurrent(VARIANT* item) override
    {
        LPDISPATCH object = m_collection.Item(static_cast<LONG>(Position()) + 1);
        if (object == nullptr && kEmpty == EmptyItem::EndsEnumeration)
            return S_FALSE;
        item->vt = VT_DISPATCH;
        item->pdispVal = object;
        return S_OK;
    }

private:
    Collection& m_collection;
};

}  // namespace corvane
