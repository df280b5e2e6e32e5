/*
 * Makes, opens, shows and closes the configuration documents of the program, and keeps those that
 * automation clients still hold. Opening a path creates the document, loads it and only then
 * builds its frame, closing the document again if a step fails. MFC deletes a document with its
 * last view when m_bAutoDelete is set, so the flag is cleared around steps that the document must
 * survive and put back afterwards. Closing, hiding and asking to save all walk a copy of the
 * document list.
 */
#include "corv/core/CorvDocTemplate.h"

#include "corv/core/CorvDoc.h"

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WaitCursor.h"

#include <vector>

namespace corvane::corv {

namespace {

// A copy is needed because closing a document takes it off the template's list, which would spoil
// a POSITION kept across the close.
std::vector<CDocument*> DocumentsOf(const CDocTemplate& docTemplate)
{
    std::vector<CDocument*> documents;
    for (POSITION position = docTemplate.GetFirstDocPosition(); position != nullptr;)
        documents.push_back(docTemplate.GetNextDoc(position));
    return documents;
}

// Destroys the frames of the document's views; the document stays, whatever its auto-delete
// flag says about documents that lose their last view.
void CloseViewWindows(CDocument& document)
{
    const BOOL autoDelete = document.m_bAutoDelete;
    document.m_bAutoDelete = FALSE;
    // Starts again from the first view each time: destroying a frame destroys all the views in it,
    // so a saved position could point at one already gone.
    for (POSITION position = document.GetFirstViewPosition(); position != nullptr;
         position = document.GetFirstViewPosition()) {
        CView* view = document.GetNextView(position);
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->DestroyWindow();
        else
            view->DestroyWindow();
    }
    document.m_bAutoDelete = autoDelete;
}

}  // namespace

IMPLEMENT_DYNAMIC(CCorvDocTemplate, CMultiDocTemplate)

CCorvDocTemplate::CCorvDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                                   CRuntimeClass* viewClass)
    : CMultiDocTemplate(resourceId, documentClass, frameClass, viewClass)
{
}

CDocument* CCorvDocTemplate::CreateNewDocument()
{
    auto* document = static_cast<CDocument*>(m_pDocClass->CreateObject());
    AddDocument(document);
    return document;
}

CDocument* CCorvDocTemplate::OpenDocumentFile(LPCTSTR pathName, BOOL makeVisible)
{
    // No path means a new, untitled document, which the base class makes.
    if (pathName == nullptr)
        return CMultiDocTemplate::OpenDocumentFile(pathName, makeVisible);
    CDocument* document = CreateNewDocument();
    {
        CWaitCursor wait;
        BOOL opened = FALSE;
        try {
            opened = document->OnOpenDocument(pathName);
        } catch (...) {
            // The file's own exception is the caller's to report; the document goes first.
            document->OnCloseDocument();
            throw;
        }
        if (!opened) {
            document->OnCloseDocument();
            return nullptr;
        }
    }
    document->SetPathName(pathName);
    // The frame must not close the document while it is being made.
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(document, nullptr);
    document->m_bAutoDelete = autoDelete;
    if (frame == nullptr) {
        // Auto-delete is back to its former value here, so the close can also delete the document.
        document->OnCloseDocument();
        return nullptr;
    }
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

BOOL CCorvDocTemplate::IsHeldByClient(const CDocument& document)
{
    // A document of another class fails the cast and counts as not held.
    const auto* configuration = dynamic_cast<const CCorvDoc*>(&document);
    return configuration != nullptr && configuration->IsHeldByClients();
}

BOOL CCorvDocTemplate::IsClosing(const CDocument& document)
{
    const auto* configuration = dynamic_cast<const CCorvDoc*>(&document);
    return configuration != nullptr && configuration->IsClosing();
}

BOOL CCorvDocTemplate::HasVisibleView(const CDocument& document)
{
    for (POSITION position = document.GetFirstViewPosition(); position != nullptr;) {
        // IsWindowVisible takes the parent windows into account, so a view inside a hidden frame
        // does not count.
        if (document.GetNextView(position)->IsWindowVisible())
            return TRUE;
    }
    return FALSE;
}

void CCorvDocTemplate::CloseDocument(CDocument& document)
{
    if (!IsHeldByClient(document)) {
        document.OnCloseDocument();
        return;
    }
    const BOOL autoDelete = document.m_bAutoDelete;
    // With the flag clear, OnCloseDocument destroys the windows but not the object, which the
    // client still refers to and the lines below still use.
    document.m_bAutoDelete = FALSE;
    document.OnCloseDocument();
    document.m_bAutoDelete = autoDelete;
    // A document normally leaves the list in its destructor; this one lives on, so it is taken off
    // by hand.
    RemoveDocument(&document);
    // Its frames went with the close: only the client keeps it now.
    if (auto* configuration = dynamic_cast<CCorvDoc*>(&document))
        configuration->ReleaseVisibleLock();
}

void CCorvDocTemplate::CloseAllDocuments(BOOL)
{
    for (CDocument* document : DocumentsOf(*this))
        CloseDocument(*document);
}

BOOL CCorvDocTemplate::SaveModifiedUnheld()
{
    for (CDocument* document : DocumentsOf(*this)) {
        // SaveModified comes last so that the user is not asked about documents that are held or
        // already closing. The first refusal ends the walk.
        if (!IsHeldByClient(*document) && !IsClosing(*document) && !document->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CCorvDocTemplate::HideAllDocuments()
{
    for (CDocument* document : DocumentsOf(*this))
        CloseViewWindows(*document);
}

BOOL CCorvDocTemplate::IsAnyDocumentVisible() const
{
    for (CDocument* document : DocumentsOf(*this)) {
        if (HasVisibleView(*document))
            return TRUE;
    }
    return FALSE;
}

void CCorvDocTemplate::AttachDocument(CDocument* document)
{
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(document, nullptr);
    document->m_bAutoDelete = autoDelete;
    // Without a frame the document is neither listed nor counted as untitled.
    if (frame == nullptr)
        return;
    SetDefaultTitle(document);
    AddDocument(document);
    ++m_nUntitledCount;
    InitialUpdateFrame(frame, document, FALSE);
}

}  // namespace corvane::corv
