/*
 * Puts the options grid on a property page with buttons, and supplies the page framework with its
 * table, transfers, help and printing. The document is reached through the host each time, and
 * without a host those steps do nothing or return null. For help, a point is matched to a button
 * or a grid cell, and that match is then turned into a help context.
 */
#include "corv/editors/MiscPg.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/editors/EditorDocument.h"
#include "corv/editors/MiscGrid.h"
#include "corv/editors/TableTransfers.h"
#include "corv/editors/res/MiscellaneousIds.h"
#include "corv/gridkit/GridDC.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/MiscellaneousSetup.h"

#include "platform/ui/CustomWnd.h"

namespace corvane::corv {

IMPLEMENT_DYNAMIC(CMiscPg, CPropPage)

namespace {

// GetButtonId indexes this array unchecked, so an index must lie in 0 to 4.
constexpr int kButtonIds[] = {IDC_PAGE_SAVE, IDC_PAGE_PRINT, IDC_PAGE_DOWNLOAD, IDC_PAGE_UPLOAD, IDC_PAGE_HELP};

// The right and bottom edges are outside, so a point on the border of two adjoining rectangles
// belongs to just one.
bool Contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace

CMiscPg::CMiscPg() : CPropPage(IDD_OPTIONS_PAGE) {}

int CMiscPg::GetButtonId(int index)
{
    return kButtonIds[index];
}

int CMiscPg::GetGridPlaceholderId()
{
    return IDC_OPTIONS_GRID;
}

UINT CMiscPg::GetColumnHelpId(int)
{
    // Help follows the grid's current row, not the column asked for; row 0 stands in when there is
    // no grid and gives 0.
    const LONG row = GetGrid() != nullptr ? GetGrid()->GetCurrentRow() : 0;
    return row >= 1 && row <= kMiscOptionRows ? MiscOptionRowAt(int(row)).help : 0;
}

UINT CMiscPg::GetDialogId()
{
    return IDD_OPTIONS_PAGE;
}

std::unique_ptr<CEditorGrid> CMiscPg::CreateGrid()
{
    // The grid keeps the host it gets here, so the page's host must be set before this call.
    return std::make_unique<CMiscGrid>(GetHost());
}

CCorvaneTable* CMiscPg::GetTable()
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    return document != nullptr ? document->GetConfiguration().GetMiscellaneousSetup() : nullptr;
}

void CMiscPg::DownloadTable()
{
    if (CEditorHost* host = GetHost())
        DownloadParameterTables(*host);
}

void CMiscPg::UploadTable()
{
    if (CEditorHost* host = GetHost())
        UploadParameterTables(*host);
}

DWORD CMiscPg::HelpContextAt(int buttonId, LONG row, LONG column)
{
    // A button wins over a cell, and a cell over the page. Row 3, column 1 gives kControlHelpBase
    // + 64034; column 0 or a row of -1 falls through to the page's own context.
    if (buttonId != 0)
        return kControlHelpBase + DWORD(buttonId);
    if (row >= 1 && row <= kMiscOptionRows && column > 0)
        return kControlHelpBase + MiscOptionRowAt(int(row)).help;
    return kPageHelpBase + GetDialogId();
}

DWORD CMiscPg::HelpHitTest(POINT point)
{
    RECT rect{};
    for (int id : kButtonIds) {
        CWnd* button = GetDlgItem(id);
        if (button != nullptr && GetWindowRectIn(*button, *this, &rect) && Contains(rect, point))
            return HelpContextAt(id, -1, -1);
    }
    auto* grid = dynamic_cast<CMiscGrid*>(GetGrid());
    if (grid != nullptr && GetWindowRectIn(*grid, *this, &rect) && Contains(rect, point)) {
        CGridHitInfo hit;
        // The point is made relative to the grid's top left corner before the cell is looked up.
        grid->GetCellUnderPt(GridPoint{int(point.x - rect.left), int(point.y - rect.top)}, hit, grid->MakeGridDC());
        return HelpContextAt(0, hit.m_nRow, hit.m_nCol);
    }
    return HelpContextAt(0, -1, -1);
}

BOOL CMiscPg::OnSetActive()
{
    if (!CPropPage::OnSetActive())
        return FALSE;
    // The sub-page is recorded only once the base class has accepted the activation.
    CEditorHost* host = GetHost();
    if (host != nullptr)
        host->SetParameterSubPage(kParameterOptionsPage);
    if (GetGrid() != nullptr && GetGrid()->GetWindow() != nullptr)
        GetGrid()->GetWindow()->SetFocus();
    if (host != nullptr)
        host->FitSheetToView();
    return TRUE;
}

void CMiscPg::OnPrint()
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    auto* grid = dynamic_cast<CMiscGrid*>(GetGrid());
    if (document == nullptr || grid == nullptr)
        return;
    TablePrintContext context;
    context.parameterSubPage = kParameterOptionsPage;
    CTablePrinter printer(this);
    printer.SetContext(context);
    // The temporary print grid lives until PrintGrid returns.
    printer.PrintGrid(kPrintParameters, *MakeMiscPrintGrid(*document, grid));
}

}  // namespace corvane::corv
