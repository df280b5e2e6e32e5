/*
 * Holds the user error the switcher reports and passes it on to clients. A status record of type 0
 * fills four fields, after which sinks are told of a change of DisplayingError alone. Clients read
 * the other three through the dispatch map, where a put of any of the four goes to
 * SetNotSupported. The fields must therefore be stored before the notification, so that a sink
 * reading them back gets the new values.
 */
#include "corvhw/core/UserError.h"

#include "corvhw/core/PropertyFanOut.h"

#include "shared/RowDispids.h"
#include "shared/StatusCodes.h"

namespace {

// The status record type that carries the user error.
constexpr BYTE kUserErrorRecord = 0;
// What a field reads as when the record ends before it.
constexpr BYTE kMissingByte = 0xFF;
constexpr std::uint16_t kMissingWord = 0xFFFF;

// Reads the fields of one record in order; a field cut short uses up what is left.
class CRecordReader {
public:
    explicit CRecordReader(std::span<const std::uint8_t> data) : m_data(data) {}

    BYTE Byte()
    {
        if (m_data.empty())
            return kMissingByte;
        const BYTE value = m_data.front();
        Skip(1);
        return value;
    }
    std::uint16_t WordBE()
    {
        if (m_data.size() < 2) {
            // A single byte left over is used up as well, so the next field does not take half a
            // word for its own value.
            Skip(m_data.size());
            return kMissingWord;
        }
        // The high byte comes first: 0x01 0x2C reads as 300.
        const auto value = static_cast<std::uint16_t>(m_data[0] << 8 | m_data[1]);
        Skip(2);
        return value;
    }
    std::span<const std::uint8_t> Rest() const { return m_data; }
    // count must not exceed what is left, as subspan requires. Byte and WordBE test the size
    // beforehand; the length that ReadUserNumber returns has to keep to this too.
    void Skip(std::size_t count)
    {
        m_data = m_data.subspan(count);
        m_nUsed += count;
    }
    std::size_t GetUsed() const { return m_nUsed; }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_nUsed = 0;
};

}  // namespace

void CCorvaneUserError::HoldNotifications()
{
    // The base class acts first. The error is then cleared unless CheckDocumentState gives a
    // nonzero result, which leaves the fields as they are.
    CTableEntry::HoldNotifications();
    if (CheckDocumentState())
        return;
    m_nDisplayingError = 0;
    m_nErrorDisplay = 0;
    m_nErrorCode = 0;
    m_nLockingUser = 0;
}

void CCorvaneUserError::SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id)
{
    NotifyPropertyChange(GetSinkList(), sink, id, RowDispid::DisplayingError, VT_I2, kPropertyResent,
                         static_cast<int>(m_nDisplayingError));
}

std::size_t CCorvaneUserError::OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id)
{
    // Other record types belong to the base class, whose count of used bytes is returned
    // unchanged.
    if (type != kUserErrorRecord)
        return CTableEntry::OnEntryMessage(type, data, sink, id);
    CRecordReader record(data);
    const BYTE display = record.Byte();
    const std::uint16_t errorDisplay = record.WordBE();
    const BYTE errorCode = record.Byte();
    LONG user = 0;
    // The document knows the form of a user number. Without one the user stays 0 and its bytes are
    // not counted as used.
    if (IObjectDocument* document = GetDocument())
        record.Skip(document->ReadUserNumber(record.Rest(), user));

    m_nDisplayingError = display;
    // A record that ends before this field gives 0xFFFF, stored as -1.
    m_nErrorDisplay = static_cast<SHORT>(errorDisplay);
    m_nErrorCode = errorCode;
    m_nLockingUser = user;
    FirePropertyChange(GetSinkList(), RowDispid::DisplayingError, VT_I2, static_cast<int>(m_nDisplayingError));
    return record.GetUsed();
}

BEGIN_DISPATCH_MAP(CCorvaneUserError, CTableEntry)
    DISP_PROPERTY_EX_ID(CCorvaneUserError, "DisplayingError", RowDispid::DisplayingError, GetDisplayingError,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvaneUserError, "ErrorDisplay", RowDispid::ErrorDisplay, GetErrorDisplay, SetNotSupported,
                        VT_I2)
    DISP_PROPERTY_EX_ID(CCorvaneUserError, "ErrorCode", RowDispid::ErrorCode, GetErrorCode, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvaneUserError, "LockingUser", RowDispid::LockingUser, GetLockingUser, SetNotSupported,
                        VT_I4)
END_DISPATCH_MAP()
