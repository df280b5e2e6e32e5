// CGridEngine: the window-independent heart of every editable grid. It keeps the geometry
// (rows, columns, fixed header rows and columns, scroll position, the page of visible cells,
// column widths and row heights), picks the cell class of every cell, creates cell objects
// only for the visible page, and routes mouse, keyboard, scroll and clipboard events. It
// owns no window: what it needs of one it asks through the pure window services at the end
// of its operations, which the grid window implements (and a test fake). It keeps no text:
// OnGetCellText and OnCellChange reach the table behind the grid.
//
// Logical units follow m_nMapMode (0.01 mm with y growing upwards in every grid of the
// system: heights are negative there); RECTs named device are window pixels.
//
// UI thread only.
#pragma once

#include "corv/gridkit/GridCellMatrix.h"
#include "corv/gridkit/GridDC.h"
#include "corv/gridkit/GridTypes.h"
#include "platform/mfc/Map.h"
#include "platform/mfc/Object.h"
#include "platform/ui/StockObjects.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CWnd;

namespace corvane::corv {

class CGridCellObject;
class CGridEngine;
class CGridInPlaceEdit;
class CGridInPlaceList;

// What the clipboard operations hand to the window: the text (NUL included) and, for icon
// grids, the device-icon bytes, to be offered together.
struct CGridClipData {
    std::string text;
    std::vector<BYTE> deviceData;
};

// String resources the engine shows.
inline constexpr UINT IDS_GRID_SAMPLE_TEXT = 32009;      // "Some String"
inline constexpr UINT IDS_GRID_HELP_PROMPT = 57345;      // "For Help, press F1"
inline constexpr UINT IDS_GRID_PASTE_AREA = 63903;       // "Invalid selection area for paste operation"
inline constexpr UINT IDS_GRID_PASTE_TRUNCATE = 32010;   // "The dimensions of the data ... Truncate clipboard data?"
inline constexpr UINT IDS_GRID_CLIPBOARD_CLOSE = 32004;  // "Cannot close the Clipboard"
inline constexpr UINT IDS_GRID_ICON_COLUMN = 57656;      // "Block input not allowed for Icon column"
// The fill question has no resource of its own; the id keeps it in the grid's table.
inline constexpr UINT IDS_GRID_FILL_QUESTION = 32011;

// Font description of the grid's text.
struct GridLogFont {
    LONG lfHeight = -12;
    LONG lfWidth = 0;
    LONG lfWeight = 700;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 1;
    BYTE lfClipPrecision = 2;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0x20;
    CString lfFaceName{"MS Sans Serif"};
};

class CGridEngine {
public:
    using SizeMap = CMap<int, int, int, int>;

    CGridEngine();
    CGridEngine(const CGridEngine&) = delete;
    CGridEngine& operator=(const CGridEngine&) = delete;

    // ---- operations a grid may replace, in the order of their slots ----
    virtual void ResetLayout();
    virtual CRuntimeClass* GetCellClass(int row, int column);
    virtual void OnSelectedRectChange(const RECT& rect, int index);
    virtual void OnScrollNotify(int bar, int code, int position);
    virtual void OnCurrentCellMoved(int row, int column, int rowMode, int columnMode);
    virtual ~CGridEngine();
    // hint 0: the whole grid area, 1: rect unless it is empty, other: rect; then the page is
    // laid out again when the window is visible.
    virtual void UpdateGrid(void* sender, int hint, const RECT* rect);
    virtual void OnChangeColWidth(int column, int& width);
    virtual void OnChangeRowHeight(int row, int& height);
    virtual void OnSelectionChange(int row, int column, int index);
    virtual void PrepareGridCell(CGridDC& dc, int row, int column, RECT& cell, RECT& text);
    virtual void DrawGridCell(CGridDC& dc, int row, int column, const RECT& cell, const RECT& text);
    virtual void EraseUnusedArea(const RECT& rect, CGridDC& dc);
    virtual void InitializeColWidths();
    virtual void OnGetCellText(int row, int column, CString& text);
    virtual void OnGetFixedCellText(int row, int column, CString& text);
    virtual void GetStoredText(int row, int column, CString& text);
    virtual void SetStoredText(int row, int column, const CString& text);
    virtual void OnCellChange(int row, int column, const CString& text);
    virtual void GetClipText(CString& text);
    virtual void OnHighlightCurrentCell(CGridDC& dc, const RECT& rect, BOOL flag);
    virtual void OnHighlightSelection(CGridDC& dc, const RECT& rect, BOOL flag);
    virtual void UpdateDrawingTools(CGridDC& dc, const GridLogFont& font, BOOL flag);
    virtual void CancelCellChange(int row, int column);
    virtual void OnHScroll(int code, int position, CWnd* scrollBar);
    virtual void OnSize(UINT type, int width, int height);
    virtual void OnVScroll(int code, int position, CWnd* scrollBar);
    virtual void GridOnPaint(CGridDC& dc);
    virtual void GridOnMouseMove(UINT flags, int x, int y);
    virtual void GridOnLButtonDown(UINT flags, int x, int y);
    virtual void GridOnLButtonUp(UINT flags, int x, int y);
    virtual void GridOnTimer(UINT_PTR id);
    virtual void GridOnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void GridOnLButtonDblClk(UINT flags, int x, int y);
    virtual void GridOnChar(UINT key, UINT repeat, UINT flags);
    // Icon grids: column 1 shows the device's map icon and takes no fill.
    virtual BOOL HasIconColumn() const { return FALSE; }

    // ---- window services: what the grid window does on its own window ----
    virtual BOOL GetClientRect(RECT* rect) = 0;
    virtual void ScreenToClient(RECT* rect) = 0;
    virtual void ScreenToClient(GridPoint* point) = 0;
    virtual void ClientToScreen(RECT* rect) = 0;
    virtual void ClientToScreen(GridPoint* point) = 0;
    virtual void Invalidate(BOOL erase) = 0;
    virtual void InvalidateRect(const RECT* rect, BOOL erase) = 0;
    virtual void UpdateWindow() = 0;
    virtual void SetCapture() = 0;
    virtual BOOL KillTimer(UINT_PTR id) = 0;
    virtual UINT_PTR SetTimer(UINT_PTR id, UINT period) = 0;
    virtual CWnd* GetScrollBarCtrl(int bar) = 0;
    virtual CWnd* GetParent() = 0;
    virtual BOOL OpenClipboard() = 0;
    virtual int GetScrollPos(int bar) = 0;
    virtual int SetScrollPos(int bar, int position, BOOL redraw) = 0;
    virtual void ScrollWindow(int dx, int dy, const RECT* scroll, const RECT* clip) = 0;
    virtual int ScrollWindowEx(int dx, int dy, const RECT* scroll, const RECT* clip, UINT flags) = 0;
    virtual BOOL PostMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual HWND GetHwnd() = 0;
    virtual CWnd* GetParentFrame() = 0;
    virtual HWND GetHwndIfAny() = 0;
    virtual void SetScrollRange(int bar, int minimum, int maximum, BOOL redraw) = 0;
    virtual CWnd* GetWnd() = 0;
    virtual void RecalcClientArea() = 0;
    // The services beyond those a window class already has: the rest of the clipboard, the
    // scroll bars' visibility, the pointer, the resolution and the grid font's text extent,
    // and the frame's messages, status text and beep.
    virtual BOOL CloseClipboard() = 0;
    virtual BOOL IsClipboardTextAvailable() = 0;
    // The clipboard's text, up to its NUL; FALSE when there is none.
    virtual BOOL GetClipboardText(std::string& text) = 0;
    virtual void SetClipboardData(const CGridClipData& data) = 0;
    virtual void ShowScrollBar(int bar, BOOL show) = 0;
    virtual void EnableScrollBar(int bar, BOOL enable) = 0;
    virtual void ReleaseCapture() = 0;
    virtual GridPoint GetCursorClientPos() = 0;
    // Whether the key (VK_SHIFT, VK_CONTROL) is held now.
    virtual BOOL IsKeyDown(UINT key) = 0;
    virtual BOOL IsWindowVisible() = 0;
    // Pixels per inch across (SB_HORZ) or down (SB_VERT).
    virtual int GetLogPixels(int axis) = 0;
    virtual GridSize GetTextExtent(const GridLogFont& font, const CString& text) = 0;
    // The in-place editors of edit and drop-down list cells, as hidden children of the window.
    virtual std::unique_ptr<CGridInPlaceEdit> CreateInPlaceEdit() = 0;
    virtual std::unique_ptr<CGridInPlaceList> CreateInPlaceList() = 0;
    virtual int MessageBox(UINT stringId, UINT type) = 0;
    virtual void SetStatusText(UINT stringId) = 0;
    virtual void Beep() = 0;
    // The pointer's cursor over the grid; null gives back the window class's cursor.
    virtual void SetCursor(HCURSOR cursor) = 0;

    // ---- sizes ----
    int GetColWidth(int column) const;
    int GetRowHeight(int row) const;
    void SetColWidth(int column, int width, BOOL redraw);
    void SetRowHeight(int row, int height, BOOL redraw);
    void ShowColumn(int column, BOOL show, BOOL redraw);
    void ShowRow(int row, BOOL show, BOOL redraw);
    BOOL IsColumnHidden(int column) const;
    BOOL IsRowHidden(int row) const;

    // ---- cell classes ----
    // The position of cellClass in m_cellClasses, added on first use.
    int AddCellClass(CRuntimeClass* cellClass);
    void SetFixedRowClass(int row, CRuntimeClass* cellClass);
    void SetFixedColumnClass(int column, CRuntimeClass* cellClass);
    void SetRowClass(int row, CRuntimeClass* cellClass);
    void SetColumnClass(int column, CRuntimeClass* cellClass);
    void AddRangeClass(const RECT& range, CRuntimeClass* cellClass);

    // ---- page geometry ----
    int PageRowToReal(int pageRow) const;
    int PageColToReal(int pageColumn) const;
    // -1 when off the page.
    int RealRowToPage(int row) const;
    int RealColToPage(int column) const;
    BOOL RowVisible(int row) const { return RealRowToPage(row) >= 0; }
    BOOL ColVisible(int column) const { return RealColToPage(column) >= 0; }
    CGridCellObject* GetCell(int row, int column) const;
    // Logical units, or device units when dc is given; all 0 off the page.
    RECT GetCellRect(int row, int column, const CGridDC* dc) const;
    RECT GetTextRect(int row, int column, const CGridDC& dc) const;
    // point in device units; row and column -1 when no cell is there.
    void GetCellUnderPt(GridPoint point, CGridHitInfo& hit, const CGridDC& dc) const;
    void InvalidateCell(int row, int column, BOOL erase);
    void InvalidateColumns(int first, int last, BOOL erase);

    // ---- layout and scrolling ----
    CGridDC MakeGridDC();
    // The unit of an editor grid's default column widths: the average character width of a
    // plain font, in the grid's logical units, plus 80 of them.
    int DefaultWidthUnit();
    void SetExtents(const CGridDC& dc);
    void CalcPageSize();
    void RecalcGridLayout(int mode, int direction);
    void ShowGridScrollBar(int bar, BOOL show);
    int SetGridScrollRange(int bar, CWnd* scrollBar, GridPoint* range, BOOL redraw);
    void GridOnInitialUpdate();

    // ---- selection ----
    void SetCurCell(int row, int column, UINT flags, int rowMode, int columnMode);
    void Select(int left, int top, int right, int bottom, int row, int column, int index, BOOL redraw);
    void SmartInvertSelection(const RECT& rect, int index);
    void InvertSelection();
    void ClearSelectedRects();
    void ClearSelectedCells();
    void SelectionCells();
    BOOL CellSelected(int row, int column) const;
    BOOL GetSelection(RECT& rect, int index) const;
    RECT GetSelectedRect(int index, const CGridDC& dc) const;
    void GetCCUnderPt(GridPoint point, CGridHitInfo& hit);
    int GetScrollCmd(GridPoint point, int& row, int& column);

    // ---- clipboard, fill and undo ----
    BOOL CreateClipData(CGridClipData& data);
    void OnEditPaste();
    void OnEditClear();
    void OnEditUndo();
    BOOL CanClear() const;
    BOOL CanCopy() const;
    BOOL CanCut() const { return CanClear(); }
    BOOL CanPaste();
    BOOL CanUndo() const { return m_bUndoAvailable; }
    // Before a cell stores a value of its own: Undo then puts back exactly this cell's text,
    // whatever else is selected.
    void SaveSingleCellForUndo(int row, int column);
    // From a store during a paste: the paste ends there and every cell it stored, this one
    // included, gets its text from before the paste back.
    void StopPaste();
    // 1 when the right click was taken for a fill (asked or refused), 0 when the grid's own
    // right-click action should run.
    BOOL OnRButtonDownFill(UINT flags, int x, int y);

    // ---- state ----
    BOOL m_bInitialized = 0;
    BOOL m_bButtonDown = 0;
    BOOL m_bEditing = 0;
    BOOL m_bCellsChanged = 0;
    BOOL m_bUndoAvailable = 0;
    BOOL m_bUndoing = 0;
    BOOL m_bPasting = 0;
    BOOL m_bPasteStopped = 0;
    BOOL m_bCopying = 0;
    BOOL m_bFilling = 0;
    BOOL m_bHidden = 0;
    std::map<int, int> m_hiddenRows;
    std::map<int, int> m_hiddenColumns;
    SizeMap m_defaultColWidths;
    SizeMap* m_pColWidths = &m_defaultColWidths;
    SizeMap m_defaultRowHeights;
    SizeMap* m_pRowHeights = &m_defaultRowHeights;
    std::vector<CRuntimeClass*> m_cellClasses;
    std::map<int, int> m_fixedRowClass;
    std::map<int, int> m_rowClass;
    std::map<int, int> m_fixedColumnClass;
    std::map<int, int> m_columnClass;
    std::vector<RECT> m_rangeRects;
    std::vector<int> m_rangeClasses;
    std::vector<GridExtent> m_rowExtents;
    std::vector<GridExtent> m_colExtents;
    CRuntimeClass* m_pDefaultClass;
    BOOL m_bVScrollShown = 1;
    BOOL m_bHScrollShown = 1;
    BOOL m_bRowSizable = 1;
    BOOL m_bColSizable = 1;
    // The cursor shown (a hit-test code, which is also its cursor resource; 0 the window
    // class's) and one that replaces the hit test's.
    int m_nCursorId = 0;
    int m_nCursorOverride = 0;
    std::vector<RECT> m_selection;
    std::list<CGridSelectedCell> m_selectedCells;
    BOOL m_bRowSizing = 0;
    BOOL m_bColSizing = 0;
    int m_nLastLineX = 0;
    int m_nLastLineY = 0;
    GridPoint m_ptPress;
    BOOL m_bSelecting = 0;
    BOOL m_bBlockSelected = 0;
    BOOL m_bRowsSelected = 0;
    BOOL m_bColumnsSelected = 0;
    int m_nLeftColumn = 0;
    int m_nTopRow = 0;
    RECT m_rcRightOfFixedCols{};
    RECT m_rcBelowFixedRows{};
    RECT m_rcScrollArea{};
    int m_nDefaultRowHeight = 0;
    int m_nDefaultColWidth = 0;
    BOOL m_bHighlightSelection = 1;
    int m_nVPageSize = 100;
    int m_nHPageSize = 100;
    int m_nPixelX = 1;
    int m_nPixelY = 1;
    CString m_strSampleText{"Some String"};
    BOOL m_bAllRowsFit = 0;
    BOOL m_bAllColsFit = 0;
    int m_nTolerance = 6;
    BOOL m_bVetoMove = 0;
    COLORREF m_clrGridLine = RGB(128, 128, 128);
    COLORREF m_clrText = RGB(0, 0, 0);
    COLORREF m_clrCellBack;
    COLORREF m_clrFixedBack;
    GridLogFont m_logFont;
    int m_nYSign = 1;
    int m_nFixedColumns = 0;
    int m_nFixedRows = 0;
    int m_nCurColumn = 0;
    int m_nCurRow = 0;
    CGridHitInfo m_hit;
    int m_nMaxColumns = 100;
    int m_nMaxRows = 100;
    int m_nMinColumn = 0;
    int m_nMinRow = 0;
    int m_nMapMode = MM_TEXT;
    RECT m_rcClient{};
    COLORREF m_clrTextNow = 0;
    COLORREF m_clrBackNow = 0;

protected:
    // The press on the cell the hit test found: select it, or start sizing when the pointer
    // last stood on a sizing spot.
    void PressAt(const CGridHitInfo& hit, UINT flags, GridPoint point);

    // Creates the cells of the page for the engine's rows and columns.
    class CPageCells : public CGridCellMatrix {
    public:
        explicit CPageCells(CGridEngine& engine) : m_engine(engine) {}

    protected:
        std::unique_ptr<CGridCellObject> CreateCell(int pageRow, int pageColumn) override;

    private:
        CGridEngine& m_engine;
    };

    CPageCells m_cells{*this};

private:
    void ScrollLine(int bar, int code);
    BOOL KeyTarget(UINT key, BOOL control, BOOL shift, int& row, int& column);
    void SelectDrag(GridPoint point, UINT flags);
    // Shows the cursor of a hit-test code, an override or a cursor resource.
    void ShowCursorOf(int id);
    void EndSizing(GridPoint point);
    void InvalidateSizingLine();
    int ClampSizingLine(int position) const;
    void InvalidateSelection(const RECT& selection);
    void InvalidateAllHighlights();
    void InvalidateCurrentCell();
    CGridCellObject* CurrentCell() const { return GetCell(m_nCurRow, m_nCurColumn); }
    void RefreshEditorText(const CString& text);
    BOOL FillAllowed();
    BOOL IsDataCell(int row, int column) const;
    void BeginSaving();
    void StoreCell(CGridSelectedCell& record, const CString& text);
    // The cells of the selection stored since BeginSaving get their saved texts back, as an
    // undo would, and hold no undo record afterwards.
    void RestoreStoredCells();
};

}  // namespace corvane::corv
