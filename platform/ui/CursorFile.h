// Cursor files (.cur) of the programs' resources: the two-colour cursors with a clear mask,
// as the window system's cursor editors write them, turned into Qt cursors. GUI thread only.
#pragma once

#include "platform/ui/StockObjects.h"

#include <QCursor>
#include <QImage>

#include <span>

struct CursorPicture {
    QImage image;  // ARGB; the clear mask's pixels transparent
    int hotX = 0;
    int hotY = 0;
};

// The first picture of a cursor file; FALSE when the bytes are not a cursor file of one bit
// per pixel or are cut short.
bool ReadCursorFile(std::span<const unsigned char> bytes, CursorPicture& picture);
// The cursor a handle of LoadCursor names: a system cursor, or a resource's picture (read
// once); the arrow for a null handle and for a resource that cannot be read.
QCursor QCursorOf(HCURSOR cursor);
