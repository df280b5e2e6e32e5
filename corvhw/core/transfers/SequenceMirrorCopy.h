// CSequenceMirrorCopyOperation: copies one sequence from the controller in use to the
// back-up controller while the document mirrors. The whole sequence is uploaded first
// (header, then its steps), each reply kept as it came without its closing 0x00; then the
// back-up gets the header with the set of monitors the uploaded steps use, the steps as
// they came and the end. Since the back-up stores a sequence only at its end, a copy that
// fails anywhere sends no end and leaves the back-up's sequence as it was. A checked copy
// first compares both controllers' digests of the sequence and copies nothing when they are
// equal or either cannot be had. Nobody is told: the copy has no caller.
//
// CSequenceDigestCheck: a digest check that tells its gate (an operation waiting for it)
// the result, until the gate detaches.
//
// Reference counted like every transfer operation; while the digests are awaited, the
// held first step keeps the operation. Main thread only.
#pragma once

#include "corvhw/core/mirroring/MirroringDigestCheck.h"
#include "corvhw/core/transfers/SequenceTransfers.h"

namespace corvane::corvhw {

class ISequenceDigestGate {
public:
    // kSwitcherErrorBase (equal digests), S_OK (they differ) or the failure that stopped the
    // check.
    virtual void OnDigestsCompared(HRESULT result) = 0;

protected:
    ~ISequenceDigestGate() = default;
};

using CSequenceDigestCheck = CForwardingDigestCheck<ISequenceDigestGate>;

// The diagnostic objects of both controllers, which answer a checked copy's digests; either
// may be null, which ends the copy before anything is sent.
struct SSequenceDigestSources {
    IDispatch* primary = nullptr;
    IDispatch* backUp = nullptr;
};

class CSequenceMirrorCopyOperation final : protected SSequenceStepOwnerHolder,
                                           public CTransferOperation,
                                           public ISequenceReplyReader,
                                           private ISequenceDigestGate {
public:
    // format belongs to table, which outlives the operation. With check, the digests of the
    // sequence are compared first.
    CSequenceMirrorCopyOperation(ITransferTable& table, const CSequenceWireFormat& format, LONG sequence,
                                 std::optional<SSequenceDigestSources> check);
    ~CSequenceMirrorCopyOperation() override;

    HRESULT Prepare() override;
    // Upload requests to the controller in use while the sequence is not all read, then the
    // messages to the back-up.
    std::unique_ptr<CTransferRequest> CreateNextRequest() override;
    // The header reply sizes the steps; each reply is kept as it came. S_OK; E_FAIL for a
    // reply the copy does not wait for or a step count above the limit; kIllegalData for a
    // reply that runs short or is not closed by exactly one 0x00.
    HRESULT ReceiveData(const CSequenceUploadRequest& request, std::span<const std::uint8_t> data) override;
    // A checked copy's first step waits for the digests; every other goes out.
    void SendRequest(std::unique_ptr<CTransferRequest> request) override;

private:
    // Differing digests let the held first step go; otherwise it is dropped, which ends the
    // copy.
    void OnDigestsCompared(HRESULT result) override;
    // The messages for the back-up, once everything was read.
    void BuildCopy();

    const CSequenceWireFormat& m_format;
    CSequenceRecord m_record;
    BOOL m_bHeaderRead = FALSE;
    std::size_t m_nNextStep = 1;
    CSequenceWireFormat::Bytes m_header;
    std::vector<CSequenceWireFormat::Bytes> m_steps;
    std::vector<CSequenceWireFormat::Bytes> m_copy;
    std::size_t m_nNextCopy = 0;
    BOOL m_bCopyBuilt = FALSE;
    CComPtr<IDispatch> m_primaryDiagnostics;
    CComPtr<IDispatch> m_backUpDiagnostics;
    CSequenceDigestCheck* m_pCheck = nullptr;  // one reference, the operation's; null unchecked
    std::unique_ptr<CTransferRequest> m_heldStep;
};

}  // namespace corvane::corvhw
