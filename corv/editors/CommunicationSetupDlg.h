// CCommunicationSetupDlg: the Communication Setup dialog, in which the operator sets the
// serial settings of the primary controller, the host PC that holds the link and, for the
// system with two controllers, the back-up controller's settings; a check box asks to go on
// line after OK. The caller fills the fields before DoModal and reads them after IDOK; Cancel
// leaves them as they were. The programs that show it compile in res/CommunicationSetup.rc.
// GUI thread only.
#pragma once

#include "platform/ui/Dialog.h"

namespace corvane::corv {

// One controller's settings as the dialog shows them: baud, data bits, stop bits and parity
// as texts, the check boxes, the PC's serial port number.
struct CControllerSetupFields {
    CString baud;
    CString dataBits;
    CString stopBits;
    CString parity;
    BOOL handshaking = FALSE;
    BOOL autoBaud = FALSE;
    SHORT comPort = 0;
};

class CCommunicationSetupDlg : public CDialog {
public:
    // dual: the dialog with the back-up controller's settings beside the primary's.
    CCommunicationSetupDlg(BOOL dual, CWnd* parent);

    CControllerSetupFields m_primary;
    // Shown and read only by the dual dialog.
    CControllerSetupFields m_backUp;
    CString m_strHost;
    BOOL m_bGoOnLine = FALSE;

protected:
    // Shows the fields.
    BOOL OnInitDialog() override;
    // Reads the fields, then ends with IDOK; a COM port that is no port's number is refused
    // with the range of numbers, and the dialog stays.
    void OnOK() override;

private:
    // Whether edit id holds a COM port number; when not, says so and gives the edit the focus.
    BOOL HasPortNumber(int id);
    // The controller's fields at the ids from first on (the primary's, or the back-up's).
    void ShowController(const CControllerSetupFields& fields, int first);
    void ReadController(CControllerSetupFields& fields, int first) const;

    BOOL m_bDual;
};

}  // namespace corvane::corv
