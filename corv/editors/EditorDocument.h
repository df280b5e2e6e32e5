// CEditorDocument: what the table editors need of the configuration document beyond what its
// objects need (CConfigurationDocument). The configuration document implements it; a page
// reaches it through its sheet's host (CEditorHost::GetEditorDocument). UI thread only.
#pragma once

#include "platform/mfc/String.h"
#include "platform/mfc/Time.h"
#include "platform/ole/Dispatch.h"

#include <vector>

namespace corvane::corv {

class CBackUpController;
class CConfigurationDocument;
class CGridSize;
class COnLineSetup;

class CEditorDocument {
public:
    // The document's tables, capacity, model and on-line state.
    virtual CConfigurationDocument& GetConfiguration() = 0;
    virtual COnLineSetup& GetOnLineSetup() = 0;
    virtual CBackUpController& GetBackUpController() = 0;
    virtual CGridSize& GetGridSize() = 0;

    // FALSE when the operator declined to pause the on-line status application; Resume
    // switches back on what the pause switched off.
    virtual BOOL SuspendStatusApplication() = 0;
    virtual void ResumeStatusApplication() = 0;

    // The PCs found on the network while the document is open, each "\\name"; not saved.
    virtual std::vector<CString>& GetHostList() = 0;
    // The Communication Setup dialogs over window, then on line when the operator asked.
    virtual void SetupCommPort(HWND window) = 0;
    virtual void GoOnLine(LPDISPATCH sink, LONG id) = 0;

    // Date and time texts in the miscellaneous set-up's formats; Parse answers FALSE for a
    // text that is no date or time and keeps the other half of time.
    virtual CString FormatDate(const CTime& time) const = 0;
    virtual CString FormatTime(const CTime& time) const = 0;
    virtual BOOL ParseDate(LPCTSTR text, CTime& time) const = 0;
    virtual BOOL ParseTime(LPCTSTR text, CTime& time) const = 0;

    // The On-Line > Broadcast... text goes to the switcher's monitors.
    virtual void SetMonitorBroadcastMessage(LPDISPATCH sink, LONG id, LPCTSTR message) = 0;
    // The alarm set-up wizard on its page page; a failure shows the system's message.
    virtual void ExecuteAlarmGuide(SHORT page) = 0;

    // The model 6900's monitor numbering changed: the normal alarm sheet's Groups and
    // Monitors pages make their grids again when next shown, and clear their flag.
    virtual BOOL& RefreshAlarmGroupPage() = 0;
    virtual BOOL& RefreshAlarmMonitorPage() = 0;
    // The document's per-monitor configured flags follow the monitors' logical numbers again.
    virtual void UpdateMonitorConfiguredFlags() = 0;

protected:
    ~CEditorDocument() = default;
};

}  // namespace corvane::corv
