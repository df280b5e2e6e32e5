/*
 * Keeps the last state the switcher reported for one monitor and turns property changes from
 * automation clients into commands. A setter does not change the stored value: it sends a command,
 * and the field changes when a status record comes back through OnEntryMessage, which picks the
 * handler, updates the field and notifies the sinks. ReportCompletion answers a requester with a
 * status and the value stored at that moment. Number widths on the wire come from the shared
 * device numbers, so commands and records have no fixed length.
 */
#include "corvhw/tables/Monitor.h"

#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/core/records/DeviceNumbers.h"
#include "corvhw/core/records/StatusRecordReader.h"
#include "corvhw/link/requests/RequestOwner.h"

#include "shared/MonitorDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/StatusCodes.h"

#include "platform/mfc/DispatchMap.h"
#include "platform/ole/Bstr.h"

#include <algorithm>
#include <array>
#include <vector>

namespace corvane::corvhw {

namespace {

// The monitor's command codes, the first byte of each message.
enum CommandCode : BYTE {
    // Each of these codes is followed by the monitor number. All but the clear-broadcast command
    // then carry the asking user, and some a value after that.
    kCameraCommand = 0x41,
    kSequenceCommand = 0x42,
    kSequenceForwardCommand = 0x43,
    kSequenceRunCommand = 0x44,
    kAdvanceSequenceCommand = 0x45,
    kLockUserCommand = 0x46,
    kAlarmSequenceForwardCommand = 0x4B,
    kAlarmSequenceRunCommand = 0x4C,
    kAdvanceAlarmSequenceCommand = 0x4D,
    kAcknowledgeAlarmCommand = 0x4E,
    kClearBroadcastCommand = 0x4F,
};
// An extra message: the escape, then the extended monitor code.
constexpr BYTE kExtendedEscape = 0xF7;
// The same value as the camera command. Only the escape byte in front tells the two apart.
constexpr BYTE kExtraMessageCommand = 0x41;

// Status record types after the monitor number (0x70 + t: behind the escape).
enum RecordType : BYTE {
    // The order of the values has no meaning for the handlers, but each must be unique, since
    // OnEntryMessage switches on them.
    kUserErrorRecord = 0x0,
    kCameraRecord = 0x1,
    kSequenceRecord = 0x2,
    kSequenceForwardRecord = 0x3,
    kSequenceRunRecord = 0x4,
    kLockUserRecord = 0x6,
    kArmedRecord = 0x7,
    kAlarmSequenceForwardRecord = 0xB,
    kAlarmSequenceRunRecord = 0xC,
    kBroadcastClearedRecord = 0xF,
    // The escaped form of type 1: 0x70 + 0x01 = 0x71. The offset keeps it distinct from the camera
    // record, whose type is 0x1.
    kExtraMessageRecord = 0x71,
};

// Camera record flags: the camera is armed; the monitor shows an alarm's video.
constexpr BYTE kCameraArmedFlag = 0x01;
// The two flags are independent bits: a flags byte of 0x81 means an armed camera showing an
// alarm's video, 0x80 an alarm's video from a camera that is not armed.
constexpr BYTE kAlarmVideoFlag = 0x80;

// The longest fixed command: a code and three numbers of at most four bytes.
constexpr std::size_t kLongestCommand = 1 + 3 * 4;
// The largest character an extra message carries, one byte each.
constexpr char16_t kLargestMessageCharacter = 0xFF;

}  // namespace

CMonitor::CMonitor(IObjectDocument* document, CCmdTarget* table, LONG number, IDeviceSite& site,
                   const SDeviceNumbers& numbers)
    : CDeviceEntry(document, table, number, site, numbers)
{
    // Lets MFC expose the object through IDispatch. Without it the dispatch map at the end would
    // not be reachable by clients.
    EnableAutomation();
}

// After the base has done its part, drops the sequence details and the extra message unless
// CheckDocumentState returns true. The camera, the lock user and the flags keep their values, and
// no notification is sent from here for the cleared ones.
void CMonitor::HoldNotifications()
{
    CDeviceEntry::HoldNotifications();
    if (CheckDocumentState())
        return;
    m_nSequence = 0;
    m_nSequenceFirstMonitor = 0;
    m_nSequenceUser = 0;
    m_nSequenceKeyboard = 0;
    m_extraMessage.clear();
}

LONG CMonitor::GetObjectType()
{
    return ObjectTypeCode::HardwareMonitor;
}

// Repeats the current values to one sink, marked kPropertyResent so that the client can tell them
// from a fresh change. The base sends its own properties first. A new property that clients follow
// by notification needs a line here too.
void CMonitor::SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id)
{
    CDeviceEntry::SendAllHardwarePropertyChangeNotifications(sink, id);
    CSinkList& list = GetSinkList();
    const auto resend = [&](DISPID dispid, VARTYPE vt, int value) {
        NotifyPropertyChange(list, sink, id, dispid, vt, kPropertyResent, value);
    };
    resend(MonitorDispid::Camera, VT_I4, m_nCamera);
    resend(MonitorDispid::Sequence, VT_I4, m_nSequence);
    resend(MonitorDispid::SequenceForward, VT_BOOL, m_bSequenceForward);
    resend(MonitorDispid::SequenceRun, VT_BOOL, m_bSequenceRun);
    resend(MonitorDispid::LockUser, VT_I4, m_nLockUser);
    resend(MonitorDispid::MonitorArmed, VT_I2, m_nMonitorArmed);
    resend(MonitorDispid::RespondingToAlarm, VT_BOOL, m_bRespondingToAlarm);
    resend(MonitorDispid::AlarmSequenceForward, VT_BOOL, m_bAlarmSequenceForward);
    resend(MonitorDispid::AlarmSequenceRun, VT_BOOL, m_bAlarmSequenceRun);
    resend(MonitorDispid::BroadcastingMessage, VT_BOOL, m_bBroadcastingMessage);
    // The text is held as UTF-16 but handed to the sinks as UTF-8. The named string keeps the
    // pointer from c_str() valid during the call.
    const std::string text = Utf8FromUtf16(m_extraMessage);
    NotifyPropertyChange(list, sink, id, MonitorDispid::ExtraMessage, VT_BSTR, kPropertyResent, text.c_str());
}

// Handles one status record and returns how many bytes of data it used, which lets the caller find
// the next record. A handler that returned a wrong count would put the reading of all later
// records out of step.
std::size_t CMonitor::OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id)
{
    switch (type) {
    case kUserErrorRecord:
        return CDeviceEntry::OnEntryMessage(type, data, sink, id);
    case kCameraRecord:
        return OnCameraRecord(data, sink, id);
    case kSequenceRecord:
        return OnSequenceRecord(data, sink, id);
    case kSequenceForwardRecord:
        return OnFlagRecord(m_bSequenceForward, MonitorDispid::SequenceForward, data, sink, id);
    case kSequenceRunRecord:
        return OnFlagRecord(m_bSequenceRun, MonitorDispid::SequenceRun, data, sink, id);
    case kLockUserRecord:
        return OnLockRecord(data, sink, id);
    case kArmedRecord:
        return OnArmedRecord(data);
    case kAlarmSequenceForwardRecord:
        return OnFlagRecord(m_bAlarmSequenceForward, MonitorDispid::AlarmSequenceForward, data, sink, id);
    case kAlarmSequenceRunRecord:
        return OnFlagRecord(m_bAlarmSequenceRun, MonitorDispid::AlarmSequenceRun, data, sink, id);
    case kBroadcastClearedRecord:
        // The record's type says everything, so no data is read and 0 bytes are reported as used.
        m_bBroadcastingMessage = FALSE;
        NotifyReported(sink, id, MonitorDispid::BroadcastingMessage, VT_BOOL, FALSE);
        return 0;
    case kExtraMessageRecord:
        return OnExtraMessageRecord(data, sink, id);
    default:
        // The length of an unknown record cannot be told, so all remaining data is given up rather
        // than read from a wrong position.
        return data.size();
    }
}

// Reads the camera number and the flags byte and, when the alarm video flag is set, the alarm and
// video index behind them. The number and flags must be read in this order because each read moves
// the reader on.
std::size_t CMonitor::OnCameraRecord(std::span<const std::uint8_t> data, IDispatch* sink, LONG id)
{
    const SDeviceNumbers& numbers = GetNumbers();
    CStatusRecordReader record(data);
    const LONG camera = record.Number(numbers.camera);
    const BYTE flags = record.Byte();
    m_bCameraArmed = (flags & kCameraArmedFlag) != 0;
    if ((flags & kAlarmVideoFlag) == 0) {
        // The alarm details are cleared before RespondingToAlarm is reported, so a client that
        // reads CameraAlarm in answer to that event finds 0 and not the alarm that has ended.
        m_nCameraAlarm = 0;
        m_nAlarmVideoIndex = 0;
        SetRespondingToAlarm(FALSE);
        m_nCamera = camera;
        NotifyReported(sink, id, MonitorDispid::Camera, VT_I4, camera);
        return record.GetUsed();
    }
    // With too few bytes left for an alarm number, the rest is used up and the alarm stays unknown
    // as 0. The monitor still counts as responding to an alarm.
    if (record.Rest().size() < numbers.alarmVideo.GetFormat().GetWidth()) {
        record.SkipRest();
        m_nCameraAlarm = 0;
        m_nAlarmVideoIndex = 0;
    } else {
        record.Skip(numbers.alarmVideo.Read(record.Rest(), m_nCameraAlarm, m_nAlarmVideoIndex));
    }
    m_nCamera = camera;
    NotifyReported(sink, id, MonitorDispid::Camera, VT_I4, camera);
    // Comes last, so the camera, the alarm and the video index are already in place when clients
    // hear of the alarm.
    SetRespondingToAlarm(TRUE);
    return record.GetUsed();
}

// Fires only on a real change, since camera records may repeat the same state. No requester is
// named because clients cannot set this property.
void CMonitor::SetRespondingToAlarm(BOOL responding)
{
    if (m_bRespondingToAlarm == responding)
        return;
    m_bRespondingToAlarm = responding;
    FirePropertyChange(GetSinkList(), MonitorDispid::RespondingToAlarm, VT_BOOL, responding);
}

std::size_t CMonitor::OnSequenceRecord(std::span<const std::uint8_t> data, IDispatch* sink, LONG id)
{
    const SDeviceNumbers& numbers = GetNumbers();
    CStatusRecordReader record(data);
    // Four numbers in wire order, each with its own width. All are stored before the notification,
    // because only Sequence is announced: a client that then asks for the first monitor, user or
    // keyboard gets the values of the same record.
    m_nSequence = record.Number(numbers.sequence);
    m_nSequenceFirstMonitor = record.Number(numbers.monitor);
    m_nSequenceUser = record.Number(numbers.user);
    m_nSequenceKeyboard = record.Number(numbers.keyboard);
    NotifyReported(sink, id, MonitorDispid::Sequence, VT_I4, m_nSequence);
    return record.GetUsed();
}

// Serves the four on/off records that differ only in the field and the property reported. The
// field is passed by reference and takes the byte as it came, so test it for non-zero and do not
// compare it with TRUE.
std::size_t CMonitor::OnFlagRecord(BOOL& flag, DISPID dispid, std::span<const std::uint8_t> data, IDispatch* sink,
                                   LONG id)
{
    CStatusRecordReader record(data);
    flag = record.Byte();
    NotifyReported(sink, id, dispid, VT_BOOL, flag);
    return record.GetUsed();
}

std::size_t CMonitor::OnLockRecord(std::span<const std::uint8_t> data, IDispatch* sink, LONG id)
{
    CStatusRecordReader record(data);
    m_nLockUser = record.Number(GetNumbers().user);
    NotifyReported(sink, id, MonitorDispid::LockUser, VT_I4, m_nLockUser);
    return record.GetUsed();
}

// Takes no sink or request number, as the armed state is read-only for clients and so never
// answers a command of theirs.
std::size_t CMonitor::OnArmedRecord(std::span<const std::uint8_t> data)
{
    CStatusRecordReader record(data);
    m_nMonitorArmed = record.Byte();
    FirePropertyChange(GetSinkList(), MonitorDispid::MonitorArmed, VT_I2, static_cast<int>(m_nMonitorArmed));
    return record.GetUsed();
}

// Reads a text that ends with a zero byte and has no length in front.
std::size_t CMonitor::OnExtraMessageRecord(std::span<const std::uint8_t> data, IDispatch* sink, LONG id)
{
    const auto end = std::find(data.begin(), data.end(), 0);
    // Without the terminator the text is incomplete: the old message stays, nobody is notified,
    // and all the data counts as used.
    if (end == data.end())
        return data.size();
    // Each byte becomes one UTF-16 unit of the same value, so 0xE9 is stored as U+00E9.
    // SetExtraMessage narrows the characters the same way in the other direction.
    m_extraMessage.assign(data.begin(), end);
    NotifyExtraMessage(sink, id);
    // The terminator counts as used: the bytes 41 42 00 give a text of two characters and a result
    // of 3.
    return static_cast<std::size_t>(end - data.begin()) + 1;
}

// Reports the text apart from the other properties because it must be converted to UTF-8 first.
// The property is noted with the reply watch before the sinks are told.
void CMonitor::NotifyExtraMessage(LPDISPATCH sink, LONG id)
{
    GetReplyWatch().Note(sink, MonitorDispid::ExtraMessage);
    const std::string text = Utf8FromUtf16(m_extraMessage);
    NotifyPropertyChange(GetSinkList(), sink, id, MonitorDispid::ExtraMessage, VT_BSTR, S_OK, text.c_str());
}

// Tells a requester how its command ended. The value sent along is the stored one, not the one
// asked for, so after a refusal the client learns what still holds.
void CMonitor::ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status)
{
    struct SReported {
        DISPID dispid;
        const char* types;
        const LONG CMonitor::*value;
    };
    // Links each settable number or flag to its argument types and its field. A property missing
    // from this table is answered with the status alone.
    static constexpr SReported kReported[] = {
        {MonitorDispid::Camera, VTS_SCODE VTS_I4, &CMonitor::m_nCamera},
        {MonitorDispid::Sequence, VTS_SCODE VTS_I4, &CMonitor::m_nSequence},
        {MonitorDispid::SequenceForward, VTS_SCODE VTS_BOOL, &CMonitor::m_bSequenceForward},
        {MonitorDispid::SequenceRun, VTS_SCODE VTS_BOOL, &CMonitor::m_bSequenceRun},
        {MonitorDispid::LockUser, VTS_SCODE VTS_I4, &CMonitor::m_nLockUser},
        {MonitorDispid::AlarmSequenceForward, VTS_SCODE VTS_BOOL, &CMonitor::m_bAlarmSequenceForward},
        {MonitorDispid::AlarmSequenceRun, VTS_SCODE VTS_BOOL, &CMonitor::m_bAlarmSequenceRun},
        {MonitorDispid::BroadcastingMessage, VTS_SCODE VTS_BOOL, &CMonitor::m_bBroadcastingMessage},
    };
    const auto vts = [](const char* types) { return reinterpret_cast<const BYTE*>(types); };
    CSinkList& list = GetSinkList();
    // The text cannot be in the table, whose member pointers lead to integer fields only.
    if (dispid == MonitorDispid::ExtraMessage) {
        const std::string text = Utf8FromUtf16(m_extraMessage);
        NotifySink(list, requester, id, dispid, vts(VTS_SCODE VTS_BSTR), status, text.c_str());
        return;
    }
    for (const SReported& reported : kReported) {
        if (reported.dispid == dispid) {
            NotifySink(list, requester, id, dispid, vts(reported.types), status,
                       static_cast<int>(this->*reported.value));
            return;
        }
    }
    // Reached by the methods, such as AdvanceSequence and AcknowledgeAlarm, which have no value to
    // give back.
    NotifySink(list, requester, id, dispid, vts(VTS_SCODE), status);
}

// Builds a command of code, monitor, user and an optional value, and sends it. A null format means
// that there is no value, in which case the value argument is ignored. With four-byte numbers the
// command takes 1 + 4 + 4 + 4 = 13 bytes and fills the buffer exactly, so another field would need
// a larger kLongestCommand.
void CMonitor::SendNumberCommand(DISPID dispid, BYTE code, LONG user, const CNumberFormat* format, LONG value,
                                 LPDISPATCH sink, LONG id)
{
    const SDeviceNumbers& numbers = GetNumbers();
    std::array<std::uint8_t, kLongestCommand> buffer{};
    CCommandWriter command(buffer);
    command.Byte(code).Number(numbers.monitor, GetNumber()).Number(numbers.user, user);
    if (format)
        command.Number(*format, value);
    Send(dispid, command.Written(), sink, id);
}

void CMonitor::SendFlagCommand(DISPID dispid, BYTE code, LONG user, BOOL value, LPDISPATCH sink, LONG id)
{
    const SDeviceNumbers& numbers = GetNumbers();
    std::array<std::uint8_t, kLongestCommand> buffer{};
    CCommandWriter command(buffer);
    // The flag travels as one byte, and any non-zero BOOL is sent as 1.
    command.Byte(code).Number(numbers.monitor, GetNumber()).Number(numbers.user, user).Byte(value ? 1 : 0);
    Send(dispid, command.Written(), sink, id);
}

LPDISPATCH CMonitor::GetVCR()
{
    // The property exists for clients that ask for it but holds no object, and setting it is not
    // supported.
    return nullptr;
}

// The unnamed parameters are the user, sink and request number of the setter. An MFC parameterised
// property passes the same list to both, so the getters must accept them although they answer from
// the stored field.
LONG CMonitor::GetCamera(LONG, LPDISPATCH, LONG)
{
    return m_nCamera;
}

void CMonitor::SetCamera(LONG user, LPDISPATCH sink, LONG id, LONG camera)
{
    // m_nCamera is left alone here. It changes when the camera record arrives, so a read straight
    // after this call can still give the old camera.
    SendNumberCommand(MonitorDispid::Camera, kCameraCommand, user, &GetNumbers().camera, camera, sink, id);
}

LONG CMonitor::GetSequence(LONG, LPDISPATCH, LONG)
{
    return m_nSequence;
}

void CMonitor::SetSequence(LONG user, LPDISPATCH sink, LONG id, LONG sequence)
{
    SendNumberCommand(MonitorDispid::Sequence, kSequenceCommand, user, &GetNumbers().sequence, sequence, sink, id);
}

BOOL CMonitor::GetSequenceForward(LONG, LPDISPATCH, LONG)
{
    return m_bSequenceForward;
}

void CMonitor::SetSequenceForward(LONG user, LPDISPATCH sink, LONG id, BOOL forward)
{
    SendFlagCommand(MonitorDispid::SequenceForward, kSequenceForwardCommand, user, forward, sink, id);
}

BOOL CMonitor::GetSequenceRun(LONG, LPDISPATCH, LONG)
{
    return m_bSequenceRun;
}

void CMonitor::SetSequenceRun(LONG user, LPDISPATCH sink, LONG id, BOOL run)
{
    SendFlagCommand(MonitorDispid::SequenceRun, kSequenceRunCommand, user, run, sink, id);
}

LONG CMonitor::GetLockUser(LONG, LPDISPATCH, LONG)
{
    return m_nLockUser;
}

void CMonitor::SetLockUser(LONG user, LPDISPATCH sink, LONG id, LONG lockUser)
{
    // Two users travel in this command: first the one who asks, then the one to be set as the lock
    // user, both in the user format.
    SendNumberCommand(MonitorDispid::LockUser, kLockUserCommand, user, &GetNumbers().user, lockUser, sink, id);
}

BOOL CMonitor::GetAlarmSequenceForward(LONG, LPDISPATCH, LONG)
{
    return m_bAlarmSequenceForward;
}

void CMonitor::SetAlarmSequenceForward(LONG user, LPDISPATCH sink, LONG id, BOOL forward)
{
    SendFlagCommand(MonitorDispid::AlarmSequenceForward, kAlarmSequenceForwardCommand, user, forward, sink, id);
}

BOOL CMonitor::GetAlarmSequenceRun(LONG, LPDISPATCH, LONG)
{
    return m_bAlarmSequenceRun;
}

void CMonitor::SetAlarmSequenceRun(LONG user, LPDISPATCH sink, LONG id, BOOL run)
{
    SendFlagCommand(MonitorDispid::AlarmSequenceRun, kAlarmSequenceRunCommand, user, run, sink, id);
}

BOOL CMonitor::GetBroadcastingMessage(LPDISPATCH, LONG)
{
    return m_bBroadcastingMessage;
}

// Clients can only end a broadcast. Asking to start one is refused at once with the stored state,
// and nothing is sent to the switcher.
void CMonitor::SetBroadcastingMessage(LPDISPATCH sink, LONG id, BOOL broadcasting)
{
    if (broadcasting) {
        ReportCompletion(sink, id, MonitorDispid::BroadcastingMessage, kBroadcastingMessageRefused);
        return;
    }
    std::array<std::uint8_t, kLongestCommand> buffer{};
    CCommandWriter command(buffer);
    // Unlike the other flag setters, this one has no user argument, so the command ends after the
    // monitor number.
    command.Byte(kClearBroadcastCommand).Number(GetNumbers().monitor, GetNumber());
    Send(MonitorDispid::BroadcastingMessage, command.Written(), sink, id);
}

void CMonitor::AdvanceSequence(LONG user, LPDISPATCH sink, LONG id)
{
    // The null format leaves out the value, and the dispid only serves to match the completion to
    // this call.
    SendNumberCommand(MonitorDispid::AdvanceSequence, kAdvanceSequenceCommand, user, nullptr, 0, sink, id);
}

void CMonitor::AdvanceAlarmSequence(LONG user, LPDISPATCH sink, LONG id)
{
    SendNumberCommand(MonitorDispid::AdvanceAlarmSequence, kAdvanceAlarmSequenceCommand, user, nullptr, 0, sink, id);
}

void CMonitor::AcknowledgeAlarm(LONG user, LPDISPATCH sink, LONG id)
{
    SendNumberCommand(MonitorDispid::AcknowledgeAlarm, kAcknowledgeAlarmCommand, user, nullptr, 0, sink, id);
}

BSTR CMonitor::GetExtraMessage(LPDISPATCH, LONG)
{
    // Returns a newly made string, which passes to the caller as automation expects of a BSTR
    // result.
    return BstrFromUtf8(Utf8FromUtf16(m_extraMessage));
}

// Sends a text of any length to the monitor, one byte per character with a closing zero. A null
// text is taken as an empty one.
void CMonitor::SetExtraMessage(LPDISPATCH sink, LONG id, LPCTSTR text)
{
    const std::u16string characters = Utf16FromUtf8(text ? text : "");
    // Checked on the UTF-16 form, since the wire has one byte per character: U+00E9 fits, while
    // U+20AC does not and would lose its high byte in the cast below. One such character refuses
    // the whole text before anything is sent.
    const bool fits = std::all_of(characters.begin(), characters.end(),
                                  [](char16_t c) { return c <= kLargestMessageCharacter; });
    if (!fits) {
        ReportCompletion(sink, id, MonitorDispid::ExtraMessage, E_INVALIDARG);
        return;
    }
    const CNumberFormat& monitor = GetNumbers().monitor;
    // Sized for two code bytes, the monitor number, the characters and the terminator: with a
    // one-byte monitor number, "AB" needs 2 + 1 + 2 + 1 = 6. The fixed command buffer would not
    // do, as the text has no set limit here.
    std::vector<std::uint8_t> message(2 + monitor.GetWidth() + characters.size() + 1);
    CCommandWriter command(message);
    command.Byte(kExtendedEscape).Byte(kExtraMessageCommand).Number(monitor, GetNumber());
    for (char16_t c : characters)
        command.Byte(static_cast<BYTE>(c));
    command.Byte(0);
    Send(MonitorDispid::ExtraMessage, command.Written(), sink, id);
}

// Maps the automation names and dispids to the methods above. MFC calls through these type lists
// without checking them against the C++ signatures, so a changed parameter must be changed here as
// well. The parameterised entries pass the sink and request number needed for the reply, while
// those with SetNotSupported can only be read.
BEGIN_DISPATCH_MAP(CMonitor, CCorvaneUserError)
    DISP_PROPERTY_EX_ID(CMonitor, "VCR", MonitorDispid::VCR, GetVCR, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM_ID(CMonitor, "Camera", MonitorDispid::Camera, GetCamera, SetCamera, VT_I4,
                           VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CMonitor, "Sequence", MonitorDispid::Sequence, GetSequence, SetSequence, VT_I4,
                           VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_EX_ID(CMonitor, "SequenceFirstMonitor", MonitorDispid::SequenceFirstMonitor, GetSequenceFirstMonitor,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CMonitor, "SequenceUser", MonitorDispid::SequenceUser, GetSequenceUser, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CMonitor, "SequenceKeyboard", MonitorDispid::SequenceKeyboard, GetSequenceKeyboard,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM_ID(CMonitor, "SequenceForward", MonitorDispid::SequenceForward, GetSequenceForward,
                           SetSequenceForward, VT_BOOL, VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CMonitor, "SequenceRun", MonitorDispid::SequenceRun, GetSequenceRun, SetSequenceRun, VT_BOOL,
                           VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CMonitor, "LockUser", MonitorDispid::LockUser, GetLockUser, SetLockUser, VT_I4,
                           VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_EX_ID(CMonitor, "MonitorArmed", MonitorDispid::MonitorArmed, GetMonitorArmed, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CMonitor, "CameraArmed", MonitorDispid::CameraArmed, GetCameraArmed, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMonitor, "RespondingToAlarm", MonitorDispid::RespondingToAlarm, GetRespondingToAlarm,
                        SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMonitor, "CameraAlarm", MonitorDispid::CameraAlarm, GetCameraAlarm, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CMonitor, "AlarmVideoIndex", MonitorDispid::AlarmVideoIndex, GetAlarmVideoIndex,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM_ID(CMonitor, "AlarmSequenceForward", MonitorDispid::AlarmSequenceForward,
                           GetAlarmSequenceForward, SetAlarmSequenceForward, VT_BOOL, VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CMonitor, "AlarmSequenceRun", MonitorDispid::AlarmSequenceRun, GetAlarmSequenceRun,
                           SetAlarmSequenceRun, VT_BOOL, VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CMonitor, "BroadcastingMessage", MonitorDispid::BroadcastingMessage, GetBroadcastingMessage,
                           SetBroadcastingMessage, VT_BOOL, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CMonitor, "AdvanceSequence", MonitorDispid::AdvanceSequence, AdvanceSequence, VT_EMPTY,
                     VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CMonitor, "AdvanceAlarmSequence", MonitorDispid::AdvanceAlarmSequence, AdvanceAlarmSequence,
                     VT_EMPTY, VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CMonitor, "AcknowledgeAlarm", MonitorDispid::AcknowledgeAlarm, AcknowledgeAlarm, VT_EMPTY,
                     VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_PARAM_ID(CMonitor, "ExtraMessage", MonitorDispid::ExtraMessage, GetExtraMessage, SetExtraMessage,
                           VT_BSTR, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
