// The small value types the grid engine passes around: points and sizes in either unit, the
// extent of a page row or column, the hit-test answer, a selected cell with its saved text,
// and the codes of the scroll, key and cursor tables. UI thread only.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ui/Rect.h"

namespace corvane::corv {

struct GridPoint {
    int x = 0;
    int y = 0;
};

struct GridSize {
    int cx = 0;
    int cy = 0;
};

// Where a page row or column starts and ends, in logical units.
struct GridExtent {
    int start = 0;
    int end = 0;
};

inline bool IsRectEmpty(const RECT& rect)
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}
inline bool PtInRect(const RECT& rect, GridPoint point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}
inline bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// The overlap of a and b; empty (all 0) when they do not meet.
RECT IntersectRects(const RECT& a, const RECT& b);

// Cursor codes of the hit test; each is also the id of the cursor shown there.
inline constexpr int kHitNone = 0;
inline constexpr int kHitSizeColumn = 28001;
inline constexpr int kHitSizeRow = 28002;
inline constexpr int kHitRowHeader = 28003;
inline constexpr int kHitColumnHeader = 28004;
inline constexpr int kHitCorner = 28005;
inline constexpr int kHitDataCell = 28006;

struct CGridHitInfo {
    int m_nCode = 0;
    int m_nRow = 0;
    int m_nCol = 0;
    RECT m_rect{};
};

struct CGridSelectedCell {
    int m_nCol = 0;
    int m_nRow = 0;
    CString m_strSaved;  // what Undo puts back
    // The last edit wrote this cell: only such cells are put back, so a cell the edit left
    // alone never gets an older edit's text.
    bool m_bSaved = false;
};

// Mapping modes of the grid's device contexts.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_HIMETRIC = 3;  // 0.01 mm, y growing upwards

// Scroll codes and bars, with the window system's values.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_ENDSCROLL = 8;

// Mouse key flags.
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;

// SetCurCell flags.
inline constexpr UINT kSelectExtend = 4;
inline constexpr UINT kSelectAdd = 8;

}  // namespace corvane::corv
