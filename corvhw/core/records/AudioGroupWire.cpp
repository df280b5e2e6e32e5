#include "corvhw/core/records/AudioGroupWire.h"

namespace corvane::corvhw {

namespace {

constexpr std::size_t kBitsPerByte = 8;

}  // namespace

CAudioGroupWire::CAudioGroupWire(std::size_t titleLength, std::size_t characterSetSize, std::size_t cameraLimit)
    : m_nTitleLength(titleLength), m_nCharacterSetSize(characterSetSize),
      m_nSetSize((cameraLimit + kBitsPerByte - 1) / kBitsPerByte)
{
}

std::size_t CAudioGroupWire::GetRecordSize() const
{
    return CWireWriter::kLogicalNumberSize + TitleFieldSize(m_nTitleLength, m_nCharacterSetSize) + m_nSetSize;
}

void CAudioGroupWire::Encode(const CAudioGroupRecord& record, CWireWriter& out) const
{
    out.PutLogicalNumber(record.name.block.value);
    out.PutTitle(record.name.title, m_nTitleLength, m_nCharacterSetSize);
    out.PutSet(record.set, m_nSetSize);
}

void CAudioGroupWire::Decode(CWireReader& in, CAudioGroupRecord& record) const
{
    record.name.block.value = in.GetLogicalNumber();
    in.GetTitle(record.name.title, m_nTitleLength, m_nCharacterSetSize);
    in.GetSet(record.set, m_nSetSize);
}

}  // namespace corvane::corvhw
