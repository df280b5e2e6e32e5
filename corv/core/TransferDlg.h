// CTransferDlg: the Transfer dialog, in which the operator checks the tables to send to the
// switcher (download), to read back from it (upload) or to print. In the transfer modes its
// action button starts the checked tables' transfers one after the other, without waiting,
// each with a null sink so that the table's own transfer handler reports; in print mode it
// only collects the checked tables into the print selection, which the caller reads after
// IDOK. Check All checks or clears every shown box and offers the other once more than half
// of them are checked. The programs that show it compile in corv/editors/res/Transfer.rc.
// UI thread.
#pragma once

#include "corv/core/FaceDialog.h"

namespace corvane::corv {

class CCorvDoc;

class CTransferDlg : public CFaceDialog {
public:
    enum Mode { kDownload = 1, kUpload = 2, kPrint = 3 };

    // The tables' bits of the print selection, in the order in which they are printed.
    static constexpr WORD kPrintCameras = 0x0001;
    static constexpr WORD kPrintMonitors = 0x0002;
    static constexpr WORD kPrintAlarms = 0x0004;
    static constexpr WORD kPrintUsers = 0x0008;
    static constexpr WORD kPrintSequences = 0x0010;
    static constexpr WORD kPrintLockouts = 0x0020;
    static constexpr WORD kPrintTimeEvents = 0x0040;
    static constexpr WORD kPrintKeyboards = 0x0080;
    static constexpr WORD kPrintParameters = 0x0100;
    static constexpr WORD kPrintScript = 0x0200;
    static constexpr WORD kPrintServiceRequests = 0x0400;
    // Every lockout table, when the lockout tables are to be printed.
    static constexpr BYTE kPrintAllLockouts = 0x7F;

    // document, whose tables move, and parent must outlive the dialog.
    CTransferDlg(CCorvDoc& document, Mode mode, CWnd* parent);

    // The print selection of the last print-mode OK: the tables' bits and the lockout
    // tables' bits; both 0 before.
    WORD GetPrintMask() const { return m_wPrintMask; }
    BYTE GetLockoutPrintMask() const { return m_byLockoutPrintMask; }

protected:
    // The action button's caption (and in print mode the title) by the mode; Check All
    // offered, no box checked.
    BOOL OnInitDialog() override;
    // The action button, Check All and the boxes; the rest as the base.
    BOOL OnCommand(UINT id) override;

private:
    // Starts the checked tables' transfers, then ends with IDOK.
    void Transfer();
    // Collects the print selection and ends with IDOK; nothing checked beeps, tells the
    // operator and keeps the dialog open.
    void SelectForPrint();
    // Sets every shown box to the offered state and offers the other.
    void CheckAll();
    // Offers Un-Check All when more than half of the shown boxes are checked, else Check All.
    void UpdateCheckAll();
    // The offer: TRUE checks every box, FALSE clears them.
    void OfferCheckAll(BOOL checkAll);

    CCorvDoc& m_document;
    Mode m_nMode;
    BOOL m_bCheckAll = TRUE;
    WORD m_wPrintMask = 0;
    BYTE m_byLockoutPrintMask = 0;
};

}  // namespace corvane::corv
