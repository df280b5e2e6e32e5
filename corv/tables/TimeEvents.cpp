/*
 * Keeps a table of timed events, each with a begin and end time, a set of weekdays and the numbers
 * its function works on. Setters drop a value outside its range without an error and mark the row
 * modified only on a change. Times are stored as DATE and pass through packed MS-DOS dates on
 * their way to and from the CTime values of the editor. SerializeData serves both the stored table
 * and the memory image by which one row is copied to another. Rows enter or leave the table's
 * configured rows as their logical number changes during set-up and copying.
 */
#include "corv/tables/TimeEvents.h"

#include "corv/tables/Capacity.h"
#include "corv/tables/LoadedText.h"
#include "corv/tables/RowHelpers.h"
#include "corv/tables/TableCopy.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/EventFiring.h"
#include "corv/core/model/ExternalHold.h"
#include "corv/res/resource.h"

#include "shared/ObjectTypes.h"
#include "shared/RowDispids.h"
#include "shared/TimeEventDispids.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/DosDateTime.h"
#include "platform/win32/Kernel.h"

#include <algorithm>
#include <ctime>

namespace corvane::corv {

IMPLEMENT_SERIAL(CTimeEvent, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)
IMPLEMENT_SERIAL(CTimeEvents, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// The most time events a stored table may hold: the largest TimeEventLimit of any model.
constexpr LONG kStoredTimeEventLimit = 128;

// The highest codes the setters take, each range starting at 0. kEveryDay has one bit for each of
// the seven weekdays.
constexpr LONG kLastFunction = 10;
constexpr LONG kLastSequenceAction = 4;
constexpr LONG kLastInterval = 5;
constexpr WORD kEveryDay = 0x7F;
constexpr LONG kStatusFailed = -1;
// Begin times fall on multiples of this many minutes when an event is made.
constexpr WORD kCreationMinuteStep = 5;
// Earlier times are refused by the editor's conversions, except the end time's for-ever day.
constexpr int kFirstEditedYear = 1990;
constexpr int kDosFirstYear = 1980;

USHORT DosDate(int year, int month, int day)
{
    // Packs the year since 1980 above 4 bits of month and 5 bits of day: 15 March 2024 gives (44 *
    // 16 + 3) * 32 + 15 = 22639. The 7 bits left for the year reach to 2107.
    return static_cast<USHORT>(((year - kDosFirstYear) * 16 + month) * 32 + day);
}

USHORT DosTime(int hour, int minute, int second)
{
    // Seconds are kept in steps of two, so an odd one is lost: 13:45:31 gives (13 * 64 + 45) * 32
    // + 15 = 28079, which reads back as 13:45:30.
    return static_cast<USHORT>((hour * 64 + minute) * 32 + second / 2);
}

// The wall-clock CTime of an MS-DOS date and time: its UTC fields are theirs.
CTime WallClockTime(USHORT dosDate, USHORT dosTime)
{
    struct tm fields {};
    fields.tm_year = kDosFirstYear + (dosDate >> 9) - 1900;
    fields.tm_mon = ((dosDate >> 5) & 0x0F) - 1;
    fields.tm_mday = dosDate & 0x1F;
    fields.tm_hour = dosTime >> 11;
    fields.tm_min = (dosTime >> 5) & 0x3F;
    fields.tm_sec = (dosTime & 0x1F) * 2;
    // timegm takes the fields as UTC, so no time zone or daylight saving shift gets in; mktime
    // would move the hour. The setters read the value back with GetGmtTm for the same reason.
    return CTime(timegm(&fields));
}

// The wall-clock CTime of a DATE; the first MS-DOS day when no MS-DOS date holds it.
CTime WallClockTime(DATE date)
{
    // These starting values are the answer when the conversion fails, which is why its result is
    // not looked at.
    USHORT dosDate = DosDate(kDosFirstYear, 1, 1);
    USHORT dosTime = 0;
    VariantTimeToDosDateTime(date, &dosDate, &dosTime);
    return WallClockTime(dosDate, dosTime);
}

}  // namespace

CTimeEvent::CTimeEvent() : CTimeEvent(nullptr, nullptr) {}

CTimeEvent::CTimeEvent(CConfigurationDocument* document, CTimeEventCollection* table, LONG position)
    : CTimeEvent(document, table)
{
    // The number has to be set before the initialization, which places the row among the
    // configured rows by that number. A new event's logical number equals its row number.
    m_nNumber = position + 1;
    InitializeForLogicalNumber(m_nNumber);
}

// Does not touch the table or set the creation defaults, so the default constructor can pass null
// for both pointers.
CTimeEvent::CTimeEvent(CConfigurationDocument* document, CTimeEventCollection* table)
    : CTableRow(document, table, 0), m_cameraRemoteFunction(document)
{
    m_pTwinProxy = &m_twinProxy;
}

DATE CTimeEvent::BeginTimeOfCreation(const SYSTEMTIME& now)
{
    // Rounds down to the step: at 14:37 the remainder is 2, and the event begins at 14:35:00.
    const int minute = now.wMinute - now.wMinute % kCreationMinuteStep;
    DATE begin = 0.0;
    DosDateTimeToVariantTime(DosDate(now.wYear, now.wMonth, now.wDay), DosTime(now.wHour, minute, 0), &begin);
    return begin;
}

void CTimeEvent::Put(LONG& field, LONG value, BOOL accepted)
{
    // A refused value and an unchanged one end the same way: nothing is stored, nothing is marked
    // and the caller is not told.
    if (!accepted || value == field)
        return;
    field = value;
    SetModified(TRUE);
}

LONG CTimeEvent::Limit(LONG (CCapacity::*limit)() const) const
{
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    // The limit 0 shuts out each number from 1 up, so without a document or capacity the monitor
    // and alarm setters accept nothing.
    return capacity == nullptr ? 0 : (capacity->*limit)();
}

void CTimeEvent::SetFunction(SHORT function)
{
    Put(m_nFunction, function, function >= 0 && function <= kLastFunction);
}

void CTimeEvent::SetMonitor(LONG monitor)
{
    // First and last monitor are each checked against the limit alone and not against each other,
    // so they can be set in either order.
    Put(m_nMonitor, monitor, monitor >= 1 && monitor <= Limit(&CCapacity::GetMonitorLimit));
}

void CTimeEvent::SetLastMonitor(LONG monitor)
{
    Put(m_nLastMonitor, monitor, monitor >= 1 && monitor <= Limit(&CCapacity::GetMonitorLimit));
}

void CTimeEvent::SetSequence(LONG sequence)
{
    // Unlike monitors and alarms, 0 is accepted here, even when the limit is 0.
    Put(m_nSequence, sequence, sequence >= 0 && sequence <= Limit(&CCapacity::GetSequenceLimit));
}

void CTimeEvent::SetSequenceAction(SHORT action)
{
    Put(m_nSequenceAction, action, action >= 0 && action <= kLastSequenceAction);
}

void CTimeEvent::SetAlarm(LONG alarm)
{
    Put(m_nAlarm, alarm, alarm >= 1 && alarm <= Limit(&CCapacity::GetAlarmLimit));
}

void CTimeEvent::SetLastAlarm(LONG alarm)
{
    Put(m_nLastAlarm, alarm, alarm >= 1 && alarm <= Limit(&CCapacity::GetAlarmLimit));
}

void CTimeEvent::SetArm(BOOL arm)
{
    Put(m_bArm, arm, TRUE);
}

void CTimeEvent::SetBeginTime(DATE time)
{
    // Any DATE is taken as it is; the year check applies only to times that come through
    // PutWallClockTime.
    if (time == m_dtBegin)
        return;
    m_dtBegin = time;
    SetModified(TRUE);
}

void CTimeEvent::SetEndTime(DATE time)
{
    if (time == m_dtEnd)
        return;
    m_dtEnd = time;
    SetModified(TRUE);
}

void CTimeEvent::SetLogToPrinter(BOOL log)
{
    Put(m_bLogToPrinter, log, TRUE);
}

void CTimeEvent::SetInterval(SHORT interval)
{
    Put(m_nInterval, interval, interval >= 0 && interval <= kLastInterval);
}

void CTimeEvent::SetDaysOfWeek(SHORT days)
{
    // Masked before the comparison, so a value that differs only in the dropped bits is no change:
    // 0xFF becomes 0x7F and equals a stored 0x7F.
    const auto kept = static_cast<WORD>(days & kEveryDay);
    if (kept == m_wDaysOfWeek)
        return;
    m_wDaysOfWeek = kept;
    SetModified(TRUE);
}

void CTimeEvent::SetStatus(SHORT status)
{
    // Only 0 and -1 are accepted, the same two values that SerializeData writes.
    Put(m_nStatus, status, status == 0 || status == kStatusFailed);
}

void CTimeEvent::Execute(LPDISPATCH sink, LONG id)
{
    // Keeps the row alive through the call, during which a client might release its last
    // reference.
    CExternalHold hold(*this);
    m_twinProxy.Execute(sink, id);
}

BSTR CTimeEvent::GetTitle()
{
    return NewTextBstr(GetText());
}

void CTimeEvent::SetTitle(LPCTSTR text)
{
    SetText(text);
}

LONG CTimeEvent::GetCamera() const
{
    return m_pDocument == nullptr ? 0 : m_cameraRemoteFunction.GetCamera();
}

LONG CTimeEvent::GetRemoteFunction() const
{
    return m_pDocument == nullptr ? 0 : m_cameraRemoteFunction.GetRemoteFunction();
}

void CTimeEvent::SetCamera(LONG camera)
{
    // The helper's result decides whether the row is marked, so a put that it turns down leaves
    // the table unmodified.
    if (m_pDocument != nullptr && m_cameraRemoteFunction.SetCamera(camera))
        SetModified(TRUE);
}

void CTimeEvent::SetRemoteFunction(LONG code)
{
    if (m_pDocument != nullptr && m_cameraRemoteFunction.SetRemoteFunction(code))
        SetModified(TRUE);
}

CTime CTimeEvent::GetBeginCTime() const
{
    return WallClockTime(m_dtBegin);
}

CTime CTimeEvent::GetEndCTime() const
{
    // The editor sees an end time without limit as 1 January 1980, the day that SetEndCTime turns
    // back into kForEver.
    return m_dtEnd == kForEver ? WallClockTime(DosDate(kDosFirstYear, 1, 1), 0) : WallClockTime(m_dtEnd);
}

// Checks and converts the fields, then hands the date to the setter given by put. On FALSE nothing
// was stored; TRUE means the time was acceptable, even if it equals the old one.
BOOL CTimeEvent::PutWallClockTime(const struct tm& fields, void (CTimeEvent::*put)(DATE))
{
    if (fields.tm_year + 1900 < kFirstEditedYear)
        return FALSE;
    DATE date = 0.0;
    // struct tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2 and
    // becomes 2024 and 3.
    if (!DosDateTimeToVariantTime(DosDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday),
                                  DosTime(fields.tm_hour, fields.tm_min, fields.tm_sec), &date))
        return FALSE;
    (this->*put)(date);
    return TRUE;
}

BOOL CTimeEvent::SetBeginCTime(const CTime& time)
{
    struct tm fields {};
    return time.GetGmtTm(&fields) != nullptr && PutWallClockTime(fields, &CTimeEvent::SetBeginTime);
}

BOOL CTimeEvent::SetEndCTime(const CTime& time)
{
    struct tm fields {};
    if (time.GetGmtTm(&fields) == nullptr)
        return FALSE;
    // Must come before PutWallClockTime, which would refuse 1980 as earlier than 1990. The time of
    // day does not matter here.
    if (fields.tm_year + 1900 == kDosFirstYear && fields.tm_mon == 0 && fields.tm_mday == 1) {
        SetEndTime(kForEver);
        return TRUE;
    }
    return PutWallClockTime(fields, &CTimeEvent::SetEndTime);
}

void CTimeEvent::CopyFrom(CTimeEvent& other)
{
    // Noted before the load, because the image can overwrite the logical number. The configured
    // rows are touched only when the row changes sides; one that stays configured keeps its place.
    const BOOL wasConfigured = m_nLogicalNumber != kUnconfigured;
    // The copy goes through SerializeData, so a new field that is stored and loaded there is
    // copied as well, without the setters' range checks.
    std::vector<BYTE> image = table_collection::ImageOf(other);
    table_collection::LoadImage(*this, image);
    const BOOL configured = m_nLogicalNumber != kUnconfigured;
    if (configured != wasConfigured)
        UpdateConfiguredList(configured);
}

LONG CTimeEvent::GetObjectType()
{
    return ObjectTypeCode::TimeEvent;
}

BOOL CTimeEvent::IsLogicalNumberAvailable(LONG n)
{
    // An event can take only its own row number as its logical number.
    return n == m_nNumber;
}

void CTimeEvent::InitializeForLogicalNumber(LONG n)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    m_dtBegin = BeginTimeOfCreation(now);
    SetText("");
    // Set directly, as are the numbers below: Put would refuse monitor 1 or alarm 1 on a row
    // without a capacity.
    m_nLogicalNumber = n;
    if (n != kUnconfigured)
        UpdateConfiguredList(TRUE);
    m_cameraRemoteFunction.SetCamera(0);
    m_cameraRemoteFunction.SetRemoteFunction(0);
    m_nFunction = 0;
    m_nMonitor = 1;
    m_nLastMonitor = 1;
    m_nSequence = 1;
    m_nSequenceAction = 3;
    m_nAlarm = 1;
    m_nLastAlarm = 1;
    m_bArm = TRUE;
    // With this end, the seven weekdays above and below zero-based codes left at 0, a fresh event
    // has no last day.
    m_dtEnd = kForEver;
    m_bLogToPrinter = FALSE;
    m_nInterval = 0;
    m_wDaysOfWeek = kEveryDay;
    m_nStatus = 0;
}

WORD CTimeEvent::GetTextLength() const
{
    return static_cast<WORD>(CapacityLimit(m_pDocument, &CCapacity::GetTimeEventMessageLength));
}

void CTimeEvent::FirePropertyChange(DISPID dispid, LPCTSTR text)
{
    FirePropertyChangeString(m_adviseList, dispid, text);
}

void CTimeEvent::SerializeData(CArchive& archive, UINT schema)
{
    CNumberedObject::SerializeData(archive, schema);
    CWideFixedLengthText::SerializeData(archive, schema);
    m_cameraRemoteFunction.SerializeData(archive, schema);
    if (archive.IsStoring()) {
        // The order must match the load below, since the archive holds bare values. The status is
        // reduced to 0 or -1 on the way out, while the load takes what it finds.
        archive << m_nFunction << m_nMonitor << m_nLastMonitor << m_nSequence << m_nSequenceAction << m_nAlarm
                << m_nLastAlarm << m_bArm << m_dtBegin << m_dtEnd << m_bLogToPrinter << m_nInterval << m_wDaysOfWeek
                << (m_nStatus == 0 ? 0 : kStatusFailed);
        return;
    }
    archive >> m_nFunction >> m_nMonitor >> m_nLastMonitor >> m_nSequence >> m_nSequenceAction >> m_nAlarm >>
        m_nLastAlarm >> m_bArm >> m_dtBegin >> m_dtEnd >> m_bLogToPrinter >> m_nInterval >> m_wDaysOfWeek >> m_nStatus;
}

// Text and Title share one dispatch id, and so do WideText and WideTitle, so either name of a pair
// reaches the same value. A number out of range is dropped by its setter and brings the client no
// error.
BEGIN_DISPATCH_MAP(CTimeEvent, CNumberedObject)
    DISP_PROPERTY_EX_ID(CTimeEvent, "Function", TimeEventDispid::Function, GetFunction, SetFunction, VT_I2)
    DISP_PROPERTY_EX_ID(CTimeEvent, "Monitor", TimeEventDispid::Monitor, GetMonitor, SetMonitor, VT_I4)
    DISP_PROPERTY_EX_ID(CTimeEvent, "LastMonitor", TimeEventDispid::LastMonitor, GetLastMonitor, SetLastMonitor, VT_I4)
    DISP_PROPERTY_EX_ID(CTimeEvent, "Sequence", TimeEventDispid::Sequence, GetSequence, SetSequence, VT_I4)
    DISP_PROPERTY_EX_ID(CTimeEvent, "SequenceAction", TimeEventDispid::SequenceAction, GetSequenceAction,
                        SetSequenceAction, VT_I2)
    DISP_PROPERTY_EX_ID(CTimeEvent, "Alarm", TimeEventDispid::Alarm, GetAlarm, SetAlarm, VT_I4)
    DISP_PROPERTY_EX_ID(CTimeEvent, "LastAlarm", TimeEventDispid::LastAlarm, GetLastAlarm, SetLastAlarm, VT_I4)
    DISP_PROPERTY_EX_ID(CTimeEvent, "Arm", TimeEventDispid::Arm, GetArm, SetArm, VT_BOOL)
    DISP_PROPERTY_EX_ID(CTimeEvent, "BeginTime", TimeEventDispid::BeginTime, GetBeginTime, SetBeginTime, VT_DATE)
    DISP_PROPERTY_EX_ID(CTimeEvent, "EndTime", TimeEventDispid::EndTime, GetEndTime, SetEndTime, VT_DATE)
    DISP_PROPERTY_EX_ID(CTimeEvent, "LogToPrinter", TimeEventDispid::LogToPrinter, GetLogToPrinter, SetLogToPrinter,
                        VT_BOOL)
    DISP_PROPERTY_EX_ID(CTimeEvent, "Interval", TimeEventDispid::Interval, GetInterval, SetInterval, VT_I2)
    DISP_PROPERTY_EX_ID(CTimeEvent, "DaysOfWeek", TimeEventDispid::DaysOfWeek, GetDaysOfWeek, SetDaysOfWeek, VT_I2)
    DISP_PROPERTY_EX_ID(CTimeEvent, "Status", TimeEventDispid::Status, GetStatus, SetStatus, VT_I2)
    DISP_FUNCTION_ID(CTimeEvent, "Execute", TimeEventDispid::Execute, Execute, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_EX_ID(CTimeEvent, "Text", RowDispid::Text, GetTitle, PutTitle, VT_BSTR)
    DISP_PROPERTY_EX_ID(CTimeEvent, "Title", RowDispid::Text, GetTitle, PutTitle, VT_BSTR)
    DISP_PROPERTY_EX_ID(CTimeEvent, "WideText", RowDispid::WideText, GetWideTitle, SetWideTitle, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CTimeEvent, "WideTitle", RowDispid::WideText, GetWideTitle, SetWideTitle, VT_VARIANT)
END_DISPATCH_MAP()

CTimeEvents::CTimeEvents() : CTimeEvents(nullptr, 0) {}

CTimeEvents::CTimeEvents(CConfigurationDocument* document, LONG events)
    : CTimeEventCollection(document, LoadedText(IDS_TIME_EVENT_TABLE), kStoredTimeEventLimit)
{
    // The rows are made first, and m_bConstructed is set only once they exist.
    SetSize(events);
    m_bConstructed = TRUE;
}

LONG CTimeEvents::GetObjectType()
{
    return ObjectTypeCode::TimeEvents;
}

LPDISPATCH CTimeEvents::NewObject()
{
    return (new CTimeEvents)->GetIDispatch(FALSE);
}

void CTimeEvents::CopyObject(LPDISPATCH source)
{
    // A shorter source is accepted: 32 rows take the first 16 from a source with 16 and keep the
    // rest. CopyFrom already updates the configured rows, so the placing variant is not needed.
    table_copy::CopySharedRows(*this, table_copy::SourceOfClass<CTimeEvents>(source));
}

}  // namespace corvane::corv
