#include "corvhw/tables/KeyboardTransferLayout.h"

#include "corvhw/core/records/TableRecords.h"
#include "corvhw/link/wire/FieldCodecs.h"
#include "corvhw/tables/Keyboards.h"

#include "shared/ObjectTypes.h"

#include <algorithm>
#include <vector>

namespace corvane::corvhw {

namespace {

constexpr BYTE kLockoutGroup = 0x80;
constexpr BYTE kRecordGroup = 0x90;
// The largest character set whose titles take one byte a character.
constexpr LONG kLargestByteCharacterSet = 256;
constexpr std::size_t kLogicalNumberSize = 2;
// The logical number, Enabled, the video-loss byte and the audio byte.
constexpr std::size_t kFixedOtherSize = kLogicalNumberSize + 3;
constexpr LONG kNoLogicalNumber = -1;

std::unique_ptr<CArchiveRecord> CreateKeyboardRecord()
{
    return std::make_unique<CKeyboardRecord>();
}

}  // namespace

CKeyboardTransferLayout::CKeyboardTransferLayout(CKeyboards& table, BYTE code) : m_table(table), m_code(code) {}

BYTE CKeyboardTransferLayout::GetBracketGroup()
{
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
    return m_table.GetCharacterSetSize() <= kLargestByteCharacterSet ? slots : (3 * slots + 1) / 2;
}

std::size_t CKeyboardTransferLayout::GetLargestRecordSize()
{
    std::size_t size = 0;
    if (HasLockout())
        size += m_table.GetLockedUsersSize();
    if (HasOther())
        size += m_table.GetMonitorNumberFormat().GetWidth() + GetTitleWireLength() + kFixedOtherSize;
    return size;
}

void CKeyboardTransferLayout::EncodeRecord(CArchiveRecord& record, LONG, CRecordWriter& out)
{
    auto& keyboard = static_cast<CKeyboardRecord&>(record);
    if (HasLockout())
        out.PutBitSet(keyboard.set, m_table.GetLockedUsersSize());
    if (HasOther())
        EncodeOther(keyboard, out, m_table.GetSpecificationVersion());
}

void CKeyboardTransferLayout::DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in)
{
    auto& keyboard = static_cast<CKeyboardRecord&>(record);
    if (HasLockout())
        in.GetBitSet(keyboard.set, m_table.GetLockedUsersSize());
    if (HasOther())
        DecodeOther(keyboard, in, m_table.GetSpecificationVersion());
}

void CKeyboardTransferLayout::EncodeOther(const CKeyboardRecord& record, CRecordWriter& out, LONG version)
{
    out.PutNumber(static_cast<std::uint32_t>(std::max<LONG>(record.name.block.value, 0)), kLogicalNumberSize);
    if (version >= kFirstVersionWithTitle) {
        const std::vector<std::uint16_t> characters(record.name.title.begin(), record.name.title.end());
        std::vector<std::uint8_t> title(GetTitleWireLength());
        (void)PutTitleCodes(title, characters, m_table.GetTitleLength(),
                            static_cast<std::size_t>(m_table.GetCharacterSetSize()));
        for (const std::uint8_t byte : title)
            out.PutNumber(byte, 1);
    }
    out.PutNumber(static_cast<std::uint32_t>(record.values[0]), 1);
    out.PutNumber(static_cast<std::uint32_t>(record.values[1] - 1), m_table.GetMonitorNumberFormat().GetWidth());
    if (version >= kFirstVersionWithVideoLoss)
        out.PutNumber(static_cast<std::uint32_t>(record.laterValues[0]), 1);
    if (version >= kFirstVersionWithAudio)
        out.PutNumber(static_cast<std::uint32_t>(record.laterValues[1]), 1);
}

void CKeyboardTransferLayout::DecodeOther(CKeyboardRecord& record, CRecordReader& in, LONG version)
{
    const auto logical = static_cast<LONG>(in.GetNumber(kLogicalNumberSize));
    record.name.block.value = logical == 0 ? kNoLogicalNumber : logical;
    if (version >= kFirstVersionWithTitle) {
        const std::size_t length = GetTitleWireLength();
        std::vector<std::uint8_t> title;
        while (title.size() < length && in.GetRemaining() > 0)
            title.push_back(static_cast<std::uint8_t>(in.GetNumber(1)));
        // A title cut short is left as it was.
        std::vector<std::uint16_t> characters(m_table.GetTitleLength());
        std::copy_n(record.name.title.begin(), std::min(record.name.title.size(), characters.size()),
                    characters.begin());
        (void)GetTitleCodes(title, characters, static_cast<std::size_t>(m_table.GetCharacterSetSize()));
        record.name.title.assign(characters.begin(), characters.end());
    }
    record.values[0] = static_cast<LONG>(in.GetNumber(1));
    const std::size_t monitorWidth = m_table.GetMonitorNumberFormat().GetWidth();
    const bool monitorWhole = in.GetRemaining() >= monitorWidth;
    // All ones, the form of no monitor, reads back as 0, in every width.
    const std::uint32_t mask = monitorWidth >= sizeof(std::uint32_t) ? ~0u : (1u << (8 * monitorWidth)) - 1;
    const std::uint32_t monitor = (in.GetNumber(monitorWidth) + 1) & mask;
    record.values[1] = monitorWhole ? static_cast<LONG>(monitor) : 0;
    record.laterValues[0] = version >= kFirstVersionWithVideoLoss ? static_cast<LONG>(in.GetNumber(1)) : 0;
    if (version >= kFirstVersionWithAudio)
        record.laterValues[1] = static_cast<LONG>(in.GetNumber(1));
}

}  // namespace corvane::corvhw
