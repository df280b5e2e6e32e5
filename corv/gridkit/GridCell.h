// CGridCellObject: a cell of the grid's visible page. The cell never keeps its text: it reads
// and writes it through its engine, so the table behind the grid validates every change. The
// base draws through the engine and hands every mouse and key event to it; the cell classes
// (GridCells.h) replace what they draw and how they react. UI thread only.
#pragma once

#include "corv/gridkit/GridTypes.h"
#include "platform/mfc/Object.h"

namespace corvane::corv {

class CGridDC;
class CGridEngine;

class CGridCellObject : public CObject {
    DECLARE_DYNCREATE(CGridCellObject)

public:
    CGridCellObject();

    // cell and text are the window's pixels.
    virtual void Draw(CGridDC& dc, int row, int column, const RECT& cell, const RECT& text);
    // Before the current cell moves away, and when its editor loses the focus.
    virtual void OnLeaveCell() {}
    // Before and after the grid scrolls.
    virtual void EndEdit() {}
    // Once, right after the cell was created on the page.
    virtual void Initialize() {}
    virtual void OnMouseMove(UINT flags, int x, int y);
    virtual void OnLButtonDown(UINT flags, int x, int y);
    virtual void OnLButtonUp(UINT flags, int x, int y);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT key, UINT repeat, UINT flags);
    virtual void OnLButtonDblClk(UINT flags, int x, int y);
    virtual void OnSelEndOk() {}
    virtual void OnDropDown() {}
    virtual void RepositionEditor() {}

    // The cell's rectangle from the page extents (logical units); all 0 off the page.
    void GetRect(RECT& rect) const;

    CGridEngine* m_pGrid = nullptr;
    int m_nRow = 0;
    int m_nCol = 0;
    int m_nMapMode = MM_TEXT;

protected:
    // The text the cell shows, and storing a new one after saving the old one for Undo.
    CString CurrentText() const;
    void StoreWithUndo(const CString& text);
    // What every overriding OnLButtonDown ends with.
    void ShowHelpPrompt();
};

}  // namespace corvane::corv
