/*
 * Runs three set-up dialogs from one base class, steered by a traits record that names the
 * template and tells whether there is a host and a back-up controller. OnInitDialog fills the
 * lists before the base call, which selects the members' values in them, and then locks the
 * settings if the document is on line. OK reads the controls back through the same DoDataExchange,
 * and Go Online takes that path too with its flag set. The host dialogs work directly on the
 * document's host list, so names added or found stay there.
 */
#include "corv/editors/PortSetupDlg.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/editors/EditorDocument.h"
#include "corv/editors/res/resource.h"
#include "platform/ui/DataExchange.h"

namespace corvane::corv {

namespace {

// The Comm Port list: "None", then the ports by number.
constexpr int kHighestListedPort = 32;
// Selection goes by whole text, so a member's value must be spelt as in these tables to show up in
// its list.
constexpr LPCTSTR kBaudRates[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
constexpr LPCTSTR kDataBits[] = {"7", "8"};
constexpr LPCTSTR kStopBits[] = {"1", "2"};
constexpr LPCTSTR kParities[] = {"None", "Even", "Odd"};

constexpr CControllerSetupIds kLocalIds{IDC_COMM_PORT, IDC_BAUD_RATE,   IDC_DATA_BITS, IDC_STOP_BITS,
                                        IDC_PARITY,    IDC_HANDSHAKING, IDC_AUTO_BAUD};
// The primary controller's Auto-Baud box shares its id with the single-port template; the back-up
// controller has its own.
constexpr CControllerSetupIds kPrimaryIds{IDC_PRIMARY_COMM_PORT, IDC_PRIMARY_BAUD_RATE, IDC_PRIMARY_DATA_BITS,
                                          IDC_PRIMARY_STOP_BITS, IDC_PRIMARY_PARITY,    IDC_PRIMARY_HANDSHAKING,
                                          IDC_AUTO_BAUD};
constexpr CControllerSetupIds kBackUpIds{IDC_BACK_UP_COMM_PORT, IDC_BACK_UP_BAUD_RATE, IDC_BACK_UP_DATA_BITS,
                                         IDC_BACK_UP_STOP_BITS, IDC_BACK_UP_PARITY,    IDC_BACK_UP_HANDSHAKING,
                                         IDC_BACK_UP_AUTO_BAUD};

// The flags are hasHost, hasBackUp and locksAutoBaud. The dialogs keep a reference to these
// records, so they must outlive every dialog, as these constants do.
constexpr CPortSetupTraits kPortSetup{IDD_PORT_SETUP, IDC_GO_ONLINE, FALSE, FALSE, FALSE};
constexpr CPortSetupTraits kHostPortSetup{IDD_HOST_PORT_SETUP, IDC_HOST_GO_ONLINE, TRUE, FALSE, TRUE};
constexpr CPortSetupTraits kDualPortSetup{IDD_DUAL_PORT_SETUP, IDC_HOST_GO_ONLINE, TRUE, TRUE, TRUE};

template <size_t N>
void AddTexts(CComboBox& combo, const LPCTSTR (&texts)[N])
{
    for (LPCTSTR text : texts)
        combo.AddString(text);
}

// Selects the item that is text itself, or none: a value of none of the list's texts must
// not show as the first text that happens to start like it.
void SelectExact(CComboBox& combo, const CString& text)
{
    // Without a match FindStringExact returns CB_ERR, which is -1, and SetCurSel(-1) clears the
    // selection: "12" selects nothing, although "1200" begins with it.
    combo.SetCurSel(text.IsEmpty() ? -1 : combo.FindStringExact(-1, text));
}

}  // namespace

CString GetLocalComputerName()
{
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // GetComputerName wants the buffer's size in characters, its closing null included; with char
    // that equals the size in bytes.
    DWORD size = sizeof name;
    if (!GetComputerName(name, &size))
        return CString();
    return name;
}

CString GetLocalHostName()
{
    // The literal is two backslashes, so a PC named DESK becomes \\DESK.
    return CString("\\\\") + GetLocalComputerName();
}

CString GetLocalHostText()
{
    CString text;
    text.LoadString(IDS_LOCAL_HOST);
    return text;
}

void FillHostCombo(CComboBox& combo, std::vector<CString>& hostList, const CString& host)
{
    for (const CString& each : hostList)
        combo.AddString(each);
    const CString local = GetLocalHostName();
    // With an empty list, host \\LAB and this PC \\DESK, hostList ends up as \\LAB, \\DESK.
    // FindStringExact ignores case, so a name that differs only in case is not added twice.
    for (const CString& added : {host, local}) {
        if (added.IsEmpty() || combo.FindStringExact(-1, added) != CB_ERR)
            continue;
        combo.AddString(added);
        hostList.push_back(added);
    }
    const CString localText = GetLocalHostText();
    combo.AddString(localText);
    // Selecting comes after all the adding, so that the name looked for is already in the list.
    combo.SetCurSel(combo.FindStringExact(-1, host.IsEmpty() ? localText : host));
}

void RefreshHostList(CDialog& dialog, CComboBox& combo, std::vector<CString>& hostList,
                     std::shared_ptr<CNetworkScan> scan)
{
    hostList.clear();
    combo.ResetContent();
    // The search dialog gets hostList itself, already emptied. How DoModal ended is not looked at:
    // whatever the list holds afterwards is offered.
    CNetworkScanDlg scanDialog(&dialog, hostList, std::move(scan));
    scanDialog.DoModal();
    const CString localText = GetLocalHostText();
    combo.AddString(localText);
    for (const CString& host : hostList)
        combo.AddString(host);
    combo.SetCurSel(combo.FindStringExact(-1, localText));
}

// Traits and document are held by reference and must outlive the dialog.
CCommSetupDlgBase::CCommSetupDlgBase(const CPortSetupTraits& traits, CEditorDocument& document, CWnd* parent,
                                     std::shared_ptr<CNetworkScan> scan)
    : CDialog(traits.templateId, parent), m_traits(traits), m_document(document), m_pScan(std::move(scan))
{
}

BOOL CCommSetupDlgBase::OnInitDialog()
{
    const CControllerSetupIds& primary = m_traits.hasHost ? kPrimaryIds : kLocalIds;
    FillValueLists(primary);
    if (m_traits.hasBackUp)
        FillValueLists(kBackUpIds);
    if (m_traits.hasHost)
        FillHostCombo(HostCombo(), m_document.GetHostList(), m_strCurrentHost);
    // The base call runs DoDataExchange to show the members. With the lists still empty, no text
    // would find its item.
    const BOOL result = CDialog::OnInitDialog();
    if (!m_document.GetConfiguration().IsOnLine())
        return result;
    LockSettings(primary);
    if (m_traits.hasBackUp)
        LockSettings(kBackUpIds);
    if (m_traits.hasHost) {
        GetDlgItem(IDC_CURRENT_HOST)->EnableWindow(FALSE);
        GetDlgItem(IDC_REFRESH_HOST_LIST)->EnableWindow(FALSE);
    }
    // Going on line makes no sense while already on line; OK and Cancel stay usable.
    GetDlgItem(m_traits.goOnlineId)->EnableWindow(FALSE);
    return result;
}

void CCommSetupDlgBase::DoDataExchange(CDataExchange* pDX)
{
    ExchangeController(pDX, m_traits.hasHost ? kPrimaryIds : kLocalIds, m_primary);
    if (m_traits.hasBackUp)
        ExchangeController(pDX, kBackUpIds, m_backUp);
    // The host is shown by FillHostCombo, which selects by the whole name.
    if (m_traits.hasHost && pDX->m_bSaveAndValidate)
        DDX_CBString(pDX, IDC_CURRENT_HOST, m_strCurrentHost);
}

BOOL CCommSetupDlgBase::OnCommand(UINT id)
{
    if (static_cast<int>(id) == m_traits.goOnlineId) {
        // Set before OnOK, which takes it back if a value is refused.
        m_bGoOnline = TRUE;
        OnOK();
        return TRUE;
    }
    if (m_traits.hasHost && id == IDC_REFRESH_HOST_LIST) {
        RefreshHostList(*this, HostCombo(), m_document.GetHostList(), m_pScan);
        return TRUE;
    }
    return CDialog::OnCommand(id);
}

void CCommSetupDlgBase::OnOK()
{
    // A refused value keeps the dialog open: a later OK is no Go Online.
    if (!UpdateData(TRUE)) {
        m_bGoOnline = FALSE;
        return;
    }
    // Ends the dialog directly, since CDialog::OnOK would read the controls a second time.
    EndDialog(IDOK);
}

void CCommSetupDlgBase::ExchangeController(CDataExchange* pDX, const CControllerSetupIds& ids,
                                           CControllerSetupFields& fields)
{
    DDX_CBIndex(pDX, ids.commPort, fields.commPort);
    const std::pair<int, CString*> texts[] = {{ids.baudRate, &fields.baudRate},
                                              {ids.dataBits, &fields.dataBits},
                                              {ids.stopBits, &fields.stopBits},
                                              {ids.parity, &fields.parity}};
    // The two directions differ because DDX_CBString, when showing a value, selects the first item
    // that begins with it. Reading has no such trouble and uses it as it is.
    for (const auto& [id, text] : texts) {
        if (pDX->m_bSaveAndValidate)
            DDX_CBString(pDX, id, *text);
        else
            SelectExact(*static_cast<CComboBox*>(pDX->PrepareCtrl(id)), *text);
    }
    DDX_Check(pDX, ids.handshaking, fields.handshaking);
    DDX_Check(pDX, ids.autoBaud, fields.autoBaud);
}

void CCommSetupDlgBase::FillValueLists(const CControllerSetupIds& ids)
{
    auto& ports = *static_cast<CComboBox*>(GetDlgItem(ids.commPort));
    // "None" takes index 0, so each port's index is its number: port 3 is item 3, which is what
    // commPort holds.
    ports.AddString("None");
    for (int port = 1; port <= kHighestListedPort; ++port) {
        CString text;
        text.Format("%d", port);
        ports.AddString(text);
    }
    AddTexts(*static_cast<CComboBox*>(GetDlgItem(ids.baudRate)), kBaudRates);
    AddTexts(*static_cast<CComboBox*>(GetDlgItem(ids.dataBits)), kDataBits);
    AddTexts(*static_cast<CComboBox*>(GetDlgItem(ids.stopBits)), kStopBits);
    AddTexts(*static_cast<CComboBox*>(GetDlgItem(ids.parity)), kParities);
}

void CCommSetupDlgBase::LockSettings(const CControllerSetupIds& ids)
{
    for (int id : {ids.commPort, ids.baudRate, ids.dataBits, ids.stopBits, ids.parity, ids.handshaking})
        GetDlgItem(id)->EnableWindow(FALSE);
    // In the single-port dialog the Auto-Baud box stays enabled on line.
    if (m_traits.locksAutoBaud)
        GetDlgItem(ids.autoBaud)->EnableWindow(FALSE);
}

// Only templates with a host have this control, so callers test hasHost first.
CComboBox& CCommSetupDlgBase::HostCombo()
{
    return *static_cast<CComboBox*>(GetDlgItem(IDC_CURRENT_HOST));
}

// Needs no network scan: without a host, OnCommand does not get to RefreshHostList.
CPortSetupDlg::CPortSetupDlg(CEditorDocument& document, CWnd* parent)
    : CCommSetupDlgBase(kPortSetup, document, parent, nullptr)
{
}

CHostPortSetupDlg::CHostPortSetupDlg(CEditorDocument& document, CWnd* parent, std::shared_ptr<CNetworkScan> scan)
    : CCommSetupDlgBase(kHostPortSetup, document, parent, std::move(scan))
{
}

// Differs from the host dialog in its traits alone, through which the back-up controller's
// controls are filled, exchanged and locked too.
CDualPortSetupDlg::CDualPortSetupDlg(CEditorDocument& document, CWnd* parent, std::shared_ptr<CNetworkScan> scan)
    : CCommSetupDlgBase(kDualPortSetup, document, parent, std::move(scan))
{
}

}  // namespace corvane::corv
