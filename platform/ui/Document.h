// CDocument: the class library's document without its windows: path, title, modified flag and
// the open/save/close cycle over a flat file. The window layer adds views, frames, templates and
// the dialogs behind DoPromptFileName and ReportSaveLoadException.
//
// A document lives on the heap when m_bAutoDelete is TRUE (the default): OnCloseDocument then
// deletes it, and so does the last reference through OnFinalRelease. Owners that keep the
// document elsewhere clear m_bAutoDelete first. One thread, the UI thread, uses a document.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/String.h"

// Prompt ids handed to ReportSaveLoadException.
inline constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 0xF101;
inline constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 0xF102;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR title);
    // The path the document was last opened from or saved to as its own; empty for a new one.
    const CString& GetPathName() const { return m_strPathName; }
    // Stores path, clears m_bEmbedded and takes the file name as the title; addToMRU passes the
    // path on to AddToRecentFileList.
    virtual void SetPathName(LPCTSTR path, BOOL addToMRU = TRUE);

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    // Empties the document (DeleteContents), clears the modified flag. FALSE refuses the new
    // document.
    virtual BOOL OnNewDocument();
    // Reads the file through Serialize. FALSE after a failure, which has been reported through
    // ReportSaveLoadException; the contents are then deleted.
    virtual BOOL OnOpenDocument(LPCTSTR pathName);
    // Writes the document through Serialize. The file is replaced only once it has been written
    // completely, so a failure (reported, FALSE) leaves the old file as it was.
    virtual BOOL OnSaveDocument(LPCTSTR pathName);
    // DeleteContents, then deletes the document when m_bAutoDelete is set.
    virtual void OnCloseDocument();
    // Drops the document's data; called before reuse and on close. The default has none.
    virtual void DeleteContents();

    // Saves under pathName; a null or empty name asks DoPromptFileName first (FALSE when it gives
    // none). replace makes the name the document's path. On a failed save to an asked-for name
    // that file is removed. TRUE once saved.
    virtual BOOL DoSave(LPCTSTR pathName, BOOL replace = TRUE);
    // Saves in place, or asks for a name when the file is missing or not writable.
    virtual BOOL DoFileSave();

    // Hooks of the window layer. DoPromptFileName offers fileName (in/out) for the Save As
    // (replace) or Save Copy As dialog and answers TRUE with the name chosen; without windows
    // there is no dialog, so FALSE. ReportSaveLoadException tells the operator about e (which
    // the caller still owns and deletes); the default writes one line to standard error.
    virtual BOOL DoPromptFileName(CString& fileName, BOOL replace);
    virtual void ReportSaveLoadException(LPCTSTR pathName, CException* e, BOOL saving, UINT defaultPromptId);

    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;  // made by OLE for a container rather than from a file

protected:
    // The last reference closes the document (which deletes it when m_bAutoDelete is set).
    void OnFinalRelease() override;
    // Hook of the application layer's recent-file list; there is none without it.
    virtual void AddToRecentFileList(LPCTSTR path);

    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
};

// TRUE when the two paths name the same file (relative parts and links resolved as far as the
// files exist).
BOOL AfxComparePath(LPCTSTR path1, LPCTSTR path2);
