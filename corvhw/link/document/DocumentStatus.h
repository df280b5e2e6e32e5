// CDocumentStatus: the hardware document's own message handler: the switcher's status
// messages about the whole system (broadcast message, clock, configuration digests,
// sequence bit sets). The document enters it in its handler table. Main thread only.
#pragma once

#include "corvhw/link/document/StatusDocument.h"

#include <string>

namespace corvane::corvhw {

class CDocumentStatus final : public IMessageHandler {
public:
    // Status types; a body too short for a field reads -1 for a 32-bit value, 0xFFFF for a
    // 16-bit code and 0xFF for a byte.
    enum Type : BYTE {
        kBroadcastMessage = 2,
        kSystemTime = 3,
        kTableConfigurationDigest = 8,
        kTableDigest = 9,
        kSequenceDigest = 10,
        kSequenceBits = 11,
    };

    // document must outlive the handler.
    explicit CDocumentStatus(IStatusDocument& document) : m_document(document) {}

    // Applies a status message of type code (its low nibble: the route's code range may
    // come with it) and reports it; the bytes of body it used (the
    // whole body for a type it does not know).
    std::size_t HandleStatus(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id) override;
    // The document has no table messages or data of its own: the whole body is used.
    std::size_t HandleTableMessage(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id,
                                   int kind) override;
    std::size_t HandleData(std::span<const std::uint8_t> body) override { return body.size(); }

private:
    class CReader;

    std::size_t OnBroadcastMessage(CReader& reader, IDispatch* sink, LONG id);
    void ReportBroadcastMessage(IDispatch* sink, LONG id, const std::string& text);
    std::size_t OnSystemTime(CReader& reader, IDispatch* sink, LONG id);
    std::size_t OnTableDigest(CReader& reader, IDispatch* sink, LONG id);
    std::size_t OnSequenceDigest(CReader& reader, IDispatch* sink, LONG id);
    std::size_t OnSequenceBits(CReader& reader);
    void ReportDigest(IDispatch* sink, LONG id, DISPID dispid, LONG digest);

    IStatusDocument& m_document;
};

}  // namespace corvane::corvhw
