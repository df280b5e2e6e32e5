// CServiceRequestWire: a service request's record as the switcher takes it: one enable byte
// per action (the capacity's action limit, A), then a length byte and a text area that holds
// every action's activation text and deactivation text in order, each followed by 0x00,
// with the area's trailing 0x00 bytes dropped. Actions that the record lacks travel
// disabled and without texts.
//
// The switcher takes at most the capacity's combined length (L) of characters in all of a
// request's texts and reads each text to its first 0x00. Texts that it could not read back
// as they are sent (together longer than L, holding a 0x00, or an area longer than its
// length byte counts) are refused rather than cut. A plain value; any thread.
#pragma once

#include "corvhw/core/records/RecordWire.h"
#include "corvhw/core/records/TableRecords.h"

namespace corvane::corvhw {

class CServiceRequestWire {
public:
    // actionLimit actions (A) of textLimit characters together (L).
    CServiceRequestWire(std::size_t actionLimit, std::size_t textLimit);

    // L + 3 x A.
    std::size_t GetRecordSize() const;
    // Throws std::invalid_argument for texts the switcher would not read back as they are.
    void Encode(const CServiceRequestRecord& record, CWireWriter& out) const;
    // A enable bytes (0xFF each past the end) and the texts of the area, cut at the end of
    // the data; texts past the area's end are empty. Actions beyond the record's own are
    // read and dropped. Throws kIllegalData (a thrown HRESULT, long) when no byte of the
    // record is left.
    void Decode(CWireReader& in, CServiceRequestRecord& record) const;

private:
    // The record's fields in order, for either direction.
    template <class Fields, class Record>
    void Describe(Fields& wire, Record& record) const;

    std::size_t m_nActionLimit;
    std::size_t m_nTextLimit;
};

}  // namespace corvane::corvhw
