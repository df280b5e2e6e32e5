// CSingleValueEnum: an enumeration that answers one value forever. A vector call uses it for
// a plain argument that stands beside enumerations, so that every element call gets it.
//
// Next hands out bitwise copies of the held value (no reference added, no string
// duplicated): the slots it filled still belong to the enumerator and must not be cleared.
// Clones are the enumerator itself. One thread.
#pragma once

#include "shared/automation/EnumVariant.h"
#include "shared/automation/VariantHolder.h"

namespace corvane {

class CSingleValueEnum : public CEnumVariant {
public:
    // Holds a deep copy of value; throws COleException* with VariantCopy's error when the
    // copy cannot be made.
    explicit CSingleValueEnum(const VARIANT& value);

    // celt copies of the value and S_OK; E_INVALIDARG as the base's Next.
    HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;

protected:
    // Clears the held value.
    ~CSingleValueEnum() override = default;

    // The enumerator itself, with a reference added: clones share the value.
    CEnumVariant* CreateClone() override;
    // Not used (Next does not ask for elements): E_FAIL.
    HRESULT CopyCurrent(VARIANT* item) override;

private:
    VARIANT m_value;
    CVariantHolder m_holder{&m_value};
};

}  // namespace corvane
