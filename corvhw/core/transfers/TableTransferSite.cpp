/*
 * Stands between a table's transfer operations and the document's link. Reference counts go to the
 * table object, while requests, replies, statuses and main-thread work pass on to the request
 * owner that the device site names at each call. The table itself decides two things: requests go
 * out only while it is enabled, and notifications use its sink list together with the member id
 * given at construction.
 */
#include "corvhw/core/transfers/TableTransferSite.h"

#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/link/requests/RequestNode.h"

namespace corvane::corvhw {

CTableTransferSite::CTableTransferSite(CCorvaneObject& table, IDeviceSite& site, LONG count, DISPID dispid)
    : m_table(table), m_site(site), m_nCount(count), m_dispid(dispid)
{
}

void CTableTransferSite::ExternalAddRef()
{
    m_table.ExternalAddRef();
}

void CTableTransferSite::ExternalRelease()
{
    m_table.ExternalRelease();
}

void CTableTransferSite::AddPendingRequest()
{
    GetLinkOwner().AddPendingRequest();
}

void CTableTransferSite::RemovePendingRequest()
{
    GetLinkOwner().RemovePendingRequest();
}

void CTableTransferSite::SendRequest(CRequestNode* node)
{
    // Read anew for each request, so a table disabled in the middle of an operation has its next
    // node failed here and the link's owner is not asked to send it.
    if (!m_table.IsEnabled()) {
        node->Fail();
        return;
    }
    GetLinkOwner().SendRequest(node);
}

BOOL CTableTransferSite::IsOnLine()
{
    return m_table.IsEnabled() && GetLinkOwner().IsOnLine();
}

SLineSettings CTableTransferSite::GetLineSettings()
{
    return GetLinkOwner().GetLineSettings();
}

void CTableTransferSite::MirroringUpdateLock(BOOL lock)
{
    GetLinkOwner().MirroringUpdateLock(lock);
}

void CTableTransferSite::NotifySink(IDispatch* sink, LONG id, HRESULT status)
{
    corvhw::NotifyPropertyChange(m_table.GetSinkList(), sink, id, m_dispid, VT_EMPTY, status);
}

void CTableTransferSite::PostStatus(CRequestNode* node)
{
    GetLinkOwner().PostStatus(node);
}

void CTableTransferSite::PostReply(CRequestNode* request, CLinkChannel* link, std::span<const std::uint8_t> payload)
{
    GetLinkOwner().PostReply(request, link, payload);
}

void CTableTransferSite::BroadcastUnsolicited(std::span<const std::uint8_t> payload)
{
    GetLinkOwner().BroadcastUnsolicited(payload);
}

BOOL CTableTransferSite::IsMainThread()
{
    return GetLinkOwner().IsMainThread();
}

void CTableTransferSite::RunOnMainThread(std::function<void()> work, DWORD timeoutMs)
{
    GetLinkOwner().RunOnMainThread(std::move(work), timeoutMs);
}

}  // namespace corvane::corvhw
