// What the in-place editors do with keys, decided apart from their windows: which keys they
// hand to the grid (so the grid moves, and the editor closes as it loses the focus), which
// they swallow and which they handle themselves. UI thread only.
#pragma once

#include "platform/win32/Types.h"

namespace corvane::corv {

enum class InPlaceKey {
    Handle,        // the editor's own handling
    Swallow,       // nothing happens
    ToGrid,        // the same key-down goes to the grid
    DownToGrid,    // a Down key-down goes to the grid (Ctrl+Enter in the edit)
    NextItem,      // the list selects and stores its next item
    PreviousItem,  // the list selects and stores its previous item
};

// The key data of the Down key-down that Ctrl+Enter sends: repeat count 1, scan code 0x50,
// extended key.
inline constexpr LPARAM kDownKeyData = 1 | (0x50 << 16) | (1 << 24);

// The edit's characters: Tab and Enter swallowed, line feed (Ctrl+Enter) moves down.
InPlaceKey EditChar(UINT ch);
// The edit's key-downs. caret is the caret's character position; atEnd says it stands after
// the last character.
InPlaceKey EditKeyDown(UINT key, BOOL control, int caret, int textLength, BOOL atEnd);
// The list's characters: Space and Backspace step through the items, Tab and Enter are
// swallowed.
InPlaceKey ListChar(UINT ch);
// The list's key-downs: the moving keys go to the grid, the others are ignored.
InPlaceKey ListKeyDown(UINT key);

}  // namespace corvane::corv
