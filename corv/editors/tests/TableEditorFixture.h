// A document with the tables the keyboard and user editors edit, a host that keeps the
// status texts, and the editors' grids without windows: their beeps, questions and
// clipboard are recorded here instead.
#pragma once

#include "corv/editors/KeyboardEditor.h"
#include "corv/editors/UserEditor.h"
#include "corv/editors/tests/EditorHostStub.h"

#include "corv/gridkit/GridSize.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/Keyboards.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/Users.h"

#include "corv/core/model/tests/ModelFixture.h"

#include "platform/ui/MessageBox.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corv::editors_test {

class CStatusHost : public CEditorHostStub {};

// A capacity value to set: its CapacityIndex and the value.
using CapacityValue = std::pair<int, LONG>;

// Model 3 unless told otherwise: 8 keyboards with titles of 6, 8 monitors, 8 cameras, 6 users
// with names of 8 and passwords of 6, priorities 1 to 4, 20 camera groups.
class CEditorTables {
public:
    explicit CEditorTables(SHORT model = 3, std::initializer_list<CapacityValue> values = {})
    {
        document.systemModel = model;
        document.capacity = new CCapacity(&document);
        const CapacityValue defaults[] = {
            {CapacityIndex::KeyboardLimit, 8},
            {CapacityIndex::KeyboardTitleLength, 6},
            {CapacityIndex::VideoLossDetection, 1},
            {CapacityIndex::MonitorLimit, 8},
            {CapacityIndex::LogicalMonitorNumberLimit, 99},
            {CapacityIndex::CameraLimit, 8},
            {CapacityIndex::LogicalCameraNumberLimit, 999},
            {CapacityIndex::CameraGroupLimit, 20},
            {CapacityIndex::CharacterSetSize, 256},
            {CapacityIndex::UserLimit, 6},
            {CapacityIndex::LogicalUserNumberLimit, 99},
            {CapacityIndex::UserNameLength, 8},
            {CapacityIndex::UserPasswordLength, 6},
            {CapacityIndex::UserPriorityLimit, 4},
        };
        for (const CapacityValue& value : defaults)
            document.capacity->SetValue(value.first, value.second);
        for (const CapacityValue& value : values)
            document.capacity->SetValue(value.first, value.second);
        const CCapacity& capacity = *document.capacity;
        document.users = new CUsers(&document, capacity.GetUserLimit());
        document.keyboards = new CKeyboards(&document, capacity.GetKeyboardLimit());
        document.monitors = new CMonitors(&document, capacity.GetMonitorLimit());
        document.cameras = new CCameras(&document);
        document.cameras->SetSize(capacity.GetCameraLimit());
        // Logical numbers ten times the physical ones show which of the two a cell uses.
        for (LONG n = 1; n <= capacity.GetMonitorLimit(); ++n)
            document.monitors->GetAt(n)->SetLogicalNumber(10 * n);
        for (LONG n = 1; n <= capacity.GetCameraLimit(); ++n)
            document.cameras->GetAt(n)->SetLogicalNumber(10 * n);
    }
    CEditorTables(const CEditorTables&) = delete;
    CEditorTables& operator=(const CEditorTables&) = delete;
    ~CEditorTables()
    {
        document.cameras->InternalRelease();
        document.monitors->InternalRelease();
        document.keyboards->InternalRelease();
        document.users->InternalRelease();
        document.capacity->InternalRelease();
    }

    CKeyboard& Keyboard(LONG n) { return *document.keyboards->GetAt(n); }
    CUser& User(LONG n) { return *document.users->GetAt(n); }

    model_test::CTestDocument document;
    CGridSize sizes;
};

// A grid of the editors with the window's services that tests need answered.
template <class Grid>
class CTestedGrid : public Grid {
public:
    CTestedGrid(CEditorTables& tables, CStatusHost& host) : Grid(&host)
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

    // What a store of text into a cell does, as typing it in would.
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
    // Selects the block and pastes text (tabs between cells, line ends between rows) over it.
    void Paste(int top, int left, int bottom, int right, const std::string& text)
    {
        this->ClearSelectedRects();
        this->Select(left, top, right, bottom, top, left, -1, FALSE);
        clipboard = text;
        this->OnEditPaste();
    }
    // Fills the block with the text of its first cell, as the fill question's Yes does.
    void Fill(int top, int left, int bottom, int right)
    {
        this->ClearSelectedRects();
        this->Select(left, top, right, bottom, top, left, -1, FALSE);
        this->SelectionCells();
        CString value = TextOf(top, left);
        this->m_bFilling = TRUE;
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                this->OnCellChange(row, column, value);
        this->m_bFilling = FALSE;
    }

    int beeps = 0;
    std::string clipboard;
};

}  // namespace corvane::corv::editors_test
