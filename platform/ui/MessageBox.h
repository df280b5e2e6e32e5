// Message boxes and beeps, with the Windows values of the MB_ flags and the ID results.
// GUI thread only (see UiApplication.h).
#pragma once

#include "platform/mfc/String.h"

#include <vector>

class CWnd;

// Buttons (type & MB_TYPEMASK).
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_TYPEMASK = 0x000F;
// Icons (type & MB_ICONMASK).
inline constexpr UINT MB_ICONSTOP = 0x0010;
inline constexpr UINT MB_ICONERROR = MB_ICONSTOP;
inline constexpr UINT MB_ICONHAND = MB_ICONSTOP;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr UINT MB_ICONMASK = 0x00F0;
// The default button (type & MB_DEFMASK): first, second or third.
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_DEFMASK = 0x0F00;

// Results; IDOK and IDCANCEL are also the ids of a dialog's OK and Cancel buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDRETRY = 4;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a modal message box with the buttons, icon and default button of type and answers
// the ID of the button chosen (closing the box counts as IDCANCEL where there is a Cancel
// button). The caption is the application's title (CWinApp::m_pszAppName, the program's name
// without an application). helpId is accepted for the callers' sake; there is no help to show. The UINT form shows the text of a string id (the empty
// text when no string table has it).
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);

// The box behind both and behind CWnd::MessageBox: owner may be null, caption null for the
// application's title.
int ShowMessageBox(CWnd* owner, LPCTSTR text, LPCTSTR caption, UINT type);

// Sounds the alert; the sound type is not told apart. Always TRUE.
BOOL MessageBeep(UINT type);

// For tests, which run without a user: while answers are queued each message box takes the
// next one instead of showing a window, and is recorded. QueueMessageBoxAnswer adds one at
// the end; TakeShownMessageBoxes hands over the records so far, oldest first, and clears
// them.
struct ShownMessageBox {
    CString text;
    CString caption;
    UINT type;
};
void QueueMessageBoxAnswer(int answer);
std::vector<ShownMessageBox> TakeShownMessageBoxes();

// For tests: from RecordBeeps(TRUE) until RecordBeeps(FALSE) each beep is recorded with its
// type instead of sounding. TakeRecordedBeeps hands over the types so far, oldest first, and
// clears them.
void RecordBeeps(BOOL record);
std::vector<UINT> TakeRecordedBeeps();
