// The kinds of request the link sends besides transfer steps: table and device commands,
// keep-alives, the off-line message and mirrored data.
#pragma once

#include "corvhw/link/base/EventHandle.h"
#include "corvhw/link/requests/RequestNode.h"
#include "shared/CountedObject.h"

#include <string_view>

namespace corvane::corvhw {

// A table or device command; the table code writes the payload (first byte: message code).
// Its completion tells the caller's sink.
class CCommandRequest : public CRequestNode {
public:
    using CRequestNode::CRequestNode;
    void Process() override;
};

// An empty message that keeps the link busy; nobody waits for it.
class CKeepAliveRequest : public CRequestNode {
public:
    explicit CKeepAliveRequest(IRequestOwner& owner);
    void Process() override {}
};

// A manual-reset event shared by a waiter and a request that may outlive its wait.
class CCountedEvent : public CCountedObject {
public:
    // Not signalled; throws the last error when the event cannot be made.
    CCountedEvent() : m_event(TRUE, FALSE) {}
    void Set() { SetEvent(m_event.Get()); }
    HANDLE GetHandle() const { return m_event.Get(); }

private:
    CEventHandle m_event;
};

// Tells the switcher the server goes off line (0x0F, then "RST" when it is to reset).
// Its completion, also while the document is off line, sets the event.
class COffLineRequest : public CRequestNode {
public:
    DECLARE_BLOCK_POOL();

    static constexpr std::uint8_t kCode = 0x0F;
    static constexpr std::string_view kReset = "RST";

    // Holds a reference on event.
    COffLineRequest(IRequestOwner& owner, BOOL reset, CCountedEvent& event);
    BOOL DeliverWhenOffLine() override { return TRUE; }
    void Process() override;

private:
    CComPtr<CCountedEvent> m_event;
};

// Data for the partner server, relayed by the switcher: 0xFC, 16-bit id, 16-bit length,
// the data. Long, like a transfer step.
class CMirroredDataRequest : public CRequestNode {
public:
    static constexpr std::uint8_t kCode = 0xFC;
    static constexpr DWORD kHeaderSize = 5;

    // Throws std::length_error for data above 65,535 bytes.
    CMirroredDataRequest(IRequestOwner& owner, WORD id, std::span<const std::uint8_t> data);
    void Process() override {}
};

}  // namespace corvane::corvhw
