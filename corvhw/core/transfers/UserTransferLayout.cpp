/*
 * Moves user records into and out of transfer messages through one wire codec, set up once with
 * the name and password lengths and the camera number format. The archive makes its records with
 * CreateUserRecord, which is why encoding and decoding cast to CUserRecord without a check.
 */
#include "corvhw/core/transfers/UserTransferLayout.h"

#include "corvhw/core/records/RecordWireAdapter.h"

#include "shared/ObjectTypes.h"

namespace corvane::corvhw {

namespace {

std::unique_ptr<CArchiveRecord> CreateUserRecord()
{
    return std::make_unique<CUserRecord>();
}

}  // namespace

CUserTransferLayout::CUserTransferLayout(const CNumberFormat& format, std::size_t nameLength,
                                         std::size_t passwordLength, const CNumberFormat& cameraFormat)
    : m_format(format), m_wire(nameLength, passwordLength, cameraFormat)
{
}

LONG CUserTransferLayout::GetTransferObjectCode()
{
    return ObjectTypeCode::Users;
}

CRecordArchive* CUserTransferLayout::CreateRecordArchive()
{
    return new CRecordArchive(&CreateUserRecord, TRUE);
}

void CUserTransferLayout::EncodeRecord(CArchiveRecord& record, LONG, CRecordWriter& out)
{
    // The entry number goes unused: the codec is given only the record, not its place in the
    // table.
    WriteThroughWire(out, [&](CWireWriter& wire) { m_wire.Encode(static_cast<const CUserRecord&>(record), wire); });
}

void CUserTransferLayout::DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in)
{
    ReadThroughWire(in, [&](CWireReader& wire) { m_wire.Decode(wire, static_cast<CUserRecord&>(record)); });
}

}  // namespace corvane::corvhw
