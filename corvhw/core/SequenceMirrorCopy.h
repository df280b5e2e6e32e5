// CSequenceMirrorCopyOperation: copies one sequence from the controller in use to the
// back-up controller while the document mirrors. The whole sequence is uploaded first
// (header, then its steps), each reply kept as it came without its closing 0x00; then the
// back-up gets the header with the set of monitors the uploaded steps use, the steps as
// they came and the end. Since the back-up stores a sequence only at its end, a copy that
// fails anywhere sends no end and leaves the back-up's sequence as it was. Nobody is told:
// the copy has no caller.
//
// Reference counted like every transfer operation. Main thread only.
#pragma once

#include "corvhw/core/SequenceTransfers.h"

class CSequenceMirrorCopyOperation final : protected SSequenceStepOwnerHolder,
                                           public CTransferOperation,
                                           public ISequenceReplyReader {
public:
    // format belongs to table, which outlives the operation.
    CSequenceMirrorCopyOperation(ITransferTable& table, const CSequenceWireFormat& format, LONG sequence);

    HRESULT Prepare() override;
    // Upload requests to the controller in use while the sequence is not all read, then the
    // messages to the back-up.
    std::unique_ptr<CTransferRequest> CreateNextRequest() override;
    // The header reply sizes the steps; each reply is kept as it came. S_OK; E_FAIL for a
    // reply the copy does not wait for or a step count above the limit; kIllegalData for a
    // reply that runs short or is not closed by exactly one 0x00.
    HRESULT ReceiveData(const CSequenceUploadRequest& request, std::span<const std::uint8_t> data) override;

private:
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
};
