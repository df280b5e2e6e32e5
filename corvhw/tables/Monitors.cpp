/*
 * Turns the cached state of the monitors into a block of status records for the partner server,
 * and sets up the table's transfer parts. AppendLiveState goes through the monitors in number
 * order and has AppendMonitor write the records of each, then adds one bit record per sequence
 * flag covering the whole table; the caller's block is touched only at the end. Values come from
 * the GetCached getters, so building the block sends no command to the switcher. The alarm
 * transfers reuse the base's Download and Upload with a part of their own.
 */
#include "corvhw/tables/Monitors.h"

#include "corvhw/core/records/LiveStateWriter.h"
#include "corvhw/core/records/RecordAppender.h"

#include "platform/mfc/DispatchMap.h"

#include "shared/MonitorDispids.h"
#include "shared/ObjectTypes.h"

namespace corvane::corvhw {

namespace {

// The monitor status records of the live state.
enum RecordType : BYTE {
    kUserErrorRecord = 0x40,
    kCameraRecord = 0x41,
    kSequenceRecord = 0x42,
    kSequenceForwardRecord = 0x43,
    kSequenceRunRecord = 0x44,
    kLockUserRecord = 0x46,
    kArmedRecord = 0x47,
    kAlarmSequenceForwardRecord = 0x4B,
    kAlarmSequenceRunRecord = 0x4C,
};

// The camera record's flags: the camera is armed; the monitor shows an alarm's video.
constexpr BYTE kCameraArmedFlag = 0x01;
constexpr BYTE kAlarmVideoFlag = 0x80;

// The bracket groups of the whole record and the alarm part, and of the lock and general parts.
constexpr BYTE kWholeAndAlarmGroup = 0x82;
constexpr BYTE kPartGroup = 0x80;

// A state at its idle value gets no record, save the camera, which is written even when it is 0.
// The appends follow the order of the fields in the record, so they can't be swapped.
void AppendMonitor(CLiveStateWriter& writer, CMonitor& monitor, const SDeviceNumbers& numbers)
{
    const LONG n = monitor.GetNumber();
    if (monitor.GetCachedDisplayingError() != 0) {
        CRecordAppender(writer.BeginRecord(kUserErrorRecord, numbers.monitor, n))
            .Byte(static_cast<BYTE>(monitor.GetCachedDisplayingError()))
            .WordBE(monitor.GetCachedErrorDisplay())
            .Byte(static_cast<BYTE>(monitor.GetCachedErrorCode()))
            .Number(numbers.user, monitor.GetCachedLockingUser());
    }
    const BOOL responding = monitor.GetCachedRespondingToAlarm();
    // An armed camera on a monitor responding to an alarm gives 0x01 | 0x80 = 0x81. The high bit
    // is set exactly when the alarm video field follows.
    const BYTE flags = (monitor.GetCachedCameraArmed() ? kCameraArmedFlag : 0) | (responding ? kAlarmVideoFlag : 0);
    auto& camera = writer.BeginRecord(kCameraRecord, numbers.monitor, n);
    CRecordAppender(camera).Number(numbers.camera, monitor.GetCachedCamera()).Byte(flags);
    if (responding) {
        const std::size_t start = camera.size();
        // The span is taken after the resize, because growing the record may move its bytes. With
        // a start of 6 and a width of 3, Write gets bytes 6 to 8.
        camera.resize(start + numbers.alarmVideo.GetFormat().GetWidth());
        numbers.alarmVideo.Write(std::span<std::uint8_t>(camera).subspan(start), monitor.GetCachedCameraAlarm(),
                                 monitor.GetCachedAlarmVideoIndex());
    }
    if (monitor.GetCachedSequence() > 0) {
        CRecordAppender(writer.BeginRecord(kSequenceRecord, numbers.monitor, n))
            .Number(numbers.sequence, monitor.GetCachedSequence())
            .Number(numbers.monitor, monitor.GetCachedSequenceFirstMonitor())
            .Number(numbers.user, monitor.GetCachedSequenceUser())
            .Number(numbers.keyboard, monitor.GetCachedSequenceKeyboard());
    }
    if (monitor.GetCachedLockUser() > 0) {
        CRecordAppender(writer.BeginRecord(kLockUserRecord, numbers.monitor, n))
            .Number(numbers.user, monitor.GetCachedLockUser());
    }
    if (monitor.GetCachedMonitorArmed() != 0) {
        CRecordAppender(writer.BeginRecord(kArmedRecord, numbers.monitor, n))
            .Byte(static_cast<BYTE>(monitor.GetCachedMonitorArmed()));
    }
}

}  // namespace

// The base takes the whole, general and lock parts and must be complete before MakePart can build
// m_alarm. The whole and alarm records share bracket group 0x82, so only the record code tells
// them apart.
CMonitors::CMonitors(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CDeviceTransferTable(document, site, capacity, {CMonitorTransferRecords::kWhole, kWholeAndAlarmGroup},
                           {CMonitorTransferRecords::kOther, kPartGroup},
                           {CMonitorTransferRecords::kLockout, kPartGroup}),
      m_alarm(MakePart({CMonitorTransferRecords::kAlarm, kWholeAndAlarmGroup}, MonitorsDispid::DownloadAlarm,
                       MonitorsDispid::UploadAlarm))
{
}

LONG CMonitors::GetObjectType()
{
    return ObjectTypeCode::HardwareMonitors;
}

CMonitor* CMonitors::GetMonitor(LONG number) const
{
    // The cast relies on the table holding nothing but CMonitor items; a null from GetItem stays
    // null.
    return static_cast<CMonitor*>(GetItem(number));
}

void CMonitors::AppendLiveState(CString& block)
{
    CLiveStateWriter writer;
    // Numbers run from 1 to GetCount() inclusive, the range in which GetMonitor is not null, so
    // the result is dereferenced unchecked.
    for (LONG n = 1; n <= GetCount(); ++n)
        AppendMonitor(writer, *GetMonitor(n), GetNumbers());
    // The getter is passed as a member pointer, so one lambda serves all four flags; the
    // comparison with 0 turns the BOOL into a single bit.
    const auto bits = [&](BYTE type, BOOL (CMonitor::*flag)() const) {
        writer.AppendBits(type, GetNumbers().monitor, GetCount(),
                          [&](LONG n) { return (GetMonitor(n)->*flag)() != 0; });
    };
    bits(kSequenceForwardRecord, &CMonitor::GetCachedSequenceForward);
    bits(kSequenceRunRecord, &CMonitor::GetCachedSequenceRun);
    bits(kAlarmSequenceForwardRecord, &CMonitor::GetCachedAlarmSequenceForward);
    bits(kAlarmSequenceRunRecord, &CMonitor::GetCachedAlarmSequenceRun);
    writer.AppendTo(block);
}

void CMonitors::DownloadAlarm(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    // m_alarm carries its own two DISPIDs, which keeps these reports apart from those of the whole
    // record's download.
    Download(m_alarm, configurationTable, sink, id);
}

void CMonitors::UploadAlarm(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    Upload(m_alarm, configurationTable, sink, id);
}

BEGIN_DISPATCH_MAP(CMonitors, CCorvaneDeviceTable)
    DISP_FUNCTION_ID(CMonitors, "DownloadAlarm", MonitorsDispid::DownloadAlarm, DownloadAlarm, VT_EMPTY,
                     VTS_DISPATCH VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CMonitors, "UploadAlarm", MonitorsDispid::UploadAlarm, UploadAlarm, VT_EMPTY,
                     VTS_DISPATCH VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
