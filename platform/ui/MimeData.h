// How clipboard formats travel between programs as MIME data, for the clipboard, the drag
// source and the layer's drop targets. GUI thread only.
#pragma once

#include "platform/win32/Types.h"

#include <QString>

#include <map>
#include <vector>

class QMimeData;

// The MIME type a registered format travels under; empty for a number no name was
// registered for.
QString MimeTypeOf(UINT format);
// MIME data of the bytes under each format: CF_TEXT as text, registered formats under their
// MIME types; other formats are left out. The caller owns the result.
QMimeData* NewMimeData(const std::map<UINT, std::vector<BYTE>>& data);
