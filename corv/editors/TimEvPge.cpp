/*
 * Supplies a property page with its buttons, its grid and the table behind them. The table is
 * looked up through host and document at the time of use, so the page keeps no table pointer that
 * could go stale; with no host or document the lookup gives null and the transfers do nothing.
 * Printing goes another way, through the live grid instead of the table.
 */
#include "corv/editors/TimEvPge.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/TimeEventGrid.h"
#include "corv/editors/TimeEventPrintGrid.h"
#include "corv/editors/res/TimeEventIds.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/TimeEvents.h"

#include "corv/core/model/ConfigurationDocument.h"

#include <algorithm>

namespace corvane::corv {

namespace {

// GetButtonCount in the class returns a literal 5, so it has to change together with this list.
constexpr int kButtonIds[] = {IDC_PAGE_SAVE, IDC_PAGE_PRINT, IDC_PAGE_DOWNLOAD, IDC_PAGE_UPLOAD, IDC_PAGE_HELP};
// By column - 1, for columns 1 to 15; the seven days share one.
constexpr UINT kColumnHelp[] = {64049, 64050, 64051, 64052, 64053, 64054, 64055, 64056,
                                64056, 64056, 64056, 64056, 64056, 64056, 64057};

}  // namespace

CTimEvPge::CTimEvPge() : CPropPage(kDialogId) {}

int CTimEvPge::GetButtonId(int index)
{
    return index >= 0 && index < int(std::size(kButtonIds)) ? kButtonIds[index] : 0;
}

int CTimEvPge::GetGridPlaceholderId()
{
    return IDC_TIME_EVENT_GRID;
}

UINT CTimEvPge::GetColumnHelpId(int column)
{
    return column >= 0 && column < int(std::size(kColumnHelp)) ? kColumnHelp[column] : 0;
}

std::unique_ptr<CEditorGrid> CTimEvPge::CreateGrid()
{
    return std::make_unique<CTimeEventGrid>(GetHost());
}

CTimeEvents* CTimEvPge::GetTimeEvents() const
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    return document != nullptr ? document->GetConfiguration().GetTimeEvents() : nullptr;
}

CCorvaneTable* CTimEvPge::GetTable()
{
    return GetTimeEvents();
}

void CTimEvPge::DownloadTable()
{
    if (CTimeEvents* events = GetTimeEvents())
        events->Download(nullptr, 0);
}

void CTimEvPge::UploadTable()
{
    if (CTimeEvents* events = GetTimeEvents())
        events->Upload(nullptr, 0);
}

void CTimEvPge::OnPrint()
{
    auto* grid = dynamic_cast<CTimeEventGrid*>(GetGrid());
    // Without a time event grid on the page there is nothing to print from.
    if (grid == nullptr)
        return;
    CTablePrinter printer(this);
    // The print grid is a temporary built from the live grid. It lasts until PrintGrid returns, so
    // the printer must not hold on to it.
    printer.PrintGrid(kPrintTimeEvents, CTimeEventPrintGrid(*grid));
}

}  // namespace corvane::corv
