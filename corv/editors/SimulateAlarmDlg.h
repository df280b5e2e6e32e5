// CSimulateAlarmDlg: On-Line > Diagnose > Alarm...: sets an alarm active or inactive on the
// switcher, for testing what the alarm does. Activate first sets the alarm inactive, so that
// an alarm already active activates afresh. Nothing is sent while the document is off line.
// The programs that show it compile in res/AlarmSheet.rc. GUI thread only.
#pragma once

#include "platform/ui/Dialog.h"

namespace corvane::corv {

class CConfigurationDocument;
class CEditorHost;

inline constexpr UINT IDD_SIMULATE_ALARM = 181;
inline constexpr int IDC_SIMULATE_ALARM_NUMBER = 1320;
inline constexpr int IDC_SIMULATE_ACTIVATE = 1321;
inline constexpr int IDC_SIMULATE_DEACTIVATE = 1322;

class CSimulateAlarmDlg : public CDialog {
public:
    // host: the view whose document's alarms the dialog sets.
    CSimulateAlarmDlg(CEditorHost& host, CWnd* parent);

    // The alarm number in the box, 0 when it is no alarm of the document.
    LONG ChosenAlarm() const;
    // Activate (TRUE) or Deactivate (FALSE) as the buttons do.
    void Simulate(BOOL activate);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id) override;
    // The alarm's Active on the switcher.
    virtual void WriteActive(LONG alarm, BOOL active);

private:
    CConfigurationDocument* Document() const;

    CEditorHost& m_host;
};

}  // namespace corvane::corv
