/*
 * Drives a table transfer as a chain of steps. Start takes the update lock, prepares and submits
 * the first request; each request's completion calls OnStep, which moves the index forward and
 * submits the next one through Advance. The chain ends in Finish, which gives the lock back and
 * sends the single final status. m_nNext is the shared state: it only grows, and at kFinished it
 * makes later steps count for nothing.
 */
#include "corvhw/link/requests/TransferOperation.h"

#include "shared/SwallowedException.h"

#include <algorithm>

namespace corvane::corvhw {

HRESULT CTransferOperation::ProgressStatus(LONG next, LONG count)
{
    if (count <= 0)
        return kProgressDone;
    if (next < 0)
        return kPropertyChanged;
    // With next 25 and count 200 this gives 12 percent, rounded down. The product is formed in 64
    // bits because next * 100 can exceed a LONG.
    const long long percent = static_cast<long long>(next) * 100 / count;
    return kPropertyChanged + static_cast<HRESULT>(std::min<long long>(percent, kProgressDone - kPropertyChanged));
}

CTransferOperation::CTransferOperation(ITransferTable& table, IDispatch* configurationTable, LONG transferObjectCode,
                                       IDispatch* sink, LONG id)
    : m_table(table), m_configurationTable(configurationTable), m_nTransferObjectCode(transferObjectCode), m_sink(sink),
      m_nId(id)
{
    m_table.ExternalAddRef();
}

CTransferOperation::~CTransferOperation()
{
    m_table.ExternalRelease();
}

void CTransferOperation::Start()
{
    m_bStarted = TRUE;
    HRESULT status = E_FAIL;
    try {
        m_updateLock.emplace(m_table);
        status = Prepare();
        if (SUCCEEDED(status)) {
            if (auto request = NextRequest(status)) {
                // Progress is reported before sending, because a request that fails or is already
                // completed ends inside SendRequest and could report the final status first.
                Report(kPropertyChanged);
                SendRequest(std::move(request));
                return;
            }
        }
    } catch (...) {
        SwallowCurrentException(LogCategory::Link, "transfer operation: starting");
        status = E_FAIL;
    }
    // Also reached with S_OK when there was nothing to send, which counts as success.
    Finish(status);
}

// An operation aborted before Start reports its failure but does not call OperationEnded, since
// m_bStarted is still FALSE.
void CTransferOperation::Abort()
{
    CallSwallowingExceptions(LogCategory::Link, "transfer operation: aborting", [&] { Finish(E_FAIL); });
}

void CTransferOperation::Report(HRESULT status)
{
    m_table.NotifySink(m_sink, m_nId, status);
}

void CTransferOperation::SendRequest(std::unique_ptr<CTransferRequest> request)
{
    request.release()->Submit();
}

void CTransferOperation::OnStep(LONG position, HRESULT status)
{
    // Drops a step that brings no advance, such as the second completion for the same position,
    // and any step after the end.
    if (position <= m_nNext)
        return;
    try {
        Advance(position, status);
        return;
    } catch (...) {
        SwallowCurrentException(LogCategory::Link, "transfer operation: next step");
    }
    // A step that could not be built still ends the bracket the switcher is in; completions
    // swallow what they throw, so the caller hears the end here.
    try {
        Advance(position, E_FAIL);
    } catch (...) {
        SwallowCurrentException(LogCategory::Link, "transfer operation: closing step");
        Finish(E_FAIL);
    }
}

void CTransferOperation::Advance(LONG position, HRESULT status)
{
    HRESULT nextStatus = S_OK;
    if (FAILED(status)) {
        // Moving to the end of the table asks for the closing step instead of more entries. With
        // 100 entries and a failure at 40 the index becomes 100, which NextRequest still accepts.
        m_nNext = std::max(m_table.GetCount(), position);
        std::unique_ptr<CTransferRequest> closing = NextRequest(nextStatus);
        // The closing step must be built before Finish, which sets the index to kFinished so that
        // NextRequest yields nothing more. It is sent afterwards, so its own completion is ignored
        // by OnStep.
        Finish(status);
        if (closing)
            SendRequest(std::move(closing));
        return;
    }
    m_nNext = position;
    std::unique_ptr<CTransferRequest> request = NextRequest(nextStatus);
    if (!request) {
        Finish(nextStatus);
        return;
    }
    Report(ProgressStatus(m_nNext, m_table.GetCount()));
    SendRequest(std::move(request));
}

std::unique_ptr<CTransferRequest> CTransferOperation::NextRequest(HRESULT& status)
{
    status = S_OK;
    if (!m_table.IsOnLine()) {
        status = E_FAIL;
        return nullptr;
    }
    // An index equal to the count still gets a step, which lets the derived operation close the
    // transfer; only an index past the count ends it.
    if (m_table.GetCount() < m_nNext)
        return nullptr;
    return CreateNextRequest();
}

void CTransferOperation::OnStepLost()
{
    Finish(E_FAIL);
}

void CTransferOperation::Finish(HRESULT status)
{
    m_nNext = kFinished;
    if (m_bReported)
        return;
    // Set before the report, so that neither a nested call nor an exception from the sink can lead
    // to a second final status.
    m_bReported = TRUE;
    // The lock goes back first, so the sink hears the final status with this operation's hold
    // already lifted.
    m_updateLock.reset();
    Report(status);
    // The link runs one operation at a time and holds this one until told.
    if (m_bStarted)
        m_table.OperationEnded();
}

}  // namespace corvane::corvhw
