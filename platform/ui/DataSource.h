// COleDataSource: data offered under clipboard formats, for the system clipboard or for a drag
// out of a window. CF_TEXT's bytes are text in the program's 8-bit encoding, up to their NUL;
// a registered format's bytes travel as they are. GUI thread only (see UiApplication.h).
#pragma once

#include "platform/win32/Types.h"

#include <map>
#include <vector>

class CWnd;

using DROPEFFECT = DWORD;
inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
inline constexpr DROPEFFECT DROPEFFECT_LINK = 4;

// The standard text format (the Windows number).
inline constexpr UINT CF_TEXT = 1;

class COleDataSource {
public:
    // Replaces what the source holds under format.
    void CacheGlobalData(UINT format, std::vector<BYTE> bytes);
    // Null when the source holds nothing under format.
    const std::vector<BYTE>* GetCachedData(UINT format) const;

    // Replaces what the clipboard holds with the source's data. FALSE when there is no UI
    // application.
    BOOL SetClipboard() const;
    // Drags the data out of source's window until the mouse button is released, with the
    // effects allowed; the effect the drop target chose, DROPEFFECT_NONE when nothing took the
    // drop or the window has no widget.
    DROPEFFECT DoDragDrop(CWnd& source, DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK) const;

private:
    std::map<UINT, std::vector<BYTE>> m_data;
};
