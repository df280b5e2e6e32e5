/*
 * Runs the Comm Port page of the parameter sheet: it hands the base class the buttons, grid and
 * table to work with, and starts transfers and printing. The table is looked up on each call, from
 * host to document to configuration, and a missing link yields null or makes the call do nothing.
 */
#include "corv/editors/CommPtPg.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/editors/CommPortPrintGrid.h"
#include "corv/editors/EditorDocument.h"
#include "corv/editors/PageGrid.h"
#include "corv/editors/ParamGrid.h"
#include "corv/editors/TableTransfers.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/CommunicationPortSetup.h"

namespace corvane::corv {

namespace {

constexpr int kButtonIds[] = {IDC_PAGE_SAVE, IDC_PAGE_PRINT, IDC_PAGE_DOWNLOAD, IDC_PAGE_UPLOAD, IDC_PAGE_HELP};
constexpr int kSettingColumns = 5;

}  // namespace

CCommPtPg::CCommPtPg() : CPropPage(IDD_COMM_PORT_PAGE) {}

int CCommPtPg::GetButtonId(int index)
{
    return index >= 0 && index < int(std::size(kButtonIds)) ? kButtonIds[index] : 0;
}

UINT CCommPtPg::GetColumnHelpId(int column)
{
    return column >= 0 && column < kSettingColumns ? kCommPortColumnHelpId + UINT(column) : 0;
}

std::unique_ptr<CEditorGrid> CCommPtPg::CreateGrid()
{
    // The outer object must stay a CPageGrid, because OnPrint casts GetGrid() to that type and
    // prints nothing when the cast fails.
    return std::make_unique<CPageGrid>(std::make_unique<CParamGrid>(GetHost()));
}

CCorvaneTable* CCommPtPg::GetTable()
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    return document != nullptr ? document->GetConfiguration().GetCommunicationPortSetup() : nullptr;
}

void CCommPtPg::DownloadTable()
{
    if (CEditorHost* host = GetHost())
        DownloadParameterTables(*host);
}

void CCommPtPg::UploadTable()
{
    if (CEditorHost* host = GetHost())
        UploadParameterTables(*host);
}

BOOL CCommPtPg::OnSetActive()
{
    // Set before the base class activates the page, so whatever that call asks of the host already
    // finds this sub-page.
    if (CEditorHost* host = GetHost())
        host->SetParameterSubPage(kCommPortSubPage);
    if (!CPropPage::OnSetActive())
        return FALSE;
    if (CEditorGrid* grid = GetGrid(); grid != nullptr && grid->GetWindow() != nullptr)
        grid->GetWindow()->SetFocus();
    return TRUE;
}

void CCommPtPg::OnPrint()
{
    auto* window = dynamic_cast<CPageGrid*>(GetGrid());
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    if (window == nullptr || document == nullptr)
        return;
    CConfigurationDocument& configuration = document->GetConfiguration();
    CCommunicationPortSetup* setup = configuration.GetCommunicationPortSetup();
    CCapacity* capacity = configuration.GetCapacity();
    if (setup == nullptr || capacity == nullptr)
        return;
    // The context is a snapshot of the model and the capacity, while the page's grid is only
    // pointed to. Both hold for this one print, as PrintGrid is called while grid is still in
    // scope.
    const CCommPortPrintGrid grid(*setup, CommPortContextOf(configuration.GetSystemModel(), *capacity),
                                  &window->Grid());
    CTablePrinter printer(this);
    TablePrintContext context;
    context.parameterSubPage = kCommPortSubPage;
    printer.SetContext(context);
    printer.PrintGrid(kPrintParameters, grid);
}

}  // namespace corvane::corv
