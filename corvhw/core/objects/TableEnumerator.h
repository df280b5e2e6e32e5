// CTableEnumerator: the enumeration behind a hardware table's _NewEnum: for each position
// the entry that Item (position + 1) answers, as VT_DISPATCH (null for an empty slot or a
// detached table). It holds a client reference on the table from creation to destruction.
// Main thread only.
#pragma once

#include "shared/automation/EnumVariant.h"

namespace corvane::corvhw {

class CCorvaneTable;

class CTableEnumerator final : public CEnumVariant {
public:
    // Over the table's count of entries, from the first.
    explicit CTableEnumerator(CCorvaneTable& table);

protected:
    ~CTableEnumerator() override;

    CEnumVariant* CreateClone() override;
    HRESULT CopyCurrent(VARIANT* item) override;

private:
    CCorvaneTable& m_table;
};

}  // namespace corvane::corvhw
