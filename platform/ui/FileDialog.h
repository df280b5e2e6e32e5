// CFileDialog: the common dialog that asks for a file name to open or to save under (on
// QFileDialog). GUI thread only.
//
// The filter is written as the class library writes it: pairs of "text|patterns" separated
// by '|' and ended by "||" ("Corvane files (*.cvn)|*.cvn|All files (*.*)|*.*||"); patterns
// within a pair are separated by ';'.
#pragma once

#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

#include <vector>

// Flags (m_ofn.Flags), with the Windows values.
inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

// The dialog's settings, as the class library's callers fill them in before DoModal.
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    LPCTSTR lpstrFilter;  // the filter after conversion (pairs of NUL-ended strings)
    DWORD nFilterIndex;   // 1 for the first pair
    LPTSTR lpstrFile;     // in: the proposed name; out: the chosen path
    DWORD nMaxFile;
    LPCTSTR lpstrInitialDir;  // null: the dialog's own default folder
    LPCTSTR lpstrTitle;       // null: "Open" or "Save As"
    DWORD Flags;
    LPCTSTR lpstrDefExt;  // without the dot; added to a name chosen without extension
};

class CFileDialog : public CWnd {
public:
    // openFileDialog TRUE for an Open dialog, FALSE for Save As. defaultExt without the dot;
    // fileName the proposed name; filter as above (null: every file).
    explicit CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt = nullptr, LPCTSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                         CWnd* parent = nullptr);
    ~CFileDialog() override;

    // Runs the dialog: IDOK with the chosen path (GetPathName), or IDCANCEL. A name that
    // OnFileNameOK refuses keeps the dialog open. OFN_OVERWRITEPROMPT (Save As) asks before an
    // existing file is chosen; OFN_FILEMUSTEXIST (Open) refuses a missing one, and
    // OFN_PATHMUSTEXIST a name whose folder is missing.
    virtual INT_PTR DoModal();

    // The chosen path; its file name, extension (without the dot) and name without extension.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

    OPENFILENAME m_ofn{};
    BOOL m_bOpenFileDialog;

protected:
    // Once the dialog's window exists, before it is shown. The base does nothing: TRUE.
    virtual BOOL OnInitDialog();
    // The user chose GetPathName(); TRUE keeps the dialog open (the name is refused),
    // FALSE accepts it. The base accepts every name.
    virtual BOOL OnFileNameOK();

private:
    class FileDialogWidget;

    BOOL Accepts(const CString& path);
    INT_PTR RunAnswered();
    INT_PTR RunDialog(FileDialogWidget& dialog);
    void SetUp(FileDialogWidget& dialog) const;
    CString DialogTitle() const;

    CString m_strFilter;             // as given, with '|'
    std::vector<TCHAR> m_converted;  // m_ofn.lpstrFilter's storage
    CString m_strDefExt;
    std::vector<TCHAR> m_fileBuffer;  // m_ofn.lpstrFile's storage
};

// For tests, which run without a user: while answers are queued each file dialog takes the
// next one instead of showing a window, and is recorded. An answer is a path (given to
// OnFileNameOK as if chosen; a refused one makes the dialog take the next answer) or a
// cancel; a dialog left without answers ends with IDCANCEL.
struct ShownFileDialog {
    BOOL open;
    CString title;
    CString initialDir;
    CString fileName;  // the proposed name
    CString filter;    // as given, with '|'
    CString defaultExt;
    DWORD flags;
};
void QueueFileDialogAnswer(LPCTSTR path);
void QueueFileDialogCancel();
std::vector<ShownFileDialog> TakeShownFileDialogs();
