// CFunctionDlg: chooses the function a time event runs and the data it runs with. Only the
// fields of the chosen function show, and OK checks only those against the capacity and the
// document's monitor and camera tables, so a field the operator cannot see never refuses
// the choice. The caller presets the values from the row's function data (Preset), runs
// DoModal and, after IDOK, writes them back (Store). The message edit takes the switcher's
// special characters through the special character dialog on a right click while
// "Broadcast Message" is chosen. The programs that show it compile in res/Function.rc.
// UI thread only.
#pragma once

#include "corv/editors/TimeEventFunction.h"

#include "platform/ui/Brush.h"
#include "platform/ui/Dialog.h"

#include <vector>

namespace corvane::corv {

class CConfigurationDocument;

class CFunctionDlg : public CDialog {
public:
    // The choices, in the order of their radio buttons.
    enum Choice : int {
        kNoFunction,
        kLoadSequence,
        kUnloadSequence,
        kSequenceControl,
        kSwitch,
        kRemoteControl,
        kBroadcastMessage,
        kPrintMessage,
        kArmMonitors,
        kDisarmMonitors,
        kArmAlarms,
        kDisarmAlarms,
        kSynchronize,
        kExecuteQsl,
    };

    CFunctionDlg(CConfigurationDocument& document, CWnd* parent = nullptr);

    // The values of the row's function data; monitors show as logical numbers on the model
    // 6900.
    void Preset(const TimeEventFunctionData& data);
    // The chosen function into data; what the choice does not use keeps its value.
    void Store(TimeEventFunctionData& data) const;
    // What OK refuses the values for, empty when it takes them.
    CString CheckValues() const;
    // Hides every parameter field and, unless the dialog is initialising, gives the values
    // their defaults.
    void ShowParameters();

    int m_nChoice = kNoFunction;
    int m_nSequence = 1;
    CString m_strAction;
    int m_nCamera = 0;  // logical
    int m_nStartMonitor = 1;
    int m_nEndMonitor = 1;
    int m_nStartAlarm = 1;
    int m_nEndAlarm = 1;
    CString m_strMessage;       // as the edit shows it
    int m_nCameraFunction = 0;  // index of the receiver function
    int m_nData = 0;            // index in its parameter list
    // The message's 16-bit character codes, one per position of the capacity's message.
    std::vector<SHORT> m_codes;
    CString m_strCameraFunction;
    BOOL m_bInitializing = FALSE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Refuses with a message box and stays open, or closes with IDOK.
    void OnOK() override;
    BOOL OnCommand(UINT id) override;
    void OnEditNotify(UINT id, UINT code) override;
    void OnComboNotify(UINT id, UINT code) override;
    // CFunctionMessageEdit's right button: the special characters of a broadcast message.
    BOOL OnControlRButtonDown(UINT id) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    // The choice's handler: its fields show (defaults first, except while initialising).
    void Choose(int choice);
    void ShowField(int id, BOOL show);
    void FillDataList();
    // The codes follow the message as typed, blanks after its end.
    void TakeMessageCodes();
    int MessageLength() const;
    bool IsModel6900() const;
    LONG PhysicalMonitor(int logical) const;
    LONG LogicalMonitor(LONG physical) const;

    CConfigurationDocument& m_document;
    CBrush m_brushFace;
    // While the dialog writes the message itself, the change is no typing.
    bool m_bSettingMessage = false;
};

}  // namespace corvane::corv
