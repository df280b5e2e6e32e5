/*
 * Shows and edits the serial-port settings directly on the document's communication-port set-up,
 * through the CommPort functions. ResetLayout gives ranges of cells their classes; when a list
 * cell opens, its CreateEditor comes back through OpenList to ask the grid for the items. InitGrid
 * binds the document's stored sizes before the base set-up runs, and InitializeColWidths fills in
 * default widths while the document's flag asks for them. Without a host or document, cell texts
 * stay as they were passed in and edits are dropped.
 */
#include "corv/editors/ParamGrid.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/editors/EditorDocument.h"
#include "corv/gridkit/GridDC.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridSize.h"
#include "corv/gridkit/PropPage.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/CommunicationPortSetup.h"

#include "platform/ui/Brush.h"
#include "platform/ui/DC.h"

#include <cstdlib>

namespace corvane::corv {

// ResetLayout registers just a CRuntimeClass, and DYNCREATE is what lets a cell object be made
// from that alone. A new cell class needs its line here as well as the DECLARE_DYNCREATE in its
// class.
IMPLEMENT_DYNCREATE(CConsoleBaudCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CPrinterBaudCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CAlarmBaudCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CComBaudCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CKeyboardBaudCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CStopBitsCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CDataBitsCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CParityCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CDisabledCheckBox, CCheckBoxCell)

namespace {

// The port parameters' entry in the document's grid sizes.
constexpr int kParamGridKind = 6;

constexpr COLORREF kDarkGrey = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct ColumnWidth {
    int column;
    int units;
};
// Widths are multiples of DefaultWidthUnit: with a unit of 8, column 0 gets 10 * 8 = 80 and column
// 4 gets 7 * 8 = 56.
constexpr ColumnWidth kDefaultWidths[] = {{0, 10}, {1, 9}, {2, 8}, {3, 8}, {4, 7}, {5, 10}};

// Both ends of the range count, unlike the usual RECT: a single cell has left equal to right and
// top equal to bottom, and kComm1Row to kComm2Row takes in both rows.
struct CellClass {
    RECT range;  // columns left to right, rows top to bottom
    CRuntimeClass* cellClass;
};

// The in-place list of cell (row, column), filled with the items of the list that the cell's
// class stands for: the one of listRow, listColumn.
std::unique_ptr<CGridInPlaceList> OpenList(CGridEngine& parent, int row, int column, int listRow, int listColumn,
                                           CString& item)
{
    std::unique_ptr<CGridInPlaceList> list = parent.CreateInPlaceList();
    const RECT rect = parent.GetTextRect(row, column, parent.MakeGridDC());
    list->MoveWindow(rect);
    // The selection is 4 less than the text rectangle's height: a rectangle from 20 to 40 gives
    // 16.
    list->SetSelectionHeight(rect.bottom - rect.top - 4);
    // Only a CParamGrid can supply items; in another kind of grid the list opens empty.
    if (auto* grid = dynamic_cast<CParamGrid*>(&parent)) {
        for (const CString& text : grid->ListItems(listRow, listColumn)) {
            // item is the cell's own m_strItem. Each text passes through it, and it is emptied
            // after the loop so that the last item does not linger there.
            item = text;
            list->AddString(item);
        }
    }
    item.Empty();
    return list;
}

}  // namespace

CParamGrid::CParamGrid(CEditorHost* host) : m_pHost(host)
{
    RegisterCommPortStrings();
    m_nMaxRows = kCommPortRowCount;
    m_nMaxColumns = kCommPortColumnCount;
    m_clrCellBack = RGB(255, 255, 255);
    m_clrFixedBack = GetSysColor(COLOR_BTNFACE);
    // Named with its class because a constructor does not reach overrides of classes derived from
    // this one; such a class must lay out its own cells.
    CParamGrid::ResetLayout();
}

void CParamGrid::ResetLayout()
{
    // The classes of an earlier call are dropped before the new ones are set, so a repeated reset
    // does not pile up the same ranges.
    CGridCtrl::ResetLayout();
    m_fixedRowClass.clear();
    m_fixedColumnClass.clear();
    m_rangeRects.clear();
    m_rangeClasses.clear();
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    // Stop bits, data bits and parity have lists for the console, printer and alarm rows only. The
    // same columns of the Com and keyboard rows are in no range here and get no list.
    const CellClass classes[] = {
        {{kBaudColumn, kConsoleRow, kBaudColumn, kConsoleRow}, RUNTIME_CLASS(CConsoleBaudCombo)},
        {{kBaudColumn, kPrinterRow, kBaudColumn, kPrinterRow}, RUNTIME_CLASS(CPrinterBaudCombo)},
        {{kBaudColumn, kAlarmRow, kBaudColumn, kAlarmRow}, RUNTIME_CLASS(CAlarmBaudCombo)},
        {{kBaudColumn, kComm1Row, kBaudColumn, kComm2Row}, RUNTIME_CLASS(CComBaudCombo)},
        {{kBaudColumn, kKeyboardRow, kBaudColumn, kKeyboardRow}, RUNTIME_CLASS(CKeyboardBaudCombo)},
        {{kStopBitsColumn, kConsoleRow, kStopBitsColumn, kAlarmRow}, RUNTIME_CLASS(CStopBitsCombo)},
        {{kDataBitsColumn, kConsoleRow, kDataBitsColumn, kAlarmRow}, RUNTIME_CLASS(CDataBitsCombo)},
        {{kParityColumn, kConsoleRow, kParityColumn, kAlarmRow}, RUNTIME_CLASS(CParityCombo)},
        {{kHandshakeColumn, kConsoleRow, kHandshakeColumn, kAlarmRow}, RUNTIME_CLASS(CCheckBoxCell)},
        {{kHandshakeColumn, kComm1Row, kHandshakeColumn, kKeyboardRow}, RUNTIME_CLASS(CDisabledCheckBox)},
    };
    for (const CellClass& entry : classes)
        AddRangeClass(entry.range, entry.cellClass);
}

void CParamGrid::InitGrid()
{
    if (CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr) {
        CGridSize& sizes = document->GetGridSize();
        // The grid points at the document's own width and height arrays and does not copy them, so
        // they must live as long as the grid uses them.
        m_pColWidths = &sizes.ColWidths(kParamGridKind);
        m_pRowHeights = &sizes.RowHeights(kParamGridKind);
        const CommPortContext context = Context();
        // The console and keyboard rows lie outside this loop and are not hidden here, whatever
        // the capacity.
        for (int row = kPrinterRow; row <= kComm2Row; ++row)
            if (!CommPortRowShown(context, row))
                ShowRow(row, FALSE, FALSE);
    }
    // Comes last, so that the base set-up runs with the sizes bound and the missing ports' rows
    // hidden.
    CGridCtrl::InitGrid();
}

void CParamGrid::InitializeColWidths()
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    // InitWidths gives access to a flag in the document that is TRUE while the defaults are still
    // due. Clearing it below keeps a grid made later for the same document from overwriting its
    // widths.
    if (document == nullptr || !document->GetGridSize().InitWidths(kParamGridKind))
        return;
    const int unit = DefaultWidthUnit();
    for (const ColumnWidth& width : kDefaultWidths)
        SetColWidth(width.column, width.units * unit, FALSE);
    // The extents depend on the widths, so they are worked out once, after the whole table is
    // applied.
    SetExtents(MakeGridDC());
    document->GetGridSize().InitWidths(kParamGridKind) = FALSE;
}

void CParamGrid::OnGetCellText(int row, int column, CString& text)
{
    if (CCommunicationPortSetup* setup = GetSetup())
        CommPortCellText(*setup, row, column, text);
}

void CParamGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    // Headers need the model but not the set-up, so they are asked for even without a document,
    // with the model of an empty context.
    text = CommPortHeaderText(row, column, Context().model);
}

void CParamGrid::OnCellChange(int row, int column, const CString& text)
{
    CCommunicationPortSetup* setup = GetSetup();
    if (setup == nullptr)
        return;
    const CommPortStore result = StoreCommPortText(*setup, Context(), row, column, text);
    // Refusal and message are tested separately: a store may beep without a text, or report
    // something without a beep.
    if (result.refused)
        Beep();
    if (result.message != 0)
        SetStatusText(result.message);
}

void CParamGrid::GridOnLButtonDown(UINT flags, int x, int y)
{
    // Calls the engine by name to step over CGridCtrl, the layer that adds row dragging.
    CGridEngine::GridOnLButtonDown(flags, x, y);
}

CCommunicationPort* CParamGrid::GetPort(int row)
{
    CCommunicationPortSetup* setup = GetSetup();
    return setup != nullptr ? CommPortOfRow(*setup, row) : nullptr;
}

std::vector<CString> CParamGrid::ListItems(int row, int column)
{
    return CommPortListItems(Context(), row, column);
}

CCommunicationPortSetup* CParamGrid::GetSetup()
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    return document != nullptr ? document->GetConfiguration().GetCommunicationPortSetup() : nullptr;
}

CommPortContext CParamGrid::Context()
{
    // Built anew on each call, so a changed model or capacity counts at the next use. No document
    // gives an empty context, and no capacity gives one with the model alone.
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    if (document == nullptr)
        return {};
    CConfigurationDocument& configuration = document->GetConfiguration();
    CCapacity* capacity = configuration.GetCapacity();
    if (capacity == nullptr)
        return CommPortContext{configuration.GetSystemModel()};
    return CommPortContextOf(configuration.GetSystemModel(), *capacity);
}

// ---- cells ----

void CConsoleBaudCombo::CreateEditor(CGridEngine& parent)
{
    // m_nRow and m_nCol place the list over the cell; the constants choose whose items fill it.
    // The other list cells work the same way.
    m_pList = OpenList(parent, m_nRow, m_nCol, kConsoleRow, kBaudColumn, m_strItem);
}

void CPrinterBaudCombo::CreateEditor(CGridEngine& parent)
{
    m_pList = OpenList(parent, m_nRow, m_nCol, kPrinterRow, kBaudColumn, m_strItem);
}

void CAlarmBaudCombo::CreateEditor(CGridEngine& parent)
{
    m_pList = OpenList(parent, m_nRow, m_nCol, kAlarmRow, kBaudColumn, m_strItem);
}

void CComBaudCombo::CreateEditor(CGridEngine& parent)
{
    // Serves both Com rows: on Com2 the list opens over that row but still offers the items of
    // Com1.
    m_pList = OpenList(parent, m_nRow, m_nCol, kComm1Row, kBaudColumn, m_strItem);
}

void CKeyboardBaudCombo::CreateEditor(CGridEngine& parent)
{
    m_pList = OpenList(parent, m_nRow, m_nCol, kKeyboardRow, kBaudColumn, m_strItem);
}

void CStopBitsCombo::CreateEditor(CGridEngine& parent)
{
    // Console, printer and alarm share this class, and all three offer the console's items. The
    // data bits and parity lists do likewise.
    m_pList = OpenList(parent, m_nRow, m_nCol, kConsoleRow, kStopBitsColumn, m_strItem);
}

void CDataBitsCombo::CreateEditor(CGridEngine& parent)
{
    m_pList = OpenList(parent, m_nRow, m_nCol, kConsoleRow, kDataBitsColumn, m_strItem);
}

void CParityCombo::CreateEditor(CGridEngine& parent)
{
    m_pList = OpenList(parent, m_nRow, m_nCol, kConsoleRow, kParityColumn, m_strItem);
}

void CDisabledCheckBox::Draw(CGridDC& dc, int, int, const RECT& cell, const RECT&)
{
    CDC* painter = dc.GetDC();
    // The box must be strictly smaller than the cell: a box 13 wide in a cell 13 wide paints
    // nothing, not even the background.
    if (painter == nullptr || m_nBoxWidth >= cell.right - cell.left || m_nBoxHeight >= cell.bottom - cell.top)
        return;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    painter->FillSolidRect(cell, face);
    // The fill has covered the whole cell, so its bottom and right grid lines are drawn again.
    // They lie at minus 1 because a RECT's right and bottom are just outside it.
    painter->DrawLine(cell.left, cell.bottom - 1, cell.right, cell.bottom - 1, kDarkGrey);
    painter->DrawLine(cell.right - 1, cell.top, cell.right - 1, cell.bottom, kDarkGrey);

    const int side = m_nBoxWidth;
    // Centres the box: in a cell from 0 to 60, a box 13 wide starts at 47 / 2 = 23.
    const int x = cell.left + (cell.right - cell.left - m_nBoxWidth) / 2;
    const int y = cell.top + (cell.bottom - cell.top - m_nBoxHeight) / 2;
    // The outline runs one pixel outside the box: with x = 23 and side = 13, its left edge is at
    // 22 and its right edge at 36. Dark above and left with white below and right makes it look
    // sunken.
    painter->DrawLine(x - 1, y + side, x - 1, y - 1, kDarkGrey);
    painter->DrawLine(x - 1, y - 1, x + side, y - 1, kDarkGrey);
    painter->DrawLine(x - 1, y + side, x + side + 1, y + side, kWhite);
    painter->DrawLine(x + side, y - 1, x + side, y + side, kWhite);
}

}  // namespace corvane::corv
