// CSystemCapacity: the system capacity a switcher reported in its console capacity block,
// or a caller's capacity object copied into that form, kept as the block's raw data part. Two capacities are equal when their data parts agree
// byte for byte over the length the specification version uses.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class ILinkDocument;

class CSystemCapacity {
public:
    // Copies the data part of a capacity block. `document` (may be null) is the document the
    // capacity describes; it is not owned.
    CSystemCapacity(ILinkDocument* document, std::span<const std::uint8_t> data, long model,
                    std::int16_t specificationVersion);

    // A copy of a caller's capacity object, read through automation, for system model
    // `model`: the object's Version is the specification version, and the capacity
    // properties that version carries make the data. Null when capacity is null or no
    // capacity object, when a property the version carries cannot be read, or when one it
    // does not carry fails otherwise than by being missing; nothing is thrown but the end of
    // the thread.
    static std::unique_ptr<CSystemCapacity> FromDispatch(IDispatch* capacity, long model);

    // The length of the capacity data a switcher of `specificationVersion` sends.
    static std::size_t GetDataLength(std::int16_t specificationVersion);

    // TRUE when both data parts hold this capacity's version's data length and agree over
    // it.
    BOOL IsEqual(const CSystemCapacity& other) const;

    std::span<const std::uint8_t> GetData() const { return m_data; }
    long GetModel() const { return m_nModel; }
    std::int16_t GetSpecificationVersion() const { return m_nSpecificationVersion; }
    ILinkDocument* GetDocument() const { return m_pDocument; }

private:
    ILinkDocument* m_pDocument;
    std::vector<std::uint8_t> m_data;
    long m_nModel;
    std::int16_t m_nSpecificationVersion;
};
