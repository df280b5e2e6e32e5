// CSequenceMirrorUpdate: brings the back-up controller's sequences in line with those of the
// controller in use while the document mirrors. Both controllers' sequence table digests are
// compared first: equal digests, or a digest that cannot be had, end the update with nothing
// sent. Otherwise, from specification version 561 on, the controller in use is told that a
// copy run follows (0x1B with a reply token) and the run starts once that request ended,
// whatever its outcome; before that version the run starts at once. The controller may
// answer the announcement with the set of sequences to copy (a status message naming the
// token, one bit per sequence, sequence 1 the lowest bit of the first byte); without one
// every sequence is copied. The run is a chain of operations on the link's queue: from
// system version 1650 on the bracket begin for the back-up, for every sequence from 1 to
// the sequence limit its copy, or, when the set leaves it out, its deletion on the back-up,
// then the bracket end.
// Below 1650 the run has no brackets and deletes nothing beforehand: each copy replaces the
// back-up's sequence of its number (an empty one where the primary has none), so a run that
// stops midway leaves the sequences not yet copied as they were. An exception while
// submitting a copy stops the remaining copies; the bracket end still goes out. Nobody is
// told: the update has no caller.
//
// CSequenceBackUpMessage: one message to the back-up controller: the run's bracket begin or
// end, or the deletion of a sequence.
//
// Reference counted like every transfer operation; while the digests are awaited, the held
// first step keeps the update. Main thread only.
#pragma once

#include "corvhw/core/transfers/SequenceMirrorCopy.h"
#include "corvhw/link/document/ObjectMessageTargets.h"

#include <optional>
#include <vector>

namespace corvane::corvhw {

class ISequenceSite;

class CSequenceBackUpMessage final : public CTransferOperation {
public:
    CSequenceBackUpMessage(ITransferTable& table, CSequenceWireFormat::Bytes message);

    std::unique_ptr<CTransferRequest> CreateNextRequest() override;

private:
    CSequenceWireFormat::Bytes m_message;
};

class CSequenceMirrorUpdate final : public CTransferOperation,
                                    private ISequenceDigestGate,
                                    private IObjectMessageTarget {
public:
    static constexpr BYTE kCopyRunCode = 0x1B;
    static constexpr BYTE kDigestCode = 0x50;
    // The first specification version told of a copy run.
    static constexpr WORD kFirstVersionWithCopyRun = 561;

    // table owns the copies' steps; format belongs to it and site, which submits the run,
    // outlives it.
    CSequenceMirrorUpdate(ISequenceSite& site, ITransferTable& table, const CSequenceWireFormat& format);
    ~CSequenceMirrorUpdate() override;

    // The one step: 0x1B to the controller in use, held until the digests differ.
    std::unique_ptr<CTransferRequest> CreateNextRequest() override;
    // The update has no caller.
    void Report(HRESULT) override {}
    void SendRequest(std::unique_ptr<CTransferRequest> request) override;
    // The end of 0x1B, whatever its status, starts the run.
    void OnStep(LONG position, HRESULT status) override;

private:
    void OnDigestsCompared(HRESULT result) override;
    // The controller's set of the sequences to copy.
    void TakeBitSet(std::span<const std::uint8_t> bits) override;
    // The update takes no message of its own: all of it is used.
    std::size_t HandleObjectMessage(std::span<const std::uint8_t> message, IDispatch*, LONG) override
    {
        return message.size();
    }
    // Submits the run: bracket begin, every sequence's copy or deletion, bracket end.
    void RunCopies();
    void SubmitSequence(LONG sequence);
    BOOL IsToBeCopied(LONG sequence) const;
    void SubmitBracket(BYTE code);
    void RevokeToken();

    ISequenceSite& m_site;
    const CSequenceWireFormat& m_format;
    CSequenceDigestCheck* m_pCheck;  // one reference, the update's
    std::unique_ptr<CTransferRequest> m_heldStep;
    BOOL m_bRunSubmitted = FALSE;
    // The announcement's token while the controller's answer may name it; 0 otherwise.
    LONG m_nToken = 0;
    std::optional<std::vector<std::uint8_t>> m_sequencesToCopy;
};

}  // namespace corvane::corvhw
