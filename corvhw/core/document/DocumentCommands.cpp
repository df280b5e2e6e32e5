/*
 * Sends the hardware document's own commands to the switcher: scripts, bay refreshes, status
 * requests, the system time and the broadcast text. It also holds the last known time, broadcast
 * codes and bay status, from which property reads are answered. A put does not change these held
 * values; codes and status are replaced through their own setters. Input that cannot be sent is
 * refused at once through NotifySink, without a request. Both forms of broadcast put meet in
 * SendBroadcast, and ReportBroadcast answers once the request is processed.
 */
#include "corvhw/core/document/DocumentCommands.h"

#include "corvhw/core/document/DocumentValues.h"
#include "corvhw/core/document/HardwareDocument.h"
#include "corvhw/core/document/SystemTimeSink.h"
#include "corvhw/link/wire/WireConstants.h"

#include "shared/ErrorCodes.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/SwallowedException.h"

#include "platform/mfc/Exceptions.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/SafeArray.h"

#include <algorithm>

namespace corvane::corvhw {

namespace D = HardwareDocumentDispid;

namespace {

// Messages of the document's own.
constexpr BYTE kPerformQSLCode = 0x11;
constexpr BYTE kRefreshExternalBaysCode = 0x04;
constexpr BYTE kStatusRequestCode = 0x02;
constexpr BYTE kSystemTimeCode = 0x13;
constexpr BYTE kBroadcastCode = 0x12;
// A broadcast text is filled with blanks; its characters are bytes.
constexpr char16_t kBlank = u' ';
constexpr char16_t kLargestByte = 0xFF;
// A script travels after four zero bytes and ends with a zero byte.
constexpr std::size_t kScriptLeadLength = 4;

// An empty text (a null BSTR) as the answer of a request that answers a text.
VARIANT EmptyText()
{
    // By COM convention a null BSTR is an empty string, and it needs no freeing.
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = nullptr;
    return value;
}

// A broadcast put: its answer reports the text the document holds once the switcher answered.
class CBroadcastRequest final : public CDocumentRequest {
public:
    DECLARE_BLOCK_POOL();

    // The base class is told to answer nothing, because Process makes the report itself. The
    // commands object is held by reference and must outlive the request.
    CBroadcastRequest(IDispatch* sink, LONG id, CCorvaneHardwareDocument& document, CDocumentCommands& commands,
                      std::span<const std::uint8_t> body)
        : CDocumentRequest(sink, id, document, document, D::MonitorBroadcastMessage, Answer::Nothing, kBroadcastCode,
                           body, NoValue()),
          m_commands(commands)
    {
    }
    void Process() override { m_commands.ReportBroadcast(GetSink(), GetId(), GetStatus()); }

private:
    CDocumentCommands& m_commands;
};

IMPLEMENT_BLOCK_POOL(CBroadcastRequest)

}  // namespace

// The broadcast length is fixed here. Later code copies into the codes without resizing them, and
// both puts bring their text to this length or refuse it.
CDocumentCommands::CDocumentCommands(CCorvaneHardwareDocument& document, std::size_t broadcastLength)
    : m_document(document), m_broadcastText(broadcastLength)
{
}

void CDocumentCommands::PerformQSL(LPCTSTR script, LPDISPATCH sink, LONG id)
{
    const std::string_view text(script);
    // The vector starts as zeros, so the lead and the end byte need no writing: "AB" becomes 00 00
    // 00 00 41 42 00.
    std::vector<std::uint8_t> body(kScriptLeadLength + text.size() + 1);
    std::copy(text.begin(), text.end(), body.begin() + kScriptLeadLength);
    // The added 1 is the message's code byte, which is not part of body.
    if (1 + body.size() > kMaxPayload) {
        m_document.NotifySink(sink, id, D::PerformQSL, E_INVALIDARG, EmptyText());
        return;
    }
    SendDocumentRequest(sink, id, D::PerformQSL, CDocumentRequest::Answer::StatusAndValue, kPerformQSLCode, body,
                        EmptyText());
}

void CDocumentCommands::RefreshExternalBays(LPDISPATCH sink, LONG id)
{
    SendDocumentRequest(sink, id, D::RefreshExternalBays, CDocumentRequest::Answer::Status, kRefreshExternalBaysCode,
                        {}, NoValue());
}

void CDocumentCommands::SendStatusRequest()
{
    // With no sink, no property and no answer asked for, clients are not told of this request.
    SendDocumentRequest(nullptr, 0, DISPID_UNKNOWN, CDocumentRequest::Answer::Nothing, kStatusRequestCode, {},
                        NoValue());
    if (!m_document.IsMirroring())
        return;
    // While mirroring, the other controller gets a request of its own.
    auto* mirrored = new CDocumentRequest(nullptr, 0, m_document, m_document, DISPID_UNKNOWN,
                                          CDocumentRequest::Answer::Nothing, kStatusRequestCode, {}, NoValue());
    // The controller must be chosen before SendRequest, which takes the request over.
    mirrored->SetForOtherController(TRUE);
    m_document.SendRequest(mirrored);
}

void CDocumentCommands::SendDocumentRequest(IDispatch* sink, LONG id, DISPID dispid, CDocumentRequest::Answer answer,
                                            BYTE code, std::span<const std::uint8_t> body, const VARIANT& value)
{
    m_document.SendRequest(new CDocumentRequest(sink, id, m_document, m_document, dispid, answer, code, body, value));
}

DATE CDocumentCommands::GetSystemTime(LPDISPATCH sink, LONG id)
{
    // Default fields, carrying no time to set, make the message a query. The return value is the
    // time held once the request was handed over; the sink gets the answer to the request.
    SendSystemTime(sink, id, SDateFields{});
    return m_dtSystemTime;
}

void CDocumentCommands::SetSystemTime(LPDISPATCH sink, LONG id, DATE time)
{
    SDateFields fields;
    // 0 is a valid OLE date, 30 December 1899, so it has to be refused apart from those that
    // SplitOleDate rejects.
    if (time == 0 || !SplitOleDate(time, fields)) {
        m_document.NotifySink(sink, id, D::SystemTime, kSystemTimeOutOfRange, CachedSystemTime());
        return;
    }
    CComPtr<IDispatch> answer;
    // Attach takes over the new object's first reference without adding one, and the pointer
    // releases it on return, even if sending throws.
    answer.Attach(new CSystemTimeSink(m_document, sink, id));
    SendSystemTime(answer, id, fields);
}

void CDocumentCommands::SendSystemTime(IDispatch* sink, LONG id, const SDateFields& fields)
{
    // The year takes two bytes, high byte first: 2024 is sent as 07 E8. The other fields take one
    // byte each, seven in all.
    const std::uint8_t body[] = {static_cast<std::uint8_t>(fields.year >> 8),
                                 static_cast<std::uint8_t>(fields.year),
                                 fields.month,
                                 fields.day,
                                 fields.hour,
                                 fields.minute,
                                 fields.second};
    SendDocumentRequest(sink, id, D::SystemTime, CDocumentRequest::Answer::FailureAndValue, kSystemTimeCode, body,
                        CachedSystemTime());
}

void CDocumentCommands::SetBroadcastMessage(LPDISPATCH sink, LONG id, LPCTSTR text)
{
    BSTR wide = NewBstr(text);
    const std::u16string_view characters(wide, SysStringLen(wide));
    // The whole text is tested, so a character above 0xFF refuses the put even where it lies
    // beyond the broadcast length.
    const bool fits = std::all_of(characters.begin(), characters.end(), [](char16_t c) { return c <= kLargestByte; });
    std::vector<std::uint16_t> codes(m_broadcastText.size(), kBlank);
    // Longer texts are cut and shorter ones keep the blanks: with a length of 10, "HELLO" is
    // followed by five blanks.
    std::copy_n(characters.begin(), std::min(characters.size(), codes.size()), codes.begin());
    // The view named characters points into this string and must not be used from here on; codes
    // holds a copy.
    SysFreeString(wide);
    if (fits) {
        SendBroadcast(sink, id, codes);
        return;
    }
    VARIANT current;
    current.vt = VT_BSTR;
    current.bstrVal = BroadcastText();
    // An exception from the sink is stopped here, so that the text is still freed below.
    CallSwallowingExceptions(LogCategory::Automation, "hardware document: refusing a broadcast message", [&] {
        m_document.NotifySink(sink, id, D::MonitorBroadcastMessage, E_INVALIDARG, current);
    });
    VariantClear(&current);
}

VARIANT CDocumentCommands::GetWideBroadcastMessage() const
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(m_broadcastText.size()));
    if (array == nullptr)
        AfxThrowMemoryException();
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::copy(m_broadcastText.begin(), m_broadcastText.end(), static_cast<std::uint16_t*>(data));
    SafeArrayUnaccessData(array);
    // The array passes to the caller with the VARIANT, and clearing that frees it.
    VARIANT value;
    value.vt = VT_ARRAY | VT_I2;
    value.parray = array;
    return value;
}

void CDocumentCommands::SetWideBroadcastMessage(LPDISPATCH sink, LONG id, const VARIANT& text)
{
    // The type must match exactly; an array of another element type, or one passed by reference,
    // is refused.
    SAFEARRAY* array = text.vt == (VT_ARRAY | VT_I2) ? text.parray : nullptr;
    LONG lower = 0;
    // These bounds stand for no elements. An array without exactly one dimension keeps them and so
    // fails the size test, unless the broadcast length is 0.
    LONG upper = -1;
    if (array && SafeArrayGetDim(array) == 1) {
        SafeArrayGetLBound(array, 1, &lower);
        SafeArrayGetUBound(array, 1, &upper);
    }
    // Nothing is padded or cut here, unlike the text form: the count must equal the broadcast
    // length. The lower bound is free, so 1 to 20 counts as 20.
    if (!array || static_cast<std::size_t>(upper - lower + 1) != m_broadcastText.size()) {
        VARIANT current;
        current.vt = VT_BSTR;
        current.bstrVal = BroadcastText();
        CallSwallowingExceptions(LogCategory::Automation, "hardware document: refusing a broadcast message",
                                 [&] { m_document.NotifySink(sink, id, D::MonitorBroadcastMessage, E_FAIL, current); });
        VariantClear(&current);
        return;
    }
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    // The codes are copied so that the client's array is unlocked before anything is sent.
    const std::vector<std::uint16_t> codes(static_cast<const std::uint16_t*>(data),
                                           static_cast<const std::uint16_t*>(data) + m_broadcastText.size());
    SafeArrayUnaccessData(array);
    SendBroadcast(sink, id, codes);
}

void CDocumentCommands::SendBroadcast(IDispatch* sink, LONG id, std::span<const std::uint16_t> codes)
{
    std::vector<std::uint8_t> body;
    for (const std::uint16_t code : codes) {
        // Each code travels high byte first, so 0x0041 becomes 00 41.
        body.push_back(static_cast<std::uint8_t>(code >> 8));
        body.push_back(static_cast<std::uint8_t>(code));
    }
    m_document.SendRequest(new CBroadcastRequest(sink, id, m_document, *this, body));
}

void CDocumentCommands::ReportBroadcast(IDispatch* sink, LONG id, HRESULT status)
{
    VARIANT current;
    VariantInit(&current);
    // Making the text can run out of memory. The sink is then still answered, with E_FAIL and an
    // empty text, and the monitors flag stays as it was.
    if (!CallSwallowingExceptions(LogCategory::Automation, "hardware document: reporting a broadcast message", [&] {
            current.bstrVal = BroadcastText();
            current.vt = VT_BSTR;
        })) {
        m_document.NotifySink(sink, id, D::MonitorBroadcastMessage, E_FAIL, EmptyText());
        return;
    }
    try {
        m_document.NotifyPropertyChange(sink, id, D::MonitorBroadcastMessage, status, current);
    } catch (...) {
        // Exceptions from the notification go on to the caller, but the text has to be freed
        // first.
        VariantClear(&current);
        throw;
    }
    VariantClear(&current);
    // A resent value is no new broadcast, so the monitors flag is left alone.
    if (status == kPropertyResent)
        return;
    // The held codes decide, whatever the status. Zero codes alone mean no message; a text of
    // blanks still counts as one.
    const bool empty = std::all_of(m_broadcastText.begin(), m_broadcastText.end(), [](WORD c) { return c == 0; });
    m_document.SetMonitorsShowMessage(empty ? FALSE : TRUE);
}

VARIANT CDocumentCommands::GetVideoBaysAndCardsStatus() const
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(m_videoBaysStatus.size()));
    if (array == nullptr)
        AfxThrowMemoryException();
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    // The size follows the last status received, not a fixed length.
    std::copy(m_videoBaysStatus.begin(), m_videoBaysStatus.end(), static_cast<BYTE*>(data));
    SafeArrayUnaccessData(array);
    VARIANT value;
    value.vt = VT_ARRAY | VT_UI1;
    value.parray = array;
    return value;
}

BSTR CDocumentCommands::BroadcastText() const
{
    std::u16string characters;
    // The cast keeps bytes above 0x7F in range: where char is signed, 0xE9 would otherwise widen
    // to 0xFFE9.
    for (const char byte : WordsToText(m_broadcastText))
        characters.push_back(static_cast<unsigned char>(byte));
    BSTR result = SysAllocStringLen(characters.data(), static_cast<UINT>(characters.size()));
    if (result == nullptr)
        AfxThrowMemoryException();
    // The caller owns the string and must free it.
    return result;
}

VARIANT CDocumentCommands::CachedSystemTime() const
{
    VARIANT value;
    value.vt = VT_DATE;
    value.date = m_dtSystemTime;
    return value;
}

void CDocumentCommands::SetVideoBaysAndCardsStatus(std::span<const std::uint8_t> status)
{
    m_videoBaysStatus.assign(status.begin(), status.end());
}

void CDocumentCommands::SetBroadcastCodes(std::span<const std::uint16_t> codes)
{
    // Codes beyond the broadcast length are dropped, while a shorter list leaves the rest of the
    // old codes in place.
    const std::size_t count = std::min(codes.size(), m_broadcastText.size());
    std::copy_n(codes.begin(), count, m_broadcastText.begin());
}

}  // namespace corvane::corvhw
