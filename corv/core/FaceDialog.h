// CFaceDialog: a dialog of the configuration server painted in the desktop's button-face
// colour: the client area and the ground of its static texts, which take the application's
// face brush; other controls keep the dialog's look. UI thread.
#pragma once

#include "platform/ui/Dialog.h"

namespace corvane::corv {

class CFaceDialog : public CDialog {
public:
    using CDialog::CDialog;

protected:
    // Fills the client area with COLOR_BTNFACE.
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // For a static text: the text background COLOR_BTNFACE and the application's face brush
    // (none without an application object). Anything else: the base's answer.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
};

}  // namespace corvane::corv
