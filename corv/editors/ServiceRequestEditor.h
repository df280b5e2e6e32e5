// The service request editor: CRssrPge, the main sheet's "Duocom Actions" page over
// CRssrGrid, one row per camera with the five actions its service request runs (four
// numbered ones and the dark-alarm one), each an enable tick, an activation text and a
// deactivation text. All texts of one row share the capacity's combined length. Every
// accepted entry goes at once into the document's service request rows; a refused one beeps,
// changes nothing and says why in the status bar. UI thread only.
#pragma once

#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridCtrl.h"
#include "corv/gridkit/PropPage.h"

namespace corvane::corv {

class CConfigurationDocument;
class CGridSize;
class CServiceRequestAction;

inline constexpr UINT IDD_SERVICE_REQUEST_EDITOR = 211;
inline constexpr int IDC_SERVICE_REQUEST_GRID = 1387;

inline constexpr int kServiceRequestColumns = 16;
// The columns of an action: column k (1 to 15) is part (k - 1) % 3 of action (k - 1) / 3.
enum ServiceRequestPart : int {
    kActionEnablePart = 0,
    kActivationPart = 1,
    kDeactivationPart = 2,
};

class CRssrGrid : public CGridCtrl {
    DECLARE_DYNAMIC(CRssrGrid)

public:
    // host: where status texts go and whose document the grid binds when it is made.
    explicit CRssrGrid(CEditorHost* host);
    ~CRssrGrid() override;

    // Binds the grid to document's service request table; a null document leaves the grid
    // empty. The sizes are not kept: the grid lays out its default widths each time it is made.
    void BindTo(CConfigurationDocument* document, CGridSize* sizes);
    // The action a data cell edits, null elsewhere.
    CServiceRequestAction* ActionOf(int row, int column) const;
    CConfigurationDocument* GetDocument() const { return m_pDocument; }

    // ---- engine ----
    void InitGrid() override;
    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;

    void ShowStatus(const CString& text);
    void Refuse(const CString& text);

protected:
    void OnRButtonDown(UINT flags, POINT point) override;

private:
    // The camera's label: its logical number, "Unconfigured" or "Trunk " and its number.
    CString RowLabel(int row) const;
    void StoreText(int row, CServiceRequestAction& action, int part, const CString& text);

    CEditorHost* m_pHost;
    CConfigurationDocument* m_pDocument = nullptr;
    // The row the grid last gave a cell's text of.
    int m_nTextRow = 0;
};

class CRssrPge : public CPropPage {
    DECLARE_DYNCREATE(CRssrPge)

public:
    CRssrPge();

    int GetButtonCount() override { return 5; }
    int GetButtonId(int index) override;
    int GetGridPlaceholderId() override { return IDC_SERVICE_REQUEST_GRID; }
    UINT GetColumnHelpId(int column) override;
    UINT GetDialogId() override { return IDD_SERVICE_REQUEST_EDITOR; }
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    int GetSheetIndex() override { return 10; }
    CCorvaneTable* GetTable() override;
    void DownloadTable() override;
    void UploadTable() override;

    CRssrGrid* GetServiceRequestGrid() const;

protected:
    void OnPrint() override;

private:
    CConfigurationDocument* Document() const;
};

}  // namespace corvane::corv
