// CVariantHolder: clears one VARIANT when it goes out of scope, so that a value owned by a
// block of code is freed on every path out of it. The VARIANT is the caller's; the holder
// only clears it. One thread.
#pragma once

#include "platform/ole/Variant.h"

namespace corvane {

class CVariantHolder {
public:
    explicit CVariantHolder(VARIANT* value) : m_pValue(value) {}
    CVariantHolder(const CVariantHolder&) = delete;
    CVariantHolder& operator=(const CVariantHolder&) = delete;
    ~CVariantHolder() { VariantClear(m_pValue); }

private:
    VARIANT* m_pValue;
};

}  // namespace corvane
