/*
 * Encodes and decodes a user's record by running one field list, Describe, over a writing or a
 * reading visitor, so both directions share order and widths. CUserDownloadCheck stands apart: Add
 * gathers flags from one user at a time and GetResult turns them into a status, which holds for
 * the whole download only once the last user has been added.
 */
#include "corvhw/core/records/UserWire.h"

#include "corvhw/core/records/RecordWireFields.h"

#include "shared/StatusCodes.h"

#include "platform/win32/Errors.h"

namespace corvane::corvhw {

namespace {

// The priority, the two privileges, the camera group and the remote priority.
constexpr std::size_t kFixedSize = 6;
constexpr LONG kMissingCameraGroup = 0xFFFF;

bool Carried(LONG priority)
{
    // The byte holds priority - 1, so 1 travels as 0 and 256 as 255.
    return priority >= CUserWire::kHighestPriority && priority <= CUserWire::kLowestPriority;
}

}  // namespace

CUserWire::CUserWire(std::size_t nameLength, std::size_t passwordLength, const CNumberFormat& cameraFormat)
    : m_nNameLength(nameLength), m_nPasswordLength(passwordLength), m_cameraFormat(cameraFormat)
{
}

std::size_t CUserWire::GetRecordSize() const
{
    return CWireWriter::kLogicalNumberSize + m_nNameLength + m_nPasswordLength + m_cameraFormat.GetWidth() + kFixedSize;
}

// Record is deduced const for Encode and mutable for Decode. A field added here must also be
// counted in GetRecordSize.
template <class Fields, class Record>
void CUserWire::Describe(Fields& wire, Record& record) const
{
    wire.LogicalNumber(record.number.value);
    wire.Text(record.name, m_nNameLength);
    wire.Text(record.password, m_nPasswordLength);
    wire.Byte(record.priority, kHighestPriority);
    wire.Number(m_cameraFormat, record.defaultLogonCamera);
    wire.Byte(record.relativeSequences);
    wire.Byte(record.acknowledgeAlarmPrivilege);
    wire.Word(record.primaryCameraGroup, kMissingCameraGroup);
    wire.Byte(record.primaryRemotePriority, kHighestPriority);
}

void CUserWire::Encode(const CUserRecord& record, CWireWriter& out) const
{
    CWireFieldWriter fields(out);
    Describe(fields, record);
}

void CUserWire::Decode(CWireReader& in, CUserRecord& record) const
{
    CWireFieldReader fields(in);
    Describe(fields, record);
}

void CUserDownloadCheck::Add(const CUserRecord& user)
{
    if (!Carried(user.priority) || !Carried(user.primaryRemotePriority))
        m_bUncarried = TRUE;
    if (user.priority == CUserWire::kHighestPriority)
        m_bLevelOne = TRUE;
}

HRESULT CUserDownloadCheck::GetResult() const
{
    // A priority out of range outranks a missing level-one user; with no users added the result is
    // kLevelOneUserRequired.
    if (m_bUncarried)
        return kIllegalData;
    return m_bLevelOne ? S_OK : kLevelOneUserRequired;
}

}  // namespace corvane::corvhw
