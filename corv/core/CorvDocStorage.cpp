// The configuration file of CCorvDoc: the root's empty "Contents" stream, the storage "Base"
// with the document's own stream, and the tables' storages in the file's order.
#include "corv/core/CorvDoc.h"

#include "corv/core/ClientDocumentScope.h"
#include "corv/core/CorvClassIds.h"
#include "corv/core/CorvExceptions.h"
#include "corv/core/DocumentContentsImage.h"
#include "corv/core/model/TableStorage.h"
#include "corv/res/resource.h"
#include "shared/SwallowedException.h"

#include "platform/mfc/Exceptions.h"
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

bool CarriesFrom(UINT schema, UINT first)
{
    // MFC marks an archive without a schema by (UINT)-1, which a bare comparison would take for a
    // very high one; so the schema must be a given one first.
    return IsGivenSchema(schema) && schema >= first;
}

// A class record of a schema newer than its class's.
bool IsNewerSchemaError(CException* e)
{
    return e->IsKindOf(RUNTIME_CLASS(CArchiveException)) &&
           static_cast<CArchiveException*>(e)->m_cause == CArchiveException::badSchema;
}

// The code a failed table save answers.
LONG FailureCode(CException* e)
{
    // A failed commit of the root keeps its HRESULT. The automation errors that SaveToStorage
    // throws for memory and file failures are COleDispatchExceptions, which do not derive from
    // COleException, so they give E_FAIL.
    return e->IsKindOf(RUNTIME_CLASS(COleException)) ? static_cast<COleException*>(e)->m_sc : E_FAIL;
}

[[noreturn]] void ThrowStreamFailure(const CFileException& error)
{
    // A missing stream leaves as a badSchema archive exception, the very kind IsNewerSchemaError
    // accepts; other causes stay file exceptions with their system error code.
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

}  // namespace

IStorage* CCorvDoc::CreateChildStorage(IStorage* parent, LPCTSTR name, DWORD mode)
{
    IStorage* storage = nullptr;
    // A null parent stands for the document's root storage. The caller owns the reference that
    // comes back and must release it; a failure throws, so there is no null to test for.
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
    // The stream is created only when it cannot be opened, so a root without one can still be
    // loaded. Both attempts fill the same error, and what is thrown is the failure of the second.
    // The stream merely carries the archive: Serialize takes the contents from the "Base" storage.
    if (!file.OpenStream(m_lpRootStg, kContentsStream, CFile::modeRead | CFile::shareExclusive, &error) &&
        !file.CreateStream(m_lpRootStg, kContentsStream, CFile::modeRead | CFile::shareExclusive | CFile::modeCreate,
                           &error))
        ThrowStreamFailure(error);
    CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete, kContentsBufferSize);
    archive.m_pDocument = this;
    archive.m_bForceFlat = FALSE;
    // Must be made before Serialize starts to overwrite the tables, since the failure path below
    // restores the document from it.
    CDocumentContentsImage before(*this);
    try {
        Serialize(archive);
        archive.Close();
        file.Close();
    } catch (...) {
        // What was half read is dropped before the old state comes back. The old model is set
        // ahead of Restore, just as LoadContents sets the model before it fills the tables.
        file.Abort();
        DeleteContents();
        archive.Abort();
        m_sizing.SetModel(before.GetModel());
        before.Restore();
        throw;
    }
}

void CCorvDoc::SaveToStorage(CObject* object)
{
    // The root is stamped with the template server's class even when the document was made through
    // the document class.
    WriteClassStg(m_lpRootStg, kCorvTemplateServerClass);
    COleStreamFile file;
    CFileException error;
    if (!file.CreateStream(m_lpRootStg, kContentsStream,
                           CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError);
    CArchive archive(&file, CArchive::store | CArchive::bNoFlushOnDelete, kContentsBufferSize);
    archive.m_pDocument = this;
    archive.m_bForceFlat = FALSE;
    // Shared by the three handlers below. CommitItems(FALSE) tells the embedded items that the
    // save did not succeed. Aborting the archive is guarded so that a second exception cannot take
    // the place of the one being reported.
    const auto cleanUp = [&] {
        file.Abort();
        CommitItems(FALSE);
        CallSwallowingExceptions(LogCategory::Automation, "aborting a failed save", [&] { archive.Abort(); });
    };
    // SaveTable passes a single table, whose own Serialize then runs in place of the document's;
    // null stores the whole document.
    try {
        (object != nullptr ? object : this)->Serialize(archive);
        archive.Close();
        file.Close();
        // The archive and the file are closed first, so that what they still buffer is in the
        // storage before the root is committed.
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
        // Serialize turns nearly all MFC failures into this type, so an ordinary disk error
        // arrives here too. From here on it is a CException, which SaveTable's handlers can catch.
        cleanUp();
        ThrowAutomationError(IDS_FILE_IO_EXCEPTION);
    }
}

void CCorvDoc::Serialize(CArchive& archive)
{
    // Set for storing as well as for loading. Each way out of the block below has to clear it, or
    // the document would go on counting as loading after a failure.
    m_bLoading = TRUE;
    try {
        CTableStorage base(kBaseStorage, this, this, archive.IsLoading(), kBaseBufferSize);
        CArchive& stream = base.GetArchive();
        // MFC hands out an archive's object schema once and then resets it, so it is asked for
        // here a single time and passed on as a value.
        if (archive.IsStoring())
            StoreContents(stream);
        else
            LoadContents(stream, stream.GetObjectSchema());
        base.Close();
    } catch (CException* e) {
        m_bLoading = FALSE;
        // A file of a newer program is sound, only not ours to read: that much is said.
        if (IsNewerSchemaError(e))
            throw;
        // The MFC exception ends here and has to be deleted; the one rethrown above stays alive
        // for whoever catches it next.
        e->Delete();
        throw CQuendalFileException(kMfcExceptionText);
    } catch (const CThreadExitCode&) {
        // Passed on unchanged; without this handler the catch-all below would turn a thread's exit
        // into a file error.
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

void CCorvDoc::ReportSaveLoadException(LPCTSTR pathName, CException* e, BOOL saving, UINT defaultPromptId)
{
    // A file that does not read as a configuration is the program's file error, whatever
    // gave way first; only the file of a newer program, named by its path, is told apart.
    CString text;
    if (saving) {
        text = SaveLoadExceptionText(pathName, e, defaultPromptId);
    } else if (IsNewerSchemaError(e)) {
        // Made only to join the path to the cause for the text. It is never thrown, so it lives on
        // the stack and needs no Delete.
        CArchiveException newer(CArchiveException::badSchema, pathName);
        text = SaveLoadExceptionText(pathName, &newer, defaultPromptId);
    } else {
        text.LoadString(IDS_FILE_IO_EXCEPTION);
    }
    // The message box appears only when KeepFailure has not taken the text for a client.
    if (!CClientDocumentScope::KeepFailure(IDS_FILE_IO_EXCEPTION, text))
        AfxMessageBox(text, MB_ICONEXCLAMATION);
}

void CCorvDoc::StoreContents(CArchive& archive)
{
    // The order of these calls is the file's format, and LoadContents has to keep the same one.
    // Storing writes every item without a schema test; only loading leaves out what an older file
    // lacks.
    archive << m_sizing.GetModel();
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
    if (model < 0 || model > CDocumentSizing::kHighestModel)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The tables are read under the new model. If one of them fails later, LoadFromStorage sets
    // the former model back.
    m_sizing.SetModel(model);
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
    // A file of schema 8 brings the grid size and the back-up controller but no audio groups or
    // service requests; one of schema 3, or without a schema, brings none of these, and the
    // document keeps the values it has.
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
        // Only schema 9 itself has its actions reset after reading; from schema 10 on they stay as
        // read.
        if (schema == kServiceRequestFixUpSchema)
            m_serviceRequests->ResetAllActions();
        return;
    }
    // An older file has neither table, so both are sized from the capacity, which LoadContents
    // must have read by now.
    m_audioGroups->SetSize(m_capacity->GetAudioGroupLimit());
    m_bSizingServiceRequests = TRUE;
    try {
        m_serviceRequests->SetSize(m_capacity->GetServiceRequestLimit());
    } catch (...) {
        // Cleared on failure too, since the flag is meant to cover the SetSize call alone.
        m_bSizingServiceRequests = FALSE;
        throw;
    }
    m_bSizingServiceRequests = FALSE;
}

void CCorvDoc::UpdateAfterLoad()
{
    // Reached only after a successful load, with m_bLoading already clear.
    UpdateAllViews();
    UpdateMonitorFlags();
    if (GetSystemModel() != kAlarmRefreshModel)
        return;
    m_bRefreshAlarmGroupPage = TRUE;
    m_bRefreshAlarmMonitorPage = TRUE;
    RecomputeMonitorFlags();
}

LONG CCorvDoc::SaveTable(CCorvaneTable* table)
{
    // Without a path there is no file to put one table into, so the whole document goes through
    // Save As.
    if (m_strPathName.IsEmpty()) {
        try {
            OnFileSaveAs();
        } catch (CException* e) {
            // Taken before Delete, which frees the exception.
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
