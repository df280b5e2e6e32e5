// COleDocument: the compound-file side of the class library's OLE document. With compound files
// enabled the document keeps a transacted root storage open for its whole life: a temporary one
// for a new document, the file's own after an open. Saving in place writes into that root and
// commits it; saving under another name writes a new root and, when m_bRemember is set, keeps
// it in place of the old one. The document holds no embedded items: its item list is written
// empty and a list with items is refused on load.
//
// One thread, the UI thread, uses a document.
#pragma once

#include "platform/ole/Storage.h"
#include "platform/ui/Document.h"

using LPSTORAGE = IStorage*;

class COleDocument : public CDocument {
    DECLARE_DYNAMIC(COleDocument)

public:
    COleDocument();
    // Releases the root storage (a temporary root's file goes with it).
    ~COleDocument() override;

    // Makes the document save and load as a compound file; called by the constructors of
    // derived classes before any file operation.
    void EnableCompoundFile(BOOL compoundFile = TRUE);

    // Replaces the root with a new temporary one (removed when released). FALSE when the base
    // refuses or the temporary file cannot be made.
    BOOL OnNewDocument() override;
    // Opens the file as the new root (transacted, read-write, else read-only) and loads it with
    // LoadFromStorage. FALSE after a reported failure (a CException); the document is then
    // emptied and has no root. Any other exception passes on unreported, the document emptied
    // and without a root as well.
    BOOL OnOpenDocument(LPCTSTR pathName) override;
    // Same file as the document's path: SaveToStorage into the open root, which commits it.
    // Another file: a new root is created there first; after success it replaces the old root
    // when m_bRemember is set (Save As), else it is dropped (Save Copy As). A null name saves
    // into the current root and lets the exception of a failure pass to the caller; otherwise a
    // failure is reported and answers FALSE, with the old root and the file it came from
    // unchanged. m_bRemember is TRUE again afterwards.
    BOOL OnSaveDocument(LPCTSTR pathName) override;
    // Closes as CDocument does and releases the root storage.
    void OnCloseDocument() override;

    // Storing writes the embedded-item list (a 32-bit count, 0 here). Loading reads it; a
    // count other than 0 throws CArchiveException badClass, as the items' classes do not exist.
    void Serialize(CArchive& ar) override;

    // Keeps (success) or drops the storages of embedded items after a save; with no items there
    // is nothing to keep or drop.
    virtual void CommitItems(BOOL success);
    // Takes the modified state of embedded items into the document's; with no items it stays.
    virtual void UpdateModifiedFlag();

    // Reads the document from the stream "Contents" of the root (created when missing) through
    // Serialize; an empty stream is an empty document. A stream that can neither be opened nor
    // created throws CArchiveException badSchema when it is not found, else CFileException;
    // whatever Serialize throws passes on after DeleteContents.
    virtual void LoadFromStorage();
    // Writes object (the document when null) through its Serialize into a new stream "Contents"
    // of the root and commits the root. A stream that cannot be made throws as in
    // LoadFromStorage; a failed commit throws COleException with its code; whatever Serialize
    // throws passes on. The root is then not committed, so its file is unchanged.
    virtual void SaveToStorage(CObject* object = nullptr);

    LPSTORAGE m_lpRootStg = nullptr;  // the document's reference; null before the first new or open
    BOOL m_bCompoundFile = FALSE;
    BOOL m_bRemember = TRUE;    // FALSE for one save: the next OnSaveDocument is a Save Copy As
    BOOL m_bSameAsLoad = TRUE;  // while saving: the file is the document's own

private:
    void ReleaseRoot();
    void OpenRoot(LPCTSTR pathName);
    BOOL SaveCompoundFile(LPCTSTR pathName);
    void KeepSavedRoot(LPSTORAGE previousRoot);
};
