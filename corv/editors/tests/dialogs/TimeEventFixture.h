// A document with time events, cameras and monitors for the time event grid's and the function
// dialog's tests, behind the editors' document and host interfaces. Its date and time texts
// follow the document's contract: local-time CTimes, month/day/year and 24-hour times.
#pragma once

#include "corv/editors/EditorDocument.h"
#include "corv/gridkit/GridSize.h"
#include "corv/gridkit/PropPage.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/ControllerInterfaces.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/TimeEvents.h"

#include "corv/core/model/tests/ModelFixture.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace corvane::corv::test {

// A wall-clock time as the time events keep it.
inline CTime Wall(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    // Years count from 1900 and months from 0 here, so March 2005 becomes 105 and 2. timegm reads
    // the fields as UTC and ignores the time zone, so the same arguments give the same CTime in
    // any zone.
    struct tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return CTime(timegm(&fields));
}

// One object answers both interfaces, so a grid given only the host reaches the tables through
// GetEditorDocument. The tables are created here and their references are given back in the
// destructor.
class TimeEventDocument : public CEditorDocument, public CEditorHost {
public:
    static constexpr LONG kEvents = 4;
    static constexpr LONG kCameras = 8;
    static constexpr LONG kMonitors = 16;

    explicit TimeEventDocument(SHORT model) : onLineSetup(&document), backUp(&document)
    {
        // The model is set before the tables are made, so a table that looks at it while being
        // built finds the right one. Each table is then entered in the document, which shares the
        // pointer kept here.
        document.systemModel = model;
        capacity = new CCapacity(&document);
        document.capacity = capacity;
        cameras = new CCameras(&document);
        document.cameras = cameras;
        cameras->SetSize(kCameras);
        monitors = new CMonitors(&document, kMonitors);
        document.monitors = monitors;
        events = new CTimeEvents(&document, kEvents);
        document.timeEvents = events;
    }
    // A copy would hold the same table pointers, and both destructors would release them.
    TimeEventDocument(const TimeEventDocument&) = delete;
    TimeEventDocument& operator=(const TimeEventDocument&) = delete;
    ~TimeEventDocument()
    {
        // Released in the reverse order of creation. The destructor's body runs before the members
        // are destroyed, so the document the tables were built over still exists.
        events->InternalRelease();
        monitors->InternalRelease();
        cameras->InternalRelease();
        capacity->InternalRelease();
    }

    // Events are numbered from 1, as the grid's rows are, so Event(1) is the event of row 1.
    CTimeEvent& Event(LONG number) { return *events->GetAt(number); }

    // ---- CEditorDocument ----
    CConfigurationDocument& GetConfiguration() override { return document; }
    COnLineSetup& GetOnLineSetup() override { return onLineSetup; }
    CBackUpController& GetBackUpController() override { return backUp; }
    CGridSize& GetGridSize() override { return gridSize; }
    BOOL SuspendStatusApplication() override { return TRUE; }
    void ResumeStatusApplication() override {}
    std::vector<CString>& GetHostList() override { return hosts; }
    void SetupCommPort(HWND) override {}
    void GoOnLine(LPDISPATCH, LONG) override {}
    CString FormatDate(const CTime& time) const override { return time.Format("%m/%d/%y"); }
    CString FormatTime(const CTime& time) const override { return time.Format("%H:%M"); }
    BOOL ParseDate(LPCTSTR text, CTime& time) const override
    {
        int month = 0;
        int day = 0;
        int year = 0;
        char end = 0;
        // The trailing %c catches anything after the year: "04/01/05" gives 3 conversions and
        // passes, "04/01/05x" gives 4 and "06/31/xx" only 2, so both are refused. A refusal leaves
        // the caller's time untouched.
        if (std::sscanf(text, "%d/%d/%d%c", &month, &day, &year, &end) != 3 || month < 1 || month > 12 || day < 1 ||
            day > 31)
            return FALSE;
        // Two-digit years below 70 belong to the 2000s, so 05 is 2005 and 85 is 1985. The time of
        // day is taken from the value passed in, so that changing a date keeps it.
        time = CTime(year < 70 ? 2000 + year : 1900 + year, month, day, time.GetHour(), time.GetMinute(),
                     time.GetSecond());
        return TRUE;
    }
    BOOL ParseTime(LPCTSTR text, CTime& time) const override
    {
        int hour = 0;
        int minute = 0;
        char end = 0;
        // As with dates, one conversion too many means trailing text. "7:33" passes, while "25:00"
        // fails on the range and "x" converts nothing.
        if (std::sscanf(text, "%d:%d%c", &hour, &minute, &end) != 2 || hour < 0 || hour > 23 || minute < 0 ||
            minute > 59)
            return FALSE;
        // Keeps the date passed in and sets the seconds to 0. Minutes are taken as typed; rounding
        // to five minutes is left to the caller.
        time = CTime(time.GetYear(), time.GetMonth(), time.GetDay(), hour, minute, 0);
        return TRUE;
    }
    void SetMonitorBroadcastMessage(LPDISPATCH, LONG, LPCTSTR) override {}
    void ExecuteAlarmGuide(SHORT) override {}
    BOOL& RefreshAlarmGroupPage() override { return refreshAlarmGroupPage; }
    BOOL& RefreshAlarmMonitorPage() override { return refreshAlarmMonitorPage; }
    void UpdateMonitorConfiguredFlags() override {}
    BOOL refreshAlarmGroupPage = FALSE;
    BOOL refreshAlarmMonitorPage = FALSE;

    // ---- CEditorHost ----
    CEditorDocument* GetEditorDocument() override { return this; }
    BOOL IsBusy() const override { return FALSE; }
    BOOL IsOnLine() const override { return FALSE; }
    SHORT GetSystemModel() const override { return document.systemModel; }
    BOOL IsEmbeddedDocument() const override { return FALSE; }
    void SaveTable(CCorvaneTable*) override {}
    void SetNormalAlarmRefresh() override {}
    void SetCurrentGridPage(CPropPage*) override {}
    void SetPageIndex(SHORT) override {}
    void NotePageLeft() override {}
    void SetStatusText(const CString&) override {}
    void FitSheetToView() override {}
    void SheetDestroyed(CPropSht*) override {}
    SHORT GetParameterSubPage() const override { return 0; }
    void SetParameterSubPage(SHORT) override {}
    void SetRowToShow(LONG) override {}
    // The copied cells live with the host rather than in a grid, which lets a paste find their
    // full data next to the plain clipboard text.
    std::vector<std::unique_ptr<CObject>>* GetCopiedCells() override { return &copiedCells; }
    LONG GetPastePosition() const override { return pastePosition; }
    void SetPastePosition(LONG position) override { pastePosition = position; }
    SHORT GetAlarmSheetIndex() const override { return 0; }
    void SetAlarmSheetIndex(SHORT) override {}
    SHORT GetNormalAlarmSheetIndex() const override { return 0; }
    void SetNormalAlarmSheetIndex(SHORT) override {}
    std::vector<BYTE>& GetAlarmTabList() override { return alarmTabList; }
    BOOL IsAlarmGridRebuildPending(int) const override { return FALSE; }
    void SetAlarmGridRebuild(int, BOOL) override {}
    SHORT GetLockoutSubPage() const override { return 0; }
    void SetLockoutSubPage(SHORT) override {}
    SHORT GetSequenceToPrint() const override { return 1; }
    void SetSequenceToPrint(SHORT) override {}

    // Declared before onLineSetup and backUp, which are constructed with its address; members are
    // built in the order of declaration.
    model_test::CTestDocument document;
    CCapacity* capacity;
    CCameras* cameras;
    CMonitors* monitors;
    CTimeEvents* events;
    COnLineSetup onLineSetup;
    CBackUpController backUp;
    CGridSize gridSize;
    std::vector<CString> hosts;
    std::vector<std::unique_ptr<CObject>> copiedCells;
    LONG pastePosition = 0;
    std::vector<BYTE> alarmTabList;
};

}  // namespace corvane::corv::test
