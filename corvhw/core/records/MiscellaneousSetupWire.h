// CMiscellaneousSetupWire: the miscellaneous set-up's record as a switcher of one
// specification version takes it: the date and time formats in a byte each, the broadcast
// duration in two bytes (big-endian), then a byte for each switch; switches that the
// version lacks are left out, and an upload gives them their fixed values. Every byte
// carries its value's low byte. A plain value; any thread.
#pragma once

#include "corvhw/core/records/RecordWire.h"
#include "corvhw/core/records/TableRecords.h"

namespace corvane::corvhw {

class CMiscellaneousSetupWire {
public:
    // specificationVersion: that of the controller in use.
    explicit CMiscellaneousSetupWire(LONG specificationVersion) : m_nVersion(specificationVersion) {}

    // 21 bytes below version 404, 23 to 407, 25 to 560, 26 from 561 on.
    std::size_t GetRecordSize() const;
    void Encode(const CMiscellaneousSetupRecord& record, CWireWriter& out) const;
    // A missing byte reads as 0xFF, a broadcast duration cut short as -1.
    void Decode(CWireReader& in, CMiscellaneousSetupRecord& record) const;

private:
    // Whether the version carries the value at index of the record's values.
    bool Carries(std::size_t index) const;
    // The record's fields in order, for either direction.
    template <class Fields, class Record>
    void Describe(Fields& wire, Record& record) const;

    LONG m_nVersion;
};

}  // namespace corvane::corvhw
