// The deletes of one sequence (0x50, n) and of all sequences (0x51), each reported on the
// caller's sink under its member's DISPID with (id, status) and no value.
//
// CSequenceDeleteRequest: one delete message; its completion tells its sink.
//
// CSequenceDeleteSink: stands in for the caller's sink while a delete goes to both
// controllers. Each request's answer comes back to it; when both requests have let it go it
// tells the caller once: a failure from either controller, else the first answer's status,
// and E_FAIL when an answer is missing.
//
// SendSequenceDelete: while mirroring, the back-up's request first (a failure to send it is
// dropped), then the active controller's.
//
// Main thread only.
#pragma once

#include "corvhw/core/objects/CorvaneObject.h"
#include "corvhw/link/requests/RequestNode.h"

namespace corvane::corvhw {

class CSequenceDeleteRequest final : public CRequestNode {
public:
    DECLARE_BLOCK_POOL();

    // list belongs to the table, which outlives the node as its owner does.
    CSequenceDeleteRequest(IDispatch* sink, LONG id, IRequestOwner& owner, CSinkList& list, DISPID dispid,
                           std::span<const std::uint8_t> message);

    // The status to the sink.
    void Process() override;

private:
    CSinkList& m_list;
    DISPID m_dispid;
};

class CSequenceDeleteSink final : public CCmdTarget {
public:
    // Holds a reference on table and on sink; one reference of its own, the creator's.
    CSequenceDeleteSink(CCorvaneObject& table, IDispatch* sink, LONG id, DISPID dispid);

    // One more request answers here.
    void ExpectReply() { ++m_nOutstanding; }
    // A request's answer: counted off; the result takes it when it is the first, when all so
    // far succeeded, or when it failed. An answer nobody waits for makes the result E_FAIL.
    void OnReply(LONG id, SCODE status);

    // The last reference: the one report to the caller, then the object goes.
    void OnFinalRelease() override;

    DECLARE_DISPATCH_MAP()

private:
    CComPtr<IDispatch> m_table;
    CCorvaneObject& m_owner;
    CComPtr<IDispatch> m_sink;
    LONG m_nId;
    DISPID m_dispid;
    LONG m_nOutstanding = 0;
    BOOL m_bFirstReply = TRUE;
    BOOL m_bReplied = FALSE;
    HRESULT m_hrResult = E_FAIL;
};

// Sends message under dispid for sink and id, owned by owner (the table's requests) and told
// through table's sinks; to both controllers while mirroring.
void SendSequenceDelete(IRequestOwner& owner, CCorvaneObject& table, BOOL mirroring, DISPID dispid,
                        std::span<const std::uint8_t> message, IDispatch* sink, LONG id);

}  // namespace corvane::corvhw
