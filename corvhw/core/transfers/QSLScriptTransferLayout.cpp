/*
 * Transfers a script as a table whose entries are the single characters of its text. One archive
 * record holds the whole text, and encoding or decoding an entry touches one byte of it.
 */
#include "corvhw/core/transfers/QSLScriptTransferLayout.h"

#include "corvhw/core/records/SingleRecordArchive.h"
#include "corvhw/core/records/TableRecords.h"

#include "shared/ObjectTypes.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

// Two-byte offsets.
constexpr DWORD kOffsetCount = 0xFFFF;
constexpr std::size_t kByteWidth = 1;

std::unique_ptr<CArchiveRecord> CreateScriptRecord()
{
    return std::make_unique<CScriptRecord>();
}

// Entries count from 1, so entry 1 is text[0]. Entry 0 wraps to a huge index, which at() rejects
// by throwing.
char& ByteAt(CArchiveRecord& record, LONG entry)
{
    return static_cast<CScriptRecord&>(record).text.at(static_cast<std::size_t>(entry - 1));
}

}  // namespace

// A negative limit becomes 0, and one above kLargestLength is cut to it.
CQSLScriptTransferLayout::CQSLScriptTransferLayout(LONG lengthLimit)
    : m_offsets(CNumberFormat::FromCount(kOffsetCount)),
      m_nLengthLimit(std::clamp<LONG>(lengthLimit, 0, kLargestLength))
{
}

LONG CQSLScriptTransferLayout::GetTransferObjectCode()
{
    return ObjectTypeCode::Script;
}

CRecordArchive* CQSLScriptTransferLayout::CreateRecordArchive()
{
    return new CSingleRecordArchive(&CreateScriptRecord);
}

void CQSLScriptTransferLayout::EncodeRecord(CArchiveRecord& record, LONG entry, CRecordWriter& out)
{
    // The cast keeps a character such as 0xE9 at 233 where char is signed.
    out.PutNumber(static_cast<std::uint8_t>(ByteAt(record, entry)), kByteWidth);
}

void CQSLScriptTransferLayout::DecodeRecord(CArchiveRecord& record, LONG entry, CRecordReader& in)
{
    // The text must already be long enough, since decoding never extends it.
    ByteAt(record, entry) = static_cast<char>(in.GetNumber(kByteWidth));
}

CScriptRecord& CQSLScriptTransferLayout::Script(CRecordArchive& records)
{
    return static_cast<CScriptRecord&>(records.GetRecord(0));
}

}  // namespace corvane::corvhw
