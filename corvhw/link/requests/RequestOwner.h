// What request nodes and transfer operations need of the object that owns them (the
// hardware document, one of its tables or a device object) and of that object's document.
// The hardware document and its objects implement it.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <functional>
#include <span>

namespace corvane::corvhw {

class CLinkChannel;
class CRequestNode;

// The primary controller's line settings, which size a transfer step.
struct SLineSettings {
    DWORD baud = 9600;
    DWORD dataBits = 8;
    DWORD stopBits = 1;
    BOOL parity = FALSE;
};

class IRequestOwner {
public:
    // A reference on the owning object, held by every operation of it. Any thread.
    virtual void ExternalAddRef() = 0;
    virtual void ExternalRelease() = 0;
    // One more / one less request node of this object alive; the document counts them as
    // pending and stays alive while any is. Any thread.
    virtual void AddPendingRequest() = 0;
    virtual void RemovePendingRequest() = 0;

    // Main thread. Takes node: while the object is enabled and has a document, the
    // document's link sends it (the mirror link's when IsForOtherController()); in every
    // other case the node is failed at once (CRequestNode::Fail).
    virtual void SendRequest(CRequestNode* node) = 0;
    // The document is enabled and has an active link.
    virtual BOOL IsOnLine() = 0;
    virtual SLineSettings GetLineSettings() = 0;
    // Holds (TRUE) or gives back (FALSE) one lock on the document's mirroring updates.
    virtual void MirroringUpdateLock(BOOL lock) = 0;

    // The caller's sink, called on the main thread with the (id, status) convention.
    virtual void NotifySink(IDispatch* sink, LONG id, HRESULT status) = 0;

    // Any thread. Takes node: on the main thread the status queue runs its Process and
    // disposes of it; delivered only while the document is on line unless
    // node->DeliverWhenOffLine().
    virtual void PostStatus(CRequestNode* node) = 0;
    // Receive thread. Takes request: the switcher's reply message is decoded on the main
    // thread with the request's sink and id as the requester, delivered also while the
    // document is off line; disposing of the message disposes of the request.
    virtual void PostReply(CRequestNode* request, CLinkChannel* link, std::span<const std::uint8_t> payload) = 0;
    // Receive thread: a copy of an unsolicited message for the dual-PC relay.
    virtual void BroadcastUnsolicited(std::span<const std::uint8_t> payload) = 0;

    virtual BOOL IsMainThread() = 0;
    // Any thread but the main one: has work run on the main thread and waits up to
    // timeoutMs for it to have run. work holds what it needs; it may run after the wait.
    virtual void RunOnMainThread(std::function<void()> work, DWORD timeoutMs) = 0;
    // Main thread: an operation of this owner that was started has told its final status;
    // the document's link may start its next operation. Owners that pass their operations'
    // requests on pass this on too; by default nothing waits for it.
    virtual void OperationEnded() {}

protected:
    ~IRequestOwner() = default;
};

// A table whose contents travel in transfer operations.
class ITransferTable : public IRequestOwner {
public:
    // Entries in the table (its count).
    virtual LONG GetCount() = 0;

protected:
    ~ITransferTable() = default;
};

}  // namespace corvane::corvhw
