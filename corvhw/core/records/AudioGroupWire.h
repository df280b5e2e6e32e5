// CAudioGroupWire: an audio group's record as the switcher takes it: the logical number in
// two bytes (big-endian; none, -1, and any number of 0 or below travel as 0), the title in
// the capacity's title length of the switcher's character set, and the camera set, last
// byte first, in one bit per camera of the capacity's audio group camera limit. Every
// record has the whole layout, so that a receiver can always tell where the next begins.
// A plain value; any thread.
#pragma once

#include "corvhw/core/records/RecordWire.h"
#include "corvhw/core/records/TableRecords.h"

namespace corvane::corvhw {

class CAudioGroupWire {
public:
    // titleLength characters of a character set of characterSetSize; cameraLimit bits.
    CAudioGroupWire(std::size_t titleLength, std::size_t characterSetSize, std::size_t cameraLimit);

    std::size_t GetRecordSize() const;
    void Encode(const CAudioGroupRecord& record, CWireWriter& out) const;
    // A logical number of 0 reads as -1, one cut short as 0xFFFF; a title or set cut short
    // is left as it was.
    void Decode(CWireReader& in, CAudioGroupRecord& record) const;

private:
    // The record's fields in order, for either direction.
    template <class Fields, class Record>
    void Describe(Fields& wire, Record& record) const;

    std::size_t m_nTitleLength;
    std::size_t m_nCharacterSetSize;
    std::size_t m_nSetSize;
};

}  // namespace corvane::corvhw
