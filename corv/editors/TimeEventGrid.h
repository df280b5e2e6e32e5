// CTimeEventGrid: the time event table as a grid, one row per event of the switcher: its
// interval, begin and end date and time (the end may be "Forever"), its function, printer
// logging, days of the week and status. Dates and times show and are typed in the document's
// formats. The event's times are its wall-clock calendar fields (CTimeEvent::GetBeginCTime):
// only their date or time of day crosses to the document's local-time formatting and parsing,
// on instants that no daylight-saving change can shift, so no time zone of the process moves
// or refuses a time and the process's zone is never changed. The Function column takes no
// typing; its right click opens the function dialog, and copying it leaves the rows' whole
// function data with the main frame for a paste of the same clipboard text.
//
// The cells of its columns: CStartDateEdit, CStartTimeEdit, CEndDateEdit, CEndTimeEdit (which
// refuses to edit a Forever row's end time), CFunctionEdit (which refuses typing), and the
// lists CIntervalCombo and CStatusCombo. UI thread only.
#pragma once

#include "corv/editors/TimeEventFunction.h"
#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridCtrl.h"
#include "corv/gridkit/PropPage.h"

#include "platform/mfc/Time.h"

#include <functional>
#include <vector>

namespace corvane::corv {

class CConfigurationDocument;
class CEditorDocument;
class CFunctionDlg;
class CTimeEvent;

class CStartDateEdit : public CEditCell {
    DECLARE_DYNCREATE(CStartDateEdit)

public:
    // The in-place edit takes at most 8 characters.
    void CreateEditor(CGridEngine& parent) override;
};

class CStartTimeEdit : public CEditCell {
    DECLARE_DYNCREATE(CStartTimeEdit)

public:
    // The in-place edit takes at most 8 characters.
    void CreateEditor(CGridEngine& parent) override;
};

class CEndDateEdit : public CEditCell {
    DECLARE_DYNCREATE(CEndDateEdit)

public:
    // The in-place edit takes at most 8 characters.
    void CreateEditor(CGridEngine& parent) override;
};

class CEndTimeEdit : public CEditCell {
    DECLARE_DYNCREATE(CEndTimeEdit)

public:
    // A Forever row's end time does not open: a beep and the reason on the status bar.
    void BeginEdit(BOOL open) override;
    // The in-place edit takes at most 8 characters.
    void CreateEditor(CGridEngine& parent) override;
};

class CFunctionEdit : public CEditCell {
    DECLARE_DYNCREATE(CFunctionEdit)

public:
    // F2, typing and a double click only beep and tell that the right button enters data; a
    // click tells it too and selects the cell.
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT key, UINT repeat, UINT flags) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;

private:
    void Refuse();
};

class CIntervalCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CIntervalCombo)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CStatusCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CStatusCombo)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CTimeEventGrid : public CGridCtrl, public CEditorGrid {
public:
    static constexpr int kColumnCount = 16;
    // The grid's kind in the document's grid sizes.
    static constexpr int kGridSizeKind = 5;

    // The grid of host's document; it binds when its window is made.
    explicit CTimeEventGrid(CEditorHost* host);
    ~CTimeEventGrid() override;

    // ---- the table's operations of the engine ----
    void SetupColumns();
    void SetDefaultWidths();
    CString GetCellText(int row, int column);
    CString GetHeaderText(int row, int column);
    // Validates and stores text; refusals beep and say why on the status bar.
    void StoreCellText(int row, int column, const CString& text);
    // Binds the grid to the host's document and builds its rows: runs when the window is made.
    void BindToDocument();
    // The rows, texts and remembered values for the host's document, without a window: the
    // start of BindToDocument, and all a grid that is only printed needs.
    void PrepareTexts();
    // The event's function data, its camera as the logical number.
    TimeEventFunctionData FunctionDataOf(CTimeEvent& event) const;

    void OnGetCellText(int row, int column, CString& text) override { text = GetCellText(row, column); }
    void OnGetFixedCellText(int row, int column, CString& text) override { text = GetHeaderText(row, column); }
    void OnCellChange(int row, int column, const CString& text) override { StoreCellText(row, column, text); }
    // A copy's texts; the function records read meanwhile take the copied text.
    void GetClipText(CString& text) override;
    void InitGrid() override { BindToDocument(); }
    // The view's status bar, where the editors' texts go.
    void SetStatusText(UINT stringId) override;

    // The right button on data cell (row, column), after the grid's fill did not take it:
    // the date, time or function dialog of that cell.
    void RightButtonOnCell(int row, int column);

    // The time event of a data row; null outside them.
    CTimeEvent* GetEvent(int row) const;
    // Whether the end is "Forever": 1 January 1980 at any time of day.
    BOOL IsForever(const CTime& end) const;

    // ---- CEditorGrid ----
    BOOL CreateOver(CWnd& placeholder, CPropPage& page) override;
    CWnd* GetWindow() override;
    void Resize(int cx, int cy) override;
    void RecalcGridLayout(int mode) override;
    LONG GetCurrentRow() const override { return m_nCurRow; }
    LONG GetCurrentColumn() const override { return m_nCurColumn; }
    void ShowColumn(LONG column, BOOL show) override;
    void EndCellEdit() override;
    void ClearSelectedCells() override;
    void SetSelection(LONG row, LONG column) override;
    BOOL CanEdit(Edit edit) const override;
    void DoEdit(Edit edit) override;

    // The wall-clock time now: the PC's local calendar fields as a wall-clock CTime.
    std::function<CTime()> m_wallClockNow;

    // The value dialogs of the date and time cells, preset by the grid and read after IDOK.
    struct DateChoice {
        int month = 1;
        int day = 1;
        int year = 1995;
        BOOL bForever = FALSE;
        BOOL bOfferForever = FALSE;
    };
    struct TimeChoice {
        int hours = 0;
        int minutes = 0;
    };

protected:
    void OnRButtonDown(UINT flags, POINT point) override;
    // The dialogs: IDOK or IDCANCEL; the choice is what the operator chose after IDOK.
    virtual INT_PTR RunDateDialog(DateChoice& choice);
    virtual INT_PTR RunTimeDialog(TimeChoice& choice);
    virtual INT_PTR RunFunctionDialog(CFunctionDlg& dialog);

private:
    CEditorDocument* GetDocument() const;
    CConfigurationDocument* GetConfiguration() const;
    CString FormatDate(const CTime& wall) const;
    CString FormatTime(const CTime& wall) const;
    // The date or the time of day of text on top of wall; FALSE when it is none.
    BOOL ParseDate(const CString& text, CTime& wall) const;
    BOOL ParseTime(const CString& text, CTime& wall) const;
    void WarnWhenEndBeforeBegin(CTimeEvent& event);
    void Refuse(UINT stringId);
    void StoreInterval(CTimeEvent& event, const CString& text);
    void StoreBeginDate(CTimeEvent& event, const CString& text);
    void StoreBeginTime(CTimeEvent& event, const CString& text);
    void StoreEndDate(int row, CTimeEvent& event, const CString& text);
    void StoreEndTime(CTimeEvent& event, const CString& text);
    void StoreFunction(int row, CTimeEvent& event, const CString& text);
    void StoreStatus(CTimeEvent& event, const CString& text);
    // The next copied record for the clipboard's text, null when there is none.
    const CTimeEventFunctionRecord* NextPastedRecord();
    void ChooseBeginDate(CTimeEvent& event);
    void ChooseBeginTime(CTimeEvent& event);
    void ChooseEndDate(int row, CTimeEvent& event);
    void ChooseEndTime(CTimeEvent& event);
    void ChooseFunction(int row, CTimeEvent& event);
    // Status follows Function: "Enabled" for a function, "Disabled" for none.
    void StatusFollowsFunction(int row, CTimeEvent& event);

    CEditorHost* m_pHost;
    CTime m_referenceTime;
    std::vector<CTime> m_rememberedEnds;
    std::vector<TimeEventFunctionData> m_rememberedFunctions;
    std::vector<CString> m_intervalTexts;
    std::vector<CString> m_functionTexts;
    CString m_strForever;
};

}  // namespace corvane::corv
