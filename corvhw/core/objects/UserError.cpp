/*
 * Takes the operator error from status records of type 0 and offers it as four properties whose
 * puts go to SetNotSupported. OnEntryMessage reads a record, stores its values and fires
 * DisplayingError alone; records of other types go on to the base class.
 */
#include "corvhw/core/objects/UserError.h"

#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/core/records/StatusRecordReader.h"

#include "shared/RowDispids.h"
#include "shared/StatusCodes.h"

namespace corvane::corvhw {

namespace {

// The status record type that carries the user error.
constexpr BYTE kUserErrorRecord = 0;

}  // namespace

void CCorvaneUserError::HoldNotifications()
{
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
    if (type != kUserErrorRecord)
        return CTableEntry::OnEntryMessage(type, data, sink, id);
    CStatusRecordReader record(data);
    // The reads follow the record's byte order: 01 12 34 05 gives display 1, error display 0x1234
    // (4660) and error code 5, and the user number comes after them.
    const BYTE display = record.Byte();
    const std::uint16_t errorDisplay = record.WordBE();
    const BYTE errorCode = record.Byte();
    LONG user = 0;
    // The document tells how many bytes the user number took. Without a document the user stays 0
    // and those bytes are not counted as used.
    if (IObjectDocument* document = GetDocument())
        record.Skip(document->ReadUserNumber(record.Rest(), user));

    // All four values are stored before the one notification, so a sink that reads the others
    // while it is called gets them from the same record.
    m_nDisplayingError = display;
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

}  // namespace corvane::corvhw
