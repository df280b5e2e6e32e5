/*
 * Does the parts of a collection table that do not depend on its row type: checking stored counts,
 * running a switcher transfer, and turning an object into bytes and back. The template takes
 * images of its rows before it loads a memory image over them, and restores the rows from those
 * bytes if the load throws.
 */
#include "corv/core/model/TableCollection.h"

#include "platform/mfc/MemFile.h"

namespace corvane::corv {

namespace table_collection {

namespace {

// Keeps a table (and through it its document) alive while its transfer calls out.
class CTableHold {
public:
    explicit CTableHold(CCorvaneCollectionTable& table) : m_table(table) { m_table.ExternalAddRef(); }
    CTableHold(const CTableHold&) = delete;
    CTableHold& operator=(const CTableHold&) = delete;
    ~CTableHold() { m_table.ExternalRelease(); }

private:
    CCorvaneCollectionTable& m_table;
};

}  // namespace

CQuendalMemoryException CreationFailure(const CCorvaneTable& table)
{
    return CQuendalMemoryException(CString("Memory exception during creation of ") + table.GetName());
}

BOOL IsMemoryImage(const CArchive& archive)
{
    return archive.GetFile()->IsKindOf(RUNTIME_CLASS(CMemFile));
}

void ReadCounts(CArchive& archive, LONG limit, LONG& rows, LONG& configured)
{
    archive >> rows >> configured;
    // The configured count may exceed the row count: with a limit of 10, counts of 3 and 5 pass
    // while 11 rows are refused. The template uses it only as a cap on the rows it places.
    if (rows < 0 || configured < 0 || rows > limit)
        AfxThrowArchiveException(CArchiveException::badIndex, archive.m_strFileName);
}

void Transfer(CCorvaneCollectionTable& table, LPDISPATCH sink, const std::function<void(LPDISPATCH)>& call)
{
    // Declared outside the try block, so the table is still held when the handler below ends the
    // busy period.
    CTableHold hold(table);
    CConfigurationDocument* document = table.GetDocumentPointer();
    if (document == nullptr || !document->IsOnLine())
        return;
    document->BeginViewBusy();
    try {
        call(sink != nullptr ? sink : document->GetTransferSink(&table));
    } catch (...) {
        document->EndViewBusy();
        throw;
    }
}

std::vector<BYTE> ImageOf(CNoRawDataCorvaneObject& object)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store, kBufferSize);
        object.SerializeData(archive, kMemorySchema);
        // Closing writes out what the archive still buffers; the length taken below would
        // otherwise miss it.
        archive.Close();
    }
    std::vector<BYTE> image(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(image.data(), static_cast<UINT>(image.size()));
    return image;
}

void LoadImage(CNoRawDataCorvaneObject& object, std::vector<BYTE>& image)
{
    CMemFile file(image.data(), static_cast<UINT>(image.size()));
    CArchive archive(&file, CArchive::load, kBufferSize);
    object.SerializeData(archive, kMemorySchema);
}

}  // namespace table_collection

}  // namespace corvane::corv
