// CParamPge: the main sheet's "Parameter" tab. It holds nothing but a sheet of its own,
// CParamSht, with the pages Comm Port, Miscellaneous and Options; the view remembers which of
// them was current, and the sheet opens on it again. The page has no buttons or grid: it
// passes its activation and the enabling of its controls on to the sheet's pages.
// UI thread only.
#pragma once

#include "corv/editors/CommPtPg.h"
#include "corv/editors/DatTimPg.h"
#include "corv/editors/MiscPg.h"

namespace corvane::corv {

class CParamPge;

inline constexpr UINT IDD_PARAMETER_PAGE = 174;

class CParamSht : public CPropertySheet {
public:
    // The pages get the host of owner, on whose window the sheet is made.
    CParamSht(CParamPge& owner, UINT selectPage);

    // Enables or disables the controls of the sheet's pages.
    void EnablePages(BOOL enable);
    // Shift+F1 goes to the window, Alt with minus is swallowed, the rest is the sheet's.
    BOOL PreTranslateMessage(MSG* msg) override;

    CCommPtPg m_commPortPage;
    CDatTimPg m_dateTimePage;
    CMiscPg m_miscPage;

protected:
    // Fills the owner page.
    BOOL OnInitDialog() override;
    // The tabs fill the sheet; the current page sits inside them.
    void OnSize(UINT type, int cx, int cy) override;
    // The sheet deletes itself once its window is gone.
    void PostNcDestroy() override;

private:
    CParamPge& m_owner;
};

class CParamPge : public CPropPage {
public:
    CParamPge();
    ~CParamPge() override;

    int GetButtonCount() override { return 0; }
    int GetButtonId(int) override { return 0; }
    int GetGridPlaceholderId() override { return 0; }
    UINT GetColumnHelpId(int) override { return 0; }
    UINT GetDialogId() override { return IDD_PARAMETER_PAGE; }
    std::unique_ptr<CEditorGrid> CreateGrid() override { return nullptr; }
    int GetSheetIndex() override { return 8; }
    CCorvaneTable* GetTable() override { return nullptr; }
    void DownloadTable() override {}
    void UploadTable() override {}

    // To the sheet's pages.
    int EnableControls(BOOL enable) override;
    // The sheet's page that the view remembers becomes active too.
    BOOL OnSetActive() override;
    // The current sheet page is left as well, and a rebuilt sheet shows row 1 again.
    BOOL OnKillActive() override;

    // Null before the page's window exists and after it is gone.
    CParamSht* GetParamSheet() const { return m_pSheet; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    friend class CParamSht;
    void SheetGone() { m_pSheet = nullptr; }

    CParamSht* m_pSheet = nullptr;
};

}  // namespace corvane::corv
