/*
 * Lets the user enter a dwell time, an alarm capture time, a date or a time of day in small
 * dialogs, and holds the checks on those entries. Free functions convert values and judge typed
 * text without touching a window; the date and time checks answer with a string id, 0 meaning
 * accepted. Each dialog registers the shared message strings in its constructor, fills its
 * controls in OnInitDialog and takes the entry over in OnOK. A refused entry leaves the dialog
 * open with the typed text in place.
 */
#include "corv/editors/ValueDialogs.h"

#include "corv/editors/res/resource.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

#include <array>
#include <charconv>
#include <mutex>
#include <optional>
#include <string_view>

namespace corvane::corv {

namespace {

// The two capture time texts end in a blank because MinutesSecondsText is appended to them; the
// others are shown as they stand.
constexpr std::array<AfxStringResource, 12> kValueStrings{{
    {IDS_DWELL_TIME_MODIFIED, "Dwell Time modified successfully"},
    {IDS_CAPTURE_TIME_RANGE, "Alarm Capture time must be in the range of 0 to "},
    {IDS_CAPTURE_TIME_LIMIT, "Limit: "},
    {IDS_MONTH_RANGE, "Month must be in range of 1 to 12"},
    {IDS_APRIL_DAYS, "April has only 30 days"},
    {IDS_JUNE_DAYS, "June has only 30 days"},
    {IDS_SEPTEMBER_DAYS, "September has only 30 days"},
    {IDS_NOVEMBER_DAYS, "November has only 30 days"},
    {IDS_FEBRUARY_LEAP_DAYS, "February has only 29 days"},
    {IDS_FEBRUARY_DAYS, "February has only 28 days"},
    {IDS_HOURS_RANGE, "Hours must be in the range of 0-23"},
    {IDS_MINUTES_RANGE, "Minutes must be in the range of 0-55 and a multiple of 5"},
}};

// Each dialog constructor ends up here, so the flag keeps the table from being registered again
// when a second dialog is built.
void RegisterValueStrings()
{
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kValueStrings); });
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// A decimal number, with blanks before and after it; none for any other text.
std::optional<int> NumberOf(const CString& text)
{
    // The whole remainder must be one number that fits an int: " 7 " gives 7, while "7a", "1 2"
    // and a lone blank give none. A minus sign is accepted, so "-3" gives -3 and callers must test
    // for negative values themselves.
    std::string_view digits(text.GetString());
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// Counted in characters, not seconds: two digits are enough for the largest dwell of 60.
constexpr int kDwellSecondsLimit = 2;
constexpr int kDefaultDwellSeconds = 2;

}  // namespace

// A dwell time packs two things into one int: a positive value is a number of seconds, a negative
// one is the negated choice. DwellPresetOf unpacks it again.
int DwellTimeOf(int choice, int seconds)
{
    return choice == kDwellNumber ? seconds : -choice;
}

void DwellPresetOf(int dwellTime, int& choice, int& seconds)
{
    if (dwellTime < 0) {
        // A negative value beyond the known choices falls back to hold. The seconds still get a
        // default, so the edit has a valid number if the user switches to a timed dwell.
        choice = -dwellTime <= kDwellUnload ? -dwellTime : kDwellHold;
        seconds = kDefaultDwellSeconds;
        return;
    }
    choice = kDwellNumber;
    // Zero stands for no usable duration and is shown as 2 seconds, because the dialog accepts
    // only 1 to 60.
    seconds = dwellTime == 0 ? kDefaultDwellSeconds : dwellTime;
}

// Both parts are padded to two digits, so 125 gives "02:05"; minutes above 99 simply take more
// room, so 6000 gives "100:00".
CString MinutesSecondsText(int seconds)
{
    CString text;
    text.Format("%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

// On refusal the result names the control to return to. With a limit of 300, "4" and "30" give 270
// and pass, while "5" and "1" give 301 and are blamed on the minutes.
CaptureTimeCheck CheckCaptureTime(const CString& minutes, const CString& seconds, int limit)
{
    const std::optional<int> m = NumberOf(minutes);
    if (!m || *m < 0)
        return {false, 0, IDC_CAPTURE_MINUTES};
    const std::optional<int> s = NumberOf(seconds);
    if (!s || *s < 0 || *s > 60)
        return {false, 0, IDC_CAPTURE_SECONDS};
    // Widened before multiplying, since any minutes value that fits an int gets this far and sixty
    // times it may not fit.
    const long long total = static_cast<long long>(*m) * 60 + *s;
    if (total > limit)
        return {false, 0, IDC_CAPTURE_MINUTES};
    return {true, static_cast<int>(total), 0};
}

// Returns the id of the message to show, or 0. It only catches days that the month lacks; the
// general range of 1 to 31 is left to the exchange in CChangeDateDlg.
UINT DateRefusalOf(int month, int day, int year)
{
    if (month < 1 || month > 12)
        return IDS_MONTH_RANGE;
    if (day > 30) {
        switch (month) {
        case 4:
            return IDS_APRIL_DAYS;
        case 6:
            return IDS_JUNE_DAYS;
        case 9:
            return IDS_SEPTEMBER_DAYS;
        case 11:
            return IDS_NOVEMBER_DAYS;
        // Months with 31 days pass here, and 31 February goes on to the February test below.
        default:
            break;
        }
    }
    if (month == 2 && day > 28) {
        // Division by four is a sufficient leap year test for the years 1991 to 2035 that the
        // dialog admits. So 29 February passes in 2024 and is refused in 2023, and 30 February is
        // refused in both.
        if (year % 4 != 0)
            return IDS_FEBRUARY_DAYS;
        if (day >= 30)
            return IDS_FEBRUARY_LEAP_DAYS;
    }
    return 0;
}

UINT TimeRefusalOf(const CString& hours, const CString& minutes)
{
    const std::optional<int> h = NumberOf(hours);
    if (!h || *h < 0 || *h > 23)
        return IDS_HOURS_RANGE;
    const std::optional<int> m = NumberOf(minutes);
    // Typed text need not come from the list, so the step is tested too: "55" passes, "58" and "7"
    // do not.
    if (!m || *m < 0 || *m > 55 || *m % 5 != 0)
        return IDS_MINUTES_RANGE;
    return 0;
}

// The dwell.

CDwellDlg::CDwellDlg(CWnd* parent) : CDialog(IDD_DWELL, parent)
{
    RegisterValueStrings();
}

CDwellDlg::CDwellDlg(CEditorDocument* document, CWnd* parent) : CDwellDlg(parent)
{
    m_pDocument = document;
}

void CDwellDlg::DoDataExchange(CDataExchange* pDX)
{
    // The choice is the index of the checked button within its group, so the order of the buttons
    // has to match the kDwell values that DwellTimeOf negates.
    DDX_Radio(pDX, IDC_DWELL_NUMBER, m_nChoice);
    DDX_Text(pDX, IDC_DWELL_SECONDS, m_nSeconds);
    // This check applies whichever button is chosen, even while the seconds edit is hidden.
    DDV_MinMaxInt(pDX, m_nSeconds, 1, 60);
}

BOOL CDwellDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_DWELL_SECONDS, EM_LIMITTEXT, kDwellSecondsLimit);
    ShowSeconds(m_nChoice == kDwellNumber);
    return result;
}

void CDwellDlg::ShowSeconds(bool show)
{
    if (CWnd* edit = GetDlgItem(IDC_DWELL_SECONDS)) {
        edit->ShowWindow(show ? SW_SHOW : SW_HIDE);
        edit->EnableWindow(show);
    }
}

BOOL CDwellDlg::OnCommand(UINT id)
{
    switch (static_cast<int>(id)) {
    case IDC_DWELL_NUMBER:
        ShowSeconds(true);
        return TRUE;
    case IDC_DWELL_SALVO:
    case IDC_DWELL_HOLD:
    case IDC_DWELL_UNLOAD:
        // A hidden edit left empty or out of range would block OK through the range check, so it
        // gets a valid number first.
        SetDlgItemInt(IDC_DWELL_SECONDS, 1);
        ShowSeconds(false);
        return TRUE;
    default:
        return CDialog::OnCommand(id);
    }
}

// The capture time.

CCaptureTimeDlg::CCaptureTimeDlg(CWnd* parent) : CDialog(IDD_CAPTURE_TIME, parent)
{
    RegisterValueStrings();
}

void CCaptureTimeDlg::WriteField(int id, LPCTSTR text)
{
    // Setting the text raises EN_CHANGE at once; the flag stops OnEditNotify from taking a
    // two-digit preset for typing and moving the focus.
    m_bWriting = true;
    SetDlgItemText(id, text);
    m_bWriting = false;
}

BOOL CCaptureTimeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_CAPTURE_MINUTES, EM_LIMITTEXT, 2);
    SendDlgItemMessage(IDC_CAPTURE_SECONDS, EM_LIMITTEXT, 2);
    // Must be built before ShowExactTime, which displays it.
    m_strLimitText = LoadText(IDS_CAPTURE_TIME_LIMIT) + MinutesSecondsText(m_nLimit);
    const bool forever = m_nCaptureTime == kForever;
    CheckRadioButton(IDC_CAPTURE_FOREVER, IDC_CAPTURE_EXACT_TIME,
                     forever ? IDC_CAPTURE_FOREVER : IDC_CAPTURE_EXACT_TIME);
    if (!forever) {
        WriteField(IDC_CAPTURE_MINUTES, std::to_string(m_nCaptureTime / 60).c_str());
        WriteField(IDC_CAPTURE_SECONDS, std::to_string(m_nCaptureTime % 60).c_str());
    }
    ShowExactTime(!forever);
    // FALSE tells the dialog manager to leave the focus alone, because ShowExactTime has already
    // put it in the minutes edit.
    return forever ? TRUE : FALSE;
}

void CCaptureTimeDlg::ShowExactTime(bool show)
{
    for (int id : {IDC_CAPTURE_MINUTES, IDC_CAPTURE_SECONDS})
        if (CWnd* edit = GetDlgItem(id))
            edit->ShowWindow(show ? SW_SHOW : SW_HIDE);
    SetDlgItemText(IDC_CAPTURE_COLON, show ? ":" : "");
    SetDlgItemText(IDC_CAPTURE_LIMIT, show ? m_strLimitText.GetString() : "");
    if (show)
        GotoDlgCtrl(GetDlgItem(IDC_CAPTURE_MINUTES));
}

BOOL CCaptureTimeDlg::OnCommand(UINT id)
{
    switch (static_cast<int>(id)) {
    case IDC_CAPTURE_EXACT_TIME:
        ShowExactTime(true);
        return TRUE;
    case IDC_CAPTURE_FOREVER:
        ShowExactTime(false);
        return TRUE;
    default:
        return CDialog::OnCommand(id);
    }
}

// Makes the two edits behave as one field: entering one selects its content so that typing
// replaces it, and a second digit jumps to the other. Typing 12 in the minutes moves on to the
// seconds.
void CCaptureTimeDlg::OnEditNotify(UINT id, UINT code)
{
    if (id != IDC_CAPTURE_MINUTES && id != IDC_CAPTURE_SECONDS)
        return;
    if (code == EN_SETFOCUS) {
        SendDlgItemMessage(static_cast<int>(id), EM_SETSEL, 0, LPARAM(-1));
        return;
    }
    if (code != EN_CHANGE || m_bWriting)
        return;
    CString text;
    if (GetDlgItemText(static_cast<int>(id), text) == 2)
        GotoDlgCtrl(GetDlgItem(id == IDC_CAPTURE_MINUTES ? IDC_CAPTURE_SECONDS : IDC_CAPTURE_MINUTES));
}

void CCaptureTimeDlg::OnOK()
{
    CWnd* focus = GetFocus();
    CWnd* minutes = GetDlgItem(IDC_CAPTURE_MINUTES);
    CWnd* seconds = GetDlgItem(IDC_CAPTURE_SECONDS);
    // Enter pressed inside an edit only moves to the other one; the entry is judged once the focus
    // is elsewhere, as on the OK button.
    if (focus != nullptr && focus == minutes) {
        GotoDlgCtrl(seconds);
        return;
    }
    if (focus != nullptr && focus == seconds) {
        GotoDlgCtrl(minutes);
        return;
    }
    if (IsDlgButtonChecked(IDC_CAPTURE_FOREVER) == BST_CHECKED) {
        m_nCaptureTime = kForever;
        EndDialog(IDOK);
        return;
    }
    CString minutesText;
    CString secondsText;
    GetDlgItemText(IDC_CAPTURE_MINUTES, minutesText);
    GetDlgItemText(IDC_CAPTURE_SECONDS, secondsText);
    const CaptureTimeCheck check = CheckCaptureTime(minutesText, secondsText, m_nLimit);
    if (!check.accepted) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
            frame->SetMessageText(LoadText(IDS_CAPTURE_TIME_RANGE) + MinutesSecondsText(m_nLimit));
        MessageBeep(MB_OK);
        GotoDlgCtrl(GetDlgItem(check.faultyControl));
        return;
    }
    m_nCaptureTime = check.value;
    EndDialog(IDOK);
}

// The date.

CChangeDateDlg::CChangeDateDlg(CWnd* parent) : CDialog(IDD_CHANGE_DATE, parent)
{
    RegisterValueStrings();
}

void CChangeDateDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_MONTH, m_nMonth);
    DDX_Text(pDX, IDC_DAY, m_nDay);
    DDV_MinMaxInt(pDX, m_nDay, 1, 31);
    DDX_Text(pDX, IDC_YEAR, m_nYear);
    DDV_MinMaxInt(pDX, m_nYear, 1991, 2035);
    int forever = m_bForever ? BST_CHECKED : BST_UNCHECKED;
    // DDX_Check works on an int button state, so the flag is converted before the exchange and
    // back after it, which serves both directions.
    DDX_Check(pDX, IDC_DATE_FOREVER, forever);
    m_bForever = forever == BST_CHECKED;
}

BOOL CChangeDateDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_MONTH, EM_LIMITTEXT, 2);
    SendDlgItemMessage(IDC_DAY, EM_LIMITTEXT, 2);
    SendDlgItemMessage(IDC_YEAR, EM_LIMITTEXT, 4);
    if (CWnd* forever = GetDlgItem(IDC_DATE_FOREVER))
        forever->ShowWindow(m_bForeverOffered ? SW_SHOW : SW_HIDE);
    ApplyForever(IsDlgButtonChecked(IDC_DATE_FOREVER) == BST_CHECKED);
    return result;
}

void CChangeDateDlg::ApplyForever(bool forever)
{
    for (int id : {IDC_MONTH, IDC_DAY, IDC_YEAR})
        if (CWnd* edit = GetDlgItem(id))
            edit->EnableWindow(!forever);
    if (!forever)
        return;
    // A year before the accepted range is replaced by 1 January 1995, so the edits hold an
    // acceptable date if the user clears the box again.
    BOOL isNumber = FALSE;
    const int year = static_cast<int>(GetDlgItemInt(IDC_YEAR, &isNumber));
    if (isNumber && year <= 1990) {
        SetDlgItemInt(IDC_MONTH, 1);
        SetDlgItemInt(IDC_DAY, 1);
        SetDlgItemInt(IDC_YEAR, 1995);
    }
}

BOOL CChangeDateDlg::OnCommand(UINT id)
{
    if (id == UINT(IDC_DATE_FOREVER)) {
        ApplyForever(IsDlgButtonChecked(IDC_DATE_FOREVER) == BST_CHECKED);
        return TRUE;
    }
    return CDialog::OnCommand(id);
}

void CChangeDateDlg::OnOK()
{
    if (IsDlgButtonChecked(IDC_DATE_FOREVER) == BST_CHECKED) {
        // The date is not used: whatever the edits hold, the entry is Forever.
        m_bForever = TRUE;
        // Ends without the base OnOK, so no exchange runs and the month, day and year members keep
        // their former values.
        EndDialog(IDOK);
        return;
    }
    const int month = static_cast<int>(GetDlgItemInt(IDC_MONTH));
    const int day = static_cast<int>(GetDlgItemInt(IDC_DAY));
    const int year = static_cast<int>(GetDlgItemInt(IDC_YEAR));
    // Read straight from the controls, because the members are updated only by the exchange that
    // the base OnOK starts once the date has passed.
    if (const UINT refusal = DateRefusalOf(month, day, year)) {
        AfxMessageBox(refusal);
        return;
    }
    CDialog::OnOK();
}

// The time of day.

CChangeTimeDlg::CChangeTimeDlg(CWnd* parent) : CDialog(IDD_CHANGE_TIME, parent)
{
    RegisterValueStrings();
}

BOOL CChangeTimeDlg::OnInitDialog()
{
    // The lists are filled before the base call, whose exchange looks up the preset strings in
    // them. Entries carry no leading zero: 0 to 23, and 0 to 55 in steps of five.
    if (auto* hours = dynamic_cast<CComboBox*>(GetDlgItem(IDC_HOURS)))
        for (int hour = 0; hour <= 23; ++hour)
            hours->AddString(std::to_string(hour).c_str());
    if (auto* minutes = dynamic_cast<CComboBox*>(GetDlgItem(IDC_MINUTES)))
        for (int minute = 0; minute <= 55; minute += 5)
            minutes->AddString(std::to_string(minute).c_str());
    const BOOL result = CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_HOURS, CB_LIMITTEXT, 2);
    SendDlgItemMessage(IDC_MINUTES, CB_LIMITTEXT, 2);
    return result;
}

void CChangeTimeDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_HOURS, m_strHours);
    DDX_CBString(pDX, IDC_MINUTES, m_strMinutes);
}

void CChangeTimeDlg::OnOK()
{
    CString hours;
    CString minutes;
    GetDlgItemText(IDC_HOURS, hours);
    GetDlgItemText(IDC_MINUTES, minutes);
    if (const UINT refusal = TimeRefusalOf(hours, minutes)) {
        AfxMessageBox(refusal);
        return;
    }
    CDialog::OnOK();
}

}  // namespace corvane::corv
