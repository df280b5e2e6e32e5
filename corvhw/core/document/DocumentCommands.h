// CDocumentCommands: the hardware document's own messages to the switcher and the switcher
// values they read or set: the script to run (PerformQSL), the refresh of the external bays,
// the status request, the clock (SystemTime), the monitor broadcast message and the last
// video bays and cards status. Each request goes on the document's active link; its answer
// reaches the requester's sink alone under the member's DISPID, a put's success every other
// sink as the change. The document owns it, forwards those members here and outlives it.
// Main thread only.
#pragma once

#include "corvhw/core/document/DocumentRequest.h"
#include "corvhw/link/base/TextConversions.h"

#include "platform/ole/Dispatch.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvane::corvhw {

class CCorvaneHardwareDocument;

class CDocumentCommands {
public:
    // broadcastLength: the capacity's BroadcastMessageLength (0 for the client document).
    CDocumentCommands(CCorvaneHardwareDocument& document, std::size_t broadcastLength);

    // Has the switcher run script; sink alone hears (id, status, "") under PerformQSL. A
    // script longer than one message can carry is refused with E_INVALIDARG.
    void PerformQSL(LPCTSTR script, LPDISPATCH sink, LONG id);
    // Has the switcher refresh its external bays; sink alone hears (id, status) under
    // RefreshExternalBays.
    void RefreshExternalBays(LPDISPATCH sink, LONG id);
    // Asks the switcher on the active link for its complete status (0x02), and the mirror
    // link's too while the document mirrors.
    void SendStatusRequest();

    // SystemTime. The get asks the switcher for its clock (sink alone hears the time) and
    // answers the time last read or set. The put sets the switcher's clock: sink hears the
    // result, every other sink the change. A date of 0, which the switcher would take as a
    // read, and a date outside years 100 to 9999 are refused with kSystemTimeOutOfRange.
    DATE GetSystemTime(LPDISPATCH sink, LONG id);
    void SetSystemTime(LPDISPATCH sink, LONG id, DATE time);
    // The time the switcher reported last.
    DATE GetCachedSystemTime() const { return m_dtSystemTime; }
    void SetCachedSystemTime(DATE time) { m_dtSystemTime = time; }

    // MonitorBroadcastMessage. The get answers the current text: empty when every character
    // is 0, else one character each, printable Latin-1 as itself and any other as '.'. The
    // put sends text cut or filled with blanks to BroadcastMessageLength characters; its
    // answer is ReportBroadcast's. A character that does not fit eight bits is refused with
    // E_INVALIDARG rather than sent altered.
    BSTR GetBroadcastMessage() const { return BroadcastText(); }
    void SetBroadcastMessage(LPDISPATCH sink, LONG id, LPCTSTR text);
    // WideMonitorBroadcastMessage: the text as a one-dimensional array of 16-bit integers.
    // The put takes only such an array of exactly BroadcastMessageLength elements and
    // answers as MonitorBroadcastMessage's put; anything else is refused with E_FAIL under
    // MonitorBroadcastMessage.
    VARIANT GetWideBroadcastMessage() const;
    void SetWideBroadcastMessage(LPDISPATCH sink, LONG id, const VARIANT& text);
    // The answer of a broadcast put: the current text with status under
    // MonitorBroadcastMessage (sink hears status, every other sink a success as the change);
    // then, unless the status marks an answer for sink alone, every monitor's
    // BroadcastingMessage becomes whether the text is not empty.
    void ReportBroadcast(IDispatch* sink, LONG id, HRESULT status);
    // The current broadcast text as a BSTR, one character a byte of its printable form.
    BSTR BroadcastText() const;
    // The broadcast text's character codes, BroadcastMessageLength of them.
    std::span<const WORD> GetBroadcastCodes() const { return m_broadcastText; }
    // Stores the codes the switcher reported, as many as the text has characters.
    void SetBroadcastCodes(std::span<const std::uint16_t> codes);

    // The last video bays and cards status as an array of bytes; empty when none came.
    VARIANT GetVideoBaysAndCardsStatus() const;
    BOOL HasVideoBaysAndCardsStatus() const { return !m_videoBaysStatus.empty(); }
    void SetVideoBaysAndCardsStatus(std::span<const std::uint8_t> status);

private:
    // Sends a request of the document's own on the active link.
    void SendDocumentRequest(IDispatch* sink, LONG id, DISPID dispid, CDocumentRequest::Answer answer, BYTE code,
                             std::span<const std::uint8_t> body, const VARIANT& value);
    // The clock message with fields (all 0 reads the clock); sink hears a failure with the
    // cached time.
    void SendSystemTime(IDispatch* sink, LONG id, const SDateFields& fields);
    VARIANT CachedSystemTime() const;
    // Sends the broadcast text codes (BroadcastMessageLength of them); its answer is
    // ReportBroadcast's.
    void SendBroadcast(IDispatch* sink, LONG id, std::span<const std::uint16_t> codes);

    CCorvaneHardwareDocument& m_document;
    DATE m_dtSystemTime = 0;
    std::vector<WORD> m_broadcastText;
    std::vector<BYTE> m_videoBaysStatus;
};

}  // namespace corvane::corvhw
