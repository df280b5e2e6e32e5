// CExQSLPge: the "Command Script" page of the main sheet. One multi-line edit shows the
// document's command script and writes every change straight into the script table's buffer;
// below it the Save, Print..., Download, Upload and Help buttons. It is a plain page without a
// grid: while it is shown the view has no current grid and sends its Edit commands here. The
// template is res/CommandScript.rc. UI thread only.
#pragma once

#include "corv/gridkit/PropPage.h"

#include "platform/mfc/String.h"
#include "platform/ui/PropertySheet.h"

#include <vector>

namespace corvane::corv {

class CScript;

// The edit and the buttons of a page whose client area is clientCx by clientCy, for buttons
// buttonCy high.
struct ScriptPageLayout {
    SheetPlacement edit;
    int buttonCx;
    std::vector<SheetPlacement> buttons;
};
ScriptPageLayout ScriptPageLayoutFor(int clientCx, int clientCy, int buttonCy);
// caption cut to (buttonCx / averageCharCx - 1) characters when it is longer.
CString FitScriptButtonCaption(const CString& caption, int buttonCx, int averageCharCx);
// The script text: the buffer up to its first zero byte.
CString ScriptTextOf(CScript& script);

class CExQSLPge : public CPropertyPage {
    DECLARE_DYNAMIC(CExQSLPge)

public:
    CExQSLPge();
    ~CExQSLPge() override;

    // The view that shows the sheet; the main sheet sets it.
    void SetHost(CEditorHost* host) { m_pHost = host; }
    CEditorHost* GetHost() const { return m_pHost; }

    // Enables or disables the five buttons (off while a transfer runs).
    void EnableControls(BOOL enable);
    // The shown page takes the view's Edit commands into its edit.
    BOOL CanEdit(CEditorGrid::Edit edit);
    void DoEdit(CEditorGrid::Edit edit);

    // The edit takes the focus (the page's own focus goes there).
    void FocusEdit();

    // The help context of the control controlId (0: the page itself), for F1 on the focused
    // control and for the help hit test of a point.
    static DWORD HelpContextFor(int controlId);
    DWORD OnHelp();

    // The view has no current grid and the page kind 9; the edit shows the script.
    BOOL OnSetActive() override;
    // The view's remembered row goes back to 1.
    BOOL OnKillActive() override;

protected:
    BOOL OnInitDialog() override;
    // Enter on the page is a new line in the script: it closes nothing.
    void OnOK() override;
    BOOL OnCommand(UINT id) override;
    void OnEditNotify(UINT id, UINT code) override;
    void OnSize(UINT type, int cx, int cy) override;
    // A click on the sheet's tab leaves the focus on the tab control: the edit takes it.
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    CScript* GetScript() const;
    LONG GetLengthLimit() const;
    void OnSave();
    void OnPrint();
    void OnDownload();
    void OnUpload();
    // The host when the document is on line and the status application may pause; otherwise
    // the operator hears and reads why not (off line) and the answer is null.
    CEditorHost* TransferHost();

    CEditorHost* m_pHost = nullptr;
    // While the page itself puts the script into the edit, the edit's change is no edit.
    bool m_bLoading = false;
    CString m_strCaptions[5];
};

}  // namespace corvane::corv
