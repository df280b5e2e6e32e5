#include "corv/core/ConfigFileDialog.h"

CConfigFileDialog::CConfigFileDialog(int kind, BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags,
                                     LPCTSTR filter, CWnd* parent)
    : CFileDialog(openFileDialog, defaultExt, fileName, flags, filter, parent), m_nKind(kind)
{
}
