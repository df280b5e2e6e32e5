/*
 * Gives tables of one record their transfers. A concrete table supplies the layout, and the base
 * keeps it in m_transfers with one site for each direction, from which all three operations are
 * submitted.
 */
#include "corvhw/tables/SingleRecordTable.h"

#include "corvhw/core/records/SingleRecordArchive.h"
#include "corvhw/core/transfers/MirroredDownloadOperation.h"

#include "shared/TableDispids.h"

namespace corvane::corvhw {

namespace {

constexpr LONG kRecords = 1;

}  // namespace

CSingleRecordLayout::CSingleRecordLayout(BYTE code, LONG transferObjectCode, CRecordArchive::RecordFactory createRecord)
    : m_code(code), m_nTransferObjectCode(transferObjectCode), m_createRecord(createRecord)
{
}

CRecordArchive* CSingleRecordLayout::CreateRecordArchive()
{
    // Makes a new archive on each call, so two calls never share one.
    return new CSingleRecordArchive(m_createRecord);
}

// The layout is a member of the derived class and is not yet constructed when this runs. Only its
// reference may be taken here; calling it would use an object that does not exist yet.
CSingleRecordTable::CSingleRecordTable(IObjectDocument* document, IDeviceSite& site, ITableTransferLayout& layout)
    : CCorvaneConfigurationObject(document), m_transfers{
                                                 layout,
                                                 CTableTransferSite(*this, site, kRecords, TableDispid::Download),
                                                 CTableTransferSite(*this, site, kRecords, TableDispid::Upload)}
{
}

LONG CSingleRecordTable::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return SubmitDownload<CTableDownloadOperation, CMirroredDownloadOperation>(*GetDocument(), m_transfers,
                                                                               configurationTable, sink, id);
}

LONG CSingleRecordTable::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return SubmitUpload<CTableUploadOperation>(*GetDocument(), m_transfers, configurationTable, sink, id);
}

LONG CSingleRecordTable::CreateMirrorCopyOperation(LONG)
{
    // Uses the download site, since a copy also writes to a controller.
    return SubmitMirrorCopy(*GetDocument(), m_transfers.download, m_transfers.layout);
}

}  // namespace corvane::corvhw
