// CStatusRouting: the hardware document's table of message handlers, one per high nibble of
// a switcher record's code (the table digit). A nibble is served either by a handler of the
// document's own or by a target (a table), whose records arrive as entry records: the record
// type is the code's low nibble, or 0x70 plus it behind the escape. Nibble 0xF is the
// extended handler, whose records name their receiver's class in a byte of their own: 0xF0
// (a range with data per entry), 0xF1 (a range with one bit per entry), 0xF4 (a table
// change) and 0xF7 (an entry record of an extended type). Records for a nibble that nothing
// serves are used up whole.
//
// The document owns the routing; handlers and targets outlive it. Main thread only.
#pragma once

#include "corvhw/core/objects/MessageTarget.h"
#include "corvhw/link/document/MessageHandler.h"

#include <array>
#include <memory>

namespace corvane::corvhw {

class CStatusRouting {
public:
    CStatusRouting();
    CStatusRouting(const CStatusRouting&) = delete;
    CStatusRouting& operator=(const CStatusRouting&) = delete;

    // handler takes nibble's records.
    void SetHandler(unsigned nibble, IMessageHandler& handler);
    // target takes nibble's records, and the extended records of its class.
    void SetTarget(unsigned nibble, CMessageTarget& target);
    // Null when nothing serves nibble.
    IMessageHandler* GetHandler(unsigned nibble) const;

private:
    // A target's records: each code becomes an entry record of the code's type.
    class CTargetHandler final : public IMessageHandler {
    public:
        explicit CTargetHandler(CMessageTarget& target) : m_target(target) {}
        std::size_t HandleStatus(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id) override;
        std::size_t HandleTableMessage(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id,
                                       int kind) override;
        // A table has no device data: all of it is used.
        std::size_t HandleData(std::span<const std::uint8_t> body) override { return body.size(); }

    private:
        CMessageTarget& m_target;
    };

    // The records of nibble 0xF, for the target of the class they name.
    class CExtendedHandler final : public IMessageHandler {
    public:
        explicit CExtendedHandler(const std::array<CMessageTarget*, kMessageHandlerCount>& targets) : m_targets(targets)
        {
        }
        std::size_t HandleStatus(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id) override;
        std::size_t HandleTableMessage(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id,
                                       int kind) override;
        std::size_t HandleData(std::span<const std::uint8_t> body) override { return body.size(); }

    private:
        // The extended record of kind (the code's low nibble); the bytes of body used.
        std::size_t Route(BYTE kind, std::span<const std::uint8_t> body, IDispatch* sink, LONG id);

        const std::array<CMessageTarget*, kMessageHandlerCount>& m_targets;
    };

    std::array<IMessageHandler*, kMessageHandlerCount> m_handlers{};
    std::array<CMessageTarget*, kMessageHandlerCount> m_targets{};
    std::array<std::unique_ptr<CTargetHandler>, kMessageHandlerCount> m_targetHandlers;
    CExtendedHandler m_extended{m_targets};
};

}  // namespace corvane::corvhw
