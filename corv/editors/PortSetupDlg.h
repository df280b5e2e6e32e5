// The Communication Setup dialogs, in which the operator chooses how the configuration server
// reaches the switcher before going on line: CPortSetupDlg (a serial port of this PC),
// CHostPortSetupDlg (a serial port of a host PC) and CDualPortSetupDlg (a host PC's ports of
// the primary and the back-up controller). The caller fills the members before DoModal and
// stores them after IDOK; Cancel leaves them as they were and the configuration untouched. The
// host dialogs offer the document's host list and refresh it with the host search. The
// programs that show them compile in res/PortSetup.rc. GUI thread only.
#pragma once

#include "corv/editors/NetworkScanDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <memory>
#include <vector>

namespace corvane::corv {

class CEditorDocument;

// One controller's settings as the dialogs show them: the Comm Port list's index (the port
// number, 0 for none, -1 for no choice), the other lists' texts (empty for none of theirs),
// the check boxes.
struct CControllerSetupFields {
    int commPort = -1;
    CString baudRate;
    CString dataBits;
    CString stopBits;
    CString parity;
    int handshaking = 0;
    int autoBaud = 1;
};

// The control ids of one controller's settings in a template.
struct CControllerSetupIds {
    int commPort;
    int baudRate;
    int dataBits;
    int stopBits;
    int parity;
    int handshaking;
    int autoBaud;
};

// What tells the three dialogs apart.
struct CPortSetupTraits {
    UINT templateId;
    int goOnlineId;
    BOOL hasHost;
    BOOL hasBackUp;
    // Whether going on line locks the Auto-Baud boxes with the other settings.
    BOOL locksAutoBaud;
};

// This PC's name ("" when it cannot be read).
CString GetLocalComputerName();
// "\\" and this PC's name, as the host list writes PCs.
CString GetLocalHostName();
// "Local", the host item for this computer.
CString GetLocalHostText();
// Fills combo with hostList, adding host (when not empty) and this PC to both when missing,
// then "Local"; selects host, or "Local" when host is empty.
void FillHostCombo(CComboBox& combo, std::vector<CString>& hostList, const CString& host);
// Empties hostList and combo, runs the host search over dialog, then offers "Local" and the
// names found, "Local" selected. The configured host changes only when the dialog's OK stores
// the selection.
void RefreshHostList(CDialog& dialog, CComboBox& combo, std::vector<CString>& hostList,
                     std::shared_ptr<CNetworkScan> scan);

// What the three dialogs share: the members, the lists, the host combo, on-line locking.
class CCommSetupDlgBase : public CDialog {
public:
    CControllerSetupFields m_primary;
    // Shown and read by the dual dialog only.
    CControllerSetupFields m_backUp;
    // Shown and read by the host dialogs only: the host PC, "Local" for this computer.
    CString m_strCurrentHost;
    // Set when the dialog was closed by Go Online.
    BOOL m_bGoOnline = FALSE;

protected:
    CCommSetupDlgBase(const CPortSetupTraits& traits, CEditorDocument& document, CWnd* parent,
                      std::shared_ptr<CNetworkScan> scan);

    // Fills the lists, shows the members, and locks the settings while the document is on line.
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Go Online closes the dialog as OK would, with m_bGoOnline set; Refresh Host List.
    BOOL OnCommand(UINT id) override;
    void OnOK() override;

private:
    void ExchangeController(CDataExchange* pDX, const CControllerSetupIds& ids, CControllerSetupFields& fields);
    void FillValueLists(const CControllerSetupIds& ids);
    void LockSettings(const CControllerSetupIds& ids);
    CComboBox& HostCombo();

    const CPortSetupTraits& m_traits;
    CEditorDocument& m_document;
    std::shared_ptr<CNetworkScan> m_pScan;
};

class CPortSetupDlg : public CCommSetupDlgBase {
public:
    CPortSetupDlg(CEditorDocument& document, CWnd* parent);
};

class CHostPortSetupDlg : public CCommSetupDlgBase {
public:
    CHostPortSetupDlg(CEditorDocument& document, CWnd* parent, std::shared_ptr<CNetworkScan> scan);
};

class CDualPortSetupDlg : public CCommSetupDlgBase {
public:
    CDualPortSetupDlg(CEditorDocument& document, CWnd* parent, std::shared_ptr<CNetworkScan> scan);
};

}  // namespace corvane::corv
