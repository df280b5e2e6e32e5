// CDocTemplate and CMultiDocTemplate: what kind of document a program has (its class, the
// frame and view classes that show it, the resource id of its menu, accelerators and
// strings) and the documents of that kind that are open. The application owns its
// templates (CWinApp::AddDocTemplate); a template owns nothing but the list of its open
// documents, which delete themselves when closed. GUI thread only.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/List.h"
#include "platform/mfc/String.h"

#include <vector>

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)

public:
    // The fields of the document string (string resource resourceId), separated by '\n'.
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    // How well a file suits a template, worst first.
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen
    };

    // documentClass, frameClass and viewClass are runtime classes with dynamic creation;
    // resourceId names the document string, the frame's menu and accelerators.
    CDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    // One field of the document string; FALSE (and rString empty) when it has none.
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;

    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    // The template keeps track of the document (and the document of its template).
    virtual void AddDocument(CDocument* document);
    virtual void RemoveDocument(CDocument* document);

    // yesAlreadyOpen (and rpDocMatch the document) when a document of this template has that
    // path; yesAttemptNative when the path ends in the template's extension;
    // yesAttemptForeign otherwise.
    virtual Confidence MatchDocType(LPCTSTR pathName, CDocument*& rpDocMatch);

    // A new document of the document class, added to this template; null when the class
    // cannot be created (reported).
    virtual CDocument* CreateNewDocument();
    // A new frame of the frame class with a view of the view class on document, loaded from
    // the template's resource id (the main window as parent); other (may be null) is the
    // frame it is made next to. Null after a failure (reported).
    virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
    // The frame's views get OnInitialUpdate; with makeVisible the frame is shown and
    // activated.
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);

    // A new document (path null) or the file's, in a new frame. Null after a failure, which
    // has been reported; nothing of it remains. An exception the document's open lets pass
    // goes on to the caller, nothing of the document remaining either.
    virtual CDocument* OpenDocumentFile(LPCTSTR pathName, BOOL makeVisible = TRUE) = 0;
    // The title of a new document: the document name field followed by a number counting
    // new documents of the template ("Corvane1", "Corvane2", ...).
    virtual void SetDefaultTitle(CDocument* document) = 0;

    // Asks each modified document to save (SaveModified); FALSE as soon as one refuses.
    virtual BOOL SaveAllModified();
    // Closes every document without asking (OnCloseDocument).
    virtual void CloseAllDocuments(BOOL endSession);

    // The resources of the OLE container and server forms of the document. In-place
    // activation does not exist here, so they are kept for the callers that ask.
    void SetContainerInfo(UINT inPlaceContainerId);
    void SetServerInfo(UINT embeddingId, UINT inPlaceServerId = 0, CRuntimeClass* inPlaceFrameClass = nullptr,
                       CRuntimeClass* inPlaceViewClass = nullptr);

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    UINT m_nIDContainerResource = 0;
    UINT m_nIDServerResource = 0;
    UINT m_nIDEmbeddingResource = 0;
    CRuntimeClass* m_pIPFrameClass = nullptr;
    CRuntimeClass* m_pIPViewClass = nullptr;
    CString m_strDocStrings;
};

// The template of a program that shows any number of documents at once, each in its own MDI
// child frame of the main window (a CMDIFrameWnd).
class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)

public:
    CMultiDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                      CRuntimeClass* viewClass);
    // Closes the documents still open; those that outlive their close (m_bAutoDelete FALSE)
    // are left without a template.
    ~CMultiDocTemplate() override;

    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* document) override;
    void RemoveDocument(CDocument* document) override;

    // New: SetDefaultTitle, OnNewDocument. File: OnOpenDocument, then SetPathName. Then a
    // frame is made and given its initial update.
    CDocument* OpenDocumentFile(LPCTSTR pathName, BOOL makeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* document) override;

    CPtrList m_docList;
    UINT m_nUntitledCount = 0;  // new documents made so far
};
