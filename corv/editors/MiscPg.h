// CMiscPg: the parameter sheet's "Options" page, the miscellaneous set-up's yes/no options
// in a grid (CMiscGrid) with the standard buttons; Download and Upload transfer the three
// parameter tables together. UI thread only.
#pragma once

#include "corv/gridkit/PropPage.h"

namespace corvane::corv {

// The parameter sheet's pages as the view remembers them.
inline constexpr SHORT kParameterMiscellaneousPage = 1;
inline constexpr SHORT kParameterOptionsPage = 2;
// The page kind of the parameter pages.
inline constexpr SHORT kParameterPageKind = 8;

class CMiscPg : public CPropPage {
    DECLARE_DYNAMIC(CMiscPg)

public:
    CMiscPg();

    int GetButtonCount() override { return 5; }
    int GetButtonId(int index) override;
    int GetGridPlaceholderId() override;
    // The help value of the grid's current option row.
    UINT GetColumnHelpId(int column) override;
    UINT GetDialogId() override;
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    int GetSheetIndex() override { return kParameterPageKind; }
    CCorvaneTable* GetTable() override;
    void DownloadTable() override;
    void UploadTable() override;
    int GetGridLayout() override { return 2; }

    // The help context of the button buttonId (0: none), else of the grid cell at row and
    // column (-1: none): an option's cell its row's, elsewhere the page's.
    DWORD HelpContextAt(int buttonId, LONG row, LONG column);
    // The help context under point, in the page's client pixels.
    DWORD HelpHitTest(POINT point);

    // Records the Options page as the view's parameter page, then activates it.
    BOOL OnSetActive() override;

protected:
    void OnPrint() override;
};

}  // namespace corvane::corv
