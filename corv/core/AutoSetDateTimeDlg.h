// CAutoSetDateTimeDlg: the "Auto Set Date/Time" dialog of the view's Auto Set > Date Time...
// command. It proposes the current date and time in the document's date and time formats
// and, on "Set Date/Time", sets the switcher's clock to what the operator entered through the
// document's SystemTime; a date or time that does not read keeps the dialog open with a
// message. Cancel sets nothing. UI thread.
#pragma once

#include "corv/core/FaceDialog.h"

namespace corvane::corv {

class CCorvDoc;

class CAutoSetDateTimeDlg : public CFaceDialog {
public:
    // document must outlive the dialog.
    CAutoSetDateTimeDlg(CCorvDoc* document, CWnd* parent);

protected:
    // Shows the current time and date, each edit limited to the length of its text.
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CCorvDoc* m_pDocument;
};

}  // namespace corvane::corv
