// A document with the tables the alarm editors read: 6 alarms with one empty alarm camera each, 8
// cameras and 8 monitors whose logical numbers are ten times theirs, and a combined action
// budget of 100; a host that keeps status texts and grid-rebuild flags; and the alarm grids
// without windows, whose beeps are counted.
#pragma once

#include "corv/editors/tests/EditorHostStub.h"
#include "corv/editors/tests/TableEditorFixture.h"

#include "corv/gridkit/GridSize.h"
#include "corv/tables/Alarms.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/Monitors.h"

#include "corv/core/model/tests/ModelFixture.h"

#include <initializer_list>

namespace corvane::corv::editors_test {

class CAlarmTables {
public:
    explicit CAlarmTables(SHORT model = 3, std::initializer_list<CapacityValue> values = {})
    {
        document.systemModel = model;
        document.capacity = new CCapacity(&document);
        const CapacityValue defaults[] = {
            {CapacityIndex::AlarmLimit, 6},
            {CapacityIndex::AlarmCameraLimit, 1},
            {CapacityIndex::AlarmCustomCommandCombinedLengthLimit, 100},
            {CapacityIndex::MonitorLimit, 8},
            {CapacityIndex::LogicalMonitorNumberLimit, 99},
            {CapacityIndex::CameraLimit, 8},
            {CapacityIndex::LogicalCameraNumberLimit, 999},
        };
        for (const CapacityValue& value : defaults)
            document.capacity->SetValue(value.first, value.second);
        for (const CapacityValue& value : values)
            document.capacity->SetValue(value.first, value.second);
        const CCapacity& capacity = *document.capacity;
        document.monitors = new CMonitors(&document, capacity.GetMonitorLimit());
        document.cameras = new CCameras(&document);
        document.cameras->SetSize(capacity.GetCameraLimit());
        for (LONG n = 1; n <= capacity.GetMonitorLimit(); ++n)
            document.monitors->GetAt(n)->SetLogicalNumber(10 * n);
        for (LONG n = 1; n <= capacity.GetCameraLimit(); ++n)
            document.cameras->GetAt(n)->SetLogicalNumber(10 * n);
        document.alarms = new CAlarms(&document, capacity.GetAlarmLimit());
        // No alarm camera and no command to start from.
        for (LONG n = 1; n <= capacity.GetAlarmLimit(); ++n) {
            Alarm(n).GetAlarmCameraCollection().SetCamera(0, 0);
            Alarm(n).GetAlarmCameraCollection().GetCameraAt(0)->SetRemoteFunction(0);
        }
    }
    CAlarmTables(const CAlarmTables&) = delete;
    CAlarmTables& operator=(const CAlarmTables&) = delete;
    ~CAlarmTables()
    {
        document.alarms->InternalRelease();
        document.cameras->InternalRelease();
        document.monitors->InternalRelease();
        document.capacity->InternalRelease();
    }

    CAlarm& Alarm(LONG n) { return *document.alarms->GetAt(n); }
    // Stored types of alarms 1, 2, ... in order.
    void SetTypes(std::initializer_list<SHORT> types)
    {
        LONG n = 1;
        for (SHORT type : types)
            Alarm(n++).SetAlarmType(type);
    }

    model_test::CTestDocument document;
    CGridSize sizes;
};

// An alarm grid bound to tables, with the window's services that tests need answered; the
// work a store leaves for after it waits in afterStore until the test runs it.
template <class Grid>
class CTestedAlarmGrid : public Grid {
public:
    CTestedAlarmGrid(CAlarmTables& tables, CStatusHost& host) : Grid(&host)
    {
        this->BindTo(&tables.document, &tables.sizes);
    }

    void Beep() override { ++beeps; }
    int MessageBox(UINT, UINT) override { return IDOK; }
    BOOL OpenClipboard() override { return TRUE; }
    BOOL CloseClipboard() override { return TRUE; }
    BOOL IsClipboardTextAvailable() override { return !clipboard.empty(); }
    BOOL GetClipboardText(std::string& text) override
    {
        text = clipboard;
        return TRUE;
    }

    void Type(int row, int column, const CString& text)
    {
        this->SaveSingleCellForUndo(row, column);
        this->OnCellChange(row, column, text);
    }
    CString TextOf(int row, int column)
    {
        CString text;
        this->OnGetCellText(row, column, text);
        return text;
    }
    CString HeaderOf(int column)
    {
        CString text;
        this->OnGetFixedCellText(0, column, text);
        return text;
    }
    void Paste(int top, int left, int bottom, int right, const std::string& text)
    {
        this->ClearSelectedRects();
        this->Select(left, top, right, bottom, top, left, -1, FALSE);
        clipboard = text;
        this->OnEditPaste();
    }

    int beeps = 0;
    std::string clipboard;
};

}  // namespace corvane::corv::editors_test
