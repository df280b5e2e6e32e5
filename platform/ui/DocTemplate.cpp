/*
 * Creates, opens, matches and closes the documents of one kind, each shown in a frame built from
 * the template's classes and resource id. Opening goes in a fixed order: the document is created
 * and listed, a frame is loaded around it, the document is initialised or read from its path, and
 * only then do the views get their initial update. The base class walks the documents through
 * GetFirstDocPosition and GetNextDoc, which the multi-document class answers from its list.
 * AddDocument and RemoveDocument keep that list and the document's pointer back to its template in
 * step.
 */
#include "platform/ui/DocTemplate.h"

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/LayerStrings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

#include <memory>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

namespace {

// A new object of runtimeClass when it is a T; null otherwise (and when it cannot be made).
template <class T>
std::unique_ptr<T> CreateAs(CRuntimeClass* runtimeClass, CRuntimeClass* expected)
{
    // The class check comes before the object is made, and it is what makes the downcast below
    // valid.
    if (!runtimeClass || !runtimeClass->IsDerivedFrom(expected))
        return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(runtimeClass->CreateObject()));
}

}  // namespace

CDocTemplate::CDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
    m_strDocStrings.LoadString(resourceId);
}

CDocTemplate::~CDocTemplate() = default;

// Skips index separators, then takes the text up to the next one or the end. With "A\nB\n\nD",
// index 1 starts at 2 and gives "B"; index 2 starts and ends at 4, so it is empty and answers
// FALSE; index 3 has no separator after it and gives "D"; index 4 runs out of separators.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    rString.Empty();
    int start = 0;
    for (int field = 0; field < index; ++field) {
        start = m_strDocStrings.Find('\n', start);
        if (start < 0)
            return FALSE;
        ++start;
    }
    const int end = m_strDocStrings.Find('\n', start);
    rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return !rString.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* document)
{
    document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    document->m_pDocTemplate = nullptr;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR pathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    for (POSITION position = GetFirstDocPosition(); position;) {
        CDocument* document = GetNextDoc(position);
        // A document without a path is passed over, so it can never count as already open.
        if (!document->GetPathName().IsEmpty() && AfxComparePath(document->GetPathName(), pathName)) {
            rpDocMatch = document;
            return yesAlreadyOpen;
        }
    }
    CString extension;
    const CString path(pathName);
    // GetDocString answers FALSE for an empty extension, which would otherwise match the end of
    // every path.
    if (GetDocString(extension, filterExt) && path.GetLength() >= extension.GetLength() &&
        path.Right(extension.GetLength()).CompareNoCase(extension) == 0)
        return yesAttemptNative;
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    std::unique_ptr<CDocument> document = CreateAs<CDocument>(m_pDocClass, RUNTIME_CLASS(CDocument));
    if (!document) {
        AfxMessageBox(AfxLayerString(AFX_IDP_FAILED_TO_CREATE_DOC));
        return nullptr;
    }
    // The call is virtual, so a derived template lists the document here too.
    AddDocument(document.get());
    return document.release();
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other)
{
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    std::unique_ptr<CFrameWnd> frame = CreateAs<CFrameWnd>(m_pFrameClass, RUNTIME_CLASS(CFrameWnd));
    // The view class reaches the frame only through context. When loading fails, the unique_ptr
    // deletes the frame.
    if (!frame || !frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        AfxMessageBox(AfxLayerString(AFX_IDP_FAILED_TO_CREATE_DOC));
        return nullptr;
    }
    // From here the frame ends with its window.
    return frame.release();
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible)
{
    frame->InitialUpdateFrame(document, makeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    for (POSITION position = GetFirstDocPosition(); position;) {
        if (!GetNextDoc(position)->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // Each close takes the document out of the list.
    for (POSITION position = GetFirstDocPosition(); position;) {
        // The position moves on before the close, because closing may remove the node it stood on.
        CDocument* document = GetNextDoc(position);
        document->OnCloseDocument();
    }
}

void CDocTemplate::SetContainerInfo(UINT inPlaceContainerId)
{
    m_nIDContainerResource = inPlaceContainerId;
}

void CDocTemplate::SetServerInfo(UINT embeddingId, UINT inPlaceServerId, CRuntimeClass* inPlaceFrameClass,
                                 CRuntimeClass* inPlaceViewClass)
{
    m_nIDEmbeddingResource = embeddingId;
    m_nIDServerResource = inPlaceServerId;
    m_pIPFrameClass = inPlaceFrameClass;
    m_pIPViewClass = inPlaceViewClass;
}

CMultiDocTemplate::CMultiDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                                     CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, documentClass, frameClass, viewClass)
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // This has to happen in this destructor: by the time the base one runs, the list and the
    // overrides that walk it are gone.
    CloseAllDocuments(TRUE);
    while (!m_docList.IsEmpty())
        RemoveDocument(static_cast<CDocument*>(m_docList.GetHead()));
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return m_docList.GetHeadPosition();
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* document)
{
    CDocTemplate::AddDocument(document);
    m_docList.AddTail(document);
}

void CMultiDocTemplate::RemoveDocument(CDocument* document)
{
    CDocTemplate::RemoveDocument(document);
    // A document that is not in the list is left alone here, so removing it twice does no harm.
    if (POSITION position = m_docList.Find(document))
        m_docList.RemoveAt(position);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR pathName, BOOL makeVisible)
{
    CDocument* document = CreateNewDocument();
    if (!document)
        return nullptr;
    // The frame must not close the document while it is being made.
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(document, nullptr);
    // Restored before any of the failure paths below, which rely on the frame's end taking the
    // document with it.
    document->m_bAutoDelete = autoDelete;
    if (!frame) {
        // No view holds the document; it goes as it came (leaving the template as it goes).
        std::unique_ptr<CDocument> unused(document);
        return nullptr;
    }
    if (!pathName) {
        SetDefaultTitle(document);
        if (!makeVisible)
            document->m_bEmbedded = TRUE;
        if (!document->OnNewDocument()) {
            frame->DestroyWindow();
            return nullptr;
        }
        // Counted only after success: with a count of 2 the title ends in 3, and if OnNewDocument
        // fails the next attempt gets 3 again.
        ++m_nUntitledCount;
    } else {
        CWaitCursor wait;
        BOOL opened = FALSE;
        try {
            opened = document->OnOpenDocument(pathName);
        } catch (...) {
            // The frame goes, and with it the document, as after a failure reported here.
            frame->DestroyWindow();
            throw;
        }
        if (!opened) {
            frame->DestroyWindow();
            return nullptr;
        }
        document->SetPathName(pathName);
    }
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* document)
{
    CString title;
    if (GetDocString(title, docName)) {
        CString number;
        number.Format("%d", static_cast<int>(m_nUntitledCount + 1));
        title += number;
    } else {
        // Without a document name field the title carries no number, so several new documents can
        // share it.
        title = AfxLayerString(AFX_IDS_UNTITLED);
    }
    document->SetTitle(title);
}
