// CPropSht: the main sheet of the table editors, a child of the configuration view that it
// fills. It holds every editor page as a member and adds them in tab order; the audio group
// page is held but never shown. It deletes itself when its window ends. UI thread only.
#pragma once

#include "corv/editors/AlarmPge.h"
#include "corv/editors/AudioEditor.h"
#include "corv/editors/CameraEditor.h"
#include "corv/editors/CommandScriptPage.h"
#include "corv/editors/KeyboardEditor.h"
#include "corv/editors/LckoutPge.h"
#include "corv/editors/MonitorEditor.h"
#include "corv/editors/ParamPge.h"
#include "corv/editors/SeqPge.h"
#include "corv/editors/ServiceRequestEditor.h"
#include "corv/editors/TimEvPge.h"
#include "corv/editors/UserEditor.h"
#include "corv/gridkit/PropPage.h"

namespace corvane::corv {

// The sheet's tabs.
inline constexpr SHORT kCameraTab = 0;
inline constexpr SHORT kMonitorTab = 1;
inline constexpr SHORT kAlarmTab = 2;
inline constexpr SHORT kCommandScriptTab = 9;
inline constexpr int kSheetTabCount = 11;

class CPropSht : public CPropertySheet {
    DECLARE_DYNAMIC(CPropSht)

public:
    // parent, when it is a CEditorHost, is the host of the pages.
    explicit CPropSht(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropSht(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropSht() override;

    // Enables or disables the controls of every page in the tabs.
    void EnablePages(BOOL enable);
    // The sheet takes the size of the view's client area.
    void FitToView();
    CEditorHost* GetHost() const { return m_pHost; }
    // The table page at tab, null past the tabs and for the command script page, which is a
    // plain page.
    CPropPage* GetTabPage(int tab) const;

    BOOL PreTranslateMessage(MSG* msg) override;

    CCameraPge m_cameraPage;
    CMonitrpg m_monitorPage;
    CAlarmPge m_alarmPage;
    CUserPge m_userPage;
    CSeqPge m_sequencePage;
    CLckoutPge m_lockoutPage;
    CTimEvPge m_timeEventPage;
    CKeybrdPge m_keyboardPage;
    CParamPge m_parameterPage;
    CExQSLPge m_commandScriptPage;
    CAudioPge m_audioGroupPage;
    CRssrPge m_serviceRequestActionsPage;

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void PostNcDestroy() override;
    // A page with its own inner layout places it after the sheet's size changed.
    virtual void LayOutPageInside(int) {}

private:
    void AddPages();

    CWnd* m_pParent;
    CEditorHost* m_pHost;
};

}  // namespace corvane::corv
