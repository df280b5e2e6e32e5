/*
 * Joins the camera record codec to the table transfer operations. Encoding and decoding each build
 * a fresh CCameraTransferRecords over the stored layout, so a layout set between two records
 * applies from the next one on.
 */
#include "corvhw/core/CameraTransferLayout.h"

#include "shared/ObjectTypes.h"
#include "shared/StatusCodes.h"

namespace {

std::unique_ptr<CArchiveRecord> CreateCameraRecord()
{
    return std::make_unique<CCameraRecord>();
}

}  // namespace

CCameraTransferLayout::CCameraTransferLayout(CCameraTransferRecords::Code code, BYTE group, const CNumberFormat& camera,
                                             const SCameraRecordLayout& layout)
    : m_code(code), m_group(group), m_format(camera), m_layout(layout)
{
}

LONG CCameraTransferLayout::GetTransferObjectCode()
{
    return ObjectTypeCode::Cameras;
}

CRecordArchive* CCameraTransferLayout::CreateRecordArchive()
{
    return new CRecordArchive(&CreateCameraRecord, TRUE);
}

std::size_t CCameraTransferLayout::GetLargestRecordSize()
{
    return Records().GetLargestRecord(m_code);
}

void CCameraTransferLayout::EncodeRecord(CArchiveRecord& record, LONG entry, CRecordWriter& out)
{
    std::vector<std::uint8_t> bytes;
    // The cast holds because the archives made above take their records from CreateCameraRecord.
    Records().Write(m_code, entry, static_cast<CCameraRecord&>(record), bytes);
    out.PutBytes(bytes);
}

void CCameraTransferLayout::DecodeRecord(CArchiveRecord& record, LONG entry, CRecordReader& in)
{
    BOOL illegal = FALSE;
    // Skip moves the reader on by the count Read returns before illegal is tested, so the throw
    // comes after the move.
    in.Skip(Records().Read(m_code, entry, in.GetRest(), static_cast<CCameraRecord&>(record), illegal));
    if (illegal)
        throw kIllegalData;
}
