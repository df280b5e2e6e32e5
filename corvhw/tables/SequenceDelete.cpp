/*
 * Sends a delete message and brings its status to the caller. Without mirroring the one request
 * reports straight to the caller's sink. With mirroring both requests report to a
 * CSequenceDeleteSink, which merges the answers in OnReply and passes the result on in
 * OnFinalRelease, so its reference count decides when the caller hears.
 */
#include "corvhw/tables/SequenceDelete.h"

#include "corvhw/core/objects/PropertyFanOut.h"
#include "shared/SequenceDispids.h"
#include "shared/SwallowedException.h"

#include "platform/mfc/DispatchMap.h"

#include <algorithm>

namespace corvane::corvhw {

IMPLEMENT_BLOCK_POOL(CSequenceDeleteRequest)

CSequenceDeleteRequest::CSequenceDeleteRequest(IDispatch* sink, LONG id, IRequestOwner& owner, CSinkList& list,
                                               DISPID dispid, std::span<const std::uint8_t> message)
    : CRequestNode(sink, id, owner, static_cast<DWORD>(message.size())), m_list(list), m_dispid(dispid)
{
    std::copy(message.begin(), message.end(), GetPayload());
    SetLength(static_cast<DWORD>(message.size()));
}

void CSequenceDeleteRequest::Process()
{
    NotifyPropertyChange(m_list, GetSink(), GetId(), m_dispid, VT_EMPTY, GetStatus());
}

CSequenceDeleteSink::CSequenceDeleteSink(CCorvaneObject& table, IDispatch* sink, LONG id, DISPID dispid)
    : m_owner(table), m_sink(sink), m_nId(id), m_dispid(dispid)
{
    EnableAutomation();
    // GetIDispatch(TRUE) has already added the reference, so Attach takes it over without a second
    // one. It keeps m_owner valid until the final report.
    m_table.Attach(table.GetIDispatch(TRUE));
}

void CSequenceDeleteSink::OnReply(LONG, SCODE status)
{
    if (m_nOutstanding > 0) {
        --m_nOutstanding;
        // S_OK then E_FAIL gives E_FAIL. E_FAIL then S_OK stays E_FAIL, since the second answer is
        // neither the first nor a failure and the result is no longer S_OK.
        if (m_bFirstReply || m_hrResult == S_OK || FAILED(status))
            m_hrResult = status;
        m_bReplied = TRUE;
    } else {
        m_hrResult = E_FAIL;
    }
    // Cleared after an unexpected answer too, so that a later success cannot replace its E_FAIL.
    m_bFirstReply = FALSE;
}

void CSequenceDeleteSink::OnFinalRelease()
{
    if (m_nOutstanding > 0 || !m_bReplied)
        m_hrResult = E_FAIL;
    CallSwallowingExceptions(LogCategory::Automation, "sequence delete: reporting", [&] {
        NotifyPropertyChange(m_owner.GetSinkList(), m_sink, m_nId, m_dispid, VT_EMPTY, m_hrResult);
    });
    delete this;
}

// Both DISPIDs lead to OnReply, because a request reports under the DISPID of the delete it
// carries.
BEGIN_DISPATCH_MAP(CSequenceDeleteSink, CCmdTarget)
    DISP_FUNCTION_ID(CSequenceDeleteSink, "DeleteSequence", SequencesDispid::DeleteSequence, OnReply, VT_EMPTY,
                     VTS_I4 VTS_SCODE)
    DISP_FUNCTION_ID(CSequenceDeleteSink, "DeleteAllSequences", SequencesDispid::DeleteAllSequences, OnReply, VT_EMPTY,
                     VTS_I4 VTS_SCODE)
END_DISPATCH_MAP()

void SendSequenceDelete(IRequestOwner& owner, CCorvaneObject& table, BOOL mirroring, DISPID dispid,
                        std::span<const std::uint8_t> message, IDispatch* sink, LONG id)
{
    CSequenceDeleteSink* deleteSink = nullptr;
    if (mirroring) {
        deleteSink = new CSequenceDeleteSink(table, sink, id, dispid);
        CallSwallowingExceptions(LogCategory::Automation, "sequence delete: the back-up's request", [&] {
            auto* request = new CSequenceDeleteRequest(deleteSink->GetIDispatch(FALSE), id, owner, table.GetSinkList(),
                                                       dispid, message);
            request->SetForOtherController(TRUE);
            // Counted before Submit, so that an answer arriving during the call is an expected
            // one.
            deleteSink->ExpectReply();
            request->Submit();
        });
    }
    IDispatch* primarySink = deleteSink != nullptr ? deleteSink->GetIDispatch(FALSE) : sink;
    try {
        auto* request = new CSequenceDeleteRequest(primarySink, id, owner, table.GetSinkList(), dispid, message);
        if (deleteSink != nullptr)
            deleteSink->ExpectReply();
        request->Submit();
    } catch (...) {
        if (deleteSink != nullptr)
            deleteSink->InternalRelease();
        throw;
    }
    // The creator's reference was held until now so that the sink outlasts both submissions.
    if (deleteSink != nullptr)
        deleteSink->InternalRelease();
}

}  // namespace corvane::corvhw
