// CTableCollection<Row, Proxy>: the rows of a collection table (cameras, monitors, users,
// ...), one instance per row class, between CCorvaneCollectionTable and the concrete table.
// It owns the rows and their creation, numbering, resizing and destruction, the table's
// stream in the configuration file and its memory image, the transfers of the table to and
// from the switcher through its twin (Proxy, the hardware server's table proxy of the
// table's kind), and the collection of configured rows.
//
// Row derives from CNumberedObject and has the constructors (document, table, position), a
// row at position with the defaults of that position (its number is position + 1), and
// (document, table), a row whose fields are read next. A row's UpdateConfiguredList keeps
// GetConfiguredRows in row-number order (CConfiguredItems::Place).
//
// Proxy derives from CHardwareObjectProxy and has Download and Upload (table, sink, id).
//
// The table stream and the memory image have one layout: the row count (32-bit), the number
// of configured rows (32-bit), then each row as its SerializeData writes it.
//
// UI thread only.
#pragma once

#include "corv/core/model/Collection.h"
#include "corv/core/model/CollectionTable.h"
#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/NumberedObject.h"
#include "corv/core/model/QuendalMemoryException.h"
#include "corv/core/model/TableStorage.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"

#include <functional>
#include <new>
#include <utility>
#include <vector>

namespace corvane::corv {

// What the instances of CTableCollection share.
namespace table_collection {

// The archive buffer of table streams and memory images.
inline constexpr int kBufferSize = 512;

// What SetSize throws when memory runs out: "Memory exception during creation of " and the
// table's name.
CQuendalMemoryException CreationFailure(const CCorvaneTable& table);
// Whether archive is a memory image rather than a stream of the configuration file.
BOOL IsMemoryImage(const CArchive& archive);
// Reads the stored row count and number of configured rows. A negative one, or a row count
// above limit, throws CArchiveException* (badIndex) before anything is allocated for it.
void ReadCounts(CArchive& archive, LONG limit, LONG& rows, LONG& configured);
// A transfer of table: with the table held, and only while its document is on line, begins
// the view's busy period and calls call with sink, or with the document's transfer sink for
// the table when sink is null. When call throws, the busy period ends and the error goes on
// (on success the transfer's end ends it).
void Transfer(CCorvaneCollectionTable& table, LPDISPATCH sink, const std::function<void(LPDISPATCH)>& call);
// The bytes object writes on a memory archive, and object read back from them.
std::vector<BYTE> ImageOf(CNoRawDataCorvaneObject& object);
void LoadImage(CNoRawDataCorvaneObject& object, std::vector<BYTE>& image);

}  // namespace table_collection

template <class Row, class Proxy>
class CTableCollection : public CCorvaneCollectionTable {
public:
    // maxRows: the most rows a stored table may give it; a stream with more is refused.
    CTableCollection(CConfigurationDocument* document, const CString& name, LONG maxRows)
        : CCorvaneCollectionTable(document, name), m_configuredItems(document, this), m_nMaxRows(maxRows)
    {
        m_pTwinProxy = &m_twinProxy;
    }
    // The rows go with the table's reference, last row first; they are not detached, their
    // document is going away.
    ~CTableCollection() override
    {
        for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row)
            (*row)->InternalRelease();
    }

    // The row with number index; null outside 1 to GetCount.
    Row* GetAt(LONG index) override
    {
        return index < 1 || index > GetCount() ? nullptr : m_rows[static_cast<size_t>(index) - 1];
    }
    LONG GetCount() override { return static_cast<LONG>(m_rows.size()); }
    LONG GetConfiguredItemsSize() override { return (GetCount() - 1) / 8 + 1; }
    // Its references count on the table.
    LPDISPATCH GetConfiguredItems() override { return m_configuredItems.GetIDispatch(TRUE); }
    // The configured rows, kept in row-number order by the rows themselves.
    CConfiguredItems& GetConfiguredRows() { return m_configuredItems; }

    // Detaches every row and creates n (at least 0) new ones at positions 0 to n - 1. When
    // memory runs out the table keeps the rows made so far and CQuendalMemoryException is
    // thrown.
    virtual void SetSize(LONG n)
    {
        m_configuredItems.GetRows().clear();
        DetachRowsFrom(0);
        try {
            ChangingRows([this, n] { AddRows(n); });
        } catch (CMemoryException* e) {
            e->Delete();
            throw table_collection::CreationFailure(*this);
        } catch (const std::bad_alloc&) {
            throw table_collection::CreationFailure(*this);
        }
    }
    // Keeps the rows below n, detaches those from n on and creates the missing ones. Memory
    // exceptions reach the caller; the rows made so far stay.
    void Resize(LONG n)
    {
        if (n < GetCount())
            ChangingRows([this, n] { DetachRowsFrom(n); });
        else
            ChangingRows([this, n] { AddRows(n); });
    }
    // Has every row refit its capacity-derived sets to the tables and capacity of now
    // (Row::FitSetsToCapacity (before)); before: what the sets were sized for. The document
    // calls it once it has resized its tables to another capacity.
    template <class Sizes>
    void FitRowSets(const Sizes& before)
    {
        for (Row* row : m_rows)
            row->FitSetsToCapacity(before);
    }
    // Adds rows up to n and answers the new count; never removes any. Rows added once the
    // table is constructed are unconfigured; while it is being constructed they join the
    // configured rows.
    LONG Grow(LONG n)
    {
        const LONG count = GetCount();
        if (count >= n)
            return count;
        ChangingRows([this, count, n] {
            m_rows.reserve(static_cast<size_t>(n));
            for (LONG position = count; position < n; ++position) {
                Row* row = new Row(m_pDocument, this, position);
                m_rows.push_back(row);
                if (m_bConstructed)
                    row->SetLogicalNumber(kUnconfigured);
                else
                    row->UpdateConfiguredList(TRUE);
            }
        });
        return n;
    }

    // On line: the twin sends the table to the switcher (reads it from there), reporting to
    // sink, or to the document's transfer sink when sink is null. Off line nothing happens.
    void Download(LPDISPATCH sink, LONG id) override
    {
        table_collection::Transfer(*this, sink,
                                   [this, id](LPDISPATCH to) { m_twinProxy.Download(GetIDispatch(FALSE), to, id); });
    }
    void Upload(LPDISPATCH sink, LONG id) override
    {
        table_collection::Transfer(*this, sink,
                                   [this, id](LPDISPATCH to) { m_twinProxy.Upload(GetIDispatch(FALSE), to, id); });
    }

    // Over a memory file: the table's memory image, read into the rows that exist (an image
    // of fewer rows leaves the table with that many; of more rows is refused). Otherwise: the
    // table's storage of the document's file, written only when the table is modified and
    // read as new rows that replace the table's; the table is then modified only when it was
    // read from an older schema, and the document recomputes its flag unless it is loading
    // as a whole. A load that fails leaves the table as it was.
    void Serialize(CArchive& archive) override
    {
        if (table_collection::IsMemoryImage(archive))
            SerializeImage(archive);
        else if (archive.IsStoring())
            StoreToFile();
        else
            LoadFromFile();
    }
    void SerializeData(CArchive& archive, UINT /*schema*/) override { Serialize(archive); }

protected:
    Proxy m_twinProxy;
    // Row number i + 1 at i; the table holds one reference on each.
    std::vector<Row*> m_rows;
    CConfiguredItems m_configuredItems;
    // The configured rows placed by the last load.
    LONG m_nPlaced = 0;
    // Set by the concrete table at the end of its constructors.
    BOOL m_bConstructed = FALSE;

private:
    // Runs change and then, whether or not it throws, rebuilds the mask for the row count.
    template <class Change>
    void ChangingRows(Change&& change)
    {
        try {
            change();
        } catch (...) {
            ResetConfiguredItems();
            throw;
        }
        ResetConfiguredItems();
    }

    void AddRows(LONG n)
    {
        m_rows.reserve(static_cast<size_t>(n));
        for (LONG position = GetCount(); position < n; ++position)
            m_rows.push_back(new Row(m_pDocument, this, position));
    }

    // Detaches the rows from position n on (last first) and takes them out of the table.
    void DetachRowsFrom(LONG n)
    {
        for (LONG position = GetCount() - 1; position >= n; --position) {
            Row* row = m_rows[static_cast<size_t>(position)];
            m_configuredItems.Place(row, FALSE);
            row->Detach();
        }
        m_rows.resize(static_cast<size_t>(n));
    }

    // Makes the configured rows the first capacity rows whose logical number is set.
    void PlaceConfigured(LONG capacity)
    {
        std::vector<CNumberedObject*>& configured = m_configuredItems.GetRows();
        configured.clear();
        m_nPlaced = 0;
        for (Row* row : m_rows) {
            if (row->GetLogicalNumber() != kUnconfigured && m_nPlaced < capacity) {
                configured.push_back(row);
                ++m_nPlaced;
            }
        }
        ResetConfiguredItems();
    }

    void WriteRows(CArchive& archive)
    {
        CCorvaneTable::SerializeData(archive, kMemorySchema);
        archive << GetCount() << m_configuredItems.GetCount();
        for (Row* row : m_rows)
            row->SerializeData(archive, kMemorySchema);
    }

    void SerializeImage(CArchive& archive)
    {
        // The image continues the caller's archive in the same file: what it buffered goes
        // first (storing), what it read ahead goes back (loading).
        archive.Flush();
        CTableArchive image(archive.GetFile(), archive.IsStoring() ? CArchive::store : CArchive::load,
                            table_collection::kBufferSize);
        if (archive.IsStoring())
            WriteRows(image);
        else
            ReadImage(image);
        image.Close();
    }

    void ReadImage(CArchive& image)
    {
        CCorvaneTable::SerializeData(image, kMemorySchema);
        LONG n = 0;
        LONG configured = 0;
        table_collection::ReadCounts(image, GetCount(), n, configured);
        std::vector<std::vector<BYTE>> before;
        before.reserve(static_cast<size_t>(n));
        for (LONG i = 0; i < n; ++i)
            before.push_back(table_collection::ImageOf(*m_rows[static_cast<size_t>(i)]));
        try {
            for (LONG i = 0; i < n; ++i)
                m_rows[static_cast<size_t>(i)]->SerializeData(image, kMemorySchema);
        } catch (...) {
            for (LONG i = 0; i < n; ++i)
                table_collection::LoadImage(*m_rows[static_cast<size_t>(i)], before[static_cast<size_t>(i)]);
            throw;
        }
        DetachRowsFrom(n);
        PlaceConfigured(n);
    }

    void StoreToFile()
    {
        if (!m_bModified)
            return;
        CTableStorage storage(m_strName, this, m_pDocument, FALSE, table_collection::kBufferSize);
        WriteRows(storage.GetArchive());
        storage.Close();
        FinishFileTransfer(FALSE);
    }

    void LoadFromFile()
    {
        CTableStorage storage(m_strName, this, m_pDocument, TRUE, table_collection::kBufferSize);
        CArchive& archive = storage.GetArchive();
        const UINT schema = archive.GetObjectSchema();
        CCorvaneTable::SerializeData(archive, schema);
        LONG n = 0;
        LONG configured = 0;
        table_collection::ReadCounts(archive, m_nMaxRows, n, configured);
        std::vector<Row*> rows;
        try {
            rows.reserve(static_cast<size_t>(n));
            for (LONG i = 0; i < n; ++i) {
                rows.push_back(new Row(m_pDocument, this));
                rows.back()->SerializeData(archive, schema);
            }
            storage.Close();
        } catch (...) {
            for (Row* row : rows)
                row->Detach();
            throw;
        }
        m_configuredItems.GetRows().clear();
        DetachRowsFrom(0);
        m_rows = std::move(rows);
        PlaceConfigured(configured);
        FinishFileTransfer(schema != CurrentSchema());
    }

    // The schema the table's class writes; a table whose stream has another is saved again in
    // this one.
    UINT CurrentSchema() const { return GetRuntimeClass()->m_wSchema & 0xFFFF; }

    void FinishFileTransfer(BOOL modified)
    {
        m_bModified = modified;
        if (!m_pDocument->IsLoadingDocument())
            m_pDocument->UpdateModifiedFlag();
    }

    const LONG m_nMaxRows;
};

}  // namespace corvane::corv
