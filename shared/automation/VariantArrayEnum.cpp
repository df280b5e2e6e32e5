/*
 * Gathers VARIANTs by moving their bytes and hands the array to enumerators that give out deep
 * copies. Ownership passes from Append's argument to the accumulator, then through Detach to a
 * shared Elements block, so one place at a time is responsible for clearing a value.
 */
#include "shared/automation/VariantArrayEnum.h"

#include "platform/mfc/Exceptions.h"

#include <cstring>
#include <new>

namespace corvane {

CVariantArrayEnum::Elements::Elements(std::unique_ptr<VARIANT[]>&& values, ULONG size)
    : items(std::move(values)), count(size)
{
}

CVariantArrayEnum::Elements::~Elements()
{
    for (ULONG i = 0; i < count; ++i)
        VariantClear(&items[i]);
}

CVariantArrayEnum::CVariantArrayEnum(std::unique_ptr<VARIANT[]>&& items, ULONG count)
    : CEnumVariant(count), m_elements(std::make_shared<Elements>(std::move(items), count))
{
}

// The base is initialised first, so elements->count is read before the pointer is moved.
CVariantArrayEnum::CVariantArrayEnum(std::shared_ptr<Elements> elements)
    : CEnumVariant(elements->count), m_elements(std::move(elements))
{
}

CEnumVariant* CVariantArrayEnum::CreateClone()
{
    return new CVariantArrayEnum(m_elements);
}

HRESULT CVariantArrayEnum::CopyCurrent(VARIANT* item)
{
    return VariantCopy(item, &m_elements->items[Position()]);
}

CVariantAccumulator::~CVariantAccumulator()
{
    Empty();
}

void CVariantAccumulator::Empty()
{
    for (ULONG i = 0; i < m_count; ++i)
        VariantClear(&m_items[i]);
    m_items.reset();
    m_capacity = 0;
    m_count = 0;
}

void CVariantAccumulator::Append(VARIANT& value)
{
    if (m_count == m_capacity) {
        // The first Append allocates 256 + 0 + 1 = 257 slots, the next growth 256 + 257 + 1 = 514.
        const ULONG capacity = kGrowthStep + m_count + 1;
        std::unique_ptr<VARIANT[]> grown(new (std::nothrow) VARIANT[capacity]);
        if (!grown) {
            Empty();
            AfxThrowMemoryException();
        }
        // The old array is then freed without VariantClear, since its values now live in grown.
        if (m_count != 0)
            std::memcpy(grown.get(), m_items.get(), sizeof(VARIANT) * m_count);
        m_items = std::move(grown);
        m_capacity = capacity;
    }
    m_items[m_count++] = value;
    VariantInit(&value);
}

CVariantArrayEnum* CVariantAccumulator::Detach()
{
    CVariantArrayEnum* enumerator = nullptr;
    try {
        enumerator = new CVariantArrayEnum(std::move(m_items), m_count);
    } catch (const std::bad_alloc&) {
        // The failed construction left m_items filled, so Empty can still clear the values.
        Empty();
        return nullptr;
    }
    m_items.reset();
    m_capacity = 0;
    m_count = 0;
    return enumerator;
}

}  // namespace corvane
