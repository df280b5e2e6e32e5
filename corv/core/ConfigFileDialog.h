// CConfigFileDialog: the file dialog in which the operator chooses a configuration file, to
// open (Open dialog) or to save under (Save As dialog). The kind tells the dialog which
// command asks. UI thread.
#pragma once

#include "platform/ui/FileDialog.h"

class CConfigFileDialog : public CFileDialog {
public:
    CConfigFileDialog(int kind, BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                      CWnd* parent);

    int GetKind() const { return m_nKind; }

private:
    int m_nKind;
};
