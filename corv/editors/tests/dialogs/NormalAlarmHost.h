// A view of the normal alarm sheet's pages for the tests and the show program: a frame that is
// the pages' host, over a document with the normal alarm tables of the model it is given, which
// records the wizard's start page. UI thread only.
#pragma once

#include "corv/editors/NormalAlarmPge.h"
#include "corv/editors/tests/NormalAlarmFixture.h"

#include "corv/core/model/tests/ModelFixture.h"
#include "corv/editors/EditorDocument.h"
#include "corv/gridkit/GridSize.h"
#include "corv/tables/ControllerInterfaces.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"

#include <vector>

namespace corvane::corv::normal_alarm_test {

using editors_test::CNormalAlarmTables;

class CTestApp : public CWinApp {};

class CTestEditorDocument : public CEditorDocument {
public:
    explicit CTestEditorDocument(SHORT model) : tables(model) {}
    ~CTestEditorDocument()
    {
        onLineSetup->InternalRelease();
        backUp->InternalRelease();
    }

    CConfigurationDocument& GetConfiguration() override { return tables.base.document; }
    COnLineSetup& GetOnLineSetup() override { return *onLineSetup; }
    CBackUpController& GetBackUpController() override { return *backUp; }
    CGridSize& GetGridSize() override { return tables.base.sizes; }
    BOOL SuspendStatusApplication() override { return TRUE; }
    void ResumeStatusApplication() override {}
    std::vector<CString>& GetHostList() override { return hosts; }
    void SetupCommPort(HWND) override {}
    void GoOnLine(LPDISPATCH, LONG) override {}
    CString FormatDate(const CTime&) const override { return CString(); }
    CString FormatTime(const CTime&) const override { return CString(); }
    BOOL ParseDate(LPCTSTR, CTime&) const override { return FALSE; }
    BOOL ParseTime(LPCTSTR, CTime&) const override { return FALSE; }
    void SetMonitorBroadcastMessage(LPDISPATCH, LONG, LPCTSTR) override {}
    void ExecuteAlarmGuide(SHORT page) override { wizardPage = page; }
    BOOL& RefreshAlarmGroupPage() override { return refreshGroups; }
    BOOL& RefreshAlarmMonitorPage() override { return refreshMonitors; }
    void UpdateMonitorConfiguredFlags() override {}

    CNormalAlarmTables tables;
    COnLineSetup* onLineSetup = new COnLineSetup(&tables.base.document);
    CBackUpController* backUp = new CBackUpController(&tables.base.document);
    std::vector<CString> hosts;
    SHORT wizardPage = -1;
    BOOL refreshGroups = FALSE;
    BOOL refreshMonitors = FALSE;
};

// The view's side as the pages see it.
class CHostFrame : public CFrameWnd, public CEditorHostStub {
public:
    explicit CHostFrame(SHORT model) : document(model) {}

    CEditorDocument* GetEditorDocument() override { return &document; }
    SHORT GetSystemModel() const override { return document.tables.base.document.systemModel; }
    void NotePageLeft() override { pageLeft = TRUE; }

    CTestEditorDocument document;
    BOOL pageLeft = FALSE;
};

}  // namespace corvane::corv::normal_alarm_test
