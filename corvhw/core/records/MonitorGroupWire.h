// CMonitorGroupWire: a monitor group's record as the switcher takes it: a flags byte (bit 7
// armed, bit 6 user acknowledge permitted, bit 0 relay response), the alarm capture time
// in two bytes (big-endian), the responding keyboards, last byte first, in one bit per
// keyboard of the capacity's keyboard limit, and the alarm video dwell time in one byte.
// A plain value; any thread.
#pragma once

#include "corvhw/core/records/RecordWire.h"
#include "corvhw/core/records/TableRecords.h"

namespace corvane::corvhw {

class CMonitorGroupWire {
public:
    explicit CMonitorGroupWire(std::size_t keyboardLimit);

    std::size_t GetRecordSize() const;
    void Encode(const CMonitorGroupRecord& record, CWireWriter& out) const;
    // A missing flags byte sets all three flags; a capture time cut short reads as -1, a
    // missing dwell time as 255; a keyboard set cut short is left as it was.
    void Decode(CWireReader& in, CMonitorGroupRecord& record) const;

private:
    // The record's fields in order, for either direction.
    template <class Fields, class Record>
    void Describe(Fields& wire, Record& record) const;

    std::size_t m_nSetSize;
};

}  // namespace corvane::corvhw
