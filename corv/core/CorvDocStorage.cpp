// The configuration file of CCorvDoc: the root's empty "Contents" stream, the storage "Base"
// with the document's own stream, and the tables' storages in the file's order.
#include "corv/core/CorvDoc.h"

#include "corv/core/CorvClassIds.h"
#include "corv/core/CorvExceptions.h"
#include "corv/core/model/TableStorage.h"
#include "corv/res/resource.h"
#include "shared/SwallowedException.h"

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/MemFile.h"
#include "platform/mfc/OleStreamFile.h"
#include "platform/ole/StorageText.h"
#include "platform/ui/MessageBox.h"

#include <new>

namespace corvane::corv {

namespace {

constexpr char kContentsStream[] = "Contents";
constexpr char kBaseStorage[] = "Base";
constexpr int kContentsBufferSize = 4096;
constexpr int kBaseBufferSize = 512;
constexpr char kMfcExceptionText[] = "Caught MFC exception - File I/O error\n";
constexpr char kOtherExceptionText[] = "Caught exception - File I/O error\n";

// The schemas from which the file carries an item.
constexpr UINT kGridSizeSchema = 4;
constexpr UINT kBackUpControllerSchema = 8;
constexpr UINT kAudioAndServiceRequestSchema = 9;
constexpr UINT kServiceRequestFixUpSchema = 9;
constexpr UINT kKeyboardFixUpBelowSchema = 9;

constexpr LONG kAlarmRefreshModel = 5;
constexpr LONG kHighestModel = 8;

bool CarriesFrom(UINT schema, UINT first)
{
    return IsGivenSchema(schema) && schema >= first;
}

// The code a failed table save answers.
LONG FailureCode(CException* e)
{
    return e->IsKindOf(RUNTIME_CLASS(COleException)) ? static_cast<COleException*>(e)->m_sc : E_FAIL;
}

[[noreturn]] void ThrowStreamFailure(const CFileException& error)
{
    if (error.m_cause == CFileException::fileNotFound)
        AfxThrowArchiveException(CArchiveException::badSchema);
    AfxThrowFileException(error.m_cause, error.m_lOsError);
}

// The automation error a save reports for one of the configuration server's own exceptions;
// its code is the number of its text.
[[noreturn]] void ThrowAutomationError(UINT text)
{
    AfxThrowOleDispatchException(static_cast<WORD>(text), text);
}

// Store with the memory schema, load as the current file does.
std::vector<BYTE> ImageOf(CObject& object, void (*serialize)(CObject&, CArchive&, UINT))
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        serialize(object, archive, kMemorySchema);
        archive.Close();
    }
    std::vector<BYTE> image(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(image.data(), static_cast<UINT>(image.size()));
    return image;
}

void LoadImage(CObject& object, std::vector<BYTE>& image, void (*serialize)(CObject&, CArchive&, UINT))
{
    CMemFile file(image.data(), static_cast<UINT>(image.size()));
    CArchive archive(&file, CArchive::load);
    serialize(object, archive, kDocumentSchema);
    archive.Close();
}

void SerializeObjectData(CObject& object, CArchive& archive, UINT schema)
{
    static_cast<CNoRawDataCorvaneObject&>(object).SerializeData(archive, schema);
}

void SerializeGridSize(CObject& object, CArchive& archive, UINT)
{
    object.Serialize(archive);
}

template <class Table>
auto ConfiguredRowsOf(Table& table)
{
    return [&table]() -> std::vector<CNumberedObject*>& { return table.GetConfiguredRows().GetRows(); };
}

// The positions (0-based) of the configured rows of table.
std::vector<LONG> PositionsOf(CCorvaneCollectionTable& table, const std::vector<CNumberedObject*>& configured)
{
    std::vector<LONG> positions;
    for (const CNumberedObject* row : configured) {
        for (LONG index = 1; index <= table.GetCount(); ++index) {
            if (table.GetAt(index) == row)
                positions.push_back(index - 1);
        }
    }
    return positions;
}

}  // namespace

IStorage* CCorvDoc::CreateChildStorage(IStorage* parent, LPCTSTR name, DWORD mode)
{
    IStorage* storage = nullptr;
    const HRESULT hr = (parent != nullptr ? parent : m_lpRootStg)
                           ->CreateStorage(StorageWideFromUtf8(name).c_str(), mode, 0, 0, &storage);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    return storage;
}

IStorage* CCorvDoc::OpenChildStorage(IStorage* parent, LPCTSTR name, DWORD mode)
{
    IStorage* storage = nullptr;
    const HRESULT hr = (parent != nullptr ? parent : m_lpRootStg)
                           ->OpenStorage(StorageWideFromUtf8(name).c_str(), nullptr, mode, nullptr, 0, &storage);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    return storage;
}

void CCorvDoc::LoadFromStorage()
{
    COleStreamFile file;
    CFileException error;
    if (!file.OpenStream(m_lpRootStg, kContentsStream, CFile::modeRead | CFile::shareExclusive, &error) &&
        !file.CreateStream(m_lpRootStg, kContentsStream, CFile::modeRead | CFile::shareExclusive | CFile::modeCreate,
                           &error))
        ThrowStreamFailure(error);
    CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete, kContentsBufferSize);
    archive.m_pDocument = this;
    archive.m_bForceFlat = FALSE;
    CContentsImage before = TakeContentsImage();
    try {
        Serialize(archive);
        archive.Close();
        file.Close();
    } catch (...) {
        file.Abort();
        DeleteContents();
        archive.Abort();
        RestoreContents(before);
        try {
            throw;
        } catch (CQuendalFileException&) {
            // The class library's open reports an automation error with its text.
            ThrowAutomationError(IDS_FILE_IO_EXCEPTION);
        }
    }
}

void CCorvDoc::SaveToStorage(CObject* object)
{
    WriteClassStg(m_lpRootStg, kCorvTemplateServerClass);
    COleStreamFile file;
    CFileException error;
    if (!file.CreateStream(m_lpRootStg, kContentsStream,
                           CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError);
    CArchive archive(&file, CArchive::store | CArchive::bNoFlushOnDelete, kContentsBufferSize);
    archive.m_pDocument = this;
    archive.m_bForceFlat = FALSE;
    const auto cleanUp = [&] {
        file.Abort();
        CommitItems(FALSE);
        CallSwallowingExceptions(LogCategory::Automation, "aborting a failed save", [&] { archive.Abort(); });
    };
    try {
        (object != nullptr ? object : this)->Serialize(archive);
        archive.Close();
        file.Close();
        const HRESULT hr = m_lpRootStg->Commit(STGC_OVERWRITE);
        if (FAILED(hr))
            AfxThrowOleException(hr);
    } catch (CException*) {
        cleanUp();
        throw;
    } catch (CQuendalMemoryException&) {
        cleanUp();
        ThrowAutomationError(IDS_MEMORY_ALLOCATION_ERROR);
    } catch (CQuendalFileException&) {
        cleanUp();
        ThrowAutomationError(IDS_FILE_IO_EXCEPTION);
    }
}

void CCorvDoc::Serialize(CArchive& archive)
{
    m_bLoading = TRUE;
    try {
        CTableStorage base(kBaseStorage, this, this, archive.IsLoading(), kBaseBufferSize);
        CArchive& stream = base.GetArchive();
        if (archive.IsStoring())
            StoreContents(stream);
        else
            LoadContents(stream, stream.GetObjectSchema());
        base.Close();
    } catch (CException* e) {
        e->Delete();
        m_bLoading = FALSE;
        throw CQuendalFileException(kMfcExceptionText);
    } catch (const CThreadExitCode&) {
        m_bLoading = FALSE;
        throw;
    } catch (...) {
        m_bLoading = FALSE;
        throw CQuendalFileException(kOtherExceptionText);
    }
    m_bLoading = FALSE;
    if (archive.IsLoading())
        UpdateAfterLoad();
}

void CCorvDoc::StoreContents(CArchive& archive)
{
    archive << m_nSystemModel;
    m_onLineSetup->SerializeData(archive, kMemorySchema);
    m_capacity->SerializeData(archive, kMemorySchema);
    m_cameras->SerializeData(archive, kMemorySchema);
    m_alarms->SerializeData(archive, kMemorySchema);
    m_monitors->SerializeData(archive, kMemorySchema);
    m_monitorGroups->SerializeData(archive, kMemorySchema);
    m_users->SerializeData(archive, kMemorySchema);
    m_keyboards->SerializeData(archive, kMemorySchema);
    m_sequences->Serialize(archive);
    m_timeEvents->SerializeData(archive, kMemorySchema);
    m_audioGroups->SerializeData(archive, kMemorySchema);
    m_serviceRequests->SerializeData(archive, kMemorySchema);
    m_script->SerializeData(archive, kMemorySchema);
    m_communicationPortSetup->SerializeData(archive, kMemorySchema);
    m_miscellaneousSetup->SerializeData(archive, kMemorySchema);
    m_gridSize.Serialize(archive);
    m_pStatus->SerializeOptions(archive, kMemorySchema);
    m_backUpController->SerializeData(archive, kMemorySchema);
    COleDocument::Serialize(archive);
}

void CCorvDoc::LoadContents(CArchive& archive, UINT schema)
{
    LONG model = 0;
    archive >> model;
    // The model picks a row of every model table: anything else is not a file of ours.
    if (model < 0 || model > kHighestModel)
        AfxThrowArchiveException(CArchiveException::badIndex);
    m_nSystemModel = model;
    m_onLineSetup->SerializeData(archive, schema);
    m_capacity->SerializeData(archive, schema);
    // The script's stored bytes fill a buffer of the file's own length.
    m_script->ResetScript();
    m_cameras->SerializeData(archive, kMemorySchema);
    m_alarms->SerializeData(archive, kMemorySchema);
    m_monitors->SerializeData(archive, kMemorySchema);
    m_monitorGroups->SerializeData(archive, kMemorySchema);
    m_users->SerializeData(archive, kMemorySchema);
    m_keyboards->SerializeData(archive, kMemorySchema);
    if (IsGivenSchema(schema) && schema < kKeyboardFixUpBelowSchema)
        m_keyboards->OldFileFixUp(TRUE);
    m_sequences->Serialize(archive);
    m_timeEvents->SerializeData(archive, kMemorySchema);
    LoadAudioAndServiceRequests(archive, schema);
    m_script->SerializeData(archive, kMemorySchema);
    m_communicationPortSetup->SerializeData(archive, kMemorySchema);
    m_miscellaneousSetup->SerializeData(archive, kMemorySchema);
    if (CarriesFrom(schema, kGridSizeSchema))
        m_gridSize.Serialize(archive);
    m_pStatus->SerializeOptions(archive, schema);
    if (CarriesFrom(schema, kBackUpControllerSchema))
        m_backUpController->SerializeData(archive, kMemorySchema);
    COleDocument::Serialize(archive);
}

void CCorvDoc::LoadAudioAndServiceRequests(CArchive& archive, UINT schema)
{
    if (CarriesFrom(schema, kAudioAndServiceRequestSchema)) {
        m_audioGroups->SerializeData(archive, kMemorySchema);
        m_serviceRequests->SerializeData(archive, kMemorySchema);
        if (schema == kServiceRequestFixUpSchema)
            m_serviceRequests->ResetAllActions();
        return;
    }
    m_audioGroups->SetSize(m_capacity->GetAudioGroupLimit());
    m_bSizingServiceRequests = TRUE;
    try {
        m_serviceRequests->SetSize(m_capacity->GetServiceRequestLimit());
    } catch (...) {
        m_bSizingServiceRequests = FALSE;
        throw;
    }
    m_bSizingServiceRequests = FALSE;
}

void CCorvDoc::UpdateAfterLoad()
{
    UpdateAllViews();
    if (m_nSystemModel != kAlarmRefreshModel)
        return;
    m_bRefreshAlarmGroupPage = TRUE;
    m_bRefreshAlarmMonitorPage = TRUE;
    UpdateMonitorFlags();
    RecomputeMonitorFlags();
}

CCorvDoc::CContentsImage CCorvDoc::TakeContentsImage()
{
    CContentsImage image;
    image.model = m_nSystemModel;
    image.scriptLength = static_cast<LONG>(m_script->GetBuffer().size());
    for (CNoRawDataCorvaneObject* object : ObjectsLoadedInPlace())
        image.objects.push_back(ImageOf(*object, SerializeObjectData));
    for (const CRowTable& table : RowTables()) {
        CRowTableImage rows;
        for (LONG index = 1; index <= table.object->GetCount(); ++index)
            rows.rows.push_back(table.object->GetAt(index));
        rows.configured = PositionsOf(*table.object, table.configured());
        rows.image = ImageOf(*table.object, SerializeObjectData);
        image.rowTables.push_back(std::move(rows));
    }
    image.gridSizes = ImageOf(m_gridSize, SerializeGridSize);
    return image;
}

void CCorvDoc::RestoreContents(CContentsImage& image)
{
    m_nSystemModel = image.model;
    m_script->ResizeScript(0, image.scriptLength);
    const std::vector<CNoRawDataCorvaneObject*> objects = ObjectsLoadedInPlace();
    for (size_t i = 0; i < objects.size(); ++i)
        LoadImage(*objects[i], image.objects[i], SerializeObjectData);
    const std::vector<CRowTable> tables = RowTables();
    for (size_t i = 0; i < tables.size(); ++i)
        RestoreRowTable(tables[i], image.rowTables[i]);
    for (int kind = 0; kind < kGridKindCount; ++kind) {
        m_gridSize.ColWidths(kind).RemoveAll();
        m_gridSize.RowHeights(kind).RemoveAll();
    }
    LoadImage(m_gridSize, image.gridSizes, SerializeGridSize);
}

void CCorvDoc::RestoreRowTable(const CRowTable& table, CRowTableImage& image)
{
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

std::vector<CCorvDoc::CRowTable> CCorvDoc::RowTables()
{
    return {
        {m_users.get(), [this](LONG rows) { m_users->SetSize(rows); }, ConfiguredRowsOf(*m_users)},
        {m_keyboards.get(), [this](LONG rows) { m_keyboards->SetSize(rows); }, ConfiguredRowsOf(*m_keyboards)},
        {m_cameras.get(), [this](LONG rows) { m_cameras->SetSize(rows); }, ConfiguredRowsOf(*m_cameras)},
        {m_monitors.get(), [this](LONG rows) { m_monitors->SetSize(rows); }, ConfiguredRowsOf(*m_monitors)},
        {m_monitorGroups.get(), [this](LONG rows) { m_monitorGroups->SetSize(rows); },
         ConfiguredRowsOf(*m_monitorGroups)},
        {m_alarms.get(), [this](LONG rows) { m_alarms->SetSize(rows); }, ConfiguredRowsOf(*m_alarms)},
        {m_sequences.get(), [this](LONG rows) { m_sequences->SetSize(rows); }, ConfiguredRowsOf(*m_sequences)},
        {m_timeEvents.get(), [this](LONG rows) { m_timeEvents->SetSize(rows); }, ConfiguredRowsOf(*m_timeEvents)},
        {m_audioGroups.get(), [this](LONG rows) { m_audioGroups->SetSize(rows); }, ConfiguredRowsOf(*m_audioGroups)},
        {m_serviceRequests.get(), [this](LONG rows) { m_serviceRequests->SetSize(rows); },
         ConfiguredRowsOf(*m_serviceRequests)},
    };
}

std::vector<CNoRawDataCorvaneObject*> CCorvDoc::ObjectsLoadedInPlace()
{
    return {m_capacity.get(),
            m_onLineSetup.get(),
            m_backUpController.get(),
            m_script.get(),
            m_communicationPortSetup.get(),
            m_miscellaneousSetup.get()};
}

LONG CCorvDoc::SaveTable(CCorvaneTable* table)
{
    if (m_strPathName.IsEmpty()) {
        try {
            OnFileSaveAs();
        } catch (CException* e) {
            const LONG code = FailureCode(e);
            e->Delete();
            AfxMessageBox(IDS_FILE_NOT_SAVED, MB_ICONEXCLAMATION);
            return code;
        }
        return 0;
    }
    try {
        SaveToStorage(table);
    } catch (CException* e) {
        const LONG code = FailureCode(e);
        e->Delete();
        AfxMessageBox(IDS_TABLE_STORAGE_FAILED, MB_ICONEXCLAMATION);
        return code;
    }
    return 0;
}

}  // namespace corvane::corv
