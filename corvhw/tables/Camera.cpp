/*
 * Builds the camera's command messages, decodes its status records and reports both to COM sinks.
 * A command method writes its bytes into a local buffer and gives them to Send under a dispid;
 * ReportCompletion later uses that dispid to choose how the outcome is told. For the two queries
 * success only queues the requester, and OnQueryAnswer, ExpireFirstRequester or EndQueue takes it
 * off again. Position updates go through request objects and a subscriber list instead. State is
 * brought up to date before a sink is called, because the client may call back into the camera.
 */
#include "corvhw/tables/Camera.h"

#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/core/records/DeviceNumbers.h"
#include "corvhw/core/records/StatusRecordReader.h"
#include "corvhw/link/requests/RequestOwner.h"

#include "shared/CameraDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/StatusCodes.h"
#include "shared/SwallowedException.h"

#include "platform/mfc/DispatchMap.h"

#include <algorithm>
#include <array>
#include <utility>

namespace corvane::corvhw {

namespace {

// The camera's command codes, the first byte of each message.
enum CommandCode : BYTE {
    kRemoteFunctionCommand = 0x31,
    kExtendedRemoteFunctionCommand = 0x32,
    kLockUserCommand = 0x33,
    kSetPositionCommand = 0x38,
    kGetPositionCommand = 0x39,
    kPositionUpdatesCommand = 0x3B,
    kGetDeviceInfoCommand = 0x3D,
};

// The second byte of kPositionUpdatesCommand.
constexpr BYTE kBeginPositionUpdates = 0x01;
constexpr BYTE kEndPositionUpdates = 0x00;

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

// Absolute positions are known from this specification version on; their queries, the
// position updates and the device information later.
constexpr WORD kFirstVersionWithPositions = 409;
// The versions build on one another: a controller at 570 can set and query positions, but position
// updates and device information are still refused.
constexpr WORD kFirstVersionWithPositionQuery = 565;
constexpr WORD kFirstVersionWithPositionUpdates = 577;
constexpr WORD kFirstVersionWithDeviceInfo = 593;

// The longest command: a code, two numbers of at most four bytes and three 32-bit values.
constexpr std::size_t kLongestCommand = 1 + 2 * 4 + 3 * 4;

// The VTS_ macros are string literals, so several written side by side join into one parameter
// list; the notify calls take that list as bytes.
const BYTE* Types(const char* types)
{
    return reinterpret_cast<const BYTE*>(types);
}

// This dispid ties a query together: Query sends under it, ReportCompletion finds the queue by it
// and the requester hears the answer under it.
DISPID QueryDispid(EReplyQueue queue)
{
    return queue == EReplyQueue::DeviceInfo ? CameraDispid::GetDeviceInfo : CameraDispid::GetAbsolutePosition;
}

}  // namespace

CCamera::CCamera(IObjectDocument* document, CCmdTarget* table, LONG number, IDeviceSite& site,
                 const SDeviceNumbers& numbers)
    : CDeviceEntry(document, table, number, site, numbers)
{
    // MFC hands out an IDispatch, and with it the dispatch map at the end, only for an object that
    // has made this call.
    EnableAutomation();
}

CCamera::~CCamera()
{
    // The document may be ending: the requesters are told without holding it.
    CSinkList unowned(nullptr);
    // Each queue has its own guarded call, so trouble in one neither escapes the destructor, which
    // would end the process, nor keeps the other queue's requesters from being told. After Detach
    // the queues are normally empty already.
    for (const EReplyQueue queue : {EReplyQueue::DeviceInfo, EReplyQueue::Position})
        CallSwallowingExceptions(LogCategory::Automation, "camera: ending a query",
                                 [&] { EndQueue(unowned, queue, E_FAIL); });
}

void CCamera::Detach(LPDISPATCH hardware)
{
    CDeviceEntry::Detach(hardware);
    for (const EReplyQueue queue : {EReplyQueue::DeviceInfo, EReplyQueue::Position})
        EndQueue(GetSinkList(), queue, E_FAIL);
    // Unlike the queued requesters, the subscribers are sent no final status here.
    m_positionUpdateSinks.RemoveAll();
}

void CCamera::HoldNotifications()
{
    CDeviceEntry::HoldNotifications();
    // Only the lock user is reset; the five flags keep their last bytes until a new record
    // replaces them.
    if (!CheckDocumentState())
        m_nRemoteLockUser = 0;
}

LONG CCamera::GetObjectType()
{
    return ObjectTypeCode::HardwareCamera;
}

void CCamera::SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id)
{
    CSinkList& list = GetSinkList();
    // kPropertyResent goes where ReportSubscription puts its HRESULT, marking the value as a
    // replay. The values come from the cache, so nothing is asked of the switcher.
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

// The return value tells the caller where the next record starts. Only the lock record and the two
// query answers pass sink and id on; flags and position updates go to whole lists, whoever caused
// them.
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
        return OnQueryAnswer(EReplyQueue::Position, data, sink, id);
    case kPositionUpdateRecord:
        return OnPositionUpdate(data);
    case kDeviceInfoRecord:
        return OnQueryAnswer(EReplyQueue::DeviceInfo, data, sink, id);
    default:
        return data.size();
    }
}

std::size_t CCamera::OnLockRecord(std::span<const std::uint8_t> data, IDispatch* sink, LONG id)
{
    CStatusRecordReader record(data);
    // The number is read in the user format that SetRemoteLockUser writes with, and stored before
    // the report so that a sink reading the property back gets the new value.
    m_nRemoteLockUser = record.Number(GetNumbers().user);
    NotifyReported(sink, id, CameraDispid::RemoteLockUser, VT_I4, m_nRemoteLockUser);
    return record.GetUsed();
}

std::size_t CCamera::OnFlagRecord(BOOL& flag, DISPID dispid, std::span<const std::uint8_t> data)
{
    CStatusRecordReader record(data);
    // The byte is stored as it came and reported even if it equals the old one. Test a flag
    // against FALSE, not TRUE: a stored 255 equals neither.
    flag = record.Byte();
    FirePropertyChange(GetSinkList(), dispid, VT_BOOL, flag);
    return record.GetUsed();
}

void CCamera::ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status)
{
    if (dispid == CameraDispid::GetDeviceInfo) {
        OnQueryCompleted(EReplyQueue::DeviceInfo, requester, id, status);
        return;
    }
    if (dispid == CameraDispid::GetAbsolutePosition) {
        OnQueryCompleted(EReplyQueue::Position, requester, id, status);
        return;
    }
    // The answer carries the cached lock user, which is still the old one if the switcher's lock
    // record has not arrived by then.
    if (dispid == CameraDispid::RemoteLockUser) {
        NotifySink(GetSinkList(), requester, id, dispid, Types(VTS_SCODE VTS_I4), status,
                   static_cast<int>(m_nRemoteLockUser));
        return;
    }
    // Refusals of SetAbsolutePosition and DigitalSetup also end here, although no command was sent
    // for them.
    NotifySink(GetSinkList(), requester, id, dispid, Types(VTS_SCODE), status);
}

// The parameters go unused; they are there because a parameterized property passes the same index
// arguments (user, sink, id) to its get and its put.
LONG CCamera::GetRemoteLockUser(LONG, LPDISPATCH, LONG)
{
    return m_nRemoteLockUser;
}

// The cache is left alone here: m_nRemoteLockUser changes when the switcher's own lock record
// arrives, so a rejected command leaves nothing to undo.
void CCamera::SetRemoteLockUser(LONG user, LPDISPATCH sink, LONG id, LONG lockUser)
{
    const SDeviceNumbers& numbers = GetNumbers();
    std::array<std::uint8_t, kLongestCommand> buffer{};
    CCommandWriter command(buffer);
    command.Byte(kLockUserCommand).Number(numbers.camera, GetNumber()).Number(numbers.user, user);
    command.Number(numbers.user, lockUser);
    Send(CameraDispid::RemoteLockUser, command.Written(), sink, id);
}

void CCamera::PerformRemoteFunction(LONG user, SHORT osrd, LPDISPATCH sink, LONG id)
{
    const SDeviceNumbers& numbers = GetNumbers();
    std::array<std::uint8_t, kLongestCommand> buffer{};
    CCommandWriter command(buffer);
    command.Byte(kRemoteFunctionCommand).Number(numbers.camera, GetNumber()).Number(numbers.user, user);
    // The cast keeps the bit pattern of a negative value: -2 goes out as FF FE.
    command.WordBE(static_cast<std::uint16_t>(osrd));
    Send(CameraDispid::PerformRemoteFunction, command.Written(), sink, id);
}

void CCamera::PerformExtendedRemoteFunction(LONG user, LONG action, SHORT duration, LPDISPATCH sink, LONG id)
{
    const SDeviceNumbers& numbers = GetNumbers();
    std::array<std::uint8_t, kLongestCommand> buffer{};
    CCommandWriter command(buffer);
    command.Byte(kExtendedRemoteFunctionCommand).Number(numbers.camera, GetNumber()).Number(numbers.user, user);
    // Four bytes of action come before two of duration, high byte first: action 1 and duration 500
    // give 00 00 00 01 01 F4.
    command.LongBE(action).WordBE(static_cast<std::uint16_t>(duration));
    Send(CameraDispid::PerformExtendedRemoteFunction, command.Written(), sink, id);
}

void CCamera::SetAbsolutePosition(LONG user, LONG pan, LONG tilt, LONG lens, LPDISPATCH sink, LONG id)
{
    // The refusal takes the path of an ordinary completion, so the caller has one kind of answer
    // to handle.
    if (GetSite().GetSpecificationVersion() < kFirstVersionWithPositions) {
        ReportCompletion(sink, id, CameraDispid::SetAbsolutePosition, kNotSupportedBySpecification);
        return;
    }
    const SDeviceNumbers& numbers = GetNumbers();
    std::array<std::uint8_t, kLongestCommand> buffer{};
    CCommandWriter command(buffer);
    command.Byte(kSetPositionCommand).Number(numbers.camera, GetNumber()).Number(numbers.user, user);
    // These three values make this the command that sizes kLongestCommand: 1 + 2 * 4 + 3 * 4 = 21
    // bytes when both numbers take four bytes. A longer command needs a larger constant.
    command.LongBE(pan).LongBE(tilt).LongBE(lens);
    Send(CameraDispid::SetAbsolutePosition, command.Written(), sink, id);
}

void CCamera::DigitalSetup(LPDISPATCH sink, LONG id)
{
    ReportCompletion(sink, id, CameraDispid::DigitalSetup, E_FAIL);
}

// The version is asked for at every call, not remembered, so a change of controller counts from
// the next command on.
BOOL CCamera::Knows(WORD version)
{
    return GetSite().GetSpecificationVersion() >= version;
}

void CCamera::GetDeviceInfo(LPDISPATCH sink, LONG id)
{
    Query(EReplyQueue::DeviceInfo, kGetDeviceInfoCommand, kFirstVersionWithDeviceInfo, sink, id);
}

void CCamera::GetAbsolutePosition(LPDISPATCH sink, LONG id)
{
    Query(EReplyQueue::Position, kGetPositionCommand, kFirstVersionWithPositionQuery, sink, id);
}

void CCamera::Query(EReplyQueue queue, BYTE code, WORD version, LPDISPATCH sink, LONG id)
{
    if (!Knows(version)) {
        // A refusal still has the query's full argument list, with zeros from the empty braces, so
        // the sink's handler sees one signature whatever the status.
        ReportQuery(GetSinkList(), queue, sink, id, kNotSupportedBySpecification, {});
        return;
    }
    std::array<std::uint8_t, kLongestCommand> buffer{};
    CCommandWriter command(buffer);
    command.Byte(code).Number(GetNumbers().camera, GetNumber());
    Send(QueryDispid(queue), command.Written(), sink, id);
}

void CCamera::OnQueryCompleted(EReplyQueue queue, LPDISPATCH sink, LONG id, HRESULT status)
{
    if (FAILED(status)) {
        ReportQuery(GetSinkList(), queue, sink, id, status, {});
        return;
    }
    // A requester without a sink has nobody to tell: it waits for nothing.
    if (sink == nullptr)
        return;
    SReplyQueue& replies = Queue(queue);
    // The requester is queued before the watchdog is made, and a queue has at most one watchdog: a
    // second requester arriving while it runs gets none of its own.
    replies.requesters.emplace_back(sink, id);
    if (replies.watchdog == nullptr)
        replies.watchdog = CReplyWatchdog::Create(*this, queue, m_dwReplyPeriodMs);
}

// The type list must match the values behind it one for one, as the compiler does not check them
// against each other. A position uses v[0] to v[2] and leaves the other two unread.
void CCamera::ReportQuery(CSinkList& list, EReplyQueue queue, LPDISPATCH sink, LONG id, HRESULT status,
                          const SQueryValues& v)
{
    const DISPID dispid = QueryDispid(queue);
    if (queue == EReplyQueue::DeviceInfo) {
        NotifySink(list, sink, id, dispid, Types(VTS_SCODE VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4), status, v[0], v[1],
                   v[2], v[3], v[4]);
        return;
    }
    NotifySink(list, sink, id, dispid, Types(VTS_SCODE VTS_I4 VTS_I4 VTS_I4), status, v[0], v[1], v[2]);
}

std::size_t CCamera::OnQueryAnswer(EReplyQueue queue, std::span<const std::uint8_t> data, IDispatch* sink, LONG id)
{
    CStatusRecordReader record(data);
    SQueryValues values{};
    // Braces guarantee evaluation from left to right, so the reads follow the record's byte order;
    // the arguments of an ordinary call would not. Device information takes 4 + 2 + 2 + 1 + 1 = 10
    // bytes, a position 3 * 4 = 12.
    if (queue == EReplyQueue::DeviceInfo)
        values = {record.LongBE(), record.WordBE(), record.WordBE(), record.Byte(), record.Byte()};
    else
        values = {record.LongBE(), record.LongBE(), record.LongBE()};
    SReplyQueue& replies = Queue(queue);
    // The pointer is cleared before anybody is told, so a requester that queries again is given a
    // new watchdog instead of relying on the stopped one.
    if (CReplyWatchdog* watchdog = std::exchange(replies.watchdog, nullptr))
        watchdog->Stop();
    // A requester told may query again: it waits for the next answer.
    const std::list<CPendingReply> waiting = std::move(replies.requesters);
    // A moved-from list is only promised to be valid, not empty; clearing it makes sure nobody is
    // told twice.
    replies.requesters.clear();
    for (const CPendingReply& requester : waiting)
        ReportQuery(GetSinkList(), queue, requester.GetSink(), requester.GetId(), S_OK, values);
    GetReplyWatch().Note(sink, QueryDispid(queue));
    ReportQuery(GetSinkList(), queue, sink, id, S_OK, values);
    return record.GetUsed();
}

// Tells one requester per call. With two queued, the first two calls return TRUE and the third
// returns FALSE, which says that nobody is waiting.
BOOL CCamera::ExpireFirstRequester(EReplyQueue queue)
{
    std::list<CPendingReply>& requesters = Queue(queue).requesters;
    if (requesters.empty())
        return FALSE;
    const CPendingReply requester = std::move(requesters.front());
    // Taken off before it is told, so that a new query made from its handler cannot disturb the
    // entry being reported.
    requesters.pop_front();
    ReportQuery(GetSinkList(), queue, requester.GetSink(), requester.GetId(), kCameraQueryTimedOut, {});
    return TRUE;
}

std::size_t CCamera::GetQueuedCount(EReplyQueue queue)
{
    return Queue(queue).requesters.size();
}

// May be called repeatedly, since the second call finds a null pointer. Stop is the last use of
// the watchdog here: the camera does not delete it.
void CCamera::EndWatchdog(EReplyQueue queue)
{
    if (CReplyWatchdog* watchdog = std::exchange(Queue(queue).watchdog, nullptr))
        watchdog->Stop();
}

void CCamera::EndQueue(CSinkList& list, EReplyQueue queue, HRESULT status)
{
    EndWatchdog(queue);
    SReplyQueue& replies = Queue(queue);
    // The queue is looked at afresh on every turn, because a told requester may change it; an
    // iterator over the list might not survive that. OnQueryAnswer moves the list aside instead,
    // to leave new queries waiting.
    while (!replies.requesters.empty()) {
        const CPendingReply requester = std::move(replies.requesters.front());
        replies.requesters.pop_front();
        ReportQuery(list, queue, requester.GetSink(), requester.GetId(), status, {});
    }
}

void CCamera::BeginRepetitivePositionUpdates(LONG mode, LPDISPATCH sink, LONG id)
{
    if (!Knows(kFirstVersionWithPositionUpdates)) {
        ReportSubscription(CameraDispid::BeginRepetitivePositionUpdates, sink, id, kNotSupportedBySpecification, FALSE);
        return;
    }
    std::array<std::uint8_t, kLongestCommand> buffer{};
    CCommandWriter command(buffer);
    command.Byte(kPositionUpdatesCommand).Number(GetNumbers().camera, GetNumber()).Byte(kBeginPositionUpdates);
    // Only the low byte travels: a mode of 258 goes out as 2.
    command.Byte(static_cast<BYTE>(mode));
    Submit(
        new CCameraBeginPositionUpdatesRequest(sink, id, GetSite().GetRequestOwner(), *this, *this, command.Written()));
}

void CCamera::OnPositionUpdatesBegun(LPDISPATCH sink, LONG id, HRESULT status)
{
    // The subscription is added before the in-flight count drops, so there is no moment when
    // neither shows this subscriber and an end could stop the updates. The count must have been
    // raised once for this begin. The report comes last, when both are settled.
    const BOOL added = SUCCEEDED(status) && m_positionUpdateSinks.Add(sink, id);
    LowerPositionUpdatesInFlight();
    ReportSubscription(CameraDispid::BeginRepetitivePositionUpdates, sink, id, status, SUCCEEDED(status) && !added);
}

void CCamera::EndRepetitivePositionUpdates(LPDISPATCH sink, LONG id)
{
    if (!Knows(kFirstVersionWithPositionUpdates)) {
        ReportSubscription(CameraDispid::EndRepetitivePositionUpdates, sink, id, kNotSupportedBySpecification, FALSE);
        return;
    }
    const BOOL wasSubscribed = m_positionUpdateSinks.Remove(sink, id);
    // A stop sent while a begin is in flight could silence the subscriber about to be added. If A
    // and B are subscribed, A's end is answered here without a command and B's sends the stop. A
    // caller that was not subscribed also sends it when the list is empty.
    if (m_nPositionUpdatesInFlight > 0 || !m_positionUpdateSinks.IsEmpty()) {
        OnPositionUpdatesEnded(sink, id, S_OK, wasSubscribed);
        return;
    }
    std::array<std::uint8_t, kLongestCommand> buffer{};
    CCommandWriter command(buffer);
    command.Byte(kPositionUpdatesCommand).Number(GetNumbers().camera, GetNumber()).Byte(kEndPositionUpdates);
    // The mode's place is filled with 0, which gives the stop the same length as the begin.
    command.Byte(0);
    // wasSubscribed travels with the request because the subscription is already gone and could
    // not be looked up on completion. A failed stop does not bring it back.
    Submit(new CCameraEndPositionUpdatesRequest(sink, id, GetSite().GetRequestOwner(), *this, *this, wasSubscribed,
                                                command.Written()));
}

void CCamera::OnPositionUpdatesEnded(LPDISPATCH sink, LONG id, HRESULT status, BOOL wasSubscribed)
{
    ReportSubscription(CameraDispid::EndRepetitivePositionUpdates, sink, id, status,
                       SUCCEEDED(status) && !wasSubscribed);
}

// S_FALSE replaces the status when nothing changed. The callers set unchanged only along with a
// success, so a failure is not hidden by it.
void CCamera::ReportSubscription(DISPID dispid, LPDISPATCH sink, LONG id, HRESULT status, BOOL unchanged)
{
    NotifyPropertyChange(GetSinkList(), sink, id, dispid, VT_EMPTY, unchanged ? S_FALSE : status);
}

std::size_t CCamera::OnPositionUpdate(std::span<const std::uint8_t> data)
{
    CStatusRecordReader record(data);
    // Separate statements fix the reading order, which the arguments of one call would leave open.
    const LONG pan = record.LongBE();
    const LONG tilt = record.LongBE();
    const LONG lens = record.LongBE();
    // Subscribers get the dispid and argument list of a GetAbsolutePosition answer, so one handler
    // can serve both. The position itself is not cached.
    FirePropertyChangeVDroppingGone(m_positionUpdateSinks, CameraDispid::GetAbsolutePosition,
                                    Types(VTS_SCODE VTS_I4 VTS_I4 VTS_I4), S_OK, pan, tilt, lens);
    // Each update gives the clients' event handling a turn before the next record.
    Sleep(0);
    return record.GetUsed();
}

// MFC calls the methods by these type lists, so a list must change together with its method's
// signature. For RemoteLockUser the new value follows the listed parameters, which is why lockUser
// comes last. SetNotSupported makes a property read-only, and names not found here are looked up
// in CTableEntry's map.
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
    DISP_FUNCTION_ID(CCamera, "GetDeviceInfo", CameraDispid::GetDeviceInfo, GetDeviceInfo, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "PerformRemoteFunction", CameraDispid::PerformRemoteFunction, PerformRemoteFunction,
                     VT_EMPTY, VTS_I4 VTS_I2 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "PerformExtendedRemoteFunction", CameraDispid::PerformExtendedRemoteFunction,
                     PerformExtendedRemoteFunction, VT_EMPTY, VTS_I4 VTS_I4 VTS_I2 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "SetAbsolutePosition", CameraDispid::SetAbsolutePosition, SetAbsolutePosition, VT_EMPTY,
                     VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "GetAbsolutePosition", CameraDispid::GetAbsolutePosition, GetAbsolutePosition, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "BeginRepetitivePositionUpdates", CameraDispid::BeginRepetitivePositionUpdates,
                     BeginRepetitivePositionUpdates, VT_EMPTY, VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "EndRepetitivePositionUpdates", CameraDispid::EndRepetitivePositionUpdates,
                     EndRepetitivePositionUpdates, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "DigitalSetup", CameraDispid::DigitalSetup, DigitalSetup, VT_EMPTY, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
