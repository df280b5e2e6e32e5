/*
 * Lays out keyboard records for transfer between the table and the switcher. The code chosen at
 * construction selects the lockout part, the other part or both, and Describe lists their fields
 * once for reading and writing alike. Widths and the controller's version are asked of the table
 * on each call, so the layout follows the controller in use.
 */
#include "corvhw/tables/KeyboardTransferLayout.h"

#include "corvhw/core/records/TableRecords.h"
#include "corvhw/core/records/TransferRecordFields.h"
#include "corvhw/tables/Keyboards.h"

#include "shared/ObjectTypes.h"

namespace corvane::corvhw {

namespace {

constexpr BYTE kLockoutGroup = 0x80;
constexpr BYTE kRecordGroup = 0x90;
// The largest character set whose titles take one byte a character.
constexpr LONG kLargestByteCharacterSet = 256;
constexpr std::size_t kLogicalNumberSize = 2;
// The logical number, Enabled, the video-loss byte and the audio byte.
constexpr std::size_t kFixedOtherSize = kLogicalNumberSize + 3;

// The archive makes its records through this function, which is what lets EncodeRecord and
// DecodeRecord cast them to CKeyboardRecord.
std::unique_ptr<CArchiveRecord> CreateKeyboardRecord()
{
    return std::make_unique<CKeyboardRecord>();
}

}  // namespace

CKeyboardTransferLayout::CKeyboardTransferLayout(CKeyboards& table, BYTE code) : m_table(table), m_code(code) {}

BYTE CKeyboardTransferLayout::GetBracketGroup()
{
    // Only the lockout code has its own group; every other code shares the record group.
    return m_code == kLockoutCode ? kLockoutGroup : kRecordGroup;
}

const CNumberFormat& CKeyboardTransferLayout::GetNumberFormat()
{
    return m_table.GetNumberFormat();
}

LONG CKeyboardTransferLayout::GetTransferObjectCode()
{
    return ObjectTypeCode::Keyboards;
}

CRecordArchive* CKeyboardTransferLayout::CreateRecordArchive()
{
    return new CRecordArchive(&CreateKeyboardRecord, TRUE);
}

std::size_t CKeyboardTransferLayout::GetTitleWireLength() const
{
    const std::size_t slots = m_table.GetTitleLength();
    // Larger sets take a byte and a half a character, rounded up: 16 slots need 24 bytes and 15
    // need 23.
    return m_table.GetCharacterSetSize() <= kLargestByteCharacterSet ? slots : (3 * slots + 1) / 2;
}

// An upper bound: the title, video-loss and audio bytes are counted whatever the version, so a
// record for an older controller may be shorter.
std::size_t CKeyboardTransferLayout::GetLargestRecordSize()
{
    std::size_t size = 0;
    if (HasLockout())
        size += m_table.GetLockedUsersSize();
    if (HasOther())
        size += m_table.GetMonitorNumberFormat().GetWidth() + GetTitleWireLength() + kFixedOtherSize;
    return size;
}

// The calls run in wire order, so moving one changes the format in both directions. Record is
// const when writing, which keeps an upload from altering the record.
template <class Fields, class Record>
void CKeyboardTransferLayout::Describe(Fields& wire, Record& record) const
{
    if (HasLockout())
        wire.Set(record.set, m_table.GetLockedUsersSize());
    if (!HasOther())
        return;
    const LONG version = m_table.GetSpecificationVersion();
    wire.LogicalNumber(record.name.block.value);
    if (version >= kFirstVersionWithTitle)
        wire.Title(record.name.title, m_table.GetTitleLength(),
                   static_cast<std::size_t>(m_table.GetCharacterSetSize()));
    wire.Byte(record.values[0]);
    wire.Number(m_table.GetMonitorNumberFormat().GetWidth(), record.values[1]);
    if (version >= kFirstVersionWithVideoLoss)
        wire.Byte(record.laterValues[0]);
    else
        wire.Fixed(record.laterValues[0], 0);
    // Below this version the audio byte is left out altogether, and a download leaves
    // laterValues[1] as it was.
    if (version >= kFirstVersionWithAudio)
        wire.Byte(record.laterValues[1]);
}

void CKeyboardTransferLayout::EncodeRecord(CArchiveRecord& record, LONG, CRecordWriter& out)
{
    CTransferFieldWriter fields(out);
    Describe(fields, static_cast<const CKeyboardRecord&>(record));
}

void CKeyboardTransferLayout::DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in)
{
    CTransferFieldReader fields(in);
    Describe(fields, static_cast<CKeyboardRecord&>(record));
}

}  // namespace corvane::corvhw
