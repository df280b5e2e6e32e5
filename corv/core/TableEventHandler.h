// CTableEventHandler: the sink of a table's transfers to and from the switcher. While a
// transfer runs the hardware server calls one of the twelve methods below with the caller's
// id and a percentage (kPropertyChanged + 0 to 100), then once with the result (0 or a
// failure). The handler shows that to the operator: a progress window centred over the main
// frame, texts in the main frame's status bar, a beep and the reason on failure. It ends or
// resets its document's view's busy count, refreshes the active document's views after an
// upload, and offers a switcher reset after the communication-port set-up was downloaded.
//
// A table makes its handler with its document and itself; the dynamic creation leaves both
// null. Neither is owned: both outlive the handler. Between a transfer's first and final
// report the handler keeps the progress window, which owns itself (two transfers reported to
// one handler at once share it: the first final report closes it). UI thread: the hardware
// server's calls arrive there, one at a time. No call reports an error to the caller.
#pragma once

#include "corv/core/TransferTexts.h"

#include "platform/mfc/CmdTarget.h"

class CFrameWnd;

namespace corvane::corv {

class CCorvaneTable;
class CCorvDoc;
class CTransferProgressDlg;

class CTableEventHandler : public CCmdTarget {
    DECLARE_DYNCREATE(CTableEventHandler)

public:
    CTableEventHandler();
    CTableEventHandler(CCorvDoc* document, CCorvaneTable* ownerTable);

    // The dispatch methods: (the caller's id, the status word). Download also offers the
    // reset when the communication-port set-up arrived (its id
    // ObjectTypeCode::CommunicationPortSetup).
    void Download(LONG id, LONG status);
    void DownloadOther(LONG id, LONG status);
    void DownloadSequence(LONG id, LONG status);
    void DownloadLockout(LONG id, LONG status);
    void DownloadRemoteLockout(LONG id, LONG status);
    void DownloadAlarm(LONG id, LONG status);
    void Upload(LONG id, LONG status);
    void UploadOther(LONG id, LONG status);
    void UploadSequence(LONG id, LONG status);
    void UploadLockout(LONG id, LONG status);
    void UploadRemoteLockout(LONG id, LONG status);
    void UploadAlarm(LONG id, LONG status);

private:
    // One report of a transfer about subject (empty: the owner table itself).
    void ReportTransfer(HRESULT status, TransferDirection direction, const CString& subject);
    // The first report: the status bar shows text, and the progress window opens with it.
    void StartReporting(CFrameWnd& mainFrame, const CString& text);
    // The final report: the main frame takes the focus, the progress window closes shortly.
    void FinishReporting(CFrameWnd& mainFrame);
    void ShowResult(CFrameWnd& mainFrame, TransferDirection direction, HRESULT status);
    // After an upload of id: the command script page, when shown, shows the script anew.
    void ShowUploadedScript(LONG id);
    // Runs the reset dialog; its "Reset System Now" resets the switcher through the document.
    void OfferSystemReset();
    CString OwnerName() const;

    CTransferProgressDlg* m_pProgressDialog = nullptr;
    CCorvDoc* m_pDocument = nullptr;
    CCorvaneTable* m_pOwnerTable = nullptr;

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
};

}  // namespace corvane::corv
