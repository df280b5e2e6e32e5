/*
 * Keeps two editable views of one title in step: a text box and a decimal box per character, both
 * backed by m_codes. A code box is checked when it loses the focus, and an accepted change goes
 * into m_codes and then into the text. Typing in the text box runs the other way, into m_codes and
 * then the boxes. Two flags keep notifications that the dialog causes itself from being handled as
 * the user's. The length and codes must be set before the dialog opens, because OnInitDialog fills
 * the controls from them.
 */
#include "corv/gridkit/CharacterEntryDlg.h"

#include "corv/gridkit/res/resource.h"

#include "platform/mfc/WinApp.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/WesternText.h"
#include "platform/ui/DC.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Rect.h"

#include <algorithm>
#include <string>

namespace corvane::corv {

namespace {

constexpr DWORD kSimpleBeep = 0xFFFFFFFF;
// Codes are 16-bit signed; nothing above this fits whatever the switcher's set.
constexpr long kLargestCode = 32767;

// Titles of up to 8 characters need one row of code boxes, up to 16 two.
constexpr int kRowLength = 8;
constexpr int kOneRowShrink = 65;
constexpr int kTwoRowsShrink = 35;

// A character the text box can show for the code: the code page's printable characters.
bool IsPrintable(int code)
{
    if (code < 0x20 || code > 0xFF || code == 0x7F)
        return false;
    // The test is made on the converted character, because a byte from 0x80 to 0x9F may convert to
    // a character outside that range; one that stays inside it is a control character.
    const char16_t character = WideFromWestern(static_cast<unsigned char>(code));
    return character < 0x80 || character > 0x9F;
}

}  // namespace

CSpecialCharacterDlg::CSpecialCharacterDlg(CWnd* parent)
    : CDialog(IDD_SPECIAL_CHARACTER, parent), m_nCurrentId(IDC_SPECIAL_CODE_FIRST)
{
}

bool CSpecialCharacterDlg::IsCodeBox(int id)
{
    return id >= IDC_SPECIAL_CODE_FIRST && id <= IDC_SPECIAL_CODE_LAST;
}

BOOL CSpecialCharacterDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    // The codes are a fixed array: a longer title from a larger switcher must not run past it.
    m_nLength = std::clamp(m_nLength, 1, kMaxLength);
    // A dialog object that is opened again still has its brush, so it is created only once.
    if (m_brushFace.GetSafeHandle() == nullptr)
        m_brushFace.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));

    // A title of 8 characters takes 65 pixels off the height and one of 16 takes 35; from 17 on
    // the window keeps its full size.
    const int shrink = m_nLength <= kRowLength ? kOneRowShrink : m_nLength <= 2 * kRowLength ? kTwoRowsShrink : 0;
    RECT window{};
    if (shrink > 0 && GetWindowRect(m_hWnd, &window))
        SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - shrink,
                     SWP_NOMOVE | SWP_NOZORDER);

    // The default highest code, 1023, allows four digits in a box; a set that ends at 255 allows
    // three.
    const WPARAM digits = m_nMaxCode >= 1000 ? 4 : 3;
    for (int position = 0; position < kMaxLength; ++position) {
        const int id = IDC_SPECIAL_CODE_FIRST + position;
        if (position >= m_nLength) {
            GetDlgItem(id)->ShowWindow(SW_HIDE);
            continue;
        }
        SetDlgItemInt(id, UINT(m_codes[position]), TRUE);
        SendDlgItemMessage(id, EM_LIMITTEXT, digits);
    }
    ShowText();
    SendDlgItemMessage(IDC_SPECIAL_TEXT, EM_LIMITTEXT, WPARAM(m_nLength));
    m_strPrompt.LoadString(IDS_IDLE_PROMPT);
    ShowPrompt(m_strPrompt);
    return result;
}

void CSpecialCharacterDlg::ShowText()
{
    std::u16string text;
    for (int position = 0; position < m_nLength; ++position) {
        const int code = m_codes[position];
        // Each code adds exactly one character, so a position in the text is also the index into
        // m_codes that TakeText relies on.
        text += IsPrintable(code) ? WideFromWestern(static_cast<unsigned char>(code)) : u'.';
    }
    // Setting the text raises EN_CHANGE before the call returns. Without the flag, OnEditNotify
    // could hand the placeholder dots to TakeText as if they had been typed.
    m_bShowingText = true;
    SetDlgItemText(IDC_SPECIAL_TEXT, Utf8FromUtf16(text).c_str());
    m_bShowingText = false;
}

BOOL CSpecialCharacterDlg::CheckCode(int id)
{
    CString text;
    GetDlgItemText(id, text);
    long value = 0;
    bool valid = true;
    for (int index = 0; index < text.GetLength() && valid; ++index) {
        const char digit = text[index];
        valid = digit >= '0' && digit <= '9';
        // The value is capped at 32768, so a long run of digits cannot overflow and is still
        // refused below: 99999 grows to 9999 and then stops at 32768. An empty box never enters
        // the loop and counts as 0.
        value = std::min(value * 10 + (digit - '0'), kLargestCode + 1);
    }
    if (!valid || value > m_nMaxCode || value > kLargestCode) {
        MessageBeep(kSimpleBeep);
        CString range;
        range.Format("0 to %d", m_nMaxCode);
        CString message;
        message.LoadString(IDS_SPECIAL_CHARACTER_RANGE);
        ShowPrompt(message + range);
        return FALSE;
    }
    SHORT& code = m_codes[id - IDC_SPECIAL_CODE_FIRST];
    if (code != SHORT(value)) {
        code = SHORT(value);
        ShowText();
    }
    // Replaces the range message that an earlier refusal may have left on the status bar.
    ShowPrompt(m_strPrompt);
    return TRUE;
}

void CSpecialCharacterDlg::TakeText()
{
    CString text;
    GetDlgItemText(IDC_SPECIAL_TEXT, text);
    std::string bytes = WesternFromWide(Utf16FromUtf8(text.GetString()));
    // A text shorter than the title is filled up with blanks, so "AB" in a title of length 4 gives
    // the codes 65, 66, 32, 32.
    if (int(bytes.size()) < m_nLength)
        bytes.resize(std::size_t(m_nLength), ' ');
    DWORD caret = 0;
    // Only the end of the selection is fetched. After a key is typed it lies just behind the new
    // character, so a caret of 3 marks position 2 as the one typed.
    SendDlgItemMessage(IDC_SPECIAL_TEXT, EM_GETSEL, 0, LPARAM(&caret));
    for (int position = 0; position < m_nLength; ++position) {
        const int typed = static_cast<unsigned char>(bytes[std::size_t(position)]);
        SHORT& code = m_codes[position];
        if (typed == code)
            continue;
        // The text shows "." for every unprintable code: only a "." just typed, or one over a
        // printable character, means the full stop itself.
        const bool typedHere = caret == 0 || int(caret) - 1 == position;
        if (typed == '.' && !IsPrintable(code) && !typedHere)
            continue;
        code = SHORT(typed);
        // This raises EN_CHANGE for the code box, but OnEditNotify handles only focus events from
        // code boxes, so the update does not come back round.
        SetDlgItemInt(IDC_SPECIAL_CODE_FIRST + position, UINT(typed), TRUE);
    }
}

void CSpecialCharacterDlg::OnEditNotify(UINT id, UINT code)
{
    const int control = int(id);
    if (control == IDC_SPECIAL_TEXT) {
        if (code == EN_CHANGE && !m_bShowingText && GetFocus() == GetDlgItem(IDC_SPECIAL_TEXT))
            TakeText();
        return;
    }
    if (!IsCodeBox(control) || m_bRestoringFocus)
        return;
    if (code == EN_SETFOCUS) {
        m_nCurrentId = control;
        if (control == IDC_SPECIAL_CODE_FIRST + m_nLength)
            GotoDlgCtrl(GetDlgItem(IDOK));
        return;
    }
    if (code != EN_KILLFOCUS)
        return;
    // Cancel leaves whatever the box holds; so does a focus that leaves the dialog.
    CWnd* next = GetFocus();
    if (next == nullptr || next == GetDlgItem(IDCANCEL))
        return;
    if (!CheckCode(control)) {
        // The focus notifications arrive while SetFocus runs, so the flag need only span this
        // call. Without it the box that loses the focus would be checked in turn and could pull
        // the focus back to itself.
        m_bRestoringFocus = true;
        GetDlgItem(control)->SetFocus();
        m_bRestoringFocus = false;
    }
}

void CSpecialCharacterDlg::OnOK()
{
    // Enter runs this while the focus is still in an edit box. TakeText has already stored the
    // text on each change, so there only the prompt is restored; a code box is checked, and the
    // dialog stays open even if its number is valid.
    CWnd* focus = GetFocus();
    const int id = focus != nullptr ? focus->GetDlgCtrlID() : 0;
    if (id == IDC_SPECIAL_TEXT) {
        ShowPrompt(m_strPrompt);
        return;
    }
    if (IsCodeBox(id)) {
        CheckCode(id);
        return;
    }
    CDialog::OnOK();
}

HBRUSH CSpecialCharacterDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC && nCtlColor != CTLCOLOR_DLG)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // The text background has to match the returned brush, or the labels would show as differently
    // coloured blocks. The brush is a member because its handle must stay valid after this call
    // returns.
    pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    return m_brushFace.GetSafeHandle();
}

void CSpecialCharacterDlg::ShowPrompt(LPCTSTR text)
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(text);
}

}  // namespace corvane::corv
