// CTimeEvent: one of the switcher's timed actions: from its begin time on (repeated by its
// interval and days of the week, until its end time or for ever) the switcher performs its
// function, such as running a sequence on a range of monitors or arming a range of alarms.
// Its twin in the hardware server runs it at once (Execute). A time event's logical number is
// its row number.
//
// CTimeEvents: the time event table.
//
// Times are automation DATEs of the switcher's wall clock. The editor exchanges them as CTime
// values that carry the wall-clock time as their UTC calendar fields (CTime::GetGmtTm,
// FormatGmt, a CTime made with timegm), so that no time zone or daylight-saving rule of the
// process shifts or refuses a time; the process's time zone is never changed.
//
// UI thread only.
#pragma once

#include "corv/tables/CameraRemoteFunction.h"
#include "corv/tables/TableRow.h"

#include "corv/core/model/FixedLengthText.h"
#include "corv/core/model/NumberedObject.h"
#include "corv/core/model/TableCollection.h"
#include "corv/core/model/TextBstr.h"
#include "corv/core/proxies/HardwareTimeEventProxies.h"

#include "platform/mfc/Time.h"

namespace corvane::corv {

class CTimeEvent;
using CTimeEventCollection = CTableCollection<CTimeEvent, CHardwareTimeEventsProxy>;

// The end time of an event that never ends.
inline constexpr DATE kForEver = 100000.0;

class CTimeEvent : public CTableRow<CNumberedObject, CTimeEventCollection>, public CWideFixedLengthText {
    DECLARE_SERIAL(CTimeEvent)

public:
    // Made by its class record: no document, no table, number 1.
    CTimeEvent();
    // Event position + 1 of table, with the initial values of that number.
    CTimeEvent(CConfigurationDocument* document, CTimeEventCollection* table, LONG position);
    // An event whose fields are read next.
    CTimeEvent(CConfigurationDocument* document, CTimeEventCollection* table);

    // The begin time of an event made at the local time now: that day and hour, the minutes
    // rounded down to a multiple of 5, no seconds.
    static DATE BeginTimeOfCreation(const SYSTEMTIME& now);

    // The automation members. A put stores the value and marks the event modified only when it
    // differs from the stored one and lies in its range; other puts are ignored. Ranges:
    // Function 0 to 10, Monitor and LastMonitor 1 to the capacity's MonitorLimit, Sequence 0 to
    // its SequenceLimit, SequenceAction 0 to 4, Alarm and LastAlarm 1 to its AlarmLimit (no
    // limit without a capacity: 0), Interval 0 to 5, Status 0 or -1; DaysOfWeek keeps the low
    // 7 bits of the value; the others take any value. No put notifies the sinks.
    SHORT GetFunction() const { return static_cast<SHORT>(m_nFunction); }
    void SetFunction(SHORT function);
    LONG GetMonitor() const { return m_nMonitor; }
    void SetMonitor(LONG monitor);
    LONG GetLastMonitor() const { return m_nLastMonitor; }
    void SetLastMonitor(LONG monitor);
    LONG GetSequence() const { return m_nSequence; }
    void SetSequence(LONG sequence);
    SHORT GetSequenceAction() const { return static_cast<SHORT>(m_nSequenceAction); }
    void SetSequenceAction(SHORT action);
    LONG GetAlarm() const { return m_nAlarm; }
    void SetAlarm(LONG alarm);
    LONG GetLastAlarm() const { return m_nLastAlarm; }
    void SetLastAlarm(LONG alarm);
    BOOL GetArm() const { return m_bArm; }
    void SetArm(BOOL arm);
    DATE GetBeginTime() const { return m_dtBegin; }
    void SetBeginTime(DATE time);
    DATE GetEndTime() const { return m_dtEnd; }
    void SetEndTime(DATE time);
    BOOL GetLogToPrinter() const { return m_bLogToPrinter; }
    void SetLogToPrinter(BOOL log);
    SHORT GetInterval() const { return static_cast<SHORT>(m_nInterval); }
    void SetInterval(SHORT interval);
    SHORT GetDaysOfWeek() const { return static_cast<SHORT>(m_wDaysOfWeek); }
    void SetDaysOfWeek(SHORT days);
    SHORT GetStatus() const { return static_cast<SHORT>(m_nStatus); }
    void SetStatus(SHORT status);
    // Runs the event now through its twin, which answers on sink with id. The event is held
    // for the call; the twin's errors (an unbound twin's too) go to the caller.
    void Execute(LPDISPATCH sink, LONG id);
    // The padded message; its put is the message's SetText.
    BSTR GetTitle();
    void SetTitle(LPCTSTR text);
    // SetTitle from automation.
    void PutTitle(BSTR text) { SetText(TextFromBstr(text)); }
    // The message as 16-bit characters (CWideFixedLengthText).
    VARIANT GetWideTitle() const { return CWideFixedLengthText::GetWideTitle(); }
    void SetWideTitle(const VARIANT& title) { CWideFixedLengthText::SetWideTitle(title); }

    // The camera and remote function of the event's pair; 0 without a document.
    LONG GetCamera() const;
    LONG GetRemoteFunction() const;
    // With a document, the pair's setters (camera 0 to the capacity's CameraLimit); a stored
    // change marks the event modified.
    void SetCamera(LONG camera);
    void SetRemoteFunction(LONG code);
    // The begin and end times as wall-clock CTimes (see above). A time that no MS-DOS date
    // holds (before 1980, after 2099) gives 1 January 1980 00:00:00, as does the end time
    // kForEver.
    CTime GetBeginCTime() const;
    CTime GetEndCTime() const;
    // Put the time, to the even second below, as BeginTime or EndTime: TRUE, or FALSE for a
    // time before 1990 (or after 2099) and the stored time stays. Any time on 1 January 1980
    // makes the end time kForEver.
    BOOL SetBeginCTime(const CTime& time);
    BOOL SetEndCTime(const CTime& time);

    // Every field of other, whose position is this one's in a table of the same kind; the
    // event joins or leaves its table's configured rows as other is in or out of its own.
    void CopyFrom(CTimeEvent& other);

    // Always the time event's type code.
    LONG GetObjectType() override;
    // The row's, for the message's changes too (the text base asks for it as well).
    void SetModified(BOOL modified) override { CTableRow::SetModified(modified); }
    // Only the event's own number.
    BOOL IsLogicalNumberAvailable(LONG n) override;
    // Every field's initial value: the begin time of creation, no end time, an empty message,
    // logical number n and the event among its table's configured rows.
    void InitializeForLogicalNumber(LONG n) override;
    // The capacity's TimeEventMessageLength; 0 without a document.
    WORD GetTextLength() const override;
    void FirePropertyChange(DISPID dispid, LPCTSTR text) override;
    // The numbered part, the message (8-bit and wide), the pair (by its schema rules), the
    // fields of the function as 32 bits each, both times as IEEE doubles, log to printer and
    // interval as 32 bits, the days as 16 bits and the status as 32 bits (0 or -1).
    void SerializeData(CArchive& archive, UINT schema) override;

protected:
    DECLARE_DISPATCH_MAP()

private:
    // Stores value into field when accepted and different, and marks the event modified.
    void Put(LONG& field, LONG value, BOOL accepted);
    // A capacity limit by its getter; 0 without a capacity.
    LONG Limit(LONG (CCapacity::*limit)() const) const;
    // Puts the wall-clock time of fields through put (SetBeginTime, SetEndTime) by the rules of
    // SetBeginCTime.
    BOOL PutWallClockTime(const struct tm& fields, void (CTimeEvent::*put)(DATE));

    CHardwareTimeEventProxy m_twinProxy;
    CCameraRemoteFunction m_cameraRemoteFunction;
    LONG m_nFunction = 0;
    LONG m_nMonitor = 1;
    LONG m_nLastMonitor = 1;
    LONG m_nSequence = 1;
    LONG m_nSequenceAction = 3;
    LONG m_nAlarm = 1;
    LONG m_nLastAlarm = 1;
    BOOL m_bArm = TRUE;
    DATE m_dtBegin = 0.0;
    DATE m_dtEnd = kForEver;
    BOOL m_bLogToPrinter = FALSE;
    LONG m_nInterval = 0;
    WORD m_wDaysOfWeek = 0x7F;
    LONG m_nStatus = 0;
};

class CTimeEvents : public CTimeEventCollection {
    DECLARE_SERIAL(CTimeEvents)

public:
    // A table without rows or document.
    CTimeEvents();
    // The time event table of document with rows events.
    CTimeEvents(CConfigurationDocument* document, LONG events);

    // Always the table's type code.
    LONG GetObjectType() override;
    // A new table without rows or document, with its first reference.
    LPDISPATCH NewObject() override;
    // Each event takes CTimeEvent::CopyFrom of the source's event at its position, over the
    // events both tables have; then the table is marked modified. Anything but a time event
    // table of this process raises E_INVALIDARG and changes nothing.
    void CopyObject(LPDISPATCH source) override;
};

}  // namespace corvane::corv
