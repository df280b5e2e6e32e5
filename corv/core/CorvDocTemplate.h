// CCorvDocTemplate: the template of configuration documents, each shown in a CCorvChildWnd
// with a CCorvView inside the main frame. Documents it makes let their constructor's
// exceptions (CHardwareDocCreationException, CQuendalMemoryException) reach the command that
// asked for them.
//
// A document is held by a client while its embedded flag is set and references remain: the
// references then all belong to automation clients. Closing such a document takes it out of
// the template at once, but the object itself lives on until the clients' last reference
// goes (its final release ends it), so that no client is left with a dangling object.
//
// UI thread.
#pragma once

#include "platform/ui/DocTemplate.h"

namespace corvane::corv {

class CCorvDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CCorvDocTemplate)

public:
    CCorvDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                     CRuntimeClass* viewClass);

    // A new document of the document class, added to the template. Throws what the document's
    // constructor throws.
    CDocument* CreateNewDocument() override;

    // As the class library's, but a file's document is opened before a frame is made for it:
    // a file that does not open leaves the windows as they were (none comes forward, none is
    // restored from maximised). Throws what the document's constructor throws.
    CDocument* OpenDocumentFile(LPCTSTR pathName, BOOL makeVisible = TRUE) override;
    // Closes every document without asking (CloseDocument).
    void CloseAllDocuments(BOOL endSession) override;
    // Asks every document that no client holds to save its changes (SaveModified); FALSE at
    // the first refusal. Documents held by clients, and documents whose close has begun, are
    // not asked.
    BOOL SaveModifiedUnheld();
    // Closes the view windows of every document; the documents stay open.
    void HideAllDocuments();
    // TRUE when a view of any document is visible.
    BOOL IsAnyDocumentVisible() const;
    // Gives document, which belongs to no template (made by its class factory), a frame with
    // a view of this template, not shown, and joins it to the template with the default
    // title. Nothing changes when the frame cannot be made (the operator has been told).
    void AttachDocument(CDocument* document);

    // Closes document (OnCloseDocument); a document that clients hold leaves the template
    // and ends with their last reference.
    void CloseDocument(CDocument& document);

    static BOOL IsHeldByClient(const CDocument& document);
    // TRUE for a configuration document whose close has begun: it is on its way out, though
    // it stays in the template until it has ended, serving other processes' calls meanwhile.
    static BOOL IsClosing(const CDocument& document);
    static BOOL HasVisibleView(const CDocument& document);
};

}  // namespace corvane::corv
