/*
 * Lets the operator pick tables by check box and then starts their transfers or turns them into
 * print masks. The array kBoxes ties a box to its download, its upload and its print bit, and the
 * transfer, print and Check All code walk it. OnInitDialog sets the captions by mode, after which
 * OnCommand routes the clicks. m_bCheckAll holds what the next press of Check All will do, and
 * OfferCheckAll changes it together with the button's caption.
 */
#include "corv/core/TransferDlg.h"

#include "corv/core/CorvDoc.h"
#include "corv/editors/TableTransfers.h"
#include "corv/editors/res/resource.h"

#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <iterator>

namespace corvane::corv {

namespace {

// The model whose alarm group and alarm monitor pages list the monitors.
constexpr SHORT kMonitorListModel = 5;
constexpr UINT kSimpleBeep = 0xFFFFFFFF;

// The uploaded monitor table changes the monitors those pages list.
void UploadMonitorTable(CCorvDoc& document)
{
    document.GetMonitors()->Upload(nullptr, 0);
    if (document.GetSystemModel() != kMonitorListModel)
        return;
    // The flags are set as soon as Upload returns, without looking at its outcome.
    document.RefreshAlarmGroupPage() = TRUE;
    document.RefreshAlarmMonitorPage() = TRUE;
}

// A check box of the dialog: its tables' transfers and its bit of the print selection.
struct TransferBox {
    int id;
    void (*download)(CCorvDoc&);
    // The script and service request entries pass their own object type to Upload, while the other
    // single-table entries pass 0.
    void (*upload)(CCorvDoc&);
    // The bits have an order of their own: the parameter tables are the last box, yet their bit
    // 0x0100 lies below the script's 0x0200.
    WORD printBit;
};

// In the order of the transfers.
const TransferBox kBoxes[] = {
    {IDC_CAMERA_TABLE, [](CCorvDoc& d) { d.GetCameras()->Download(nullptr, 0); },
     [](CCorvDoc& d) { d.GetCameras()->Upload(nullptr, 0); }, CTransferDlg::kPrintCameras},
    {IDC_MONITOR_TABLE, [](CCorvDoc& d) { d.GetMonitors()->Download(nullptr, 0); }, UploadMonitorTable,
     CTransferDlg::kPrintMonitors},
    {IDC_ALARM_TABLES, [](CCorvDoc& d) { StartAlarmTablesDownload(d); }, [](CCorvDoc& d) { StartAlarmTablesUpload(d); },
     CTransferDlg::kPrintAlarms},
    {IDC_USER_TABLE, [](CCorvDoc& d) { d.GetUsers()->Download(nullptr, 0); },
     [](CCorvDoc& d) { d.GetUsers()->Upload(nullptr, 0); }, CTransferDlg::kPrintUsers},
    {IDC_SEQUENCE_TABLE, [](CCorvDoc& d) { d.GetSequences()->Download(nullptr, 0); },
     [](CCorvDoc& d) { d.GetSequences()->Upload(nullptr, 0); }, CTransferDlg::kPrintSequences},
    {IDC_LOCKOUT_TABLES, [](CCorvDoc& d) { StartLockoutTablesDownload(d); },
     [](CCorvDoc& d) { StartLockoutTablesUpload(d); }, CTransferDlg::kPrintLockouts},
    {IDC_TIME_EVENT_TABLE, [](CCorvDoc& d) { d.GetTimeEvents()->Download(nullptr, 0); },
     [](CCorvDoc& d) { d.GetTimeEvents()->Upload(nullptr, 0); }, CTransferDlg::kPrintTimeEvents},
    {IDC_KEYBOARD_TABLE, [](CCorvDoc& d) { d.GetKeyboards()->Download(nullptr, 0); },
     [](CCorvDoc& d) { d.GetKeyboards()->Upload(nullptr, 0); }, CTransferDlg::kPrintKeyboards},
    {IDC_COMMAND_SCRIPT, [](CCorvDoc& d) { d.GetScript()->Download(nullptr, 0); },
     [](CCorvDoc& d) { d.GetScript()->Upload(nullptr, d.GetScript()->GetObjectType()); }, CTransferDlg::kPrintScript},
    {IDC_DUOCOM_ACTIONS_TABLE, [](CCorvDoc& d) { d.GetServiceRequests()->Download(nullptr, 0); },
     [](CCorvDoc& d) { d.GetServiceRequests()->Upload(nullptr, d.GetServiceRequests()->GetObjectType()); },
     CTransferDlg::kPrintServiceRequests},
    {IDC_PARAMETER_TABLES, [](CCorvDoc& d) { StartParameterTablesDownload(d); },
     [](CCorvDoc& d) { StartParameterTablesUpload(d); }, CTransferDlg::kPrintParameters},
};

// Every box a click on which re-evaluates Check All, the hidden one among them.
bool IsBox(UINT id)
{
    // The audio group box has no entry in kBoxes, so this dialog neither transfers nor prints it,
    // and CheckAll does not set it. It must be named here for its clicks to count.
    return id == UINT(IDC_AUDIO_GROUP_TABLE) ||
           std::any_of(std::begin(kBoxes), std::end(kBoxes),
                       [id](const TransferBox& box) { return UINT(box.id) == id; });
}

CString LoadResString(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

CTransferDlg::CTransferDlg(CCorvDoc& document, Mode mode, CWnd* parent)
    : CFaceDialog(IDD_TRANSFER, parent), m_document(document), m_nMode(mode)
{
}

BOOL CTransferDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    switch (m_nMode) {
    case kDownload:
        SetDlgItemText(IDC_TRANSFER_ACTION, LoadResString(IDS_TRANSFER_DOWNLOAD));
        break;
    case kUpload:
        SetDlgItemText(IDC_TRANSFER_ACTION, LoadResString(IDS_TRANSFER_UPLOAD));
        break;
    case kPrint:
        SetDlgItemText(IDC_TRANSFER_ACTION, LoadResString(IDS_PRINT_ACTION));
        SetWindowText(LoadResString(IDS_PRINT_TITLE));
        break;
    }
    OfferCheckAll(TRUE);
    return TRUE;
}

BOOL CTransferDlg::OnCommand(UINT id)
{
    if (id == UINT(IDC_TRANSFER_ACTION)) {
        if (m_nMode == kPrint)
            SelectForPrint();
        else
            Transfer();
        return TRUE;
    }
    if (id == UINT(IDC_CHECK_ALL)) {
        CheckAll();
        return TRUE;
    }
    if (IsBox(id)) {
        UpdateCheckAll();
        return TRUE;
    }
    return CFaceDialog::OnCommand(id);
}

void CTransferDlg::Transfer()
{
    for (const TransferBox& box : kBoxes) {
        // Every mode but kDownload would pick the upload; kPrint does not get here because
        // OnCommand sends it to SelectForPrint.
        if (IsDlgButtonChecked(box.id) == BST_CHECKED)
            (m_nMode == kDownload ? box.download : box.upload)(m_document);
    }
    EndDialog(IDOK);
}

void CTransferDlg::SelectForPrint()
{
    // Both masks restart from zero because the dialog stays open after an empty selection and the
    // operator may press again. With cameras and lockouts checked, the result is 0x0001 | 0x0020 =
    // 0x0021 and a lockout mask of 0x7F.
    m_wPrintMask = 0;
    m_byLockoutPrintMask = 0;
    for (const TransferBox& box : kBoxes) {
        if (IsDlgButtonChecked(box.id) == BST_CHECKED)
            m_wPrintMask |= box.printBit;
    }
    if (m_wPrintMask & kPrintLockouts)
        m_byLockoutPrintMask = kPrintAllLockouts;
    if (m_wPrintMask == 0) {
        MessageBeep(kSimpleBeep);
        AfxMessageBox(IDS_SELECT_TABLE_TO_PRINT);
        return;
    }
    EndDialog(IDOK);
}

void CTransferDlg::CheckAll()
{
    for (const TransferBox& box : kBoxes)
        CheckDlgButton(box.id, m_bCheckAll ? BST_CHECKED : BST_UNCHECKED);
    // The offer may flip only after the loop, which reads m_bCheckAll as the state to set.
    OfferCheckAll(!m_bCheckAll);
}

void CTransferDlg::UpdateCheckAll()
{
    int shown = 0;
    int checked = 0;
    const auto count = [&](int id) {
        // A hidden box is left out of both counts, so it cannot shift the majority.
        if (!GetDlgItem(id)->IsWindowVisible())
            return;
        ++shown;
        checked += IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0;
    };
    for (const TransferBox& box : kBoxes)
        count(box.id);
    count(IDC_AUDIO_GROUP_TABLE);
    // Integer division still gives "more than half" for odd counts: with 11 boxes shown, 11 / 2 is
    // 5 and the sixth check switches the offer to Un-Check All. With 10 shown, 5 checked boxes
    // still leave Check All on offer.
    OfferCheckAll(checked > shown / 2 ? FALSE : TRUE);
}

void CTransferDlg::OfferCheckAll(BOOL checkAll)
{
    m_bCheckAll = checkAll;
    SetDlgItemText(IDC_CHECK_ALL, LoadResString(checkAll ? IDS_CHECK_ALL : IDS_UNCHECK_ALL));
}

}  // namespace corvane::corv
