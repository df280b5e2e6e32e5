/*
 * Puts the service request table on a property page, one row per request, with an enable check
 * box, an activation text and a deactivation text for each action. The page makes the grid, and
 * InitGrid binds it to the configuration of the host's document; until then there is only a header
 * row. Reads and edits both go through ActionOf, which turns a cell into the document's own action
 * object, so an accepted entry is in the document at once. Column arithmetic ties everything
 * together: headers, widths, cell classes and storage all derive action and part from the column
 * number.
 */
#include "corv/editors/ServiceRequestEditor.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/EditorText.h"
#include "corv/editors/PageGrid.h"

#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/ServiceRequests.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/TextBstr.h"

#include <array>
#include <mutex>

namespace corvane::corv {

using editor_text::Decimal;

namespace {

// The ids ending in _1 each start a run of four consecutive ids, one per numbered action. HeaderOf
// adds the action index to them, so the runs must stay unbroken and in step with the string table
// below.
enum : UINT {
    IDS_ACTION_ENABLE_1 = 18,
    IDS_ACTIVATION_ACTION_1 = 22,
    IDS_DEACTIVATION_ACTION_1 = 26,
    IDS_SERVICE_REQUEST_CAMERA = 30,
    IDS_ACTION_ENABLE_MODIFIED = 40,
    IDS_ACTION_BUFFER_FULL = 41,
    IDS_ACTIVATION_MODIFIED = 42,
    IDS_DEACTIVATION_MODIFIED = 43,
    IDS_DARK_ALARM_ENABLE = 54,
    IDS_DARK_ALARM_ACTIVATION = 55,
    IDS_DARK_ALARM_DEACTIVATION = 56,
};

// Also the index of the dark alarm action, which follows the numbered ones: indexes 0 to 3 are
// numbered, 4 is the dark alarm.
constexpr int kNumberedActions = 4;

constexpr std::array<AfxStringResource, 20> kServiceRequestStrings{{
    {18, "Action Enable 1"},
    {19, "Action Enable 2"},
    {20, "Action Enable 3"},
    {21, "Action Enable 4"},
    {22, "Activation Action 1"},
    {23, "Activation Action 2"},
    {24, "Activation Action 3"},
    {25, "Activation Action 4"},
    {26, "Deactivation Action 1"},
    {27, "Deactivation Action 2"},
    {28, "Deactivation Action 3"},
    {29, "Deactivation Action 4"},
    {IDS_SERVICE_REQUEST_CAMERA, "Camera"},
    {IDS_ACTION_ENABLE_MODIFIED, "Action Enable status modified successfully"},
    {IDS_ACTION_BUFFER_FULL, "Activation / Deactivation Action buffer is full"},
    {IDS_ACTIVATION_MODIFIED, "Activation Action modified successfully"},
    {IDS_DEACTIVATION_MODIFIED, "Deactivation Action modified successfully"},
    {IDS_DARK_ALARM_ENABLE, "Dark Alarm Enable"},
    {IDS_DARK_ALARM_ACTIVATION, "Dark Alarm Activation"},
    {IDS_DARK_ALARM_DEACTIVATION, "Dark Alarm Deactivation"},
}};

// Runs from every grid constructor; the once flag keeps a second grid from registering the table
// again.
void RegisterServiceRequestStrings()
{
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kServiceRequestStrings); });
}

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Valid from column 1 on, since column 0 holds the row labels. Columns 1 to 3 give action 0,
// columns 4 to 6 action 1, and columns 13 to 15 give 4, the dark alarm.
int ActionIndexOf(int column)
{
    return (column - 1) / 3;
}

// Column 0 would give -1, which HeaderOf would use as an array index, so callers deal with the
// label column first.
int PartOf(int column)
{
    return (column - 1) % 3;
}

UINT HeaderOf(int column)
{
    if (column == 0)
        return IDS_SERVICE_REQUEST_CAMERA;
    const int action = ActionIndexOf(column);
    const int part = PartOf(column);
    if (action == kNumberedActions) {
        static const UINT kDarkAlarm[] = {IDS_DARK_ALARM_ENABLE, IDS_DARK_ALARM_ACTIVATION,
                                          IDS_DARK_ALARM_DEACTIVATION};
        return kDarkAlarm[part];
    }
    // Column 8 is action 2, part 1: 22 + 2 = 24, "Activation Action 3".
    static const UINT kFirst[] = {IDS_ACTION_ENABLE_1, IDS_ACTIVATION_ACTION_1, IDS_DEACTIVATION_ACTION_1};
    return kFirst[part] + static_cast<UINT>(action);
}

// Widths are in multiples of the grid's default width unit, not pixels; InitializeColWidths does
// the multiplication.
int WidthOf(int column)
{
    if (column == 0)
        return 8;
    const bool darkAlarm = ActionIndexOf(column) == kNumberedActions;
    if (PartOf(column) == kActionEnablePart)
        return darkAlarm ? 14 : 12;
    return darkAlarm ? 18 : 16;
}

// Takes ownership of the string: the text is copied out before the BSTR is freed, so the caller
// must not use or free it afterwards.
CString TakeText(BSTR text)
{
    CString result = TextFromBstr(text);
    SysFreeString(text);
    return result;
}

}  // namespace

// ---- grid ----

IMPLEMENT_DYNAMIC(CRssrGrid, CGridCtrl)

CRssrGrid::CRssrGrid(CEditorHost* host) : m_pHost(host)
{
    RegisterServiceRequestStrings();
    m_nMaxRows = 1;
    m_nMaxColumns = kServiceRequestColumns;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    // Starts at 1 because PartOf has no meaning for the label column, which already has its header
    // class.
    for (int column = 1; column < kServiceRequestColumns; ++column)
        SetColumnClass(column,
                       PartOf(column) == kActionEnablePart ? RUNTIME_CLASS(CCheckBoxCell) : RUNTIME_CLASS(CEditCell));
}

CRssrGrid::~CRssrGrid() = default;

void CRssrGrid::BindTo(CConfigurationDocument* document, CGridSize*)
{
    m_pDocument = document;
    CCapacity* capacity = document != nullptr ? document->GetCapacity() : nullptr;
    // Without a capacity or a request table there is nothing to edit, so the grid counts as
    // unbound. ActionOf then returns null, which leaves the cells blank and ignores entries.
    if (capacity == nullptr || document->GetServiceRequests() == nullptr) {
        m_pDocument = nullptr;
        return;
    }
    // One extra row for the header, so that row numbers equal request numbers: a limit of 64 gives
    // 65 rows, with requests in rows 1 to 64.
    m_nMaxRows = static_cast<int>(capacity->GetServiceRequestLimit()) + 1;
}

void CRssrGrid::InitGrid()
{
    // The document of the page's own view, whichever document's frame is active.
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    // Binding comes before the base call, so the row count is already the document's when the base
    // initializes the grid.
    if (document != nullptr)
        BindTo(&document->GetConfiguration(), &document->GetGridSize());
    CGridCtrl::InitGrid();
}

// The one gate between cells and the document. Header, label column, out-of-range cells, missing
// requests and actions the request does not hold all give null, so callers need only that test.
CServiceRequestAction* CRssrGrid::ActionOf(int row, int column) const
{
    if (m_pDocument == nullptr || row < 1 || row >= m_nMaxRows || column < 1 || column >= kServiceRequestColumns)
        return nullptr;
    CServiceRequests* requests = m_pDocument->GetServiceRequests();
    CServiceRequest* request = requests != nullptr ? requests->GetAt(row) : nullptr;
    if (request == nullptr)
        return nullptr;
    CServiceRequestActionsCollection& actions = request->GetActions();
    const int index = ActionIndexOf(column);
    return index < actions.GetCount() ? actions.GetAction(static_cast<size_t>(index)) : nullptr;
}

void CRssrGrid::InitializeColWidths()
{
    const int unit = DefaultWidthUnit();
    for (int column = 0; column < kServiceRequestColumns; ++column)
        SetColWidth(column, WidthOf(column) * unit, FALSE);
}

CString CRssrGrid::RowLabel(int row) const
{
    CCameras* cameras = m_pDocument != nullptr ? m_pDocument->GetCameras() : nullptr;
    CCamera* camera = cameras != nullptr ? cameras->GetAt(row) : nullptr;
    // -1 covers both a missing camera and one without a logical number. The return below therefore
    // also guarantees that camera is not null at the type test.
    const LONG logical = camera != nullptr ? camera->GetLogicalNumber() : -1;
    if (logical == -1)
        return "Unconfigured";
    // A camera of type 2 is labelled by its row, not its logical number: in row 7 with logical
    // number 12 it reads "Trunk 7", where another type reads "12".
    if (camera->GetCameraType() == 2)
        return "Trunk " + Decimal(row);
    return Decimal(logical);
}

void CRssrGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    if (row == 0)
        text = column < kServiceRequestColumns ? Text(HeaderOf(column)) : CString();
    else if (column == 0)
        text = RowLabel(row);
    else
        OnGetCellText(row, column, text);
}

void CRssrGrid::OnGetCellText(int row, int column, CString& text)
{
    text.Empty();
    if (column == 0) {
        text = m_pDocument != nullptr ? RowLabel(row) : CString();
        return;
    }
    CServiceRequestAction* action = ActionOf(row, column);
    if (action == nullptr)
        return;
    m_nTextRow = row;
    switch (PartOf(column)) {
    case kActionEnablePart:
        text = action->GetEnableAction() ? "1" : "0";
        break;
    case kActivationPart:
        text = TakeText(action->GetActivationAction());
        break;
    default:
        text = TakeText(action->GetDeactivationAction());
        break;
    }
}

void CRssrGrid::ShowStatus(const CString& text)
{
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(text);
}

void CRssrGrid::Refuse(const CString& text)
{
    Beep();
    ShowStatus(text);
}

void CRssrGrid::OnCellChange(int row, int column, const CString& text)
{
    CServiceRequestAction* action = ActionOf(row, column);
    if (action == nullptr)
        return;
    const int part = PartOf(column);
    if (part == kActionEnablePart) {
        // Anything but "1", an empty text included, switches the action off; "1" and "0" are also
        // what OnGetCellText supplies.
        action->SetEnableAction(text == "1");
        ShowStatus(Text(IDS_ACTION_ENABLE_MODIFIED));
        return;
    }
    StoreText(row, *action, part, text);
}

void CRssrGrid::StoreText(int, CServiceRequestAction& action, int part, const CString& text)
{
    const bool activation = part == kActivationPart;
    const CString current = TakeText(activation ? action.GetActivationAction() : action.GetDeactivationAction());
    // An unchanged text is reported as a success without calling the setter.
    if (text == current) {
        ShowStatus(Text(activation ? IDS_ACTIVATION_MODIFIED : IDS_DEACTIVATION_MODIFIED));
        return;
    }
    if (activation)
        action.SetActivationAction(text);
    else
        action.SetDeactivationAction(text);
    // The action keeps its text when the new one does not fit the row's budget, however the
    // text came (typed, pasted, filled or put back by an undo).
    const CString stored = TakeText(activation ? action.GetActivationAction() : action.GetDeactivationAction());
    // The setter's outcome is judged only by reading the text back, so any difference from the
    // entry counts as a refusal.
    if (stored != text) {
        Refuse(Text(IDS_ACTION_BUFFER_FULL));
        return;
    }
    ShowStatus(Text(activation ? IDS_ACTIVATION_MODIFIED : IDS_DEACTIVATION_MODIFIED));
}

void CRssrGrid::OnRButtonDown(UINT flags, POINT point)
{
    OnRButtonDownFill(flags, static_cast<int>(point.x), static_cast<int>(point.y));
}

// ---- page ----

IMPLEMENT_DYNCREATE(CRssrPge, CPropPage)

CRssrPge::CRssrPge() : CPropPage(IDD_SERVICE_REQUEST_EDITOR) {}

int CRssrPge::GetButtonId(int index)
{
    static const int kIds[] = {IDC_PAGE_SAVE, IDC_PAGE_PRINT, IDC_PAGE_DOWNLOAD, IDC_PAGE_UPLOAD, IDC_PAGE_HELP};
    return index >= 0 && index < 5 ? kIds[index] : 0;
}

// Here column 0 is the first action column, not the row labels, hence no minus one and a limit one
// lower. The numbered actions share three ids: column 7 is action 2, part 1, giving 64250. The
// dark alarm has its own three, so column 12 gives 64253.
UINT CRssrPge::GetColumnHelpId(int column)
{
    if (column < 0 || column >= kServiceRequestColumns - 1)
        return 0;
    const int part = column % 3;
    return static_cast<UINT>(column / 3 < kNumberedActions ? 64249 + part : 64253 + part);
}

std::unique_ptr<CEditorGrid> CRssrPge::CreateGrid()
{
    return std::make_unique<CPageGrid>(std::make_unique<CRssrGrid>(GetHost()));
}

// Unwraps what CreateGrid built: the page holds a CPageGrid, and the service request grid sits
// inside it. Null while the page has no such grid, so callers test the result.
CRssrGrid* CRssrPge::GetServiceRequestGrid() const
{
    auto* grid = dynamic_cast<CPageGrid*>(GetGrid());
    return grid != nullptr ? dynamic_cast<CRssrGrid*>(&grid->Grid()) : nullptr;
}

CConfigurationDocument* CRssrPge::Document() const
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    return document != nullptr ? &document->GetConfiguration() : nullptr;
}

CCorvaneTable* CRssrPge::GetTable()
{
    CConfigurationDocument* document = Document();
    return document != nullptr ? document->GetServiceRequests() : nullptr;
}

void CRssrPge::DownloadTable()
{
    if (CConfigurationDocument* document = Document(); document != nullptr && document->GetServiceRequests() != nullptr)
        document->GetServiceRequests()->Download(nullptr, 0);
}

void CRssrPge::UploadTable()
{
    CConfigurationDocument* document = Document();
    if (document == nullptr || document->GetServiceRequests() == nullptr)
        return;
    document->GetServiceRequests()->Upload(nullptr, 0);
    // The cells take their text from the table through OnGetCellText, so a repaint is enough to
    // make them read it again.
    if (CRssrGrid* grid = GetServiceRequestGrid())
        grid->Invalidate(FALSE);
}

void CRssrPge::OnPrint()
{
    CRssrGrid* grid = GetServiceRequestGrid();
    if (grid == nullptr)
        return;
    CTablePrinter printer(this);
    printer.PrintGrid(kPrintServiceRequests, CEnginePrintGrid(*grid));
}

}  // namespace corvane::corv
