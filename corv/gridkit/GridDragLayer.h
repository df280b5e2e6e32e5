// CGridDragLayer: between the engine and the grid window. Whole selected rows can be dragged
// out by their row headers (icon grids turn that into a drag of device icons), a
// control-click on a selected row takes that row out of the selection, and a release on the
// current cell collapses the selection to it. Every grid works in 0.01 mm through it.
// UI thread only.
#pragma once

#include "corv/gridkit/GridEngine.h"

#include <vector>

namespace corvane::corv {

// Cursor resources of a row drag: where rows cannot be dropped, and where they can.
inline constexpr int IDC_GRID_NO_DROP = 28007;
inline constexpr int IDC_GRID_DROP = 28008;

class CGridDragLayer : public CGridEngine {
public:
    CGridDragLayer();

    void GridOnMouseMove(UINT flags, int x, int y) override;
    void GridOnLButtonDown(UINT flags, int x, int y) override;
    void GridOnLButtonUp(UINT flags, int x, int y) override;
    // The engine's painting, then the frames of a row drag under way.
    void GridOnPaint(CGridDC& dc) override;

    // Binds the grid: the initial update, then the drag cursors. Table grids bind their
    // table first and then call this.
    virtual void InitGrid();
    // point: where rows were dropped, in the window's pixels.
    virtual void OnDropRows(GridPoint point);
    // Whether rows may be dropped at point; a 0 ends the drag.
    virtual BOOL CanDropAt(GridPoint point);

    std::vector<RECT> m_dragRects;
    BOOL m_bDragging = 0;
    GridPoint m_ptLastDrag;
    int m_nPressedRow = -1;
    HCURSOR m_hNoDropCursor = nullptr;
    HCURSOR m_hDropCursor = nullptr;
    HCURSOR m_hClassCursor = nullptr;

private:
    BOOL SelectionIsWholeDataRows() const;
    void RemoveRowFromSelection(int row, int column);
    void InvalidateDragFrames();
    void MoveDragFrames(GridPoint point);
};

}  // namespace corvane::corv
