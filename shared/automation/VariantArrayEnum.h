// CVariantArrayEnum: an enumeration over an array of VARIANTs that it owns. Clones share
// the elements; they are cleared and freed with the last enumerator that uses them.
//
// CVariantAccumulator: collects VARIANTs by moving them in, one after another, and turns
// them into a CVariantArrayEnum; how a vector call gathers its results.
//
// One thread at a time.
#pragma once

#include "shared/automation/EnumVariant.h"

#include <memory>

namespace corvane {

class CVariantArrayEnum : public CEnumVariant {
public:
    // Takes the first count elements of items (allocated with new VARIANT[]). The
    // enumerator's allocation is made before the items are taken: when it throws
    // std::bad_alloc they are still the caller's.
    CVariantArrayEnum(std::unique_ptr<VARIANT[]>&& items, ULONG count);

protected:
    ~CVariantArrayEnum() override = default;

    // A new enumerator over the same elements.
    CEnumVariant* CreateClone() override;
    // A deep copy (VariantCopy) of the element at the position.
    HRESULT CopyCurrent(VARIANT* item) override;

private:
    // The elements that an enumerator and its clones share.
    struct Elements {
        Elements(std::unique_ptr<VARIANT[]>&& values, ULONG size);
        Elements(const Elements&) = delete;
        Elements& operator=(const Elements&) = delete;
        // Clears every element.
        ~Elements();

        std::unique_ptr<VARIANT[]> items;
        ULONG count;
    };

    explicit CVariantArrayEnum(std::shared_ptr<Elements> elements);

    std::shared_ptr<Elements> m_elements;
};

class CVariantAccumulator {
public:
    // The storage grows by this many elements beyond the one that did not fit.
    static constexpr ULONG kGrowthStep = 256;

    CVariantAccumulator() = default;
    CVariantAccumulator(const CVariantAccumulator&) = delete;
    CVariantAccumulator& operator=(const CVariantAccumulator&) = delete;
    // Clears every VARIANT still held.
    ~CVariantAccumulator();

    // Moves value in (its 16 bytes, nothing copied) and leaves it VT_EMPTY. When the storage
    // cannot grow, everything accumulated is cleared and freed and CMemoryException* is
    // thrown; value then stays the caller's.
    void Append(VARIANT& value);
    // An enumerator over everything accumulated, with one reference for the caller; the
    // accumulator is empty afterwards. Null when the enumerator cannot be made: the
    // accumulated values are cleared then.
    CVariantArrayEnum* Detach();

private:
    // Clears and frees everything held.
    void Empty();

    ULONG m_capacity = 0;
    std::unique_ptr<VARIANT[]> m_items;
    ULONG m_count = 0;
};

}  // namespace corvane
