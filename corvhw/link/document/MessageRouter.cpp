/*
 * Takes a switcher message apart one sub-message at a time. ProcessMessages reads a code byte,
 * passes all that follows it to a step and advances by the count the step returns, so that count
 * alone decides where the next code is read. Counts that come from handlers are cut to the bytes
 * they were given. Controller-status blocks are decoded directly, because they need the link they
 * came from; the other codes go through the table in Route. Between calls the router keeps nothing
 * but its reference to the document.
 */
#include "corvhw/link/document/MessageRouter.h"

#include "corvhw/link/requests/RequestKinds.h"
#include "corvhw/link/session/ControllerLink.h"
#include "corvhw/link/wire/BigEndian.h"
#include "shared/HardwareDocumentDispids.h"

#include "platform/ole/SafeArray.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace corvane::corvhw {

namespace {

// Route codes of the sub-messages that are not controller-status blocks.
enum RouteCode : BYTE {
    kTableMessage = 0,
    kTableMessageKind1 = 1,
    kDeviceData = 4,
    kStatusMessage = 7,
    kObjectMessage = 9,
    kControllerStatusRoute = 11,
    kSkippedBlock = 13,
    kResetStatus = 14,
    kSecondStatus = 15,
};

// Replies and messages of these first bytes are not mirrored.
constexpr std::uint8_t kUnmirroredCodes[] = {0x00, 0xF9};
// Status and table codes behind the escape lie in this range.
constexpr BYTE kExtendedCodeBase = 0x70;

// Controller-status block types.
enum ControllerStatusType : BYTE {
    kLanCarrier = 1,
    kVideoBaysAndCards = 2,
    kBattery = 3,
    kTemperature = 4,
};

// A handler that reports more than it was given would otherwise push the caller's position past
// the end of the message.
std::size_t Clamp(std::size_t used, std::span<const std::uint8_t> body)
{
    return std::min(used, body.size());
}

// What the handler of m's high nibble used of data; all of it when the nibble has none.
template <class Call>
std::size_t ToHandler(IStatusDocument& document, BYTE m, std::span<const std::uint8_t> data, Call call)
{
    // The shift leaves 0 to 15, so the index always lies within the kMessageHandlerCount entries
    // of the handler table.
    IMessageHandler* handler = document.GetHandler(m >> 4);
    return handler ? Clamp(call(*handler), data) : data.size();
}

// 0xFF takes the place of a byte that the block is too short to hold.
BYTE ByteAt(std::span<const std::uint8_t> data, std::size_t index)
{
    return index < data.size() ? data[index] : 0xFF;
}

}  // namespace

void CMessageRouter::ProcessMessages(CControllerLink* link, std::span<const std::uint8_t> message, IDispatch* sink,
                                     LONG id, BOOL restricted)
{
    // MirrorMessage reads message[0], so an empty message has to leave before it.
    if (message.empty())
        return;
    // The whole message is mirrored once, before any of it is decoded, not sub-message by
    // sub-message.
    if (!restricted)
        MirrorMessage(link, message);
    std::size_t position = 0;
    while (position < message.size()) {
        const BYTE code = message[position++];
        const auto body = message.subspan(position);
        // Caught here because Route has no entry for this code and would use up the rest of the
        // message for it.
        if (code == kControllerStatusCode) {
            position += Clamp(DecodeControllerStatus(link, body), body);
            continue;
        }
        if (restricted)
            return;
        // The code byte is already counted, so the loop moves on even when a step uses 0 bytes.
        position += Clamp(Route(code, body, sink, id), body);
    }
}

void CMessageRouter::MirrorMessage(CControllerLink* link, std::span<const std::uint8_t> message)
{
    if (!link || link != m_document.GetMirrorSourceLink() || !m_document.GetMirrorLink())
        return;
    if (std::find(std::begin(kUnmirroredCodes), std::end(kUnmirroredCodes), message[0]) != std::end(kUnmirroredCodes))
        return;
    // While the document is busy the message itself is not kept for the mirror link; only the mark
    // remains.
    if (m_document.IsBusy()) {
        m_document.SetMirroringUpdateDue();
        return;
    }
    IRequestOwner& owner = m_document.GetRequestOwner();
    auto request = std::make_unique<CMirroredDataRequest>(owner, link->GetSpecificationVersion(), message);
    request->SetForOtherController(TRUE);
    owner.SendRequest(request.release());
}

std::size_t CMessageRouter::Route(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id)
{
    using Step = std::size_t (CMessageRouter::*)(BYTE, std::span<const std::uint8_t>, IDispatch*, LONG);
    struct SRoute {
        BYTE code;
        Step step;
    };
    static constexpr SRoute kRoutes[] = {
        {kTableMessage, &CMessageRouter::RouteTableMessage},
        {kTableMessageKind1, &CMessageRouter::RouteTableMessage},
        {kDeviceData, &CMessageRouter::RouteDeviceData},
        {kStatusMessage, &CMessageRouter::RouteStatusMessage},
        {kObjectMessage, &CMessageRouter::RouteObjectMessage},
        {kControllerStatusRoute, &CMessageRouter::SkipControllerStatus},
        {kSkippedBlock, &CMessageRouter::SkipBlock},
        {kResetStatus, &CMessageRouter::RouteResetStatus},
        {kSecondStatus, &CMessageRouter::RouteSecondStatus},
    };
    for (const SRoute& route : kRoutes)
        if (route.code == code)
            return (this->*route.step)(code, body, sink, id);
    // The length of an unknown sub-message can't be told, so the rest is used up rather than read
    // as codes from a wrong position.
    return body.size();
}

std::size_t CMessageRouter::RouteTableMessage(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id)
{
    if (body.empty())
        return 0;
    // With route code 1 and body 35 AA BB, handler 3 gets code 5, kind 1 and the data AA BB; if it
    // uses one byte, the result is 2.
    const BYTE m = body[0];
    if (m != kExtendedCodeEscape)
        return 1 + RouteByNibble(m, body.subspan(1), sink, id, code);
    if (body.size() < 2)
        return body.size();
    const BYTE m2 = body[1];
    const auto data = body.subspan(2);
    // The body F7 2A goes to handler 2 with code 0x7A: the high nibble of the second byte picks
    // the handler and the low nibble is put on the 0x70 base.
    return 2 + ToHandler(m_document, m2, data, [&](IMessageHandler& handler) {
               return handler.HandleTableMessage((m2 & 0x0F) | kExtendedCodeBase, data, sink, id, code);
           });
}

std::size_t CMessageRouter::RouteDeviceData(BYTE, std::span<const std::uint8_t> body, IDispatch*, LONG)
{
    if (body.empty())
        return 0;
    const auto data = body.subspan(1);
    // Only the high nibble of body[0] counts here; the low nibble isn't passed to the handler.
    return 1 + ToHandler(m_document, body[0], data, [&](IMessageHandler& handler) { return handler.HandleData(data); });
}

std::size_t CMessageRouter::RouteStatusMessage(BYTE, std::span<const std::uint8_t> body, IDispatch* sink, LONG id)
{
    if (body.empty())
        return 0;
    const BYTE m = body[0];
    const auto data = body.subspan(1);
    // 0x93 reaches handler 9 as code 0x73. There is no escape in status messages: 0xF7 is simply
    // handler 15 with code 0x77.
    return 1 + ToHandler(m_document, m, data, [&](IMessageHandler& handler) {
               return handler.HandleStatus((m & 0x0F) | kExtendedCodeBase, data, sink, id);
           });
}

std::size_t CMessageRouter::RouteObjectMessage(BYTE, std::span<const std::uint8_t> body, IDispatch* sink, LONG id)
{
    // Too short for a cookie: the remaining bytes are used up, so they aren't read as new codes.
    if (body.size() < 4)
        return body.size();
    const LONG cookie = static_cast<LONG>(LoadBigEndian(body.first(4)));
    const auto data = body.subspan(4);
    return 4 + Clamp(m_document.RouteObjectMessage(cookie, data, sink, id), data);
}

std::size_t CMessageRouter::SkipControllerStatus(BYTE, std::span<const std::uint8_t> body, IDispatch*, LONG)
{
    // The null link makes the decoder count the block's bytes without applying them, so the next
    // sub-message is still found.
    return DecodeControllerStatus(nullptr, body);
}

std::size_t CMessageRouter::SkipBlock(BYTE, std::span<const std::uint8_t> body, IDispatch*, LONG)
{
    if (body.size() < 2)
        return body.size();
    const std::size_t length = LoadBigEndian(body.first(2));
    // The length leaves out its own two bytes: 00 03 uses 5 bytes, or 4 if only 4 are there.
    return std::min(2 + length, body.size());
}

std::size_t CMessageRouter::RouteResetStatus(BYTE, std::span<const std::uint8_t>, IDispatch*, LONG)
{
    m_document.ResetStatus();
    return 0;
}

std::size_t CMessageRouter::RouteSecondStatus(BYTE, std::span<const std::uint8_t>, IDispatch*, LONG)
{
    m_document.SecondStatus();
    return 0;
}

std::size_t CMessageRouter::RouteByNibble(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id,
                                          int kind)
{
    return ToHandler(m_document, code, body, [&](IMessageHandler& handler) {
        return handler.HandleTableMessage(code & 0x0F, body, sink, id, kind);
    });
}

std::size_t CMessageRouter::DecodeControllerStatus(CControllerLink* link, std::span<const std::uint8_t> body)
{
    if (body.size() < 2)
        return body.size();
    const std::size_t length = LoadBigEndian(body.first(2));
    // The length covers the type byte and the data. With 0 there is no type to read, and length -
    // 1 below would wrap. Such a block, or one longer than what is left, applies nothing and uses
    // just its two length bytes.
    if (length == 0 || body.size() - 2 < length)
        return 2;
    // For 00 04 04 00 2A 01 the length is 4, the type 4 (temperature) and the data 00 2A 01:
    // temperature 42, status 1, and 6 bytes used.
    if (link)
        ApplyControllerStatus(link, body[2], body.subspan(3, length - 1));
    return 2 + length;
}

void CMessageRouter::ApplyControllerStatus(CControllerLink* link, BYTE type, std::span<const std::uint8_t> data)
{
    // Handled before the diagnostics lookup because this status belongs to the document, and is
    // taken from the active link or the one being changed away from, whichever controller that is.
    if (type == kVideoBaysAndCards) {
        if (IsCurrentLink(link))
            ReportVideoBaysAndCards(data);
        return;
    }
    IDiagnosticInformation* diagnostics = DiagnosticsOf(link);
    if (!diagnostics)
        return;
    switch (type) {
    case kLanCarrier:
        // Zero means that a carrier was detected; a missing byte reads as 0xFF and so counts as
        // not detected.
        diagnostics->SetControllerDetectedLanCarrier(ByteAt(data, 0) == 0);
        break;
    case kBattery:
        diagnostics->SetBatteryFailed(ByteAt(data, 0));
        break;
    case kTemperature:
        // Both bytes are needed for a temperature. With exactly two bytes of data the temperature
        // is valid and the status is 0xFF.
        diagnostics->SetControllerTemperature(data.size() >= 2 ? static_cast<WORD>(LoadBigEndian(data.first(2)))
                                                               : WORD{0xFFFF});
        diagnostics->SetControllerTemperatureStatus(ByteAt(data, 2));
        break;
    default:
        break;
    }
}

IDiagnosticInformation* CMessageRouter::DiagnosticsOf(CControllerLink* link)
{
    // link is not null here, since DecodeControllerStatus applies nothing for a null link; a null
    // would match any of these getters that returned null.
    if (link == m_document.GetPrimaryLink())
        return m_document.GetDiagnosticInformation(FALSE);
    if (link == m_document.GetBackUpLink())
        return m_document.GetDiagnosticInformation(TRUE);
    return nullptr;
}

BOOL CMessageRouter::IsCurrentLink(CControllerLink* link)
{
    return link == m_document.GetActiveLink() || link == m_document.GetChangingAwayLink();
}

void CMessageRouter::ReportVideoBaysAndCards(std::span<const std::uint8_t> status)
{
    // Stored before the notification, so a client that reads the property in response finds the
    // new status. An empty status is stored too, but not announced.
    m_document.SetVideoBaysAndCardsStatus(status);
    if (status.empty())
        return;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(status.size()));
    if (!array)
        return;
    void* elements = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(array, &elements))) {
        std::memcpy(elements, status.data(), status.size());
        SafeArrayUnaccessData(array);
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_UI1;
    // From here value owns the array, and VariantClear destroys it after the notification, which
    // only reads it. Destroying the array separately would free it twice.
    value.parray = array;
    m_document.NotifyPropertyChange(nullptr, 0, HardwareDocumentDispid::VideoBaysAndCardsStatus, S_OK, value);
    VariantClear(&value);
}

}  // namespace corvane::corvhw
