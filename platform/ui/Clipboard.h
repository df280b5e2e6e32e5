// Clipboard formats registered by name. The same name always answers the same number, from
// 0xC000 up, for as long as the process runs; the standard formats keep their fixed numbers
// below that. Any thread.
#pragma once

#include "platform/mfc/String.h"

#include <vector>

// The format registered under name (case ignored, as names of formats are); 0 for a null or
// empty name.
UINT RegisterClipboardFormat(LPCTSTR name);

// The system clipboard (on X, the CLIPBOARD selection), for the text and a program's own
// formats. Text travels in the program's 8-bit encoding.

// Replaces what the clipboard holds with text and, when format is a registered format, its
// bytes beside it. FALSE when there is no UI application.
BOOL SetClipboardContents(const CString& text, UINT format = 0, const std::vector<BYTE>& bytes = {});
BOOL IsClipboardTextAvailable();
// FALSE when the clipboard holds no text.
BOOL GetClipboardText(CString& text);
// The bytes of a registered format; FALSE when the clipboard holds none.
BOOL GetClipboardFormatData(UINT format, std::vector<BYTE>& bytes);
