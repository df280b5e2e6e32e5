/*
 * Chooses the receiver of each mouse and key message: a cell object or the grid engine. Mouse
 * messages find their cell by a hit test in CellUnder, while keys go by the engine's m_nCurRow and
 * m_nCurColumn wherever the pointer is. Nothing is stored here between calls, so a route depends
 * on the arguments and the engine's present state.
 */
#include "corv/gridkit/GridRouting.h"

#include "corv/gridkit/GridCell.h"
#include "corv/gridkit/GridEngine.h"
#include "platform/ui/VirtualKeys.h"

namespace corvane::corv {

namespace {

// The cell under point when point lies in the grid area.
CGridCellObject* CellUnder(CGridEngine& grid, GridPoint point)
{
    if (!PtInRect(grid.m_rcClient, point))
        return nullptr;
    CGridHitInfo hit;
    grid.GetCellUnderPt(point, hit, grid.MakeGridDC());
    return grid.GetCell(hit.m_nRow, hit.m_nCol);
}

}  // namespace

void RouteLButtonDown(CGridEngine& grid, UINT flags, GridPoint point)
{
    if (auto* cell = CellUnder(grid, point))
        cell->OnLButtonDown(flags, point.x, point.y);
}

void RouteLButtonUp(CGridEngine& grid, UINT flags, GridPoint point)
{
    auto* cell = CellUnder(grid, point);
    // If the current cell is in row 2 and the button comes up over row 5, the engine gets the
    // release, not the cell in row 5.
    if (cell && cell->m_nRow == grid.m_nCurRow && cell->m_nCol == grid.m_nCurColumn)
        cell->OnLButtonUp(flags, point.x, point.y);
    else
        grid.GridOnLButtonUp(flags, point.x, point.y);
}

void RouteMouseMove(CGridEngine& grid, UINT flags, GridPoint point)
{
    // Tested first because a null from CellUnder does not tell a point outside the grid from one
    // inside it with no cell.
    if (!PtInRect(grid.m_rcClient, point)) {
        grid.GridOnMouseMove(flags, point.x, point.y);
        return;
    }
    if (auto* cell = CellUnder(grid, point))
        cell->OnMouseMove(flags, point.x, point.y);
}

void RouteLButtonDblClk(CGridEngine& grid, UINT flags, GridPoint point)
{
    if (auto* cell = CellUnder(grid, point))
        cell->OnLButtonDblClk(flags, point.x, point.y);
}

GridKeyRoute RouteKeyDown(CGridEngine& grid, UINT key, UINT repeat, UINT flags)
{
    // These two keys are just reported: the caller carries out the returned route, and the cell
    // sees neither.
    if (key == VK_DELETE)
        return GridKeyRoute::ToFrame;
    if (key == VK_TAB)
        return GridKeyRoute::NextControl;
    if (auto* cell = grid.GetCell(grid.m_nCurRow, grid.m_nCurColumn))
        cell->OnKeyDown(key, repeat, flags);
    else
        grid.GridOnKeyDown(key, repeat, flags);
    return GridKeyRoute::Handled;
}

void RouteChar(CGridEngine& grid, UINT key, UINT repeat, UINT flags)
{
    if (auto* cell = grid.GetCell(grid.m_nCurRow, grid.m_nCurColumn))
        cell->OnChar(key, repeat, flags);
    else
        grid.GridOnChar(key, repeat, flags);
}

}  // namespace corvane::corv
