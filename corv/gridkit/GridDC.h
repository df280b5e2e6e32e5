// CGridDC: the engine's view of a device context of the grid window: its mapping mode and
// resolution, which turn logical units into pixels and back, and the painter when it draws.
// UI thread only.
#pragma once

#include "corv/gridkit/GridTypes.h"

class CDC;

namespace corvane::corv {

class CGridDC {
public:
    // dc, when given, must outlive this object; a context without one only measures.
    CGridDC(int mapMode, int logPixelsX, int logPixelsY, CDC* dc = nullptr);

    int GetMapMode() const { return m_nMapMode; }
    void SetMapMode(int mapMode) { m_nMapMode = mapMode; }
    int LogPixelsX() const { return m_nLogPixelsX; }
    int LogPixelsY() const { return m_nLogPixelsY; }
    CDC* GetDC() const { return m_pDC; }
    // What a paint must redraw, in pixels; painting leaves out what lies outside it.
    void SetClipBox(const RECT& box) { m_rcClip = box; }
    const RECT& GetClipBox() const { return m_rcClip; }
    BOOL IsPrinting() const { return m_bPrinting; }
    void SetPrinting(BOOL printing) { m_bPrinting = printing; }

    // Rounded to the nearest unit, as the window system does.
    GridPoint LPtoDP(GridPoint point) const;
    GridPoint DPtoLP(GridPoint point) const;
    RECT LPtoDP(const RECT& rect) const;
    RECT DPtoLP(const RECT& rect) const;
    // Lengths without the sign of the y axis.
    int LengthXtoDP(int length) const;
    int LengthYtoDP(int length) const;

private:
    int m_nMapMode;
    int m_nLogPixelsX;
    int m_nLogPixelsY;
    CDC* m_pDC;
    RECT m_rcClip{};
    BOOL m_bPrinting = FALSE;
};

}  // namespace corvane::corv
