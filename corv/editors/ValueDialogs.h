// The value dialogs through which the table editors take one value at a time: the dwell of a
// sequence step (CDwellDlg), the alarm capture time of a monitor group (CCaptureTimeDlg), a
// date with an optional "Forever" (CChangeDateDlg) and a time of day in five-minute steps
// (CChangeTimeDlg). The caller presets the members, runs the dialog and on IDOK stores them;
// each dialog refuses a bad entry itself and stays open with the entry as typed. The
// templates are res/ValueDialogs.rc. UI thread only; the checks below are pure.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ui/Dialog.h"

namespace corvane::corv {

class CEditorDocument;

// The dwell choices, in the order of their radio buttons.
enum DwellChoice : int { kDwellNumber = 0, kDwellSalvo = 1, kDwellHold = 2, kDwellUnload = 3 };

// A sequence step's DwellTime: the seconds for "Number", else -1 "Salvo", -2 "Hold", -3
// "Unload".
int DwellTimeOf(int choice, int seconds);
// The dialog's preset for a stored DwellTime: a negative one is its choice with 2 seconds, any
// other "Number" with that many seconds (0 taken as 2).
void DwellPresetOf(int dwellTime, int& choice, int& seconds);

// seconds as two-digit minutes and seconds, "mm:ss".
CString MinutesSecondsText(int seconds);

// What the capture time dialog's check of minutes and seconds found: the value, or the edit
// (its control id) that holds the fault.
struct CaptureTimeCheck {
    bool accepted;
    int value;
    int faultyControl;
};
// Both must be numbers, minutes at least 0, seconds 0 to 60, and the whole at most limit
// seconds.
CaptureTimeCheck CheckCaptureTime(const CString& minutes, const CString& seconds, int limit);

// The message id that refuses month, day and year before the range checks (month 1 to 12, the
// days of April, June, September, November and February), 0 when none does.
UINT DateRefusalOf(int month, int day, int year);
// The message id that refuses the hours and minutes texts (hours 0 to 23, minutes 0 to 55 in
// steps of 5), 0 when they are good.
UINT TimeRefusalOf(const CString& hours, const CString& minutes);

class CDwellDlg : public CDialog {
public:
    explicit CDwellDlg(CWnd* parent = nullptr);
    CDwellDlg(CEditorDocument* document, CWnd* parent);

    // The sequence step's encoding of the choice and seconds.
    int GetDwellTime() const { return DwellTimeOf(m_nChoice, m_nSeconds); }

    CEditorDocument* m_pDocument = nullptr;
    int m_nSeconds = 2;
    int m_nChoice = kDwellNumber;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ShowSeconds(bool show);
};

class CCaptureTimeDlg : public CDialog {
public:
    explicit CCaptureTimeDlg(CWnd* parent = nullptr);

    static constexpr int kForever = -1;

    // In seconds; kForever for no end.
    int m_nCaptureTime = kForever;
    // The largest capture time in seconds, and its text ("Limit: mm:ss") once the dialog runs.
    int m_nLimit = 0;
    CString m_strLimitText;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id) override;
    void OnEditNotify(UINT id, UINT code) override;
    // Enter in an edit moves to the other one; otherwise the entry is checked.
    void OnOK() override;

private:
    void ShowExactTime(bool show);
    // Writes a field without the moves that typing makes.
    void WriteField(int id, LPCTSTR text);

    bool m_bWriting = false;
};

class CChangeDateDlg : public CDialog {
public:
    explicit CChangeDateDlg(CWnd* parent = nullptr);

    int m_nMonth = 1;
    int m_nDay = 1;
    int m_nYear = 1995;
    BOOL m_bForever = FALSE;
    // Whether the "Forever " box shows at all.
    BOOL m_bForeverOffered = FALSE;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void ApplyForever(bool forever);
};

class CChangeTimeDlg : public CDialog {
public:
    explicit CChangeTimeDlg(CWnd* parent = nullptr);

    CString m_strHours;
    CString m_strMinutes;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

}  // namespace corvane::corv
