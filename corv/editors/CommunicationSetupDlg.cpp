/*
 * Moves the serial settings of one or two controllers, the host text and the go-on-line choice
 * between public fields and the dialog's controls. OnInitDialog copies the fields into the
 * controls and OnOK copies them back, through a pair of helpers that serve either controller by
 * its first control id. Port numbers are checked before a field is written, so a refused OK leaves
 * the fields as they were.
 */
#include "corv/editors/CommunicationSetupDlg.h"

#include "corv/editors/res/resource.h"
#include "platform/ui/LayerStrings.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/SerialPortName.h"

#include <string>

namespace corvane::corv {

namespace {

// The fields' ids relative to a controller's first (its baud).
constexpr int kDataBits = IDC_PRIMARY_DATA_BITS - IDC_PRIMARY_BAUD;
// The offsets come from the primary's ids alone, so the back-up's ids must be spaced the same way
// from IDC_BACK_UP_BAUD.
constexpr int kStopBits = IDC_PRIMARY_STOP_BITS - IDC_PRIMARY_BAUD;
constexpr int kParity = IDC_PRIMARY_PARITY - IDC_PRIMARY_BAUD;
constexpr int kHandshaking = IDC_PRIMARY_HANDSHAKING - IDC_PRIMARY_BAUD;
constexpr int kAutoBaud = IDC_PRIMARY_AUTO_BAUD - IDC_PRIMARY_BAUD;
constexpr int kComPort = IDC_PRIMARY_COM_PORT - IDC_PRIMARY_BAUD;

UINT Checked(BOOL value)
{
    return value ? BST_CHECKED : BST_UNCHECKED;
}

}  // namespace

CCommunicationSetupDlg::CCommunicationSetupDlg(BOOL dual, CWnd* parent)
    : CDialog(dual ? IDD_COMMUNICATION_SETUP_DUAL : IDD_COMMUNICATION_SETUP_HOST, parent), m_bDual(dual)
{
}

BOOL CCommunicationSetupDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    ShowController(m_primary, IDC_PRIMARY_BAUD);
    if (m_bDual)
        ShowController(m_backUp, IDC_BACK_UP_BAUD);
    SetDlgItemText(IDC_HOST, m_strHost);
    CheckDlgButton(IDC_GO_ON_LINE, Checked(m_bGoOnLine));
    return result;
}

void CCommunicationSetupDlg::OnOK()
{
    // Both ports are checked before the first read, because a refusal halfway would leave the
    // caller's fields partly changed. The primary's refusal skips the back-up's check, so one OK
    // shows one message at most.
    if (!HasPortNumber(IDC_PRIMARY_COM_PORT) || (m_bDual && !HasPortNumber(IDC_BACK_UP_COM_PORT)))
        return;
    ReadController(m_primary, IDC_PRIMARY_BAUD);
    if (m_bDual)
        ReadController(m_backUp, IDC_BACK_UP_BAUD);
    GetDlgItemText(IDC_HOST, m_strHost);
    m_bGoOnLine = IsDlgButtonChecked(IDC_GO_ON_LINE) == BST_CHECKED;
    CDialog::OnOK();
}

BOOL CCommunicationSetupDlg::HasPortNumber(int id)
{
    BOOL translated = FALSE;
    const int port = static_cast<int>(GetDlgItemInt(id, &translated));
    // Empty or non-numeric text leaves translated FALSE and is refused like a number out of range;
    // 0 is refused too.
    if (translated && port >= 1 && port <= static_cast<int>(win32::kHighestComPort))
        return TRUE;
    CString message = AfxLayerString(AFX_IDP_PARSE_INT_RANGE);
    message.Replace("%1", "1");
    message.Replace("%2", std::to_string(win32::kHighestComPort).c_str());
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    if (CWnd* edit = GetDlgItem(id))
        edit->SetFocus();
    return FALSE;
}

void CCommunicationSetupDlg::ShowController(const CControllerSetupFields& fields, int first)
{
    SetDlgItemText(first, fields.baud);
    SetDlgItemText(first + kDataBits, fields.dataBits);
    SetDlgItemText(first + kStopBits, fields.stopBits);
    SetDlgItemText(first + kParity, fields.parity);
    CheckDlgButton(first + kHandshaking, Checked(fields.handshaking));
    CheckDlgButton(first + kAutoBaud, Checked(fields.autoBaud));
    SetDlgItemInt(first + kComPort, static_cast<UINT>(fields.comPort));
}

void CCommunicationSetupDlg::ReadController(CControllerSetupFields& fields, int first) const
{
    GetDlgItemText(first, fields.baud);
    GetDlgItemText(first + kDataBits, fields.dataBits);
    GetDlgItemText(first + kStopBits, fields.stopBits);
    GetDlgItemText(first + kParity, fields.parity);
    fields.handshaking = IsDlgButtonChecked(first + kHandshaking) == BST_CHECKED;
    fields.autoBaud = IsDlgButtonChecked(first + kAutoBaud) == BST_CHECKED;
    // No translated flag is asked for here, since HasPortNumber has already accepted this text.
    fields.comPort = static_cast<SHORT>(GetDlgItemInt(first + kComPort));
}

}  // namespace corvane::corv
