/*
 * Serves the application's documents to automation clients as a collection in which they can be
 * counted, looked up, opened, created and closed. No list is kept: each request walks the
 * templates again through AllDocuments, so an index holds only until a document opens or closes.
 * Add and Open first look for an open document with the path and take a hold on it; otherwise the
 * document comes from CreateClientDocument. Failures to open or save are passed to the client as
 * exceptions.
 */
#include "corv/core/Documents.h"

#include "corv/core/ClientDocumentScope.h"
#include "corv/core/CorvApp.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/core/CorvExceptions.h"
#include "corv/core/DocumentEnumerator.h"
#include "corv/core/SystemModelDlg.h"
#include "corv/res/resource.h"
#include "shared/ApplicationDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/automation/VariantConversion.h"

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/OleLock.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Document.h"
#include "platform/win32/Kernel.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace corvane::corv {

namespace {

// The kind that makes the configuration-file dialog check the chosen name.
constexpr int kCheckedConfigFileKind = 1;

// Every document of the application, in the collection's order. A document whose close has
// begun is left out: its close may serve calls that would hand it out again, and it ends all
// the same, under the client that got it.
std::vector<CDocument*> AllDocuments(CWinApp& application)
{
    std::vector<CDocument*> documents;
    for (POSITION templates = application.GetFirstDocTemplatePosition(); templates != nullptr;) {
        CDocTemplate* docTemplate = application.GetNextDocTemplate(templates);
        for (POSITION position = docTemplate->GetFirstDocPosition(); position != nullptr;) {
            CDocument* document = docTemplate->GetNextDoc(position);
            if (!CCorvDocTemplate::IsClosing(*document))
                documents.push_back(document);
        }
    }
    return documents;
}

CString Lowered(CString text)
{
    text.MakeLower();
    return text;
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

void UpdateIfVisible(CDocument& document)
{
    if (CCorvDocTemplate::HasVisibleView(document))
        document.UpdateAllViews(nullptr);
}

}  // namespace

CDocuments::CDocuments(CCorvApp& application) : CCorvCmdTarget(nullptr), m_application(application)
{
    // Keeps the application running while a client holds the collection; the destructor gives the
    // lock back.
    AfxOleLockApp();
}

CDocuments::~CDocuments()
{
    AfxOleUnlockApp();
}

LPDISPATCH CDocuments::GetParent()
{
    return m_application.GetIDispatch(TRUE);
}

LONG CDocuments::GetObjectType()
{
    return ObjectTypeCode::Documents;
}

LONG CDocuments::GetCount()
{
    return static_cast<LONG>(AllDocuments(m_application).size());
}

CDocument* CDocuments::FindOpenDocument(const CString& path) const
{
    for (CDocument* document : AllDocuments(m_application)) {
        // Documents without a path are skipped, so an empty name finds none and Add goes on to
        // make a new document.
        if (!document->GetPathName().IsEmpty() && AfxComparePath(document->GetPathName(), path))
            return document;
    }
    return nullptr;
}

CDocument* CDocuments::FindByKey(const VARIANT& key) const
{
    const std::vector<CDocument*> documents = AllDocuments(m_application);
    if (key.vt == VT_DISPATCH) {
        // Only a document of this collection counts: any other object, or another process's,
        // names none.
        CCmdTarget* target = CCmdTarget::FromIDispatch(key.pdispVal);
        for (CDocument* document : documents) {
            if (document == target)
                return document;
        }
        return nullptr;
    }
    if (key.vt == VT_BSTR) {
        // Paths are compared without regard to case but otherwise as they stand; the key is not
        // expanded to a full path.
        const CString path = Lowered(Utf8FromBstr(key.bstrVal).c_str());
        for (CDocument* document : documents) {
            if (Lowered(document->GetPathName()) == path)
                return document;
        }
        return nullptr;
    }
    LONG index = -1;
    // Indexes start at 0: with three documents 0 to 2 name one, while -1 and 3 give null, as does
    // a key that is no number.
    if (!VariantToLong(key, index) || index < 0 || static_cast<size_t>(index) >= documents.size())
        return nullptr;
    return documents[static_cast<size_t>(index)];
}

// Takes the hold for a client that gets an already open document. One marked embedded has its
// count raised, say from 2 to 3; one not yet marked is only marked, its count unchanged. Add and
// Open rely on this when they return the dispatch pointer without adding a reference.
void CDocuments::HoldOpenDocument(CDocument& document)
{
    if (document.m_bEmbedded) {
        InterlockedIncrement(&document.m_dwRef);
        return;
    }
    document.m_bEmbedded = TRUE;
    UpdateIfVisible(document);
}

CDocument* CDocuments::CreateClientDocument(LPCTSTR path)
{
    CDocTemplate* docTemplate = nullptr;
    // Only the first template is used, whatever the path.
    if (POSITION position = m_application.GetFirstDocTemplatePosition())
        docTemplate = m_application.GetNextDocTemplate(position);
    if (docTemplate == nullptr)
        AfxThrowOleDispatchException(IDS_DOCUMENT_CREATION_FAILED, IDS_DOCUMENT_CREATION_FAILED);
    CDocument* document = nullptr;
    // Stands before the open call, so that a failure reported during it is kept for
    // ThrowKeptFailure.
    CClientDocumentScope scope;
    try {
        // A null path makes a new, untitled document. FALSE opens it without showing a window.
        document = docTemplate->OpenDocumentFile(path, FALSE);
    } catch (const CQuendalMemoryException&) {
        // The resource id serves as both error code and message text, so the client can tell the
        // failures apart.
        AfxThrowOleDispatchException(IDS_MEMORY_ALLOCATION_ERROR, IDS_MEMORY_ALLOCATION_ERROR);
    } catch (const CQuendalFileException&) {
        AfxThrowOleDispatchException(IDS_FILE_IO_EXCEPTION, IDS_FILE_IO_EXCEPTION);
    } catch (const CHardwareDocCreationException&) {
        AfxThrowOleDispatchException(IDS_HARDWARE_DOC_CREATION_FAILED, IDS_HARDWARE_DOC_CREATION_FAILED);
    }
    if (document == nullptr) {
        // A file that did not open says why, as the operator would have been told.
        scope.ThrowKeptFailure();
        // Reached when no failure was kept: the client then gets the general message.
        AfxThrowOleDispatchException(IDS_DOCUMENT_CREATION_FAILED, IDS_DOCUMENT_CREATION_FAILED);
    }
    document->m_bEmbedded = TRUE;
    // Lets the document delete itself when it closes, on which the failure path of
    // CreateDocumentFile relies.
    document->m_bAutoDelete = TRUE;
    UpdateIfVisible(*document);
    return document;
}

CDocument* CDocuments::CreateDocumentFile(const CString& path, const VARIANT& window)
{
    LONG handle = 0;
    if (!VariantToLong(window, handle))
        return nullptr;
    // A window value of 0 stands for the main window; any other number is taken as the handle of
    // the dialog's owner.
    CWnd* owner = handle == 0 ? AfxGetMainWnd() : CWnd::FromHandle(reinterpret_cast<HWND>(std::intptr_t{handle}));
    CSystemModelDlg dialog(m_application.m_nNewDocumentModel, owner);
    // Asked before the document is made, so that Cancel leaves nothing to undo.
    if (dialog.DoModal() != IDOK)
        return nullptr;
    CDocument* document = CreateClientDocument(nullptr);
    try {
        CClientDocumentScope scope;
        // FALSE saves without taking over the path, so title and path are set below, once the save
        // has gone through.
        document->DoSave(path, FALSE);
        // Turns a failure kept during the save into an exception, so that the handler below closes
        // the document.
        scope.ThrowKeptFailure();
    } catch (...) {
        // The client gets no document: none may stay open that nobody holds.
        document->OnCloseDocument();
        throw;
    }
    document->SetTitle(path);
    document->SetPathName(path);
    return document;
}

// The order of the tests decides: an open document is held, an empty name makes an untitled one, a
// file on disk is opened, and any other name creates the file after the model dialog. Null means
// that the name was no text, the window no number, or the dialog was cancelled.
LPDISPATCH CDocuments::Add(const VARIANT& fileName, const VARIANT& window)
{
    CString name;
    if (!VariantToString(fileName, name))
        return nullptr;
    CDocument* document = FindOpenDocument(name);
    if (document != nullptr) {
        HoldOpenDocument(*document);
    } else if (name.IsEmpty()) {
        document = CreateClientDocument(nullptr);
    } else {
        // With an error code exists does not throw; a path that cannot be examined counts as
        // missing and goes to CreateDocumentFile.
        std::error_code ignored;
        document = std::filesystem::exists(name.GetString(), ignored) ? CreateClientDocument(name)
                                                                      : CreateDocumentFile(name, window);
    }
    // No reference is added: the client gets the hold taken by HoldOpenDocument or the one the new
    // document came with.
    return document == nullptr ? nullptr : document->GetIDispatch(FALSE);
}

LPDISPATCH CDocuments::Open(LPCTSTR fileName, const VARIANT&)
{
    CDocument* document = FindOpenDocument(fileName);
    if (document != nullptr)
        HoldOpenDocument(*document);
    else
        document = CreateClientDocument(fileName);
    // Needs no null test, since CreateClientDocument returns a document or throws.
    return document->GetIDispatch(FALSE);
}

LPDISPATCH CDocuments::Item(const VARIANT& key)
{
    CDocument* document = FindByKey(key);
    // Adds a reference for the client, unlike Add and Open, because FindByKey takes no hold.
    return document == nullptr ? nullptr : document->GetIDispatch(TRUE);
}

void CDocuments::Remove(const VARIANT& key)
{
    // A document that is already closing is not found, so a second Remove with the same object
    // does nothing.
    CDocument* document = FindByKey(key);
    if (document == nullptr)
        return;
    if (auto* docTemplate = dynamic_cast<CCorvDocTemplate*>(document->GetDocTemplate()))
        docTemplate->CloseDocument(*document);
    else
        document->OnCloseDocument();
}

LPUNKNOWN CDocuments::_NewEnum()
{
    auto* enumerator = new CDocumentEnumerator;
    enumerator->Reset();
    return enumerator->GetEnumVariant();
}

// A client's call succeeds and leaves the documents open; Remove is what closes one.
void CDocuments::Close() {}

// Only asks the operator for a name and opens nothing. The argument is ignored, and the caller
// frees the returned string.
BSTR CDocuments::GetFileName(LONG)
{
    const CString path = m_application.PromptConfigFileName(kCheckedConfigFileKind, TRUE,
                                                            LoadText(IDS_NEW_CONFIGURATION_TITLE), "");
    return BstrFromUtf8(path.GetString());
}

// _NewEnum is listed twice: as a method under the collection's own id, and as a property under
// DISPID_NEWENUM, the id by which For Each asks for the enumerator. SetNotSupported makes the
// properties read-only.
BEGIN_DISPATCH_MAP(CDocuments, CCorvCmdTarget)
    DISP_PROPERTY_EX_ID(CDocuments, "ObjectType", ObjectDispid::ObjectType, GetObjectType, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CDocuments, "Count", DocumentsDispid::Count, GetCount, SetNotSupported, VT_I4)
    DISP_FUNCTION_ID(CDocuments, "Add", DocumentsDispid::Add, Add, VT_DISPATCH, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION_ID(CDocuments, "Item", DocumentsDispid::Item, Item, VT_DISPATCH, VTS_VARIANT)
    DISP_FUNCTION_ID(CDocuments, "Remove", DocumentsDispid::Remove, Remove, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION_ID(CDocuments, "_NewEnum", DocumentsDispid::NewEnum, _NewEnum, VT_UNKNOWN, VTS_NONE)
    DISP_PROPERTY_EX_ID(CDocuments, "_NewEnum", DISPID_NEWENUM, _NewEnum, SetNotSupported, VT_UNKNOWN)
    DISP_FUNCTION_ID(CDocuments, "Open", DocumentsDispid::Open, Open, VT_DISPATCH, VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION_ID(CDocuments, "Close", DocumentsDispid::Close, Close, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION_ID(CDocuments, "GetFileName", DocumentsDispid::GetFileName, GetFileName, VT_BSTR, VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corv
