// CTableTransferSite: a hardware table as the owner of one kind of its transfer operations.
// The operations' requests go through the document's link; their progress and final status
// reach the caller's sink under the automation member that started them (the caller alone
// hears them). A table keeps one site per transfer member. Main thread, except what
// IRequestOwner allows elsewhere.
#pragma once

#include "corvhw/core/objects/CorvaneObject.h"
#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/link/requests/RequestOwner.h"

namespace corvane::corvhw {

class CTableTransferSite final : public ITransferTable {
public:
    // table (with count entries) and site (the document's) outlive the site; dispid: the
    // member whose operations report through the site.
    CTableTransferSite(CCorvaneObject& table, IDeviceSite& site, LONG count, DISPID dispid);

    void ExternalAddRef() override;
    void ExternalRelease() override;
    void AddPendingRequest() override;
    void RemovePendingRequest() override;
    // Through the document's link while the table is enabled; else the node fails.
    void SendRequest(CRequestNode* node) override;
    BOOL IsOnLine() override;
    SLineSettings GetLineSettings() override;
    void MirroringUpdateLock(BOOL lock) override;
    void NotifySink(IDispatch* sink, LONG id, HRESULT status) override;
    void PostStatus(CRequestNode* node) override;
    void PostReply(CRequestNode* request, CLinkChannel* link, std::span<const std::uint8_t> payload) override;
    void BroadcastUnsolicited(std::span<const std::uint8_t> payload) override;
    BOOL IsMainThread() override;
    void RunOnMainThread(std::function<void()> work, DWORD timeoutMs) override;
    void OperationEnded() override { GetLinkOwner().OperationEnded(); }
    LONG GetCount() override { return m_nCount; }

private:
    IRequestOwner& GetLinkOwner() { return m_site.GetRequestOwner(); }

    CCorvaneObject& m_table;
    IDeviceSite& m_site;
    LONG m_nCount;
    DISPID m_dispid;
};

}  // namespace corvane::corvhw
