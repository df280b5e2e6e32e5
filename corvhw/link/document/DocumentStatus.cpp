/*
 * Decodes system-wide status messages and passes their contents to the document and its sinks.
 * HandleStatus wraps the body in a CReader and picks a handler by the low nibble of the code. The
 * handlers share only the reader's position, so fields must be read in wire order, and fields
 * whose value is not needed must still be read. That position is also the byte count returned. A
 * short body is no error: missing fields come back as all one bits.
 */
#include "corvhw/link/document/DocumentStatus.h"

#include "corvhw/link/base/OptionalHandler.h"
#include "corvhw/link/base/TextConversions.h"
#include "corvhw/link/wire/BigEndian.h"
#include "shared/HardwareDocumentDispids.h"

#include "platform/mfc/Exceptions.h"
#include "platform/ole/Bstr.h"

#include <algorithm>
#include <vector>

namespace corvane::corvhw {

namespace {

// Status messages reach the document with their route's code range in the high nibble.
constexpr BYTE kTypeMask = 0x0F;
// Table codes that carry a table's digest.
constexpr BYTE kFirstDigestTable = 0x10;
constexpr BYTE kLastDigestTable = 0xDF;

// The text as a BSTR, one character per byte. Throws the memory exception when it cannot be
// made.
BSTR AllocByteText(const std::string& text)
{
    std::u16string wide;
    // The cast keeps bytes above 0x7F from being sign-extended: with a signed char, 0xE9 would
    // widen to 0xFFE9.
    for (const char byte : text)
        wide.push_back(static_cast<unsigned char>(byte));
    // An empty text still gives a non-null BSTR, so null here means that memory ran out.
    BSTR bstr = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!bstr)
        AfxThrowMemoryException();
    return bstr;
}

}  // namespace

// Reads fields from the front of a body; past its end a field reads as all one bits.
class CDocumentStatus::CReader {
public:
    explicit CReader(std::span<const std::uint8_t> body) : m_body(body) {}

    // m_position never passes the size, so the subtraction cannot wrap. A field that does not fit
    // uses up the rest: with one byte left, Read(2) gives 0xFFFF, and the fields after it read as
    // all one bits too.
    std::uint32_t Read(std::size_t width)
    {
        if (m_body.size() - m_position < width) {
            m_position = m_body.size();
            // Width 4 has its own case because shifting a 32-bit value by 32 bits is undefined;
            // width 2 gives (1 << 16) - 1 = 0xFFFF.
            return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
        }
        const std::uint32_t value = LoadBigEndian(m_body.subspan(m_position, width));
        m_position += width;
        return value;
    }
    LONG Long() { return static_cast<LONG>(Read(4)); }
    WORD Word() { return static_cast<WORD>(Read(2)); }
    BYTE Byte() { return static_cast<BYTE>(Read(1)); }
    // The next n bytes, or an empty span (and everything used) when fewer are left.
    std::span<const std::uint8_t> Bytes(std::size_t n)
    {
        if (m_body.size() - m_position < n) {
            m_position = m_body.size();
            return {};
        }
        const auto bytes = m_body.subspan(m_position, n);
        m_position += n;
        return bytes;
    }
    std::size_t Used() const { return m_position; }
    std::size_t Size() const { return m_body.size(); }

private:
    std::span<const std::uint8_t> m_body;
    std::size_t m_position = 0;
};

std::size_t CDocumentStatus::HandleStatus(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id)
{
    CReader reader(body);
    switch (code & kTypeMask) {
    case kBroadcastMessage:
        return OnBroadcastMessage(reader, sink, id);
    case kSystemTime:
        return OnSystemTime(reader, sink, id);
    case kTableConfigurationDigest:
        reader.Long();
        ReportDigest(sink, id, DiagnosticInformationDispid::TableConfigurationDigest, reader.Long());
        return reader.Used();
    case kTableDigest:
        return OnTableDigest(reader, sink, id);
    case kSequenceDigest:
        return OnSequenceDigest(reader, sink, id);
    case kSequenceBits:
        return OnSequenceBits(reader);
    default:
        return body.size();
    }
}

std::size_t CDocumentStatus::HandleTableMessage(BYTE, std::span<const std::uint8_t> body, IDispatch*, LONG, int)
{
    return body.size();
}

std::size_t CDocumentStatus::OnBroadcastMessage(CReader& reader, IDispatch* sink, LONG id)
{
    // The document sets how many codes are read. When the body holds fewer, the remaining ones are
    // 0xFFFF and are stored and converted like received ones.
    std::vector<std::uint16_t> codes(m_document.GetBroadcastMessageLength());
    for (std::uint16_t& code : codes)
        code = reader.Word();
    m_document.SetMonitorBroadcastCodes(codes);
    const std::string text = WordsToText(codes);
    ReportBroadcastMessage(sink, id, text);
    m_document.SetMonitorsShowMessage(text.empty() ? FALSE : TRUE);
    return reader.Used();
}

// A message the switcher broadcast: everybody hears of it.
void CDocumentStatus::ReportBroadcastMessage(IDispatch* sink, LONG id, const std::string& text)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    // The variant owns the string from here on, so it is cleared on the normal path and also
    // before an exception goes on.
    value.bstrVal = AllocByteText(text);
    try {
        m_document.NotifyPropertyChange(sink, id, HardwareDocumentDispid::MonitorBroadcastMessage, S_OK, value);
    } catch (...) {
        VariantClear(&value);
        throw;
    }
    VariantClear(&value);
}

std::size_t CDocumentStatus::OnSystemTime(CReader& reader, IDispatch* sink, LONG id)
{
    SDateFields fields;
    fields.year = reader.Word();
    fields.month = reader.Byte();
    fields.day = reader.Byte();
    fields.hour = reader.Byte();
    fields.minute = reader.Byte();
    fields.second = reader.Byte();
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_DATE;
    DATE date = 0;
    if (!MakeOleDate(fields, date)) {
        // The time stays as it was, and the failure says so.
        value.date = m_document.GetSystemTime();
        m_document.NotifyPropertyChange(sink, id, HardwareDocumentDispid::SystemTime, E_FAIL, value);
        return reader.Used();
    }
    m_document.SetSystemTime(date);
    value.date = date;
    // With a sink the status is kPropertyResent, without one S_OK; ReportDigest sends
    // kPropertyResent in both cases.
    m_document.NotifyPropertyChange(sink, id, HardwareDocumentDispid::SystemTime, sink ? kPropertyResent : S_OK, value);
    return reader.Used();
}

std::size_t CDocumentStatus::OnTableDigest(CReader& reader, IDispatch* sink, LONG id)
{
    reader.Long();
    const BYTE table = reader.Byte();
    const LONG digest = reader.Long();
    // The high nibble picks the entry: 0x10 gives index 0 and 0xDF index 12. The range check keeps
    // the index within these, and it also drops a body that ends before the table code, which then
    // reads 0xFF.
    if (table >= kFirstDigestTable && table <= kLastDigestTable)
        ReportDigest(sink, id, DiagnosticInformationDispid::TableDigests[(table >> 4) - 1], digest);
    return reader.Used();
}

std::size_t CDocumentStatus::OnSequenceDigest(CReader& reader, IDispatch* sink, LONG id)
{
    reader.Long();
    reader.Bytes(m_document.GetSequenceNumberWidth());
    ReportDigest(sink, id, DiagnosticInformationDispid::SequenceDigest, reader.Long());
    return reader.Used();
}

std::size_t CDocumentStatus::OnSequenceBits(CReader& reader)
{
    const LONG cookie = reader.Long();
    // One bit per number, rounded up to whole bytes: a limit of 10 gives 17 / 8 = 2. The lower
    // bound of 0 keeps a negative limit from turning into a huge unsigned size.
    const std::size_t size = static_cast<std::size_t>(std::max<LONG>(m_document.GetSequenceLimit() + 7, 0) / 8);
    const auto bits = reader.Bytes(size);
    // An incomplete message is dropped here, so that SetObjectBits does not receive the empty span
    // Bytes returns when too few bytes are left.
    if (reader.Used() < 4 + size)
        return reader.Used();
    CallOptionalHandler(
        "document status: object bits", cookie,
        [&](LONG object) {
            m_document.SetObjectBits(object, bits);
            return TRUE;
        },
        FALSE);
    return reader.Used();
}

void CDocumentStatus::ReportDigest(IDispatch* sink, LONG id, DISPID dispid, LONG digest)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = digest;
    m_document.NotifyPropertyChange(sink, id, dispid, kPropertyResent, value);
}

}  // namespace corvane::corvhw
