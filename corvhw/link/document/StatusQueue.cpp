/*
 * Carries work from the link threads to the main thread for one hardware document. A poster wraps
 * a request, a message or a link failure in a node and hands it to Post, which decides by the
 * document's link state whether the node is queued, queued as restricted, or disposed of. The
 * queue's event then brings the main thread to ProcessQueued, which pops the nodes one at a time,
 * runs each outside the list's lock and disposes of it. The locked list is what both sides share,
 * so its section guards the direct accesses to it.
 */
#include "corvhw/link/document/StatusQueue.h"

#include "corvhw/link/requests/RequestNode.h"
#include "shared/SwallowedException.h"

#include <memory>

namespace corvane::corvhw {

namespace {

// Holds a reference on the document for as long as the queue works for it.
class CDocumentReference {
public:
    explicit CDocumentReference(IStatusDocument& document) : m_document(document) { m_document.ExternalAddRef(); }
    CDocumentReference(const CDocumentReference&) = delete;
    CDocumentReference& operator=(const CDocumentReference&) = delete;
    ~CDocumentReference() { m_document.ExternalRelease(); }

private:
    IStatusDocument& m_document;
};

// Runs the node's work; every exception but the thread's exit is swallowed.
void ProcessSafely(CStatusNode& node)
{
    CallSwallowingExceptions(LogCategory::Link, "status queue: a message", [&] { node.Process(); });
}

}  // namespace

CRequestStatusNode::CRequestStatusNode(CRequestNode* request) : m_pRequest(request) {}

CRequestStatusNode::~CRequestStatusNode()
{
    m_pRequest->Dispose();
}

BOOL CRequestStatusNode::DeliverWhenOffLine()
{
    return m_pRequest->DeliverWhenOffLine();
}

BOOL CRequestStatusNode::OnUndelivered()
{
    // The sink still hears an end of the request, but E_FAIL replaces whatever status it carried,
    // even a success.
    m_pRequest->SetStatus(E_FAIL);
    return TRUE;
}

void CRequestStatusNode::Process()
{
    m_pRequest->Process();
}

CMessageNode::CMessageNode(CMessageRouter& router, CControllerLink* link, std::vector<std::uint8_t> payload)
    : m_router(router), m_pLink(link), m_payload(std::move(payload))
{
}

CMessageNode::CMessageNode(CMessageRouter& router, CControllerLink* link, std::vector<std::uint8_t> payload,
                           CRequestNode* request)
    : m_router(router), m_pLink(link), m_payload(std::move(payload)), m_pRequest(request)
{
}

CMessageNode::~CMessageNode()
{
    if (m_pRequest)
        m_pRequest->Dispose();
}

BOOL CMessageNode::DeliverWhenOffLine()
{
    if (m_pRequest)
        return TRUE;
    // The test for an empty payload must come first, as it guards the read of byte 0. Only the
    // first block counts: a controller-status block further on does not get the message delivered.
    return !m_payload.empty() && m_payload[0] == CMessageRouter::kControllerStatusCode;
}

void CMessageNode::Process()
{
    if (!m_pRequest) {
        m_router.ProcessMessages(m_pLink, m_payload, nullptr, 0, IsRestricted());
        return;
    }
    // Restricted means that Post found the document off line, which may have changed since; the
    // flag set at posting decides, not the present link state.
    if (IsRestricted()) {
        m_router.ProcessMessages(m_pLink, m_payload, m_pRequest->GetSink(), m_pRequest->GetId(), TRUE);
        m_pRequest->Complete(E_FAIL);
        return;
    }
    // The lambda uses this node, which ProcessQueued disposes of once Process has returned, so it
    // must run within this call.
    m_pRequest->OnReplyMessage(
        [this] { m_router.ProcessMessages(m_pLink, m_payload, m_pRequest->GetSink(), m_pRequest->GetId(), FALSE); });
}

CLinkFailedNode::CLinkFailedNode(IStatusDocument& document, CControllerLink* link, HRESULT status)
    : m_document(document), m_pLink(link), m_hrStatus(status)
{
}

void CLinkFailedNode::Process()
{
    m_document.OnLinkFailed(m_pLink, m_hrStatus);
}

CStatusQueue::CStatusQueue(IStatusDocument& document) : m_document(document), m_router(document) {}

CStatusQueue::~CStatusQueue()
{
    // Must come before the members go: a signal served later would call OnSignalled, which works
    // on m_list.
    Unregister();
}

BOOL CStatusQueue::IsDeliverable()
{
    if (m_document.GetActiveLink())
        return TRUE;
    if (!m_document.IsChangingControllerInUse())
        return FALSE;
    // Reached only with no active link during a change of ControllerInUse. For example, with no
    // link being left but the document enabled, the node is queued unrestricted.
    return m_document.GetChangingAwayLink() || m_document.IsEnabled();
}

void CStatusQueue::Post(CStatusNode* node)
{
    if (!IsDeliverable()) {
        // The order of the two questions matters: OnUndelivered may alter the node, as it does a
        // request's status, so it is asked only when off-line delivery was refused.
        if (node->DeliverWhenOffLine())
            node->SetRestricted(TRUE);
        else if (!node->OnUndelivered()) {
            node->Dispose();
            return;
        }
    }
    // Append first, then signal. The other way round, the main thread could wake, find the list
    // empty and leave this node waiting for the next signal.
    m_list.AddTail(node);
    Set();
}

void CStatusQueue::PostRequest(CRequestNode* request)
{
    auto node = std::make_unique<CRequestStatusNode>(request);
    Post(node.release());
}

void CStatusQueue::PostReply(CRequestNode* request, CLinkChannel* channel, std::span<const std::uint8_t> payload)
{
    // The node is processed later on the main thread, when the caller's bytes behind the span may
    // be gone, so it needs its own copy.
    std::vector<std::uint8_t> copy(payload.begin(), payload.end());
    CControllerLink* link = channel ? m_document.LinkOfChannel(*channel) : nullptr;
    auto node = std::make_unique<CMessageNode>(m_router, link, std::move(copy), request);
    Post(node.release());
}

void CStatusQueue::PostLinkFailed(CControllerLink* link, HRESULT status)
{
    Post(std::make_unique<CLinkFailedNode>(m_document, link, status).release());
}

void CStatusQueue::BroadcastUnsolicited(std::span<const std::uint8_t> payload)
{
    m_document.BroadcastUnsolicited(payload);
}

void CStatusQueue::PostIncoming(CLinkChannel& link, std::vector<std::uint8_t> payload)
{
    Post(std::make_unique<CMessageNode>(m_router, m_document.LinkOfChannel(link), std::move(payload)).release());
}

void CStatusQueue::PostCompletion(CLinkChannel& link, ILinkRequest& request, HRESULT status,
                                  std::vector<std::uint8_t> reply)
{
    auto& node = static_cast<CRequestNode&>(request);
    if (FAILED(status)) {
        // A failed completion has no reply to decode, so it goes as a bare status through the
        // request's owner, which need not be this document.
        node.SetStatus(status);
        node.GetOwner().PostStatus(&node);
        return;
    }
    node.OnReply(&link, reply);
}

void CStatusQueue::PostLinkFailed(CLinkChannel& link, HRESULT status)
{
    PostLinkFailed(m_document.LinkOfChannel(link), status);
}

CStatusNode* CStatusQueue::PopFront()
{
    // The section is held for the pop alone, so link threads can go on posting while a node is
    // processed.
    EnterCriticalSection(m_list.GetSection());
    CListNode* node = m_list.GetList().PopFront();
    LeaveCriticalSection(m_list.GetSection());
    return static_cast<CStatusNode*>(node);
}

void CStatusQueue::ProcessQueued()
{
    // Processing a node may give up the last other reference on the document. This one keeps the
    // document, and the queue it must outlive, until the loop has read the list for the last time.
    CDocumentReference reference(m_document);
    while (CStatusNode* node = PopFront()) {
        // Disposes of the node at the end of each round, also when the thread's exit exception
        // leaves the loop.
        std::unique_ptr<CStatusNode, void (*)(CStatusNode*)> held(node, [](CStatusNode* n) { n->Dispose(); });
        ProcessSafely(*node);
    }
}

void CStatusQueue::DropStatusMessages()
{
    std::vector<CStatusNode*> dropped;
    EnterCriticalSection(m_list.GetSection());
    CIntrusiveList& list = m_list.GetList();
    // Survivors are set aside and appended again under the same lock, so no post can slip between
    // them: a reply, a status message and a completion become the reply, then the completion.
    CIntrusiveList kept;
    while (auto* node = static_cast<CStatusNode*>(list.PopFront())) {
        if (node->IsStatusMessage())
            dropped.push_back(node);
        else
            kept.AddTail(node);
    }
    while (CListNode* node = kept.PopFront())
        list.AddTail(node);
    LeaveCriticalSection(m_list.GetSection());
    // Disposal waits until the section is left, so that no node's destructor runs with the list
    // locked.
    for (CStatusNode* node : dropped)
        node->Dispose();
}

void CStatusQueue::OnSignalled()
{
    ProcessQueued();
}

}  // namespace corvane::corvhw
