/*
 * Takes a snapshot of a document's contents as byte images and puts it back on request. The
 * constructor stores the single objects, the row tables and the grid sizes, along with the script
 * length, the row pointers and the positions of the configured rows. Restore goes through the same
 * lists in the same order, since images are matched to objects by position alone. It loads the
 * single objects, the capacity among them, before the row tables, because new rows take their
 * sizes from the capacity.
 */
#include "corv/core/DocumentContentsImage.h"

#include "corv/core/CorvDoc.h"

#include "platform/mfc/MemFile.h"

#include <functional>

namespace corvane::corv {

namespace {

// Store with the memory schema, load as the current file does.
std::vector<BYTE> ImageOf(CObject& object, void (*serialize)(CObject&, CArchive&, UINT))
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        serialize(object, archive, kMemorySchema);
        // The archive buffers what it writes, so it must be closed before the file's length is
        // read.
        archive.Close();
    }
    std::vector<BYTE> image(static_cast<size_t>(file.GetLength()));
    // Storing left the file position at the end, and reading from there would give nothing.
    file.SeekToBegin();
    file.Read(image.data(), static_cast<UINT>(image.size()));
    return image;
}

void LoadImage(CObject& object, std::vector<BYTE>& image, void (*serialize)(CObject&, CArchive&, UINT))
{
    // The file works directly on the image's bytes without copying or owning them, so the vector
    // must outlive the archive.
    CMemFile file(image.data(), static_cast<UINT>(image.size()));
    CArchive archive(&file, CArchive::load);
    serialize(object, archive, kDocumentSchema);
    archive.Close();
}

void SerializeObjectData(CObject& object, CArchive& archive, UINT schema)
{
    // The cast is unchecked, so only objects derived from CNoRawDataCorvaneObject may come here;
    // the grid sizes go through SerializeGridSize instead.
    static_cast<CNoRawDataCorvaneObject&>(object).SerializeData(archive, schema);
}

void SerializeGridSize(CObject& object, CArchive& archive, UINT)
{
    object.Serialize(archive);
}

template <class Table>
auto ConfiguredRowsOf(Table& table)
{
    // The list is fetched anew at each call, so a caller sees the table's present one even after
    // SetSize.
    return [&table]() -> std::vector<CNumberedObject*>& { return table.GetConfiguredRows().GetRows(); };
}

// The positions (0-based) of the configured rows of table.
std::vector<LONG> PositionsOf(CCorvaneCollectionTable& table, const std::vector<CNumberedObject*>& configured)
{
    // Positions are kept because pointers would be useless once the rows are replaced. The order
    // of the configured list is preserved: rows 3 and 1 give 2 and 0.
    std::vector<LONG> positions;
    for (const CNumberedObject* row : configured) {
        for (LONG index = 1; index <= table.GetCount(); ++index) {
            if (table.GetAt(index) == row)
                positions.push_back(index - 1);
        }
    }
    return positions;
}

// A row table with its SetSize and its configured rows.
struct CRowTable {
    CCorvaneCollectionTable* object;
    std::function<void(LONG)> setSize;
    std::function<std::vector<CNumberedObject*>&()> configured;
};

// SetSize and the configured rows are reached through the concrete table type, so they are wrapped
// in functions that let one loop handle all the tables.
template <class Table>
CRowTable RowTableOf(Table& table)
{
    return {&table, [&table](LONG rows) { table.SetSize(rows); }, ConfiguredRowsOf(table)};
}

std::vector<CRowTable> RowTables(CCorvDoc& document)
{
    return {RowTableOf(*document.GetUsers()),         RowTableOf(*document.GetKeyboards()),
            RowTableOf(*document.GetCameras()),       RowTableOf(*document.GetMonitors()),
            RowTableOf(*document.GetMonitorGroups()), RowTableOf(*document.GetAlarms()),
            RowTableOf(*document.GetSequences()),     RowTableOf(*document.GetTimeEvents()),
            RowTableOf(*document.GetAudioGroups()),   RowTableOf(*document.GetServiceRequests())};
}

// The objects loaded in place, the capacity first.
std::vector<CNoRawDataCorvaneObject*> ObjectsLoadedInPlace(CCorvDoc& document)
{
    return {document.GetCapacity(), &document.GetOnLineSetup(),           &document.GetBackUpController(),
            document.GetScript(),   document.GetCommunicationPortSetup(), document.GetMiscellaneousSetup()};
}

// A row table that a load replaced gets new rows, which take its image.
void RestoreRowTable(const CRowTable& table, CDocumentContentsImage::CRowTableImage& image)
{
    // Only the row pointers are compared, so this detects replaced rows, not changes inside rows
    // that stayed. The saved pointers are never dereferenced, as their rows may be gone by now.
    std::vector<CNumberedObject*> rows;
    for (LONG index = 1; index <= table.object->GetCount(); ++index)
        rows.push_back(table.object->GetAt(index));
    if (rows == image.rows)
        return;
    // New rows have the sizes of the restored capacity, which the image's rows were made with.
    table.setSize(static_cast<LONG>(image.rows.size()));
    LoadImage(*table.object, image.image, SerializeObjectData);
    // A memory image places every numbered row; the configured rows go back as they were.
    std::vector<CNumberedObject*>& configured = table.configured();
    configured.clear();
    for (const LONG position : image.configured)
        configured.push_back(table.object->GetAt(position + 1));
}

}  // namespace

CDocumentContentsImage::CDocumentContentsImage(CCorvDoc& document) : m_document(document)
{
    m_model = document.GetSystemModel();
    m_scriptLength = static_cast<LONG>(document.GetScript()->GetBuffer().size());
    for (CNoRawDataCorvaneObject* object : ObjectsLoadedInPlace(document))
        m_objects.push_back(ImageOf(*object, SerializeObjectData));
    for (const CRowTable& table : RowTables(document)) {
        CRowTableImage rows;
        for (LONG index = 1; index <= table.object->GetCount(); ++index)
            rows.rows.push_back(table.object->GetAt(index));
        rows.configured = PositionsOf(*table.object, table.configured());
        rows.image = ImageOf(*table.object, SerializeObjectData);
        m_rowTables.push_back(std::move(rows));
    }
    m_gridSizes = ImageOf(document.GetGridSize(), SerializeGridSize);
}

void CDocumentContentsImage::Restore()
{
    // The script gets its saved length back first, so that its image loads into a buffer of the
    // size it was stored from.
    m_document.GetScript()->ResizeScript(0, m_scriptLength);
    const std::vector<CNoRawDataCorvaneObject*> objects = ObjectsLoadedInPlace(m_document);
    for (size_t i = 0; i < objects.size(); ++i)
        LoadImage(*objects[i], m_objects[i], SerializeObjectData);
    const std::vector<CRowTable> tables = RowTables(m_document);
    for (size_t i = 0; i < tables.size(); ++i)
        RestoreRowTable(tables[i], m_rowTables[i]);
    CGridSize& gridSize = m_document.GetGridSize();
    for (int kind = 0; kind < kGridKindCount; ++kind) {
        // The widths and heights are emptied before loading, so that no entry made since the
        // snapshot stays beside the restored ones.
        gridSize.ColWidths(kind).RemoveAll();
        gridSize.RowHeights(kind).RemoveAll();
    }
    LoadImage(gridSize, m_gridSizes, SerializeGridSize);
}

}  // namespace corvane::corv
