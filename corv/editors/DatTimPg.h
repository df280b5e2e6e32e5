// CDatTimPg: the parameter sheet's "Miscellaneous" page, the miscellaneous set-up's three
// scalar settings in plain controls: the date format, the 12- or 24-hour time format and the
// broadcast duration. Each change is written to the document at once, the duration when its
// edit loses the focus and only once it lies within 1 to the capacity's limit. Its own row
// of buttons: Save, Print... (disabled, it has nothing to print), Download and Upload of the
// three parameter tables, Help. UI thread only.
#pragma once

#include "corv/gridkit/PropPage.h"
#include "platform/ui/PropertySheet.h"

namespace corvane::corv {

class CMiscellaneousSetup;

class CDatTimPg : public CPropertyPage {
    DECLARE_DYNAMIC(CDatTimPg)

public:
    CDatTimPg();
    ~CDatTimPg() override;

    CEditorHost* GetHost() const { return m_pHost; }
    void SetHost(CEditorHost* host) { m_pHost = host; }

    // The parameter sheet enables and disables the buttons; Print... stays disabled.
    void EnableControls(BOOL enable);

    // The help context of the control with id (0: none); the help hit test and F1 (the
    // focused control) ask it.
    static DWORD HelpContextOf(int controlId);
    DWORD HelpHitTest(POINT point);
    DWORD OnHelp();

    // Shows the document's values again and records the page as the view's parameter page.
    BOOL OnSetActive() override;
    // The duration's range check first; the view's remembered row goes back to 1.
    BOOL OnKillActive() override;

    // The duration being edited.
    int m_nBroadcastDuration = 0;
    CString m_strStatus;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id) override;
    void OnEditNotify(UINT id, UINT code) override;
    void OnSize(UINT type, int cx, int cy) override;
    // Enter stays on the page.
    void OnOK() override;
    // The focus leaves the sheet's tabs for the date format whenever the page is painted.
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CMiscellaneousSetup* Setup() const;
    int BroadcastDurationLimit() const;
    void ShowSettings();
    void OnDateFormatChange();
    void SetTimeFormat(int format);
    // The duration typed, once it passes the range check; FALSE after a refusal.
    BOOL StoreBroadcastDuration();
    void ShowStatus(UINT id);

    CEditorHost* m_pHost = nullptr;
    bool m_bChecking = false;
    // The buttons' captions as the template has them, cut to the buttons' width on each size.
    CString m_strCaptions[5];
};

}  // namespace corvane::corv
