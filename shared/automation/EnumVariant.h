// CEnumVariant: the IEnumVARIANT base of the servers' own enumerations. A derived class
// says how to copy the element at the current position and how to make a clone; the base
// counts references, walks the position up to the total, and holds the application lock
// (AfxOleLockApp) from construction to destruction, so that a client holding an enumeration
// keeps the server running.
//
// Heap objects: made with new (one reference for the creator) and destroyed by the last
// Release. One thread at a time (the server's main thread); the count is a plain integer.
#pragma once

#include "platform/ole/EnumVariant.h"

namespace corvane {

class CEnumVariant : public IEnumVARIANT {
public:
    // The total of an enumeration that never ends.
    static constexpr ULONG kUnbounded = 0xFFFFFFFF;

    CEnumVariant(const CEnumVariant&) = delete;
    CEnumVariant& operator=(const CEnumVariant&) = delete;

    // IID_IUnknown and IID_IEnumVARIANT give the enumerator itself with a reference;
    // E_INVALIDARG for a null ppv, E_NOINTERFACE (and null) for anything else.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    // At 0 the enumerator is destroyed; the new count.
    ULONG Release() override;
    // Up to celt elements from the position on, each filled by CopyCurrent; S_FALSE when the
    // total was reached first, CopyCurrent's result when it answered anything but S_OK.
    // Slots not filled are left VT_EMPTY. E_INVALIDARG (every slot VT_EMPTY) for celt of 2 or
    // more without pCeltFetched.
    HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
    // S_FALSE, with the position at the end, when fewer than celt elements remain.
    HRESULT Skip(ULONG celt) override;
    HRESULT Reset() override;
    // CreateClone's enumerator at this one's position; E_INVALIDARG for a null ppEnum,
    // E_OUTOFMEMORY (and null) when CreateClone failed or threw (CThreadExitCode goes on).
    HRESULT Clone(IEnumVARIANT** ppEnum) override;

protected:
    // total: the number of elements, or kUnbounded.
    explicit CEnumVariant(ULONG total);
    virtual ~CEnumVariant();

    // A new enumerator of the same kind over the same elements, with one reference for the
    // caller; null when it cannot be made.
    virtual CEnumVariant* CreateClone() = 0;
    // Copies the element at Position() into item (VT_EMPTY on entry); S_OK, or what ends Next.
    virtual HRESULT CopyCurrent(VARIANT* item) = 0;

    ULONG Position() const { return m_position; }
    ULONG Total() const { return m_total; }

    // The check of every Next: celt of 2 or more needs a fetched count. true (every slot
    // made VT_EMPTY) when it is missing, and Next answers E_INVALIDARG.
    static bool LacksFetchedCount(ULONG celt, VARIANT* rgVar, const ULONG* pCeltFetched);

private:
    LONG m_references = 1;
    ULONG m_position = 0;
    ULONG m_total;
};

}  // namespace corvane
