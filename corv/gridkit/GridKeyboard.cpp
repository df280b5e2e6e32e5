// The grid's keyboard: where each key moves the current cell, and the line scrolls that keep
// it on the page.
#include "corv/gridkit/GridEngine.h"
#include "platform/ui/VirtualKeys.h"

#include <algorithm>

namespace corvane::corv {

// The -1 stands for no position: for the line codes OnVScroll and OnHScroll step from the current
// top row or left column and do not read it. With SB_HORZ, SB_LINEUP means one column to the left.
void CGridEngine::ScrollLine(int bar, int code)
{
    OnScrollNotify(bar, code, -1);
    if (bar == SB_VERT)
        OnVScroll(code, -1, nullptr);
    else
        OnHScroll(code, -1, nullptr);
}

// The cell the key moves to, and the scrolls the key makes on the way; FALSE when the current
// cell does not move.
BOOL CGridEngine::KeyTarget(UINT key, BOOL control, BOOL shift, int& row, int& column)
{
    // These are copies because the scrolls below change m_nTopRow and m_nLeftColumn in the middle
    // of the switch.
    const int r = m_nCurRow;
    const int c = m_nCurColumn;
    // A selection is a range of cells with both ends included, left and right holding columns, top
    // and bottom rows. Without one, the current cell counts as a range of one.
    const RECT s = m_selection.empty() ? RECT{c, r, c, r} : m_selection.front();
    const int rows = m_nMaxRows;
    const int columns = m_nMaxColumns;
    const int fr = m_nFixedRows;
    const int fc = m_nFixedColumns;
    const int top = m_nTopRow;
    const int left = m_nLeftColumn;
    const int vr = m_nVPageSize;
    const int vc = m_nHPageSize;
    row = r;
    column = c;

    switch (key) {
    case VK_TAB:
        if (shift) {
            column = std::max(c - 1, fc);
            if (!ColVisible(column))
                ScrollLine(SB_HORZ, SB_LINEUP);
        } else {
            column = std::min(c + 1, columns - 1);
            // Tests the column after the target, so a target at the very end of the page, which
            // may be cut off, already scrolls.
            if (!ColVisible(column + 1))
                ScrollLine(SB_HORZ, SB_LINEDOWN);
        }
        return TRUE;
    case VK_RETURN:
        row = std::min(r + 1, rows - 1);
        if (!RowVisible(row + fr))
            ScrollLine(SB_VERT, SB_LINEDOWN);
        return TRUE;
    case VK_PRIOR:
    case VK_NEXT: {
        const BOOL up = key == VK_PRIOR;
        // With Ctrl the page keys go sideways. OnHScroll picks the new left column itself; target
        // is what the notification and an extended selection get.
        if (control) {
            const int target = up ? std::max(left - vc - fc - 1, fc) : std::min(vc - fc + left - 1, columns - 1);
            OnHScroll(up ? SB_PAGEUP : SB_PAGEDOWN, -1, nullptr);
            OnScrollNotify(SB_HORZ, SB_THUMBPOSITION, target);
            column = target;
            return shift;
        }
        // With a page of 10 rows, 1 of them fixed, and top row 20, Page Down gives 10 - 1 + 20 - 1
        // = 28 and Page Up gives 20 - 10 + 1 + 1 = 12, so one row of the old page stays in view.
        const int target = up ? std::max(top - vr + fr + 1, fr) : std::min(vr - fr + top - 1, rows - 1);
        OnVScroll(SB_THUMBPOSITION, target, nullptr);
        OnScrollNotify(SB_VERT, SB_THUMBPOSITION, target);
        row = target;
        // Without Shift only the page moves: FALSE makes GridOnKeyDown leave the current cell
        // alone.
        return shift;
    }
    case VK_END:
        // Shift+End without Ctrl takes neither branch and keeps the row. Plain End goes to the
        // last row counted on the page: top row 20, 10 rows and 1 fixed give 28.
        if (control)
            row = rows - 1;
        else if (!shift)
            row = std::min(top + vr - fr - 1, rows - 1);
        return TRUE;
    case VK_HOME:
        if (control)
            row = fr;
        else if (!shift)
            row = top;
        return TRUE;
    case VK_LEFT:
        if (control) {
            column = fc;
        } else if (shift) {
            // The current cell is the corner that stays, so the key moves the opposite one, whose
            // row is the end of the range that is not r.
            row = r == s.top ? s.bottom : s.top;
            // With the current cell in column 3, a range of columns 3 to 6 shrinks to 5, while a
            // range of 3 to 3 grows to 2.
            column = s.right > c ? s.right - 1 : std::max<int>(s.left - 1, m_nMinColumn);
        } else {
            // Steps over hidden columns, whose width is 0. If no shown column is left, the current
            // one stays.
            for (int next = c - 1; next >= fc; --next) {
                if (GetColWidth(next) != 0) {
                    column = next;
                    break;
                }
            }
        }
        if (!ColVisible(column))
            ScrollLine(SB_HORZ, SB_LINEUP);
        return TRUE;
    case VK_RIGHT:
        if (control) {
            column = columns - 1;
        } else if (shift) {
            row = r == s.top ? s.bottom : s.top;
            column = s.left < c ? s.left + 1 : std::min<int>(s.right + 1, columns - 1);
        } else {
            for (int next = c + 1; next < columns; ++next) {
                if (GetColWidth(next) != 0) {
                    column = next;
                    break;
                }
            }
        }
        if (!ColVisible(column + 1))
            ScrollLine(SB_HORZ, SB_LINEDOWN);
        return TRUE;
    case VK_UP:
        if (control) {
            row = fr;
        } else if (shift) {
            column = c == s.left ? s.right : s.left;
            row = s.bottom > r ? s.bottom - 1 : std::max<int>(s.top - 1, m_nMinRow);
        } else {
            row = std::max(r - 1, fr);
        }
        if (!RowVisible(row))
            ScrollLine(SB_VERT, SB_LINEUP);
        return TRUE;
    case VK_DOWN:
        if (control) {
            row = rows - 1;
        } else if (shift) {
            column = c == s.left ? s.right : s.left;
            row = s.top < r ? s.top + 1 : std::min<int>(s.bottom + 1, rows - 1);
        } else {
            row = std::min(r + 1, rows - 1);
        }
        if (!RowVisible(row + fr))
            ScrollLine(SB_VERT, SB_LINEDOWN);
        return TRUE;
    default:
        return FALSE;
    }
}

void CGridEngine::GridOnKeyDown(UINT key, UINT, UINT)
{
    const BOOL control = IsKeyDown(VK_CONTROL);
    const BOOL shift = IsKeyDown(VK_SHIFT);
    int row = 0;
    int column = 0;
    if (!KeyTarget(key, control, shift, row, column))
        return;
    // Shift+Tab walks back instead of extending, so Tab drops the extend flag.
    SetCurCell(row, column, shift && key != VK_TAB ? kSelectExtend : 0, 0, 0);
    UpdateWindow();
    OnCurrentCellMoved(row, column, 2, 2);
}

}  // namespace corvane::corv
