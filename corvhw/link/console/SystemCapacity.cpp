#include "corvhw/link/console/SystemCapacity.h"

#include <algorithm>

CSystemCapacity::CSystemCapacity(ILinkDocument* document, std::span<const std::uint8_t> data, long model,
                                 std::int16_t specificationVersion)
    : m_pDocument(document), m_data(data.begin(), data.end()), m_nModel(model),
      m_nSpecificationVersion(specificationVersion)
{
}

std::size_t CSystemCapacity::GetDataLength(std::int16_t specificationVersion)
{
    // Each version that added capacity values lengthened the block.
    static constexpr struct {
        std::int16_t below;
        std::size_t length;
    } kLengths[] = {{120, 156}, {121, 158}, {404, 160}, {407, 164}, {408, 165},
                    {561, 167}, {563, 168}, {564, 169}, {577, 193}, {640, 196}};
    for (const auto& entry : kLengths) {
        if (specificationVersion < entry.below)
            return entry.length;
    }
    return 198;
}

BOOL CSystemCapacity::IsEqual(const CSystemCapacity& other) const
{
    const std::size_t length = GetDataLength(m_nSpecificationVersion);
    if (m_data.size() < length || other.m_data.size() < length)
        return FALSE;
    return std::equal(m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(length), other.m_data.begin());
}
