/*
 * Carries one message from its submission to its completion. Submit hands an unsent node to the
 * owner, the receive thread returns the acknowledgement through OnReply, and the owner's status
 * queue then runs Process on the main thread. A node that is already completed, or that fails on
 * the main thread, runs Process and is disposed of at once. Each hand-over gives the node away, so
 * its status is stored first and it is not touched afterwards.
 */
#include "corvhw/link/requests/RequestNode.h"

#include "corvhw/link/wire/FieldCodecs.h"
#include "shared/SwallowedException.h"

#include <stdexcept>

namespace corvane::corvhw {

IMPLEMENT_BLOCK_POOL(CRequestNode)

namespace {

// Replies of this code are not relayed to the dual-PC partner.
constexpr std::uint8_t kUnrelayedReplyCode = 0xF9;

}  // namespace

// A size of 16 still uses the inline array and 17 goes to the heap. m_pPayload is chosen from
// m_pHeap, so m_pHeap must stay declared before it.
CRequestNode::CRequestNode(IDispatch* sink, LONG id, IRequestOwner& owner, DWORD size)
    : m_dwSize(size), m_pHeap(size > kInlineSize ? std::make_unique<BYTE[]>(size) : nullptr), m_owner(owner),
      m_pPayload(m_pHeap ? m_pHeap.get() : m_inline.data()), m_sink(sink), m_nId(id)
{
    m_owner.AddPendingRequest();
}

CRequestNode::~CRequestNode()
{
    // Balances the constructor's count; the owner is still used here and so must be alive.
    m_owner.RemovePendingRequest();
}

void CRequestNode::SetLength(DWORD length)
{
    if (length > m_dwSize)
        throw std::length_error("request payload overflow");
    m_dwLength = length;
}

void CRequestNode::OnReply(CLinkChannel* link, std::span<const std::uint8_t> payload)
{
    if (!IsReplyMessage(payload)) {
        m_hrStatus = ReplyStatus(payload);
        m_owner.PostStatus(this);
        return;
    }
    m_hrStatus = S_OK;
    // The relay gets its copy before PostReply gives the node away.
    if (payload[0] != kUnrelayedReplyCode)
        m_owner.BroadcastUnsolicited(payload);
    m_owner.PostReply(this, link, payload);
}

void CRequestNode::Submit()
{
    if (!m_bCompleted) {
        m_owner.SendRequest(this);
        return;
    }
    ProcessSafely();
    Dispose();
}

void CRequestNode::Complete(HRESULT status)
{
    m_hrStatus = status;
    // An exception from Process reaches the caller and leaves the node not marked completed.
    Process();
    m_bCompleted = TRUE;
}

void CRequestNode::Fail()
{
    m_hrStatus = E_FAIL;
    // Process belongs to the main thread, so a failure on another thread travels through the
    // status queue.
    if (!m_owner.IsMainThread()) {
        m_owner.PostStatus(this);
        return;
    }
    ProcessSafely();
    Dispose();
}

void CRequestNode::ProcessSafely()
{
    CallSwallowingExceptions(LogCategory::Link, "request: processing the reply", [&] { Process(); });
}

bool CRequestNode::IsReplyMessage(std::span<const std::uint8_t> payload)
{
    return !payload.empty() && payload[0] != 0;
}

HRESULT CRequestNode::ReplyStatus(std::span<const std::uint8_t> payload)
{
    if (payload.empty())
        return S_OK;
    std::int32_t result = 0;
    (void)GetLongBE(payload.subspan(1), result);
    if (result == 0)
        return S_OK;
    if (result < 0)
        return E_FAIL;
    // A positive result keeps its bits and gains those of the base, so 5 becomes
    // kSwitcherErrorBase | 5.
    return static_cast<HRESULT>(static_cast<std::uint32_t>(result) | static_cast<std::uint32_t>(kSwitcherErrorBase));
}

}  // namespace corvane::corvhw
