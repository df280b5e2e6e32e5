// CMirroredDownloadOperation: a table download while the document mirrors: every step goes
// to both controllers, the copy for the other controller first, and the step is done when
// both have answered. A failure from either ends the download at once with its status (the
// bracket end still goes to both); the other reply of that step then changes nothing.
//
// Reference counted like every transfer operation. Main thread only.
#pragma once

#include "corvhw/core/transfers/TableTransferOperations.h"

namespace corvane::corvhw {

class CMirroredDownloadOperation : public CTableDownloadOperation {
public:
    using CTableDownloadOperation::CTableDownloadOperation;

    // Submits a copy of request for the other controller, then request.
    void SendRequest(std::unique_ptr<CTransferRequest> request) override;
    // The first successful reply of a step is kept; the second advances with the larger of
    // the two positions. A failure advances at once.
    void OnStep(LONG position, HRESULT status) override;

private:
    // Replies of the current step so far, and the position the first one led to.
    int m_nReplies = 0;
    LONG m_nFirstPosition = 0;
};

}  // namespace corvane::corvhw
