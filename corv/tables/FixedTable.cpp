/*
 * Moves a table's record to and from the configuration file and hands the table's transfers to its
 * twin. A transfer needs an on-line document and a twin proxy with both a dispatcher and a nonzero
 * cookie; otherwise it is refused without an error. Serialize chooses its route by the kind of
 * file under the archive, and the same record function serves both.
 */
#include "corv/tables/FixedTable.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/ExternalHold.h"
#include "corv/core/model/HardwareBindingTable.h"
#include "corv/core/model/TableStorage.h"

#include "platform/mfc/MemFile.h"

namespace corvane::corv {

namespace fixed_table {

namespace {

BOOL IsBound(CHardwareTableProxy& twin)
{
    return twin.GetHandle().GetDispatcher() != nullptr && twin.GetHandle().GetCookie() != 0;
}

void SerializeImage(CArchive& archive, const std::function<void(CArchive&, UINT)>& record)
{
    // The image continues the caller's archive in the same file: what it buffered goes first
    // (storing), what it read ahead goes back (loading).
    archive.Flush();
    CTableArchive image(archive.GetFile(), archive.IsStoring() ? CArchive::store : CArchive::load, kBufferSize);
    record(image, kMemorySchema);
    // Closing writes out the image's buffer when storing and gives back what it read ahead when
    // loading, so the caller's archive goes on directly after the record.
    image.Close();
}

}  // namespace

BOOL IsMemoryImage(const CArchive& archive)
{
    return archive.GetFile()->IsKindOf(RUNTIME_CLASS(CMemFile));
}

BOOL Transfer(CCorvaneTable& table, CHardwareTableProxy& twin, TwinTransfer transfer, LPDISPATCH sink, LONG id)
{
    CExternalHold hold(table);
    CConfigurationDocument* document = table.GetDocumentPointer();
    if (document == nullptr || !document->IsOnLine() || !IsBound(twin))
        return FALSE;
    // Ended here only when the twin throws; after a successful hand-over the period is not ended
    // by this function.
    document->BeginViewBusy();
    try {
        (twin.*transfer)(table.GetIDispatch(FALSE), sink != nullptr ? sink : document->GetTransferSink(&table), id);
    } catch (...) {
        document->EndViewBusy();
        throw;
    }
    return TRUE;
}

void BindHardware(CCorvaneTable& table, CHardwareBindingTable& binding, UINT entry, LONG cookie)
{
    CHardwareDispatch& handle = table.GetTwinProxy()->GetHandle();
    handle = table.GetDocumentPointer()->GetHardwareHandle();
    handle.DetachDispatch();
    handle.SetCookie(cookie);
    binding.SetAt(entry, &table.GetAdviseList(), cookie);
}

void Serialize(CCorvaneTable& table, CArchive& archive, BOOL& modified,
               const std::function<void(CArchive&, UINT)>& record)
{
    if (IsMemoryImage(archive)) {
        SerializeImage(archive, record);
        return;
    }
    CConfigurationDocument* document = table.GetDocumentPointer();
    const BOOL loading = archive.IsLoading();
    CTableStorage storage(table.GetName(), &table, document, loading, kBufferSize);
    const UINT schema = loading ? storage.GetArchive().GetObjectSchema() : kMemorySchema;
    record(storage.GetArchive(), schema);
    storage.Close();
    // A store leaves FALSE here, and so does a load whose schema equals kDocumentSchema. It comes
    // after Close, so a failure while closing also leaves the flag alone.
    modified = loading && schema != kDocumentSchema;
    if (!document->IsLoadingDocument())
        document->UpdateModifiedFlag();
}

}  // namespace fixed_table

}  // namespace corvane::corv
