// CRequestNode: one message to the switcher, sent as one data frame and completed on the
// main thread when its acknowledgement (with the reply) came back or the link gave it up.
//
// A node has one owner at a time: its creator, the link (as an ILinkRequest) or the status
// queue. It is created on the main thread and counts as a pending request of its owner's
// document while it lives. Each kind of request says in Process what its completion does.
// Nodes come from a block pool; a kind with fields of its own declares a pool of its own
// (DECLARE_BLOCK_POOL), since this one only serves blocks of CRequestNode's size.
//
// The link knows a node as its ILinkRequest: CLinkChannel::SendRequest(*node,
// node->GetMessage(), node->IsLong()); the completion it posts comes back to the node as
// OnReply(link, reply) on success, or as SetStatus(failure) and the owner's PostStatus.
#pragma once

#include "corvhw/link/base/BlockPool.h"
#include "corvhw/link/channel/LinkOwner.h"
#include "corvhw/link/requests/RequestOwner.h"
#include "shared/IntrusiveList.h"
#include "shared/StatusCodes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace corvane::corvhw {

class CRequestNode : public CListNode, public ILinkRequest {
public:
    DECLARE_BLOCK_POOL();

    static constexpr DWORD kInlineSize = 16;

    // A payload of size bytes (inline up to kInlineSize, else on the heap), none of it used
    // yet; status E_FAIL. Holds a reference on sink (may be null) and counts as a pending
    // request of owner, which must outlive the node.
    CRequestNode(IDispatch* sink, LONG id, IRequestOwner& owner, DWORD size);
    ~CRequestNode() override;

    // Nodes on a status queue are found by identity.
    BOOL Match(const void* key) override { return key == this; }
    // Whether the status queue delivers the node while the document is off line.
    virtual BOOL DeliverWhenOffLine() { return FALSE; }
    // Main thread: the kind's completion, with GetStatus().
    virtual void Process() = 0;
    // Receive thread: the switcher acknowledged the node with payload. Hands the node on
    // (to the status queue, or wrapped in the reply message): the caller no longer owns it.
    virtual void OnReply(CLinkChannel* link, std::span<const std::uint8_t> payload);
    // Main thread: the switcher answered the node with a message of its own, which decode
    // decodes with the node's sink and id as the requester. Here the decoding is the whole
    // answer and the completion does not run; a kind whose requester may hear nothing from
    // the message completes itself when it did not.
    virtual void OnReplyMessage(const std::function<void()>& decode) { decode(); }

    // Main thread; takes the node. Not completed: the owner sends it (or fails it). Already
    // completed (nothing to send): its completion runs now and the node is disposed of.
    void Submit();
    // Main thread: stores status, runs the completion and marks the node completed. The
    // caller still owns the node.
    void Complete(HRESULT status);
    // Takes the node and ends it with E_FAIL. On the main thread the completion runs at once
    // (its exceptions are swallowed); elsewhere the node goes to the status queue, which runs
    // it there, so that its sink always hears of the failure.
    void Fail();

    // The status an acknowledgement's payload carries: S_OK when empty; after a first byte
    // 0 a big-endian result (0 is S_OK, negative E_FAIL, else kSwitcherErrorBase | the
    // switcher's table error code). Only for payloads that are not reply messages
    // (IsReplyMessage).
    static HRESULT ReplyStatus(std::span<const std::uint8_t> payload);
    // A non-empty payload whose first byte is not 0: a message of its own.
    static bool IsReplyMessage(std::span<const std::uint8_t> payload);

    BYTE* GetPayload() { return m_pPayload; }
    DWORD GetSize() const { return m_dwSize; }
    DWORD GetLength() const { return m_dwLength; }
    // At most GetSize().
    void SetLength(DWORD length);
    // The used part of the payload: what the link sends.
    std::span<const std::uint8_t> GetMessage() const { return {m_pPayload, m_dwLength}; }

    BOOL IsForOtherController() const { return m_bOtherController; }
    void SetForOtherController(BOOL on) { m_bOtherController = on; }
    // Long requests may take kLongAcknowledgementWaitMs to be acknowledged.
    BOOL IsLong() const { return m_bLong; }
    void SetLong(BOOL on) { m_bLong = on; }
    BOOL IsCompleted() const { return m_bCompleted; }
    HRESULT GetStatus() const { return m_hrStatus; }
    void SetStatus(HRESULT status) { m_hrStatus = status; }
    IDispatch* GetSink() const { return m_sink; }
    LONG GetId() const { return m_nId; }
    IRequestOwner& GetOwner() const { return m_owner; }

protected:
    void SetCompleted(BOOL on) { m_bCompleted = on; }

private:
    // Runs Process; every exception but CThreadExitCode is swallowed.
    void ProcessSafely();

    DWORD m_dwSize;
    std::array<BYTE, kInlineSize> m_inline{};
    std::unique_ptr<BYTE[]> m_pHeap;
    DWORD m_dwLength = 0;
    IRequestOwner& m_owner;
    BYTE* m_pPayload;
    BOOL m_bOtherController = FALSE;
    BOOL m_bCompleted = FALSE;
    BOOL m_bLong = FALSE;
    HRESULT m_hrStatus = E_FAIL;
    CComPtr<IDispatch> m_sink;
    LONG m_nId;
};

}  // namespace corvane::corvhw
