/*
 * Runs one field list, Describe, over a writer or a reader, so that encoding and decoding cannot
 * disagree on the order of the fields.
 */
#include "corvhw/core/records/AudioGroupWire.h"
#include "corvhw/core/records/RecordWireFields.h"

namespace corvane::corvhw {

namespace {

constexpr std::size_t kBitsPerByte = 8;

}  // namespace

// The camera set is rounded up to whole bytes: 17 cameras take (17 + 7) / 8 = 3.
CAudioGroupWire::CAudioGroupWire(std::size_t titleLength, std::size_t characterSetSize, std::size_t cameraLimit)
    : m_nTitleLength(titleLength), m_nCharacterSetSize(characterSetSize),
      m_nSetSize((cameraLimit + kBitsPerByte - 1) / kBitsPerByte)
{
}

// Adds up the fields Describe lists; a field added there has to be counted here too.
std::size_t CAudioGroupWire::GetRecordSize() const
{
    return CWireWriter::kLogicalNumberSize + TitleFieldSize(m_nTitleLength, m_nCharacterSetSize) + m_nSetSize;
}

// Record is deduced as const when encoding.
template <class Fields, class Record>
void CAudioGroupWire::Describe(Fields& wire, Record& record) const
{
    wire.LogicalNumber(record.name.block.value);
    wire.Title(record.name.title, m_nTitleLength, m_nCharacterSetSize);
    wire.Set(record.set, m_nSetSize);
}

void CAudioGroupWire::Encode(const CAudioGroupRecord& record, CWireWriter& out) const
{
    CWireFieldWriter fields(out);
    Describe(fields, record);
}

void CAudioGroupWire::Decode(CWireReader& in, CAudioGroupRecord& record) const
{
    CWireFieldReader fields(in);
    Describe(fields, record);
}

}  // namespace corvane::corvhw
