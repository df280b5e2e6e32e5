/*
 * Turns automation calls on a camera into command messages for the device, and the device's status
 * records into stored properties and notifications. The command methods write a code, the camera's
 * number and the user's number before their own values, and Send hands the message over as a
 * request. In the other direction OnEntryMessage picks a handler by record type and answers how
 * many bytes the record took, so that the next record can be found. The widths in m_numbers apply
 * to both directions, so they have to match the device. The getters and resends use the stored
 * values and don't ask the device.
 */
#include "corvhw/core/Camera.h"

#include "corvhw/core/DeviceNumbers.h"
#include "corvhw/core/DeviceSite.h"
#include "corvhw/core/PropertyFanOut.h"
#include "corvhw/core/StatusRecordReader.h"
#include "corvhw/link/requests/RequestOwner.h"

#include "shared/CameraDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/StatusCodes.h"

#include "platform/mfc/DispatchMap.h"

#include <algorithm>
#include <array>

namespace {

// The camera's command codes, the first byte of each message.
enum CommandCode : BYTE {
    kRemoteFunctionCommand = 0x31,
    kExtendedRemoteFunctionCommand = 0x32,
    kLockUserCommand = 0x33,
    kSetPositionCommand = 0x38,
};

// Status record types after the camera number.
enum RecordType : BYTE {
    kLockUserRecord = 0x3,
    kAlarmDisplayingVideoRecord = 0x4,
    kVideoLossDetectionCapableRecord = 0x5,
    kVideoLossResponseActiveRecord = 0x6,
    kVideoPresentRecord = 0x7,
    kPositionRecord = 0x9,
    kPositionDataAvailableRecord = 0xA,
    kPositionUpdateRecord = 0xC,
    kDeviceInfoRecord = 0xD,
};

// The answers to the camera's queries and its position updates: their lengths, so that the
// records after them still follow.
constexpr std::size_t kPositionLength = 3 * 4;
// Ten bytes in all.
constexpr std::size_t kDeviceInfoLength = 4 + 2 + 2 + 1 + 1;

// Absolute positions are known from this specification version on.
constexpr WORD kFirstVersionWithPositions = 409;

// The longest command: a code, two numbers of at most four bytes and three 32-bit values.
constexpr std::size_t kLongestCommand = 1 + 2 * 4 + 3 * 4;

}  // namespace

CCamera::CCamera(IObjectDocument* document, CCmdTarget* table, LONG number, IDeviceSite& site,
                 const SDeviceNumbers& numbers)
    : CTableEntry(document, table, number), m_site(site), m_numbers(numbers)
{
    // MFC needs this before the object can hand out a dispatch interface and the map at the end
    // can be reached.
    EnableAutomation();
}

void CCamera::HoldNotifications()
{
    CTableEntry::HoldNotifications();
    // The lock user is forgotten when the document check fails. No sink is told of this reset
    // here.
    if (!CheckDocumentState())
        m_nRemoteLockUser = 0;
}

LONG CCamera::GetObjectType()
{
    return ObjectTypeCode::HardwareCamera;
}

// Replays the stored values for a sink. kPropertyResent stands where a lock record passes S_OK, so
// a receiver can tell a replay from a change.
void CCamera::SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id)
{
    CSinkList& list = GetSinkList();
    const auto resend = [&](DISPID dispid, VARTYPE vt, int value) {
        NotifyPropertyChange(list, sink, id, dispid, vt, kPropertyResent, value);
    };
    resend(CameraDispid::VideoLossDetectionCapable, VT_BOOL, m_bVideoLossDetectionCapable);
    resend(CameraDispid::VideoLossResponseActive, VT_BOOL, m_bVideoLossResponseActive);
    resend(CameraDispid::VideoPresent, VT_BOOL, m_bVideoPresent);
    resend(CameraDispid::RemoteLockUser, VT_I4, m_nRemoteLockUser);
    resend(CameraDispid::AlarmDisplayingVideo, VT_BOOL, m_bAlarmDisplayingVideo);
    resend(CameraDispid::PositionDataAvailable, VT_BOOL, m_bPositionDataAvailable);
}

// The answer must never exceed the data given. Flag and lock records are read through a reader
// that counts the bytes; the others are measured by the constants above.
std::size_t CCamera::OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id)
{
    switch (type) {
    case kLockUserRecord:
        return OnLockRecord(data, sink, id);
    case kAlarmDisplayingVideoRecord:
        return OnFlagRecord(m_bAlarmDisplayingVideo, CameraDispid::AlarmDisplayingVideo, data);
    case kVideoLossDetectionCapableRecord:
        return OnFlagRecord(m_bVideoLossDetectionCapable, CameraDispid::VideoLossDetectionCapable, data);
    case kVideoLossResponseActiveRecord:
        return OnFlagRecord(m_bVideoLossResponseActive, CameraDispid::VideoLossResponseActive, data);
    case kVideoPresentRecord:
        return OnFlagRecord(m_bVideoPresent, CameraDispid::VideoPresent, data);
    case kPositionDataAvailableRecord:
        return OnFlagRecord(m_bPositionDataAvailable, CameraDispid::PositionDataAvailable, data);
    case kPositionRecord:
    case kPositionUpdateRecord:
        // The position is skipped, not stored. With 20 bytes left this answers 12 and leaves 8 for
        // the next record; with 5 left it answers 5.
        return std::min(kPositionLength, data.size());
    case kDeviceInfoRecord:
        return std::min(kDeviceInfoLength, data.size());
    default:
        // The length of an unknown record can't be told, so the rest of the data is given up
        // rather than read from a wrong offset.
        return data.size();
    }
}

std::size_t CCamera::OnLockRecord(std::span<const std::uint8_t> data, IDispatch* sink, LONG id)
{
    CStatusRecordReader record(data);
    // The width of the user number comes from m_numbers, so the bytes used vary with the device.
    // The value is stored before the notification, so a sink that reads the property back sees the
    // new user.
    m_nRemoteLockUser = record.Number(m_numbers.user);
    m_replyWatch.Note(sink, CameraDispid::RemoteLockUser);
    NotifyPropertyChange(GetSinkList(), sink, id, CameraDispid::RemoteLockUser, VT_I4, S_OK,
                         static_cast<int>(m_nRemoteLockUser));
    return record.GetUsed();
}

// Takes the member by reference, so one method serves all the flag records. Unlike a lock record,
// a flag carries no sink or id and is fired as a plain property change.
std::size_t CCamera::OnFlagRecord(BOOL& flag, DISPID dispid, std::span<const std::uint8_t> data)
{
    CStatusRecordReader record(data);
    flag = record.Byte();
    FirePropertyChange(GetSinkList(), dispid, VT_BOOL, flag);
    return record.GetUsed();
}

// Tells of the end of a command. A lock command also reports the lock user as it is now stored,
// whatever the status, so the requester learns who holds the lock even after a failure.
void CCamera::ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status)
{
    // The VTS_ macros are string literals that join when written side by side; the joined types
    // have to match the arguments that follow them.
    const auto vts = [](const char* types) { return reinterpret_cast<const BYTE*>(types); };
    if (dispid == CameraDispid::RemoteLockUser) {
        NotifySink(GetSinkList(), requester, id, dispid, vts(VTS_SCODE VTS_I4), status,
                   static_cast<int>(m_nRemoteLockUser));
        return;
    }
    NotifySink(GetSinkList(), requester, id, dispid, vts(VTS_SCODE), status);
}

void CCamera::Send(DISPID dispid, std::span<const std::uint8_t> message, LPDISPATCH sink, LONG id)
{
    IRequestOwner& owner = m_site.GetRequestOwner();
    auto* request = new CDeviceRequest(sink, id, owner, *this, dispid, message);
    // The request is created even for a disabled camera, so that the failure takes the request's
    // own route to the sink. After either call this method neither uses nor deletes the request.
    if (!IsEnabled()) {
        request->Fail();
        return;
    }
    owner.SendRequest(request);
}

// The unused parameters are there because a parameterized property has the same parameters for its
// get and its put.
LONG CCamera::GetRemoteLockUser(LONG, LPDISPATCH, LONG)
{
    return m_nRemoteLockUser;
}

// Leaves the stored lock user alone; that changes when a lock record arrives. The two user numbers
// differ in role: the first is who asks, the second who is to hold the lock. With three numbers
// the message takes at most 1 + 3 * 4 = 13 bytes and fits the buffer.
void CCamera::SetRemoteLockUser(LONG user, LPDISPATCH sink, LONG id, LONG lockUser)
{
    std::array<std::uint8_t, kLongestCommand> buffer{};
    CCommandWriter command(buffer);
    command.Byte(kLockUserCommand).Number(m_numbers.camera, GetNumber()).Number(m_numbers.user, user);
    command.Number(m_numbers.user, lockUser);
    Send(CameraDispid::RemoteLockUser, command.Written(), sink, id);
}

void CCamera::PerformRemoteFunction(LONG user, SHORT osrd, LPDISPATCH sink, LONG id)
{
    std::array<std::uint8_t, kLongestCommand> buffer{};
    CCommandWriter command(buffer);
    command.Byte(kRemoteFunctionCommand).Number(m_numbers.camera, GetNumber()).Number(m_numbers.user, user);
    // The cast keeps the bits, so -1 is sent as 0xFFFF.
    command.WordBE(static_cast<std::uint16_t>(osrd));
    Send(CameraDispid::PerformRemoteFunction, command.Written(), sink, id);
}

void CCamera::PerformExtendedRemoteFunction(LONG user, LONG action, SHORT duration, LPDISPATCH sink, LONG id)
{
    std::array<std::uint8_t, kLongestCommand> buffer{};
    CCommandWriter command(buffer);
    command.Byte(kExtendedRemoteFunctionCommand).Number(m_numbers.camera, GetNumber()).Number(m_numbers.user, user);
    // Four bytes, then two, each with the high byte first; the order and widths are part of the
    // message format.
    command.LongBE(action).WordBE(static_cast<std::uint16_t>(duration));
    Send(CameraDispid::PerformExtendedRemoteFunction, command.Written(), sink, id);
}

void CCamera::SetAbsolutePosition(LONG user, LONG pan, LONG tilt, LONG lens, LPDISPATCH sink, LONG id)
{
    // Checked before a request is made, so with version 408 the sink is told at once and nothing
    // is sent, even if the camera is disabled.
    if (m_site.GetSpecificationVersion() < kFirstVersionWithPositions) {
        ReportCompletion(sink, id, CameraDispid::SetAbsolutePosition, kNotSupportedBySpecification);
        return;
    }
    std::array<std::uint8_t, kLongestCommand> buffer{};
    CCommandWriter command(buffer);
    command.Byte(kSetPositionCommand).Number(m_numbers.camera, GetNumber()).Number(m_numbers.user, user);
    // The longest message: with four-byte numbers it takes 1 + 8 + 12 = 21 bytes and fills the
    // buffer exactly.
    command.LongBE(pan).LongBE(tilt).LongBE(lens);
    Send(CameraDispid::SetAbsolutePosition, command.Written(), sink, id);
}

void CCamera::DigitalSetup(LPDISPATCH sink, LONG id)
{
    // Nothing is sent; the caller gets the failure through its sink, like the end of any other
    // command.
    ReportCompletion(sink, id, CameraDispid::DigitalSetup, E_FAIL);
}

// The VTS_ lists have to match the methods' parameters in type and order, because MFC builds the
// call from them. For RemoteLockUser they name only the user, sink and id; the value being put
// comes last and takes its type from VT_I4. The flags can only be read, so their puts go to
// SetNotSupported.
BEGIN_DISPATCH_MAP(CCamera, CTableEntry)
    DISP_PROPERTY_EX_ID(CCamera, "VideoLossDetectionCapable", CameraDispid::VideoLossDetectionCapable,
                        GetVideoLossDetectionCapable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCamera, "VideoLossResponseActive", CameraDispid::VideoLossResponseActive,
                        GetVideoLossResponseActive, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCamera, "VideoPresent", CameraDispid::VideoPresent, GetVideoPresent, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_PARAM_ID(CCamera, "RemoteLockUser", CameraDispid::RemoteLockUser, GetRemoteLockUser,
                           SetRemoteLockUser, VT_I4, VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_EX_ID(CCamera, "AlarmDisplayingVideo", CameraDispid::AlarmDisplayingVideo, GetAlarmDisplayingVideo,
                        SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCamera, "PositionDataAvailable", CameraDispid::PositionDataAvailable, GetPositionDataAvailable,
                        SetNotSupported, VT_BOOL)
    DISP_FUNCTION_ID(CCamera, "PerformRemoteFunction", CameraDispid::PerformRemoteFunction, PerformRemoteFunction,
                     VT_EMPTY, VTS_I4 VTS_I2 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "PerformExtendedRemoteFunction", CameraDispid::PerformExtendedRemoteFunction,
                     PerformExtendedRemoteFunction, VT_EMPTY, VTS_I4 VTS_I4 VTS_I2 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "SetAbsolutePosition", CameraDispid::SetAbsolutePosition, SetAbsolutePosition, VT_EMPTY,
                     VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "DigitalSetup", CameraDispid::DigitalSetup, DigitalSetup, VT_EMPTY, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()
