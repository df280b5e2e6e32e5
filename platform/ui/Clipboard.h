// Clipboard formats registered by name. The same name always answers the same number, from
// 0xC000 up, for as long as the process runs; the standard formats keep their fixed numbers
// below that. Any thread.
#pragma once

#include "platform/mfc/String.h"

// The format registered under name (case ignored, as names of formats are); 0 for a null or
// empty name.
UINT RegisterClipboardFormat(LPCTSTR name);
