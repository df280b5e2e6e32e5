/*
 * Connects a table's transfer operations to the link of the table's document. The link owner is
 * looked up anew for each call and may be null, in which case pending counts are skipped, requests
 * fail and queries give defaults. Posting, broadcasting and running work on the main thread have
 * no such fallback and need an owner. Results reach clients as a change of the one property the
 * site was built for.
 */
#include "corvhw/core/TableTransferSite.h"

#include "corvhw/core/PropertyFanOut.h"
#include "corvhw/link/requests/RequestNode.h"

CTableTransferSite::CTableTransferSite(CCorvaneObject& table, LONG count, DISPID dispid)
    : m_table(table), m_nCount(count), m_dispid(dispid)
{
}

IRequestOwner* CTableTransferSite::GetLinkOwner()
{
    IObjectDocument* document = m_table.GetDocument();
    return document != nullptr ? document->GetLinkRequestOwner() : nullptr;
}

void CTableTransferSite::ExternalAddRef()
{
    // The site has no count of its own; a reference taken through it is one on the table.
    m_table.ExternalAddRef();
}

void CTableTransferSite::ExternalRelease()
{
    m_table.ExternalRelease();
}

// Without a link no node is ever sent, and none is left pending.
void CTableTransferSite::AddPendingRequest()
{
    if (IRequestOwner* owner = GetLinkOwner())
        owner->AddPendingRequest();
}

void CTableTransferSite::RemovePendingRequest()
{
    if (IRequestOwner* owner = GetLinkOwner())
        owner->RemovePendingRequest();
}

void CTableTransferSite::SendRequest(CRequestNode* node)
{
    IRequestOwner* owner = GetLinkOwner();
    if (owner == nullptr || !m_table.IsEnabled()) {
        // No reply can come for a node that is not sent, so it is failed at once instead of being
        // dropped. A disabled table is treated like one without a link.
        node->Fail();
        return;
    }
    owner->SendRequest(node);
}

BOOL CTableTransferSite::IsOnLine()
{
    IRequestOwner* owner = GetLinkOwner();
    // The owner is tested first, since the last call goes through it.
    return owner != nullptr && m_table.IsEnabled() && owner->IsOnLine();
}

SLineSettings CTableTransferSite::GetLineSettings()
{
    IRequestOwner* owner = GetLinkOwner();
    return owner != nullptr ? owner->GetLineSettings() : SLineSettings{};
}

void CTableTransferSite::MirroringUpdateLock(BOOL lock)
{
    if (IObjectDocument* document = m_table.GetDocument())
        document->MirroringUpdateLock(lock);
}

void CTableTransferSite::NotifySink(IDispatch* sink, LONG id, HRESULT status)
{
    ::NotifyPropertyChange(m_table.GetSinkList(), sink, id, m_dispid, VT_EMPTY, status);
}

// The link threads that call these exist only while the document has its link owner.
void CTableTransferSite::PostStatus(CRequestNode* node)
{
    GetLinkOwner()->PostStatus(node);
}

void CTableTransferSite::PostReply(CRequestNode* request, CLinkChannel* link, std::span<const std::uint8_t> payload)
{
    GetLinkOwner()->PostReply(request, link, payload);
}

void CTableTransferSite::BroadcastUnsolicited(std::span<const std::uint8_t> payload)
{
    GetLinkOwner()->BroadcastUnsolicited(payload);
}

BOOL CTableTransferSite::IsMainThread()
{
    IRequestOwner* owner = GetLinkOwner();
    // Link threads need an owner, so a caller that finds none is taken to be on the main thread.
    return owner == nullptr || owner->IsMainThread();
}

void CTableTransferSite::RunOnMainThread(std::function<void()> work, DWORD timeoutMs)
{
    // Needs an owner. IsMainThread answers TRUE without one, so a caller that asks it first and
    // then works directly does not get here.
    GetLinkOwner()->RunOnMainThread(std::move(work), timeoutMs);
}
