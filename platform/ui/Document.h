// CDocument: the class library's document: path, title, modified flag, the open/save/close
// cycle over a flat file, its views (each in a frame) and its template. The file dialog asks
// for names (DoPromptFileName) and a message box tells of failures (ReportSaveLoadException).
//
// A document lives on the heap when m_bAutoDelete is TRUE (the default): OnCloseDocument then
// deletes it, and so does the last reference through OnFinalRelease, and so does the close of
// its last view's frame. Owners that keep the document elsewhere clear m_bAutoDelete first.
// One thread, the UI thread, uses a document.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/List.h"
#include "platform/mfc/String.h"

class CDocTemplate;
class CFrameWnd;
class CView;

// Prompt ids handed to ReportSaveLoadException.
inline constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 0xF101;
inline constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 0xF102;
// The question of SaveModified: "Save changes to %1?".
inline constexpr UINT AFX_IDP_ASK_TO_SAVE = 0xF103;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    // Also renames the frames of the document's views.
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
    // Destroys the frames of the document's views, DeleteContents, then deletes the document
    // when m_bAutoDelete is set.
    virtual void OnCloseDocument();
    // Drops the document's data; called before reuse and on close. The default has none.
    virtual void DeleteContents();

    // Saves under pathName; a null or empty name asks DoPromptFileName first (FALSE when it gives
    // none). replace makes the name the document's path. A failed save leaves a file that
    // existed before as it was; a file it created under an asked-for name is removed. TRUE once
    // saved.
    virtual BOOL DoSave(LPCTSTR pathName, BOOL replace = TRUE);
    // Saves in place, or asks for a name when the file is missing or not writable.
    virtual BOOL DoFileSave();
    // For a modified document, asks "Save changes to <path, or title when it has none>?"
    // (Yes, No, Cancel). Yes saves
    // (DoFileSave); TRUE when the document may go (saved, or No, or not modified).
    virtual BOOL SaveModified();
    // Whether frame may close: TRUE when another frame still shows the document, else
    // SaveModified.
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    // Before frame closes; the base does nothing.
    virtual void PreCloseFrame(CFrameWnd* frame);

    // The template that made the document (null for one made otherwise, by a class factory).
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    // The views, in the order they were added. A view joins when it is created on the
    // document and leaves when it is destroyed.
    virtual void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& position) const;
    // OnUpdate(sender, hint, hintObject) of every view but sender.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
    // After a view joined or left: closes the document when its last view left and
    // m_bAutoDelete is set; numbers the frames otherwise (UpdateFrameCounts).
    virtual void OnChangedViewList();
    // Gives each frame of the document its number (m_nWindow: 0 when there is only one, else
    // 1, 2, ...) and its title.
    virtual void UpdateFrameCounts();

    // Commands of the document (its message map): ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS.
    // Close asks SaveModified first; Save saves in place; Save As asks for a name.
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    // DoPromptFileName offers fileName (in/out) in the Save As (replace) or Save Copy As file
    // dialog, with the template's filter and extension, and answers TRUE with the name
    // chosen. ReportSaveLoadException tells the operator about e (which the caller still owns
    // and deletes) in a message box: the exception's own message, else the prompt
    // defaultPromptId with the path.
    virtual BOOL DoPromptFileName(CString& fileName, BOOL replace);
    virtual void ReportSaveLoadException(LPCTSTR pathName, CException* e, BOOL saving, UINT defaultPromptId);
    // The text ReportSaveLoadException shows.
    static CString SaveLoadExceptionText(LPCTSTR pathName, CException* e, UINT defaultPromptId);

    BOOL m_bAutoDelete = TRUE;
    CDocTemplate* m_pDocTemplate = nullptr;
    CPtrList m_viewList;
    BOOL m_bEmbedded = FALSE;  // made by OLE for a container rather than from a file

protected:
    // The last reference closes the document (which deletes it when m_bAutoDelete is set).
    void OnFinalRelease() override;
    // Passes path to the application's recent-file list.
    virtual void AddToRecentFileList(LPCTSTR path);
    // OnSaveDocument under name. When it fails, a file that existed before is left as it was
    // (saving writes aside first); one it created is removed when the name was asked for.
    BOOL SaveUnderName(const CString& name, bool asked);

    DECLARE_MESSAGE_MAP()

    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
};

// TRUE when the two paths name the same file (relative parts and links resolved as far as the
// files exist).
BOOL AfxComparePath(LPCTSTR path1, LPCTSTR path2);
