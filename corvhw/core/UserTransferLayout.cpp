/*
 * Fits user records into the general table transfer. It makes archives of CUserRecord and passes
 * each record through the user wire format. The casts in both directions depend on records having
 * been made by CreateUserRecord.
 */
#include "corvhw/core/UserTransferLayout.h"

#include "shared/ObjectTypes.h"

#include <vector>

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
    return new CRecordArchive(&CreateUserRecord, FALSE);
}

void CUserTransferLayout::EncodeRecord(CArchiveRecord& record, LONG, CRecordWriter& out)
{
    // The record is encoded into a buffer first, so an exception from Encode leaves no partial
    // record in out.
    std::vector<std::uint8_t> bytes;
    CWireWriter wire(bytes);
    m_wire.Encode(static_cast<const CUserRecord&>(record), wire);
    out.PutBytes(bytes);
}

void CUserTransferLayout::DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in)
{
    const auto data = in.GetRest();
    CWireReader wire(data);
    m_wire.Decode(wire, static_cast<CUserRecord&>(record));
    // The wire reader works on its own view, so in must be moved by what it used: 40 bytes before
    // and 12 after mean a skip of 28.
    in.Skip(data.size() - wire.GetRest().size());
}
