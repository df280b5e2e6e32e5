// How the grid window hands its mouse and key messages on: to the cell under the pointer or
// the current cell (whose default handlers call the engine), or to the engine itself. Points
// are the window's pixels. The window takes the focus on a press itself. UI thread only.
#pragma once

#include "corv/gridkit/GridTypes.h"

namespace corvane::corv {

class CGridEngine;

// Where a key-down goes that is not the grid's own.
enum class GridKeyRoute {
    Handled,
    // Delete: posted to the parent frame, whose accelerators make it the Edit Delete command.
    ToFrame,
    // Tab: the focus moves to the next control of the parent.
    NextControl,
};

// Presses, double clicks and moves inside the grid area go to the cell under the pointer;
// a move outside it goes to the engine; a release goes to the current cell when it is under
// the pointer, else to the engine.
void RouteLButtonDown(CGridEngine& grid, UINT flags, GridPoint point);
void RouteLButtonUp(CGridEngine& grid, UINT flags, GridPoint point);
void RouteMouseMove(CGridEngine& grid, UINT flags, GridPoint point);
void RouteLButtonDblClk(CGridEngine& grid, UINT flags, GridPoint point);
// Keys and characters go to the current cell while it is on the page, else to the engine.
GridKeyRoute RouteKeyDown(CGridEngine& grid, UINT key, UINT repeat, UINT flags);
void RouteChar(CGridEngine& grid, UINT key, UINT repeat, UINT flags);

}  // namespace corvane::corv
