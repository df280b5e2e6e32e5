/*
 * Converts between logical units and pixels for the grid, and intersects rectangles. Only
 * MM_HIMETRIC is scaled, with its y axis pointing up; in other modes a unit counts as a pixel.
 */
#include "corv/gridkit/GridDC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace corvane::corv {

namespace {

constexpr double kHimetricPerInch = 2540.0;

// Halves go away from zero, so a length rounds alike on both sides of the origin: 2.5 gives 3 and
// -2.5 gives -3.
int Round(double value)
{
    return static_cast<int>(std::lround(value));
}

}  // namespace

RECT IntersectRects(const RECT& a, const RECT& b)
{
    RECT result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    // Rectangles that only touch, such as 0 to 10 and 10 to 20, have nothing in common and give
    // all zeros, never a negative size.
    if (IsRectEmpty(result))
        return RECT{};
    return result;
}

CGridDC::CGridDC(int mapMode, int logPixelsX, int logPixelsY, CDC* dc)
    : m_nMapMode(mapMode), m_nLogPixelsX(logPixelsX), m_nLogPixelsY(logPixelsY), m_pDC(dc)
{
}

GridPoint CGridDC::LPtoDP(GridPoint point) const
{
    if (m_nMapMode != MM_HIMETRIC)
        return point;
    // At 96 pixels per inch, x 2540 gives 96 and y -2540 gives 96 too.
    return {Round(point.x * m_nLogPixelsX / kHimetricPerInch), Round(-point.y * m_nLogPixelsY / kHimetricPerInch)};
}

GridPoint CGridDC::DPtoLP(GridPoint point) const
{
    if (m_nMapMode != MM_HIMETRIC)
        return point;
    return {Round(point.x * kHimetricPerInch / m_nLogPixelsX), Round(-point.y * kHimetricPerInch / m_nLogPixelsY)};
}

RECT CGridDC::LPtoDP(const RECT& rect) const
{
    // Corners are converted separately and not reordered.
    const GridPoint topLeft = LPtoDP(GridPoint{rect.left, rect.top});
    const GridPoint bottomRight = LPtoDP(GridPoint{rect.right, rect.bottom});
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

RECT CGridDC::DPtoLP(const RECT& rect) const
{
    const GridPoint topLeft = DPtoLP(GridPoint{rect.left, rect.top});
    const GridPoint bottomRight = DPtoLP(GridPoint{rect.right, rect.bottom});
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

int CGridDC::LengthXtoDP(int length) const
{
    return std::abs(LPtoDP(GridPoint{length, 0}).x);
}

int CGridDC::LengthYtoDP(int length) const
{
    // The y conversion flips the sign: at 96 pixels per inch 635 becomes -24, returned as 24.
    return std::abs(LPtoDP(GridPoint{0, length}).y);
}

}  // namespace corvane::corv
