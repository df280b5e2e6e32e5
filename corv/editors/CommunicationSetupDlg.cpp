#include "corv/editors/CommunicationSetupDlg.h"

#include "corv/editors/res/resource.h"

namespace corvane::corv {

namespace {

// The fields' ids relative to a controller's first (its baud).
constexpr int kDataBits = IDC_PRIMARY_DATA_BITS - IDC_PRIMARY_BAUD;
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
    ReadController(m_primary, IDC_PRIMARY_BAUD);
    if (m_bDual)
        ReadController(m_backUp, IDC_BACK_UP_BAUD);
    GetDlgItemText(IDC_HOST, m_strHost);
    m_bGoOnLine = IsDlgButtonChecked(IDC_GO_ON_LINE) == BST_CHECKED;
    CDialog::OnOK();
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
    fields.comPort = static_cast<SHORT>(GetDlgItemInt(first + kComPort));
}

}  // namespace corvane::corv
