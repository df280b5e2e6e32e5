/*
 * Relays a table between two controllers by overriding the steps of an upload. The opening step is
 * held until the digest check reports through OnDigestsCompared. After that, each upload reply
 * arrives in ReceiveData and leaves again as a download block, while OnStep counts completions so
 * that the base class advances only when both halves are done.
 */
#include "corvhw/core/transfers/MirrorCopyOperation.h"

#include "shared/SwallowedException.h"

namespace corvane::corvhw {

CMirrorCopyOperation::CMirrorCopyOperation(ITransferTable& table, ITableTransferLayout& layout,
                                           IDispatch* primaryDiagnostics, IDispatch* backUpDiagnostics)
    : CTableUploadOperation(table, layout, nullptr, nullptr, 0), m_primaryDiagnostics(primaryDiagnostics),
      m_backUpDiagnostics(backUpDiagnostics), m_pCheck(new CMirrorCopyDigestCheck(*this))
{
}

CMirrorCopyOperation::~CMirrorCopyOperation()
{
    // Detaching comes before the release because a reference held elsewhere may keep the check
    // alive after the operation is gone.
    m_pCheck->Detach();
    m_pCheck->InternalRelease();
}

BYTE CMirrorCopyOperation::GetDigestCode() const
{
    // For a type code of 0x19E9000 the shift gives 0x19E9 and the mask leaves 0xE0.
    return static_cast<BYTE>((GetTransferObjectCode() >> 12) & 0xF0);
}

std::unique_ptr<CTransferRequest> CMirrorCopyOperation::CreateNextRequest()
{
    const LONG position = GetNextIndex();
    m_nCompletions = 0;
    // An unnumbered table travels as a single record, so only position 0 leads to an upload; other
    // positions get a bracket.
    if (position >= 0 && position < GetTable().GetCount() && (IsNumbered() || position == 0)) {
        m_nExpected = 2;
        return CreateUploadRequest(position);
    }
    m_nExpected = 1;
    std::unique_ptr<CTransferRequest> bracket = CreateBracketRequest();
    bracket->SetForOtherController(TRUE);
    return bracket;
}

void CMirrorCopyOperation::SendRequest(std::unique_ptr<CTransferRequest> request)
{
    if (request->GetPosition() >= 0) {
        CTransferOperation::SendRequest(std::move(request));
        return;
    }
    m_heldStep = std::move(request);
    // The check may end the copy, and the operation with it, before it returns.
    CComPtr<CTransferOperation> self(this);
    m_pCheck->RequestDigests(m_primaryDiagnostics, m_backUpDiagnostics, GetDigestCode());
}

void CMirrorCopyOperation::OnDigestsCompared(HRESULT result)
{
    // Moving the step out empties m_heldStep, so a repeated result finds nothing to send.
    std::unique_ptr<CTransferRequest> step = std::move(m_heldStep);
    // Dropped, the step ends the copy before anything went out (and may end the operation).
    if (step && result == S_OK)
        CTransferOperation::SendRequest(std::move(step));
}

void CMirrorCopyOperation::OnStep(LONG position, HRESULT status)
{
    if (IsFinished())
        return;
    // A failure passes on without being counted. With two completions expected, the first success
    // only raises the count to 1 and the second advances the copy.
    if (FAILED(status) || ++m_nCompletions >= m_nExpected) {
        CTableUploadOperation::OnStep(position, status);
    }
}

HRESULT CMirrorCopyOperation::ReceiveData(const CUploadRequest& request, std::span<const std::uint8_t> data)
{
    // The reply covers the zero-based positions from first up to, but not including, next; an
    // empty range is refused.
    const LONG first = request.GetPosition();
    const LONG next = request.GetLastEntry();
    if (IsFinished() || first < 0 || first >= next || next > GetTable().GetCount() || data.empty() ||
        data.back() != kUploadEnd)
        return E_FAIL;
    std::unique_ptr<CTransferRequest> block;
    try {
        block = std::make_unique<CTransferRequest>(*this, first);
        block->GetPayload()[0] = kDownloadCode;
        block->GetPayload()[1] = GetLayout().GetTableCode();
        std::size_t cursor = kBlockHeaderSize;
        const std::optional<std::size_t> width = IsNumbered() ? std::optional<std::size_t>(
                                                                    GetLayout().GetNumberFormat().GetWidth())
                                                              : std::nullopt;
        // The closing byte is left off: a reply of 9 bytes relays 8. An unnumbered table passes no
        // width.
        block->PutRecord(cursor, data.first(data.size() - 1), static_cast<std::uint32_t>(next), width);
        block->SetForOtherController(TRUE);
    } catch (...) {
        // A block that cannot be had (a reply longer than a step) ends the copy.
        SwallowCurrentException(LogCategory::Link, "mirror copy: relaying a reply");
        return E_FAIL;
    }
    CTransferOperation::SendRequest(std::move(block));
    return S_OK;
}

}  // namespace corvane::corvhw
