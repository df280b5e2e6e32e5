#include "corvhw/core/records/UserWire.h"

#include "shared/StatusCodes.h"

#include "platform/win32/Errors.h"

namespace corvane::corvhw {

namespace {

// The priority, the two privileges, the camera group and the remote priority.
constexpr std::size_t kFixedSize = 6;
constexpr LONG kMissingCameraGroup = 0xFFFF;

bool Carried(LONG priority)
{
    return priority >= CUserWire::kHighestPriority && priority <= CUserWire::kLowestPriority;
}

// A fixed field read into text; a field cut short leaves it as it was.
void GetField(CWireReader& in, CString& text, std::size_t length)
{
    std::string field(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    in.GetText(field, length);
    text = CString(field.c_str(), static_cast<int>(field.size()));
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

void CUserWire::Encode(const CUserRecord& record, CWireWriter& out) const
{
    out.PutLogicalNumber(record.number.value);
    out.PutText(record.name.GetString(), m_nNameLength);
    out.PutText(record.password.GetString(), m_nPasswordLength);
    out.PutByte(record.priority - kHighestPriority);
    out.PutNumber(m_cameraFormat, record.defaultLogonCamera);
    out.PutByte(record.relativeSequences);
    out.PutByte(record.acknowledgeAlarmPrivilege);
    out.PutWord(record.primaryCameraGroup);
    out.PutByte(record.primaryRemotePriority - kHighestPriority);
}

void CUserWire::Decode(CWireReader& in, CUserRecord& record) const
{
    record.number.value = in.GetLogicalNumber();
    GetField(in, record.name, m_nNameLength);
    GetField(in, record.password, m_nPasswordLength);
    record.priority = static_cast<SHORT>(in.GetByte() + kHighestPriority);
    record.defaultLogonCamera = in.GetNumber(m_cameraFormat);
    record.relativeSequences = in.GetByte();
    record.acknowledgeAlarmPrivilege = in.GetByte();
    record.primaryCameraGroup = in.GetWord(kMissingCameraGroup);
    record.primaryRemotePriority = static_cast<SHORT>(in.GetByte() + kHighestPriority);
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
    if (m_bUncarried)
        return kIllegalData;
    return m_bLevelOne ? S_OK : kLevelOneUserRequired;
}

}  // namespace corvane::corvhw
