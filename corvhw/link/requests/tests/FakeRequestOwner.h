// A table and its document for request tests: records what the nodes and operations ask
// for and keeps the nodes handed to it until the test completes them.
#pragma once

#include "corvhw/link/requests/RequestNode.h"

#include <deque>
#include <utility>
#include <vector>

namespace corvane::corvhw {

class CFakeRequestOwner final : public ITransferTable {
public:
    struct SNotification {
        LONG id;
        HRESULT status;
        bool operator==(const SNotification&) const = default;
    };

    ~CFakeRequestOwner() { DisposeAll(); }

    void ExternalAddRef() override { ++references; }
    void ExternalRelease() override { --references; }
    void AddPendingRequest() override { ++pending; }
    void RemovePendingRequest() override { --pending; }

    void SendRequest(CRequestNode* node) override
    {
        if (!onLine || (node->IsForOtherController() && !hasMirror)) {
            node->Fail();
            return;
        }
        sent.push_back(node);
    }
    BOOL IsOnLine() override { return onLine; }
    SLineSettings GetLineSettings() override { return settings; }
    void MirroringUpdateLock(BOOL lock) override { updateLocks += lock ? 1 : -1; }
    void NotifySink(IDispatch*, LONG id, HRESULT status) override { notifications.push_back({id, status}); }

    void PostStatus(CRequestNode* node) override { posted.push_back(node); }
    void PostReply(CRequestNode* request, CLinkChannel*, std::span<const std::uint8_t> payload) override
    {
        replies.emplace_back(request, std::vector<std::uint8_t>(payload.begin(), payload.end()));
    }
    void BroadcastUnsolicited(std::span<const std::uint8_t> payload) override
    {
        broadcasts.emplace_back(payload.begin(), payload.end());
    }

    BOOL IsMainThread() override { return mainThread; }
    void RunOnMainThread(std::function<void()> work, DWORD timeoutMs) override
    {
        mainThreadWaits.push_back(timeoutMs);
        work();
    }

    LONG GetCount() override { return count; }
    void OperationEnded() override { ++operationsEnded; }

    // What the status queue does on the main thread with the oldest posted node.
    void DeliverPosted()
    {
        CRequestNode* node = posted.front();
        posted.pop_front();
        node->Process();
        node->Dispose();
    }
    // The link acknowledged the oldest sent node with status; it completes as the status
    // queue would complete it.
    void CompleteSent(HRESULT status)
    {
        CRequestNode* node = sent.front();
        sent.pop_front();
        node->Complete(status);
        node->Dispose();
    }
    void DisposeAll()
    {
        for (auto* queue : {&sent, &posted})
            while (!queue->empty()) {
                queue->front()->Dispose();
                queue->pop_front();
            }
        for (auto& reply : replies)
            reply.first->Dispose();
        replies.clear();
    }

    BOOL onLine = TRUE;
    BOOL hasMirror = FALSE;
    BOOL mainThread = TRUE;
    LONG count = 0;
    SLineSettings settings;
    int references = 0;
    int pending = 0;
    int updateLocks = 0;
    int operationsEnded = 0;
    std::deque<CRequestNode*> sent;
    std::deque<CRequestNode*> posted;
    std::vector<std::pair<CRequestNode*, std::vector<std::uint8_t>>> replies;
    std::vector<std::vector<std::uint8_t>> broadcasts;
    std::vector<SNotification> notifications;
    std::vector<DWORD> mainThreadWaits;
};

}  // namespace corvane::corvhw
