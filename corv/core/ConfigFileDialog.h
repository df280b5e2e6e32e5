// CConfigFileDialog: the file dialog in which the operator chooses a configuration file, to
// open (Open dialog) or to save under (Save As dialog). With its name checks on it questions
// a name before accepting it: one of a document open in the server, or of a file that
// exists already, is taken only when the operator confirms it. UI thread.
#pragma once

#include "platform/ui/FileDialog.h"

namespace corvane::corv {

class CConfigFileDialog : public CFileDialog {
public:
    // checkNames is fixed for the dialog's life; the rest are the base's.
    CConfigFileDialog(BOOL checkNames, BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags,
                      LPCTSTR filter, CWnd* parent);

protected:
    // Without the name checks every name is accepted. With them, a document of the path
    // open in the application asks the "already open" warning, an existing file the
    // "already exists" one; the warning's IDOK accepts the name, IDCANCEL keeps the dialog
    // open.
    BOOL OnFileNameOK() override;

private:
    BOOL m_bCheckNames;
};

}  // namespace corvane::corv
