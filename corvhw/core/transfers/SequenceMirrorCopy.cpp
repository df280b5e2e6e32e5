/*
 * Reads one sequence completely from the controller in use, then plays it back to the other one,
 * all in a single run of steps. ReceiveData must accept each reply before the next request is
 * made, since the header flag and the next step number it sets decide what CreateNextRequest asks
 * for. Once the steps are read, BuildCopy turns the kept replies into messages that go out one per
 * step, and a null request marks the end. With a digest check, SendRequest holds the first request
 * until OnDigestsCompared sends or drops it.
 */
#include "corvhw/core/transfers/SequenceMirrorCopy.h"

#include "shared/ObjectTypes.h"

#include "platform/win32/Errors.h"

namespace corvane::corvhw {

// The holder has to stay the first base class: bases are built in the order of their declaration,
// and CTransferOperation is given the owner that the holder contains.
CSequenceMirrorCopyOperation::CSequenceMirrorCopyOperation(ITransferTable& table, const CSequenceWireFormat& format,
                                                           LONG sequence, std::optional<SSequenceDigestSources> check)
    : SSequenceStepOwnerHolder(table), CTransferOperation(owner, nullptr, ObjectTypeCode::Sequence, nullptr, 0),
      m_format(format)
{
    m_record.number.number = sequence;
    if (check) {
        m_primaryDiagnostics = check->primary;
        m_backUpDiagnostics = check->backUp;
        m_pCheck = new CSequenceDigestCheck(*this);
    }
}

CSequenceMirrorCopyOperation::~CSequenceMirrorCopyOperation()
{
    if (m_pCheck) {
        // The check can outlive this release through other references, so it is cut off from the
        // operation first.
        m_pCheck->Detach();
        m_pCheck->InternalRelease();
    }
}

HRESULT CSequenceMirrorCopyOperation::Prepare()
{
    // Requests are made while the replies come: the count bounds nothing.
    owner.SetCount(kFinished - 1);
    return S_OK;
}

std::unique_ptr<CTransferRequest> CSequenceMirrorCopyOperation::CreateNextRequest()
{
    const LONG position = GetNextIndex();
    if (position >= owner.GetCount())
        return nullptr;
    const LONG n = m_record.number.number;
    const std::size_t count = m_record.steps.size();
    std::size_t cursor = 0;
    // First step 0 stands for the header. With five steps and a first reply covering 1 to 3, the
    // next request starts at 4; after step 5 the next number is 6, above the count, and the
    // copying begins. A sequence without steps goes from the header straight to the copying.
    if (!m_bHeaderRead || m_nNextStep <= count) {
        const std::size_t first = m_bHeaderRead ? m_nNextStep : 0;
        const std::size_t last = m_bHeaderRead
                                     ? m_format.LastStepOfReply(
                                           first, count, CTransferRequest::StepSize(GetTable().GetLineSettings()))
                                     : 0;
        auto request = std::make_unique<CSequenceUploadRequest>(*this, *this, 0, first, last);
        const CSequenceWireFormat::Bytes message = m_bHeaderRead
                                                       ? m_format.StepsRequest(request->GetToken(), n, first, last)
                                                       : m_format.HeaderRequest(request->GetToken(), n);
        request->PutRecord(cursor, message, static_cast<std::uint32_t>(position + 1), std::nullopt);
        return request;
    }
    if (!m_bCopyBuilt)
        BuildCopy();
    if (m_nNextCopy >= m_copy.size())
        return nullptr;
    auto request = std::make_unique<CTransferRequest>(*this, position);
    request->SetForOtherController(TRUE);
    request->PutRecord(cursor, m_copy[m_nNextCopy++], static_cast<std::uint32_t>(position + 1), std::nullopt);
    return request;
}

HRESULT CSequenceMirrorCopyOperation::ReceiveData(const CSequenceUploadRequest& request,
                                                  std::span<const std::uint8_t> data)
{
    const std::size_t first = request.GetFirstStep();
    // Only the awaited reply is taken. After steps 1 to 3 the copy waits for 4, so a repeated
    // reply for step 1 fails here instead of adding its steps to the copy twice.
    if (IsFinished() || first != (m_bHeaderRead ? m_nNextStep : 0))
        return E_FAIL;
    const HRESULT status = first == 0 ? m_format.ReadHeaderReply(data, m_record)
                                      : m_format.ReadStepsReply(data, m_record, first, request.GetLastStep());
    if (status != S_OK)
        return status;
    // A reply read with S_OK ends in its closing 0x00, so data is not empty here and the
    // subtraction cannot wrap.
    const auto raw = data.first(data.size() - 1);
    if (first == 0) {
        m_header.assign(raw.begin(), raw.end());
        m_bHeaderRead = TRUE;
        return S_OK;
    }
    m_steps.push_back(m_format.CopiedStepsMessage(m_record.number.number, first, request.GetLastStep(), raw));
    m_nNextStep = request.GetLastStep() + 1;
    return S_OK;
}

void CSequenceMirrorCopyOperation::SendRequest(std::unique_ptr<CTransferRequest> request)
{
    if (!m_pCheck || request->GetPosition() >= 0) {
        CTransferOperation::SendRequest(std::move(request));
        return;
    }
    // Stored before the check is asked, since the result may come during that call and is applied
    // to the held step.
    m_heldStep = std::move(request);
    // The check may end the copy, and the operation with it, before it returns.
    CComPtr<CTransferOperation> self(this);
    m_pCheck->RequestSequenceDigests(m_primaryDiagnostics, m_backUpDiagnostics, m_record.number.number);
}

void CSequenceMirrorCopyOperation::OnDigestsCompared(HRESULT result)
{
    std::unique_ptr<CTransferRequest> step = std::move(m_heldStep);
    if (step && result == S_OK)
        CTransferOperation::SendRequest(std::move(step));
}

void CSequenceMirrorCopyOperation::BuildCopy()
{
    m_bCopyBuilt = TRUE;
    // The header message depends on the steps in the record, so it can only be made now, yet it
    // must go out first. Replies for steps 1 to 3 and 4 to 5 give four messages: header, two of
    // steps, end.
    m_copy.push_back(m_format.CopiedHeaderMessage(m_record, m_header));
    m_copy.insert(m_copy.end(), m_steps.begin(), m_steps.end());
    m_copy.push_back(m_format.EndMessage(m_record.number.number));
}

}  // namespace corvane::corvhw
