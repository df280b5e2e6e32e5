// CMirrorCopyOperation: copies a table that changed on the controller in use to the other
// controller while the document mirrors. Before anything is sent both controllers' digests
// of the table are compared: equal digests end the copy at once; otherwise every entry is
// uploaded from the controller in use and each reply's records go on unchanged as the
// download block of the same entries to the other controller (between its bracket
// messages when the table has a group). The next upload waits until the other controller
// took the previous block. A failure anywhere ends the copy; the bracket end still goes
// out. Nobody is told: the copy has no caller.
//
// CMirrorCopyDigestCheck: the copy's digest check; it serves the copy until the copy lets
// it go.
//
// Reference counted like every transfer operation; while the digests are awaited, the
// held first step keeps the operation. Main thread only.
#pragma once

#include "corvhw/core/mirroring/MirroringDigestCheck.h"
#include "corvhw/core/transfers/TableTransferOperations.h"

namespace corvane::corvhw {

class CMirrorCopyOperation;

using CMirrorCopyDigestCheck = CForwardingDigestCheck<CMirrorCopyOperation>;

class CMirrorCopyOperation final : public CTableUploadOperation {
public:
    // The table's count is its entry limit. primaryDiagnostics and backUpDiagnostics (either
    // may be null, which ends the copy with E_FAIL) answer the digest check.
    CMirrorCopyOperation(ITransferTable& table, ITableTransferLayout& layout, IDispatch* primaryDiagnostics,
                         IDispatch* backUpDiagnostics);
    ~CMirrorCopyOperation() override;

    // Nothing to read: the records come from the controller in use.
    HRESULT Prepare() override { return S_OK; }
    // Brackets for the other controller; upload requests from the controller in use.
    std::unique_ptr<CTransferRequest> CreateNextRequest() override;
    // The copy has no caller.
    void Report(HRESULT) override {}
    // The first step waits for the digest check; every other goes out.
    void SendRequest(std::unique_ptr<CTransferRequest> request) override;
    // An upload step is done when its block was taken by the other controller as well.
    void OnStep(LONG position, HRESULT status) override;
    // Sends the reply's records (all but the closing 0x00) as the block of request's entries
    // to the other controller: S_OK once it went out; E_FAIL for a reply that does not end
    // in 0x00 or that the operation does not expect.
    HRESULT ReceiveData(const CUploadRequest& request, std::span<const std::uint8_t> data) override;

    // The digest check's result: kSwitcherErrorBase (equal) or a failure end the copy;
    // S_OK lets the first step go.
    void OnDigestsCompared(HRESULT result);

private:
    // The table's digest code: the table digit of its transfer object code as 0xT0.
    BYTE GetDigestCode() const;

    CComPtr<IDispatch> m_primaryDiagnostics;
    CComPtr<IDispatch> m_backUpDiagnostics;
    CMirrorCopyDigestCheck* m_pCheck;  // one reference, the operation's
    std::unique_ptr<CTransferRequest> m_heldStep;
    // Completions of the current step so far, and how many it takes.
    int m_nCompletions = 0;
    int m_nExpected = 1;
};

}  // namespace corvane::corvhw
