#include "corvhw/core/transfers/MirroredDownloadOperation.h"

#include <algorithm>

namespace corvane::corvhw {

void CMirroredDownloadOperation::SendRequest(std::unique_ptr<CTransferRequest> request)
{
    std::unique_ptr<CTransferRequest> copy = request->CloneForOtherController();
    m_nReplies = 0;
    const BOOL finishedBefore = IsFinished();
    CTransferOperation::SendRequest(std::move(copy));
    // A copy that failed at once ended the download and sent its bracket end: the step
    // itself would only follow that end.
    if (IsFinished() && !finishedBefore)
        return;
    CTransferOperation::SendRequest(std::move(request));
}

void CMirroredDownloadOperation::OnStep(LONG position, HRESULT status)
{
    if (IsFinished())
        return;
    if (FAILED(status)) {
        CTableDownloadOperation::OnStep(position, status);
        return;
    }
    if (++m_nReplies < 2) {
        m_nFirstPosition = position;
        return;
    }
    m_nReplies = 0;
    CTableDownloadOperation::OnStep(std::max(m_nFirstPosition, position), status);
}

}  // namespace corvane::corvhw
