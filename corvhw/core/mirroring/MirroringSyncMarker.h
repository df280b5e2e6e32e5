// CMirroringSyncMarker: the end of the bring-up step of enabling mirroring, as an operation
// of the active link's queue. The first time the queue runs it, it asks for the switcher's
// status and queues itself once more behind what the tables' mirror copies queued; the
// second run hands S_OK to its completion. A marker the queue aborts, or that goes before
// its second run, hands over E_FAIL.
//
// Reference counted; the queue holds it while it waits. Main thread only.
#pragma once

#include "corvhw/core/mirroring/MirroringSite.h"
#include "corvhw/link/requests/TransferOperation.h"

namespace corvane::corvhw {

// What the marker needs of its document.
class IMirroringSyncHost {
public:
    // The document as the owner of the marker (its references and its link's queue).
    virtual IRequestOwner& GetSyncOwner() = 0;
    // 0x02 to the active link (and to the mirror link while mirroring is being set up).
    virtual void SendSyncStatusRequest() = 0;
    // Takes operation (one reference) into the active link's queue.
    virtual void SubmitSyncOperation(CTransferOperation* operation) = 0;

protected:
    ~IMirroringSyncHost() = default;
};

// The document's request owner as the owner of the marker, which has no entries.
class CSyncMarkerTable final : public ITransferTable {
public:
    explicit CSyncMarkerTable(IRequestOwner& owner) : m_owner(owner) {}

    void ExternalAddRef() override { m_owner.ExternalAddRef(); }
    void ExternalRelease() override { m_owner.ExternalRelease(); }
    void AddPendingRequest() override { m_owner.AddPendingRequest(); }
    void RemovePendingRequest() override { m_owner.RemovePendingRequest(); }
    void SendRequest(CRequestNode* node) override { m_owner.SendRequest(node); }
    BOOL IsOnLine() override { return m_owner.IsOnLine(); }
    SLineSettings GetLineSettings() override { return m_owner.GetLineSettings(); }
    void MirroringUpdateLock(BOOL lock) override { m_owner.MirroringUpdateLock(lock); }
    // The marker's caller hears of it through its completion.
    void NotifySink(IDispatch*, LONG, HRESULT) override {}
    void PostStatus(CRequestNode* node) override { m_owner.PostStatus(node); }
    void PostReply(CRequestNode* request, CLinkChannel* link, std::span<const std::uint8_t> payload) override
    {
        m_owner.PostReply(request, link, payload);
    }
    void BroadcastUnsolicited(std::span<const std::uint8_t> payload) override { m_owner.BroadcastUnsolicited(payload); }
    BOOL IsMainThread() override { return m_owner.IsMainThread(); }
    void RunOnMainThread(std::function<void()> work, DWORD timeoutMs) override
    {
        m_owner.RunOnMainThread(std::move(work), timeoutMs);
    }
    void OperationEnded() override { m_owner.OperationEnded(); }
    LONG GetCount() override { return 0; }

private:
    IRequestOwner& m_owner;
};

// Constructed before the operation base, which holds a reference through it.
struct SSyncMarkerTableHolder {
    explicit SSyncMarkerTableHolder(IRequestOwner& owner) : m_markerTable(owner) {}
    CSyncMarkerTable m_markerTable;
};

class CMirroringSyncMarker final : private SSyncMarkerTableHolder, public CTransferOperation {
public:
    // host outlives the marker's reference on its document; done runs once.
    CMirroringSyncMarker(IMirroringSyncHost& host, IMirroringSite::Completion done);
    ~CMirroringSyncMarker() override;

    // The first run re-queues the marker, the second completes it; each lets the queue go on.
    void Start() override;
    void Abort() override;
    std::unique_ptr<CTransferRequest> CreateNextRequest() override { return nullptr; }

private:
    void Hand(HRESULT status);

    IMirroringSyncHost& m_host;
    IMirroringSite::Completion m_done;
    int m_nRuns = 0;
};

}  // namespace corvane::corvhw
