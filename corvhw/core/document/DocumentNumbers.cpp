/*
 * Gives each numbered table the format that CNumberFormat::FromCount derives from the table's
 * record limit in the capacity.
 */
#include "corvhw/core/document/DocumentNumbers.h"

#include "corvhw/link/console/SystemCapacityRecord.h"

#include "shared/SystemCapacityDispids.h"

namespace corvane::corvhw {

namespace {

// The record limits of the numbered tables, by CDocumentNumbers::Table.
constexpr DISPID kTableLimits[] = {
    SystemCapacityDispid::CameraLimit,   SystemCapacityDispid::MonitorLimit, SystemCapacityDispid::SequenceLimit,
    SystemCapacityDispid::KeyboardLimit, SystemCapacityDispid::UserLimit,    SystemCapacityDispid::MonitorGroupLimit,
    SystemCapacityDispid::AlarmLimit,
};
// Checks the count only: two entries swapped in the list would still compile and exchange their
// tables' formats.
static_assert(std::size(kTableLimits) == CDocumentNumbers::kTableCount);

}  // namespace

CDocumentNumbers::CDocumentNumbers(const CSystemCapacityRecord& capacity)
{
    // The index is also the Table value, so 2 is Sequences and takes SequenceLimit.
    for (std::size_t table = 0; table < kTableCount; ++table)
        m_formats[table] = CNumberFormat::FromCount(static_cast<DWORD>(capacity.GetValue(kTableLimits[table])));
}

}  // namespace corvane::corvhw
