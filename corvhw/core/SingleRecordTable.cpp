/*
 * Transfers tables that consist of a single record. The layout makes archives whose header step
 * sets the count to one, and both transfer sites are built with that same count. Downloads,
 * uploads and mirror copies are passed to shared submit helpers together with the table's
 * document, site and layout.
 */
#include "corvhw/core/SingleRecordTable.h"

#include "corvhw/core/DeviceTransfers.h"
#include "corvhw/core/MirroredDownloadOperation.h"

#include "shared/TableDispids.h"

namespace {

constexpr LONG kRecords = 1;

}  // namespace

void CSingleRecordArchive::SerializeHeader(CArchive&)
{
    // The count is not read from the archive, which is why the parameter has no name.
    SetRecordCount(kRecords);
}

CSingleRecordLayout::CSingleRecordLayout(BYTE code, LONG transferObjectCode, CRecordArchive::RecordFactory createRecord)
    : m_code(code), m_nTransferObjectCode(transferObjectCode), m_createRecord(createRecord)
{
}

CRecordArchive* CSingleRecordLayout::CreateRecordArchive()
{
    // The record factory given to the layout decides the record type, so one layout class serves
    // different tables.
    return new CSingleRecordArchive(m_createRecord);
}

CSingleRecordTable::CSingleRecordTable(IObjectDocument* document, IDeviceSite& site, ITableTransferLayout& layout)
    : CCorvaneConfigurationObject(document), m_layout(layout),
      m_downloadSite(*this, site, kRecords, TableDispid::Download),
      m_uploadSite(*this, site, kRecords, TableDispid::Upload)
{
}

LONG CSingleRecordTable::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    IObjectDocument& document = *GetDocument();
    // Mirroring is looked up at each call, and the two branches differ just in the operation type.
    if (document.IsMirroring())
        return SubmitTransfer<CMirroredDownloadOperation>(document, m_downloadSite, m_layout, configurationTable, sink,
                                                          id);
    return SubmitTransfer<CTableDownloadOperation>(document, m_downloadSite, m_layout, configurationTable, sink, id);
}

LONG CSingleRecordTable::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return SubmitTransfer<CTableUploadOperation>(*GetDocument(), m_uploadSite, m_layout, configurationTable, sink, id);
}

LONG CSingleRecordTable::CreateMirrorCopyOperation(LONG)
{
    // The copy has no site of its own and goes through the download site.
    return SubmitMirrorCopy(*GetDocument(), m_downloadSite, m_layout);
}
