/*
 * Ties the dialog to its template, IDD_OUT_OF_MEMORY, through CFaceDialog.
 */
#include "corv/core/OutOfMemoryDlg.h"

#include "corv/res/resource.h"

namespace corvane::corv {

COutOfMemoryDlg::COutOfMemoryDlg(CWnd* parent) : CFaceDialog(IDD_OUT_OF_MEMORY, parent) {}

}  // namespace corvane::corv
