// CSpecialCharacterDlg: edits a switcher title whose character set (up to 1024 codes) holds
// characters that cannot be typed. The title shows as text and as one decimal code per
// character, and either may be edited. The caller sets the length, the codes and, when the
// switcher's set is not the default one, the highest code, runs DoModal and takes the codes
// after IDOK. Refused codes beep and are told on the main frame's status bar; OK never ends
// the dialog while the focus is in a code box. The programs that show it compile in
// res/CharacterEntry.rc. UI thread only.
#pragma once

#include "platform/ui/Brush.h"
#include "platform/ui/Dialog.h"

namespace corvane::corv {

class CSpecialCharacterDlg : public CDialog {
public:
    static constexpr int kMaxLength = 24;

    explicit CSpecialCharacterDlg(CWnd* parent = nullptr);

    // The title's length, 1 to 24 (a longer title is edited in its first 24 characters).
    int m_nLength = 0;
    // Kept for callers; the dialog does not read it.
    int m_nReserved = 0;
    // The codes of the title's characters, returned after IDOK.
    SHORT m_codes[kMaxLength] = {};
    int m_nMaxCode = 1023;
    // The code box that last had the focus.
    int m_nCurrentId;
    // "For Help, press F1", loaded when the dialog opens.
    CString m_strPrompt;

protected:
    // Shrinks the dialog to the rows the title needs and fills the text and the code boxes.
    BOOL OnInitDialog() override;
    // Ends the dialog only while the OK button has the focus; a code box is checked instead.
    void OnOK() override;
    void OnEditNotify(UINT id, UINT code) override;
    // The dialog and its static text on the button face.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    static bool IsCodeBox(int id);
    // The title's text, "." for each code that has no printable character.
    void ShowText();
    // Stores a valid code box's value and answers TRUE; beeps and shows the range otherwise.
    BOOL CheckCode(int id);
    // Takes the characters of the text the user changed into the codes.
    void TakeText();
    void ShowPrompt(LPCTSTR text);

    CBrush m_brushFace;
    // While a refused box takes the focus back, the focus events that causes are not checks.
    bool m_bRestoringFocus = false;
    // While the dialog writes the text itself, its change is no edit of the user's.
    bool m_bShowingText = false;
};

}  // namespace corvane::corv
