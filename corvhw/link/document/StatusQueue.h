// CStatusQueue: where everything the link threads produce for a hardware document (request
// completions, reply messages, unsolicited switcher messages, link failures) waits until the
// main thread handles it. Each document has one.
//
// CStatusNode and its kinds: the entries of the queue. A node has one owner at a time: its
// poster, then the queue, which disposes of it once it was processed (or dropped).
#pragma once

#include "corvhw/link/base/LockedList.h"
#include "corvhw/link/base/MainThreadEvent.h"
#include "corvhw/link/channel/LinkOwner.h"
#include "corvhw/link/document/MessageRouter.h"

#include <cstdint>
#include <span>
#include <vector>

namespace corvane::corvhw {

class CRequestNode;

class CStatusNode : public CListNode {
public:
    // Nodes on the queue are found by identity.
    BOOL Match(const void* key) override { return key == this; }
    // Whether the queue delivers the node while the document is off line; such a delivery
    // is restricted (IsRestricted).
    virtual BOOL DeliverWhenOffLine() { return FALSE; }
    // Any thread, instead of delivery while the document is off line: TRUE when the node
    // is to be processed all the same (a request then completes with a failure), FALSE when
    // it is dropped unprocessed.
    virtual BOOL OnUndelivered() { return FALSE; }
    // Main thread: the node's work. Exceptions go to the queue.
    virtual void Process() = 0;
    // A switcher message that answers no request: what a document that goes off line drops.
    virtual BOOL IsStatusMessage() { return FALSE; }

    BOOL IsRestricted() const { return m_bRestricted; }
    void SetRestricted(BOOL restricted) { m_bRestricted = restricted; }

private:
    BOOL m_bRestricted = FALSE;
};

// A request node's completion: its Process (its sink hears its status); disposing of this
// node disposes of the request. Undelivered, the request completes with E_FAIL.
class CRequestStatusNode final : public CStatusNode {
public:
    // Takes request.
    explicit CRequestStatusNode(CRequestNode* request);
    ~CRequestStatusNode() override;
    BOOL DeliverWhenOffLine() override;
    BOOL OnUndelivered() override;
    void Process() override;

private:
    CRequestNode* m_pRequest;
};

// A switcher message (incoming, or the reply of a request), decoded by the document's
// routing. An incoming message is delivered off line when it starts with a controller-status
// block; a reply always is, and when its decoding is restricted its request completes with
// E_FAIL, since none of its handlers heard of it. An unrestricted reply is decoded through
// its request's OnReplyMessage.
class CMessageNode final : public CStatusNode {
public:
    // An incoming message from link (may be null).
    CMessageNode(CMessageRouter& router, CControllerLink* link, std::vector<std::uint8_t> payload);
    // The reply message of request (taken).
    CMessageNode(CMessageRouter& router, CControllerLink* link, std::vector<std::uint8_t> payload,
                 CRequestNode* request);
    ~CMessageNode() override;
    BOOL DeliverWhenOffLine() override;
    void Process() override;
    BOOL IsStatusMessage() override { return m_pRequest == nullptr; }

private:
    CMessageRouter& m_router;
    CControllerLink* m_pLink;
    std::vector<std::uint8_t> m_payload;
    CRequestNode* m_pRequest = nullptr;
};

// A link's end: the document's OnLinkFailed. Delivered also while no link is active, as
// a dual document's links are before a controller is in use.
class CLinkFailedNode final : public CStatusNode {
public:
    CLinkFailedNode(IStatusDocument& document, CControllerLink* link, HRESULT status);
    BOOL DeliverWhenOffLine() override { return TRUE; }
    void Process() override;

private:
    IStatusDocument& m_document;
    CControllerLink* m_pLink;
    HRESULT m_hrStatus;
};

class CStatusQueue final : public ILinkMessageSink, private CMainThreadEvent {
public:
    // document must outlive the queue. Throws the last error when the queue's event cannot
    // be made.
    explicit CStatusQueue(IStatusDocument& document);
    // Disposes of every node still queued, unprocessed.
    ~CStatusQueue() override;

    // Any thread; takes node. Appended (and the main thread woken) when the document has an
    // active link, or is changing ControllerInUse while it still holds the link it leaves or
    // is enabled, or when the node's DeliverWhenOffLine answers TRUE (then restricted).
    // Otherwise the node is appended only when its OnUndelivered asks for it, else disposed
    // of unprocessed.
    void Post(CStatusNode* node);
    // Any thread; takes request: its completion, with the status it carries.
    void PostRequest(CRequestNode* request);
    // Any thread; takes request: the switcher's reply message from the document's link that
    // owns channel (none when channel is null).
    void PostReply(CRequestNode* request, CLinkChannel* channel, std::span<const std::uint8_t> payload);
    // Any thread: link failed with status.
    void PostLinkFailed(CControllerLink* link, HRESULT status);

    // ILinkMessageSink, for the links' threads. A completion whose request is not a
    // CRequestNode cannot occur: the document's links only carry request nodes.
    void BroadcastUnsolicited(std::span<const std::uint8_t> payload) override;
    void PostIncoming(CLinkChannel& link, std::vector<std::uint8_t> payload) override;
    void PostCompletion(CLinkChannel& link, ILinkRequest& request, HRESULT status,
                        std::vector<std::uint8_t> reply) override;
    void PostLinkFailed(CLinkChannel& link, HRESULT status) override;

    // Main thread: processes every queued node in order (also what the queue's event does).
    void ProcessQueued();
    // Main thread: disposes of every queued status message unprocessed; completions, replies
    // and the rest stay queued in their order.
    void DropStatusMessages();

    CMessageRouter& GetRouter() { return m_router; }

private:
    BOOL IsDeliverable();
    void OnSignalled() override;
    CStatusNode* PopFront();

    IStatusDocument& m_document;
    CMessageRouter m_router;
    CLockedList m_list;
};

}  // namespace corvane::corvhw
