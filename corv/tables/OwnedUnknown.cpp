/*
 * Forwards calls to the object and counts each reference on the owner too; Release drops the
 * owner's last, since that may destroy both.
 */
#include "corv/tables/OwnedUnknown.h"

namespace corvane::corv {

HRESULT COwnedUnknown::QueryInterface(REFIID riid, void** ppv)
{
    return m_pObject->InternalQueryInterface(&riid, ppv);
}

ULONG COwnedUnknown::AddRef()
{
    m_pObject->InternalAddRef();
    return m_pOwner->ExternalAddRef();
}

ULONG COwnedUnknown::Release()
{
    m_pObject->InternalRelease();
    return m_pOwner->ExternalRelease();
}

}  // namespace corvane::corv
