// CCommPtPg: the parameter sheet's "Comm Port" page, the switcher's serial ports in a
// CParamGrid over the document's communication-port set-up. Its transfers move the parameter
// tables together; Print... prints the Comm Port table. UI thread only.
#pragma once

#include "corv/gridkit/PropPage.h"

namespace corvane::corv {

inline constexpr UINT IDD_COMM_PORT_PAGE = 139;
inline constexpr int IDC_COMM_PORT_GRID = 1030;
// The help ids of the grid's five setting columns, from this one on.
inline constexpr UINT kCommPortColumnHelpId = 64029;
// The parameter sheet's pages, as the view remembers the current one.
inline constexpr SHORT kCommPortSubPage = 0;

class CCommPtPg : public CPropPage {
public:
    CCommPtPg();

    int GetButtonCount() override { return 5; }
    int GetButtonId(int index) override;
    int GetGridPlaceholderId() override { return IDC_COMM_PORT_GRID; }
    UINT GetColumnHelpId(int column) override;
    UINT GetDialogId() override { return IDD_COMM_PORT_PAGE; }
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    // The parameter page's tab.
    int GetSheetIndex() override { return 8; }
    CCorvaneTable* GetTable() override;
    void DownloadTable() override;
    void UploadTable() override;
    int GetGridLayout() override { return 2; }

    // The view's parameter sub-page becomes this one.
    BOOL OnSetActive() override;

protected:
    void OnPrint() override;
};

}  // namespace corvane::corv
