// CDocuments: the collection of the process's configuration documents that the
// application's Documents hands to automation clients. Through it a client counts, finds,
// enumerates, adds, opens and removes documents; every collection object shows the same
// process-wide list: the documents of every template, templates in the application's order,
// each template's documents in its own order. A document whose close has begun is no longer in
// it, though it stays in its template until it has ended.
//
// A document a client gets through Add or Open is held by the client (its embedded flag set).
// The first client receives the document's own initial reference, each further Add or Open
// of it adds one; the last release closes it.
//
// Lifetime: made by each read of Documents, it ends with its last reference and keeps the
// application running meanwhile. UI thread.
#pragma once

#include "corv/core/model/CorvCmdTarget.h"

#include "platform/mfc/String.h"

class CDocument;

namespace corvane::corv {

class CCorvApp;

class CDocuments : public CCorvCmdTarget {
public:
    // Enables automation and locks the application. application must outlive the object.
    explicit CDocuments(CCorvApp& application);
    ~CDocuments() override;

    // The application object's IDispatch, with a reference.
    LPDISPATCH GetParent() override;

    LONG GetObjectType();
    LONG GetCount();
    // The document of fileName: the open one (held once more), else the file opened, or a new
    // untitled document for a missing or empty name. A name of no existing file asks the
    // operator for the system model (in a dialog owned by the window of handle window, or by
    // the main window for 0), then saves the new document under that name at once. Null when
    // an argument does not convert or the operator cancels. Throws COleDispatchException when
    // the document cannot be made (CreateClientDocument).
    LPDISPATCH Add(const VARIANT& fileName, const VARIANT& window);
    // The document that key names, with a reference; null when none does. The key is one of
    // the collection's documents (its IDispatch), a path (letter case aside) or a 0-based
    // index.
    LPDISPATCH Item(const VARIANT& key);
    // Closes the document that key names (as Item finds it); nothing when none does.
    void Remove(const VARIANT& key);
    // A new enumerator over the documents, at their start, its creation reference for the
    // caller.
    LPUNKNOWN _NewEnum();
    // The document of fileName: the open one (held once more), else the file opened. The
    // password is not used. Throws as Add does.
    LPDISPATCH Open(LPCTSTR fileName, const VARIANT& password);
    // Accepted; documents close through Remove, their last release or the user interface.
    void Close();
    // The path the operator chooses for a new configuration in the file dialog; empty for
    // Cancel. The window is not used.
    BSTR GetFileName(LONG window);

protected:
    DECLARE_DISPATCH_MAP()

private:
    // The document of that path when it is open.
    CDocument* FindOpenDocument(const CString& path) const;
    CDocument* FindByKey(const VARIANT& key) const;
    // Gives a client the open document: the first client its initial reference, any later
    // one a reference more.
    void HoldOpenDocument(CDocument& document);
    // Opens path (null: a new untitled document) in the first template, not shown, and gives
    // it to the client. Throws COleDispatchException 4097 (out of memory), 4099 (no hardware
    // document), 4100 (file error) or 4098 (no document, for whatever reason).
    CDocument* CreateClientDocument(LPCTSTR path);
    // A new document saved at once as path, after the operator chose its system model; null
    // when the window handle does not convert or the operator cancels.
    CDocument* CreateDocumentFile(const CString& path, const VARIANT& window);

    CCorvApp& m_application;
};

}  // namespace corvane::corv
