/*
 * Builds the monitor table, writes its live state and starts its transfers. Each of the four
 * transfer parts pairs a record layout with a download and an upload site. A transfer method picks
 * its part, Prepared refreshes that part's layout for the controller's present version, and a
 * Submit helper passes the operation to the document. Live state goes through a CLiveStateWriter:
 * first the records of each monitor in number order, then the flag ranges for the whole table.
 */
#include "corvhw/core/Monitors.h"

#include "corvhw/core/LiveStateWriter.h"
#include "corvhw/core/MirroredDownloadOperation.h"
#include "corvhw/core/RecordAppender.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

#include "platform/mfc/DispatchMap.h"

#include "shared/MonitorDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/TableDispids.h"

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

constexpr BYTE kCameraArmedFlag = 0x01;

// The bracket groups of the whole record and the alarm part, and of the lock and general parts.
constexpr BYTE kWholeAndAlarmGroup = 0x82;
constexpr BYTE kPartGroup = 0x80;

// A part is laid out for the controller in use each time an operation is made: before
// that no version applies.
constexpr WORD kNoVersion = 0;
constexpr BYTE kAlarmVideoFlag = 0x80;

DWORD CountOf(const CSystemCapacityRecord& capacity)
{
    // A limit of 0 or less gives an empty table; a negative value cast directly would become a
    // huge count.
    const LONG limit = capacity.GetValue(SystemCapacityDispid::MonitorLimit);
    return limit > 0 ? static_cast<DWORD>(limit) : 0;
}

// Writes one monitor's records from its cached values. Only the camera record is unconditional; a
// missing record of another type means that its state does not apply to this monitor.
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
    // Both flags share one byte: a monitor that is armed and responding to an alarm gives 0x01 |
    // 0x80 = 0x81. The high bit announces the alarm video bytes appended below, so the two must
    // depend on the same value.
    const BYTE flags = (monitor.GetCachedCameraArmed() ? kCameraArmedFlag : 0) | (responding ? kAlarmVideoFlag : 0);
    auto& camera = writer.BeginRecord(kCameraRecord, numbers.monitor, n);
    CRecordAppender(camera).Number(numbers.camera, monitor.GetCachedCamera()).Byte(flags);
    if (responding) {
        // The old size marks where the alarm video field begins. The span is taken only after the
        // resize, which may move the vector's storage and would leave an earlier span dangling.
        const std::size_t start = camera.size();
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

// MakePart reads m_site, m_capacity and m_numbers, so these must stay declared ahead of the four
// parts: members are initialized in declaration order, whatever the order written here.
CMonitors::CMonitors(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CCorvaneDeviceTable(document, CountOf(capacity)), m_site(site), m_capacity(capacity),
      m_numbers(SDeviceLimits::Of(capacity)), m_whole(MakePart(CMonitorTransferRecords::kWhole, kWholeAndAlarmGroup,
                                                               TableDispid::Download, TableDispid::Upload)),
      m_other(
          MakePart(CMonitorTransferRecords::kOther, kPartGroup, TableDispid::DownloadOther, TableDispid::UploadOther)),
      m_lockout(MakePart(CMonitorTransferRecords::kLockout, kPartGroup, TableDispid::DownloadLockout,
                         TableDispid::UploadLockout)),
      m_alarm(MakePart(CMonitorTransferRecords::kAlarm, kWholeAndAlarmGroup, MonitorsDispid::DownloadAlarm,
                       MonitorsDispid::UploadAlarm))
{
    EnableAutomation();
    CMessageBuffer& block = CreateItemBlock(sizeof(CMonitor));
    // Numbers start at 1. Each monitor is constructed in place in the item block, one
    // sizeof(CMonitor) slot at a time, so the block must be created first.
    for (LONG number = 1; number <= GetCount(); ++number)
        SetItem(number, new (block.Allocate(sizeof(CMonitor))) CMonitor(document, this, number, site, m_numbers));
}

LONG CMonitors::GetObjectType()
{
    return ObjectTypeCode::HardwareMonitors;
}

CMonitor* CMonitors::GetMonitor(LONG number) const
{
    // The cast is unchecked: it relies on the constructor putting nothing but CMonitor objects
    // into the table. A null item stays null.
    return static_cast<CMonitor*>(GetItem(number));
}

void CMonitors::AppendLiveState(CString& block)
{
    CLiveStateWriter writer;
    // The constructor fills every number from 1 to GetCount(), which is why GetMonitor can be
    // dereferenced here and in the flag ranges without a null test.
    for (LONG n = 1; n <= GetCount(); ++n)
        AppendMonitor(writer, *GetMonitor(n), m_numbers);
    // Takes the getter as a member pointer, so one lambda serves all four ranges. The comparison
    // with 0 turns any nonzero BOOL into a set bit.
    const auto bits = [&](BYTE type, BOOL (CMonitor::*flag)() const) {
        writer.AppendBits(type, m_numbers.monitor, GetCount(), [&](LONG n) { return (GetMonitor(n)->*flag)() != 0; });
    };
    bits(kSequenceForwardRecord, &CMonitor::GetCachedSequenceForward);
    bits(kSequenceRunRecord, &CMonitor::GetCachedSequenceRun);
    bits(kAlarmSequenceForwardRecord, &CMonitor::GetCachedAlarmSequenceForward);
    bits(kAlarmSequenceRunRecord, &CMonitor::GetCachedAlarmSequenceRun);
    writer.AppendTo(block);
}

CMonitors::SPart CMonitors::MakePart(CMonitorTransferRecords::Code code, BYTE group, DISPID download, DISPID upload)
{
    // The layout made here is provisional, since kNoVersion stands in for the controller's
    // version; a part must pass through Prepared before it is used in an operation.
    return {{code, group, m_numbers.monitor, SMonitorRecordLayout::Of(m_capacity, kNoVersion)},
            {*this, m_site, GetCount(), download},
            {*this, m_site, GetCount(), upload}};
}

CMonitors::SPart& CMonitors::Prepared(SPart& part)
{
    // The version is asked for at each operation rather than kept, because the controller in use
    // can change during the table's life.
    part.layout.SetRecordLayout(SMonitorRecordLayout::Of(m_capacity, m_site.GetSpecificationVersion()));
    return part;
}

LONG CMonitors::Download(SPart& part, LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    // Both operation types are handed over, the plain one and the one for mirroring; Upload has a
    // single type.
    return SubmitDownload<CTableDownloadOperation, CMirroredDownloadOperation>(*GetDocument(), Prepared(part),
                                                                               configurationTable, sink, id);
}

LONG CMonitors::Upload(SPart& part, LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return SubmitUpload<CTableUploadOperation>(*GetDocument(), Prepared(part), configurationTable, sink, id);
}

LONG CMonitors::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Download(m_whole, configurationTable, sink, id);
}

LONG CMonitors::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Upload(m_whole, configurationTable, sink, id);
}

LONG CMonitors::CreateMirrorCopyOperation(LONG)
{
    // The entry argument is ignored. The copy goes through the whole part's download site and not
    // through the other three parts.
    return SubmitMirrorCopy(*GetDocument(), m_whole.download, Prepared(m_whole).layout);
}

LONG CMonitors::CreateDownloadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Download(m_other, configurationTable, sink, id);
}

LONG CMonitors::CreateUploadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Upload(m_other, configurationTable, sink, id);
}

LONG CMonitors::CreateDownloadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Download(m_lockout, configurationTable, sink, id);
}

LONG CMonitors::CreateUploadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Upload(m_lockout, configurationTable, sink, id);
}

void CMonitors::DownloadAlarm(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    // The result of Download is dropped because the automation method is declared VT_EMPTY.
    Download(m_alarm, configurationTable, sink, id);
}

void CMonitors::UploadAlarm(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    Upload(m_alarm, configurationTable, sink, id);
}

// The alarm transfers are exposed here, while the other parts are reached through overrides of the
// base table. The VTS lists must match the method signatures exactly (two dispatch pointers, then
// a LONG), as MFC builds the call from them.
BEGIN_DISPATCH_MAP(CMonitors, CCorvaneDeviceTable)
    DISP_FUNCTION_ID(CMonitors, "DownloadAlarm", MonitorsDispid::DownloadAlarm, DownloadAlarm, VT_EMPTY,
                     VTS_DISPATCH VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CMonitors, "UploadAlarm", MonitorsDispid::UploadAlarm, UploadAlarm, VT_EMPTY,
                     VTS_DISPATCH VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()
