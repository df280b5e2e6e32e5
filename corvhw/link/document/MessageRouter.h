// CMessageRouter: the hardware document's decoding of the switcher's messages. A message is
// a sequence of sub-messages, each a code byte and a body whose length its handler decides;
// the router hands each to its target (a table or device handler of the document's handler
// table, an object by cookie, the controller-status decoder, the document itself) and goes
// on with what the target left. Main thread only.
#pragma once

#include "corvhw/link/document/StatusDocument.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane::corvhw {

class CMessageRouter {
public:
    // Sub-message code of a controller-status block.
    static constexpr std::uint8_t kControllerStatusCode = 0xFB;
    // Escape of a table message whose code needs the table-message code range 0x70.
    static constexpr std::uint8_t kExtendedCodeEscape = 0xF7;

    // document must outlive the router.
    explicit CMessageRouter(IStatusDocument& document) : m_document(document) {}

    // Decodes the message that link (null when not known) delivered, with sink and id the
    // requester of a reply (null and 0 for an incoming message). Unless restricted, a
    // message from the link the document mirrors from goes to the mirror link first (or, while
    // the document is busy, a mirroring update is marked due). Restricted, only the
    // controller-status blocks up to the first other sub-message are decoded.
    void ProcessMessages(CControllerLink* link, std::span<const std::uint8_t> message, IDispatch* sink, LONG id,
                         BOOL restricted);
    // One sub-message of code with body (everything after the code): the bytes of body
    // used.
    std::size_t Route(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id);
    // The table message with code to the handler of code's high nibble, given code's low
    // nibble: the bytes of body used (all of them when that nibble has no handler).
    std::size_t RouteByNibble(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id, int kind);
    // A controller-status block (after its code) from link (null: nothing is applied): the
    // bytes of body used.
    std::size_t DecodeControllerStatus(CControllerLink* link, std::span<const std::uint8_t> body);

private:
    // The route codes' steps: (code, body, sink, id) -> the bytes of body used.
    std::size_t RouteTableMessage(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id);
    std::size_t RouteDeviceData(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id);
    std::size_t RouteStatusMessage(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id);
    std::size_t RouteObjectMessage(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id);
    // A controller-status block delivered by no link: used, not applied.
    std::size_t SkipControllerStatus(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id);
    // A 16-bit length and that many bytes.
    std::size_t SkipBlock(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id);
    std::size_t RouteResetStatus(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id);
    std::size_t RouteSecondStatus(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id);

    void MirrorMessage(CControllerLink* link, std::span<const std::uint8_t> message);
    // The diagnostic object of link's controller: null unless link is the primary or the
    // back-up link.
    IDiagnosticInformation* DiagnosticsOf(CControllerLink* link);
    BOOL IsCurrentLink(CControllerLink* link);
    void ApplyControllerStatus(CControllerLink* link, BYTE type, std::span<const std::uint8_t> data);
    void ReportVideoBaysAndCards(std::span<const std::uint8_t> status);

    IStatusDocument& m_document;
};

}  // namespace corvane::corvhw
