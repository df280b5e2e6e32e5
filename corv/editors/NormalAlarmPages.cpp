/*
 * Runs the three tabs of the normal alarm sheet and builds the grids that print their tables. A
 * shared base page supplies the buttons, transfers, printing and Auto Set, and reaches its data
 * from the host through the editor document to the configuration, where the host or the document
 * may be null. Each derived page creates its grid inside a CRebuildableGrid, so that the inner
 * grid can be replaced while the page keeps the same outer object. That happens in OnSetActive,
 * when a pending flag says the grid is out of date.
 */
#include "corv/editors/NormalAlarmPages.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/NormalAlarmStrings.h"
#include "corv/editors/TableTransfers.h"

#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/Alarms.h"
#include "corv/tables/Monitors.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "platform/ui/DC.h"
#include "platform/ui/MessageBox.h"

namespace corvane::corv {

namespace {

// The wizard's start pages of the three tabs.
constexpr SHORT kGroupsWizardPage = 6;
constexpr SHORT kAlarmsWizardPage = 12;
// The grid-rebuild flag of the alarms of the normal type.
constexpr int kNormalAlarmType = 0;

}  // namespace

// ---- rebuildable grid ----

CRebuildableGrid::CRebuildableGrid(std::unique_ptr<CGridCtrl> grid)
    : m_pGrid(std::make_unique<CPageGrid>(std::move(grid)))
{
}

// The size is kept because Rebuild has to give it to a grid that did not exist when the page was
// last sized.
void CRebuildableGrid::Resize(int cx, int cy)
{
    m_nCx = cx;
    m_nCy = cy;
    m_pGrid->Resize(cx, cy);
}

// Assigning the new grid releases the old one, so pointers obtained earlier from Engine() or the
// typed grid getters must be fetched again afterwards. The new grid needs its window, created over
// the placeholder control, before it can be sized and laid out. Without the placeholder, the new
// grid stays in place but has no window.
void CRebuildableGrid::Rebuild(std::unique_ptr<CGridCtrl> grid, CPropPage& page, int placeholderId)
{
    m_pGrid = std::make_unique<CPageGrid>(std::move(grid));
    CWnd* placeholder = page.GetDlgItem(placeholderId);
    if (placeholder == nullptr || !m_pGrid->CreateOver(*placeholder, page))
        return;
    // Both are positive only after a real Resize; until then there is no size to restore.
    if (m_nCx > 0 && m_nCy > 0)
        m_pGrid->Resize(m_nCx, m_nCy);
    m_pGrid->RecalcGridLayout(0);
}

// ---- Auto Set... ----

CNormalAlarmConfigDlg::CNormalAlarmConfigDlg(CWnd* parent) : CDialog(IDD_NORMAL_ALARM_CONFIG, parent) {}

BOOL CNormalAlarmConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The brush is a member because OnCtlColor hands out its handle, which must stay valid while
    // the controls paint. The check keeps an existing brush from being created twice.
    if (m_brushFace.GetSafeHandle() == nullptr)
        m_brushFace.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    // Basic is preselected, so an OK without further clicks gives mode 0.
    CheckRadioButton(IDC_NORMAL_ALARM_BASIC, IDC_NORMAL_ALARM_DISPLAY, IDC_NORMAL_ALARM_BASIC);
    return TRUE;
}

HBRUSH CNormalAlarmConfigDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC && nCtlColor != CTLCOLOR_DLG)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Text is drawn on the device context's background colour and not on the returned brush, so
    // both must match or the labels would show as differently coloured boxes.
    pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    return m_brushFace.GetSafeHandle();
}

BOOL CNormalAlarmConfigDlg::OnEraseBkgnd(CDC* pDC)
{
    RECT client{};
    if (!GetClientRect(m_hWnd, &client))
        return FALSE;
    pDC->FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    // TRUE tells the system that the background is already erased.
    return TRUE;
}

int CNormalAlarmConfigDlg::ConfirmChange()
{
    return MessageBox(NormalAlarmText(IDS_NA_ALL_TABLES_MODIFIED), NormalAlarmText(IDS_NA_WARNING),
                      MB_OKCANCEL | MB_ICONEXCLAMATION);
}

BOOL CNormalAlarmConfigDlg::OnCommand(UINT id)
{
    if (id != static_cast<UINT>(IDC_NORMAL_ALARM_OK))
        return CDialog::OnCommand(id);
    // Declining the warning closes the whole dialog as cancelled; it does not go back to the
    // choices.
    if (ConfirmChange() != IDOK) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Auto build gives 1, display 2 and basic 0. The buttons are read here while their window
    // still exists; ChooseAutoSetMode takes the stored value after DoModal has returned.
    m_nMode = IsDlgButtonChecked(IDC_NORMAL_ALARM_AUTOBUILD) ? 1 : IsDlgButtonChecked(IDC_NORMAL_ALARM_DISPLAY) ? 2 : 0;
    EndDialog(IDOK);
    return TRUE;
}

// ---- shared page ----

IMPLEMENT_DYNAMIC(CNormalAlarmTablePage, CPropPage)

CNormalAlarmTablePage::CNormalAlarmTablePage(UINT dialogId, SHORT tab) : CPropPage(dialogId), m_nTab(tab)
{
    // The order must match kIds in GetButtonId, since one index selects both caption and command:
    // index 4, for example, is Auto Set in each.
    const UINT labels[] = {IDS_NA_BUTTON_SAVE,     IDS_NA_BUTTON_PRINT,  IDS_NA_BUTTON_DOWNLOAD, IDS_NA_BUTTON_UPLOAD,
                           IDS_NA_BUTTON_AUTO_SET, IDS_NA_BUTTON_WIZARD, IDS_NA_BUTTON_HELP};
    for (int i = 0; i < 7; ++i)
        m_strLabels[i] = NormalAlarmText(labels[i]);
}

int CNormalAlarmTablePage::GetButtonId(int index)
{
    static const int kIds[] = {IDC_PAGE_SAVE,     IDC_PAGE_PRINT,  IDC_PAGE_DOWNLOAD, IDC_PAGE_UPLOAD,
                               IDC_PAGE_AUTO_SET, IDC_PAGE_WIZARD, IDC_PAGE_HELP};
    // An index outside 0 to 6 answers 0, and GetButtonCaption gives an empty caption for it.
    return index >= 0 && index < 7 ? kIds[index] : 0;
}

void CNormalAlarmTablePage::GetButtonCaption(CString& caption, int index)
{
    caption = index >= 0 && index < 7 ? m_strLabels[index] : CString();
}

CConfigurationDocument* CNormalAlarmTablePage::Document() const
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    return document != nullptr ? &document->GetConfiguration() : nullptr;
}

CGridEngine* CNormalAlarmTablePage::Engine() const
{
    // The cast also answers null when the page has no grid yet, so callers must check the result.
    auto* grid = dynamic_cast<CRebuildableGrid*>(GetGrid());
    return grid != nullptr ? &grid->Grid() : nullptr;
}

CCorvaneTable* CNormalAlarmTablePage::GetTable()
{
    // All three tabs name the alarms table as theirs, as they are views of one sheet.
    CConfigurationDocument* document = Document();
    return document != nullptr ? document->GetAlarms() : nullptr;
}

void CNormalAlarmTablePage::DownloadTable()
{
    if (CEditorHost* host = GetHost())
        DownloadAlarmTables(*host);
}

void CNormalAlarmTablePage::UploadTable()
{
    if (CEditorHost* host = GetHost())
        UploadAlarmTables(*host);
}

BOOL CNormalAlarmTablePage::OnSetActive()
{
    // The host keeps the number of the tab last activated.
    if (CEditorHost* host = GetHost())
        host->SetNormalAlarmSheetIndex(m_nTab);
    return CPropPage::OnSetActive();
}

BOOL CNormalAlarmTablePage::OnCommand(UINT id)
{
    switch (static_cast<int>(id)) {
    case IDC_PAGE_AUTO_SET:
        OnAutoSet();
        return TRUE;
    case IDC_PAGE_WIZARD:
        // The Alarms tab opens the guide at page 12, the other two at page 6. The command counts
        // as handled even when there is no document to open it for.
        if (CEditorHost* host = GetHost(); host != nullptr && host->GetEditorDocument() != nullptr)
            host->GetEditorDocument()->ExecuteAlarmGuide(m_nTab == kNormalAlarmAlarmsTab ? kAlarmsWizardPage
                                                                                         : kGroupsWizardPage);
        return TRUE;
    default:
        return CPropPage::OnCommand(id);
    }
}

BOOL CNormalAlarmTablePage::ChooseAutoSetMode(SHORT& mode)
{
    CNormalAlarmConfigDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    mode = dialog.m_nMode;
    return TRUE;
}

void CNormalAlarmTablePage::OnAutoSet()
{
    CEditorHost* host = GetHost();
    CConfigurationDocument* document = Document();
    // The model 6900 sets its alarms up otherwise.
    if (document == nullptr || document->GetAlarms() == nullptr ||
        (host != nullptr && host->GetSystemModel() == kModel6900))
        return;
    SHORT mode = 0;
    if (!ChooseAutoSetMode(mode))
        return;
    // The table is changed directly and not through the grid, so the grid has to be redrawn
    // afterwards to show the new values.
    document->GetAlarms()->DoAutoSetConfiguration(mode);
    if (CGridEngine* engine = Engine())
        engine->Invalidate(FALSE);
}

void CNormalAlarmTablePage::PrintAs(int alarmSubPage)
{
    CGridEngine* engine = Engine();
    if (engine == nullptr)
        return;
    // The sub-page number in the context tells the printer which tab is printed, as all of them
    // print under kPrintAlarms. The context must be set before PrintGrid.
    CTablePrinter printer(this);
    TablePrintContext context;
    context.normalAlarmSheet = true;
    context.alarmSubPage = alarmSubPage;
    printer.SetContext(context);
    printer.PrintGrid(kPrintAlarms, CEnginePrintGrid(*engine));
}

// ---- Groups ----

IMPLEMENT_DYNCREATE(CAlarmGroupPge, CNormalAlarmTablePage)

CAlarmGroupPge::CAlarmGroupPge() : CNormalAlarmTablePage(IDD_ALARM_GROUP_PAGE, kNormalAlarmGroupsTab) {}

UINT CAlarmGroupPge::GetColumnHelpId(int column)
{
    // The ids are consecutive: column 0 gives 64208, column 3 gives 64211 and column 9 gives
    // 64217. Any other column has no help id and gives 0.
    return column >= 0 && column < 10 ? 64208 + UINT(column) : 0;
}

std::unique_ptr<CEditorGrid> CAlarmGroupPge::CreateGrid()
{
    return std::make_unique<CRebuildableGrid>(std::make_unique<CCustomAlarmGrid>(GetHost()));
}

CCustomAlarmGrid* CAlarmGroupPge::GetGroupGrid() const
{
    return dynamic_cast<CCustomAlarmGrid*>(Engine());
}

BOOL CAlarmGroupPge::OnSetActive()
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    auto* grid = dynamic_cast<CRebuildableGrid*>(GetGrid());
    // The refresh flag is tested last and cleared only inside the block, so it stays pending on
    // other models or while the grid is missing.
    if (document != nullptr && grid != nullptr && host->GetSystemModel() == kModel6900 &&
        document->RefreshAlarmGroupPage()) {
        // RefreshAlarmGroupPage returns a reference, so this assignment clears the document's own
        // flag, and the next activation does not rebuild again without need.
        document->RefreshAlarmGroupPage() = FALSE;
        document->UpdateMonitorConfiguredFlags();
        // A monitor that lost its logical number belongs to no group.
        if (CMonitors* monitors = document->GetConfiguration().GetMonitors())
            for (LONG n = 1; n <= monitors->GetCount(); ++n)
                if (CMonitor* monitor = monitors->GetAt(n); monitor != nullptr && monitor->GetLogicalNumber() == -1)
                    monitor->SetMonitorGroup(0);
        // The rebuild comes after the groups were cleared, so the new grid starts from the
        // corrected memberships.
        grid->Rebuild(std::make_unique<CCustomAlarmGrid>(host), *this, IDC_ALARM_GROUP_GRID);
    }
    return CNormalAlarmTablePage::OnSetActive();
}

// ---- Monitors ----

IMPLEMENT_DYNCREATE(CAlarmMonitorPge, CNormalAlarmTablePage)

CAlarmMonitorPge::CAlarmMonitorPge() : CNormalAlarmTablePage(IDD_ALARM_MONITOR_PAGE, kNormalAlarmMonitorsTab) {}

UINT CAlarmMonitorPge::GetColumnHelpId(int column)
{
    // Columns 0 to 2 give 64218 to 64220.
    return column >= 0 && column < 3 ? 64218 + UINT(column) : 0;
}

std::unique_ptr<CEditorGrid> CAlarmMonitorPge::CreateGrid()
{
    return std::make_unique<CRebuildableGrid>(std::make_unique<CAlarmGroupGrid>(GetHost()));
}

CAlarmGroupGrid* CAlarmMonitorPge::GetMonitorGrid() const
{
    return dynamic_cast<CAlarmGroupGrid*>(Engine());
}

BOOL CAlarmMonitorPge::OnSetActive()
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    auto* grid = dynamic_cast<CRebuildableGrid*>(GetGrid());
    // This follows the Groups page but has a flag of its own, so each page rebuilds at its own
    // next activation, whichever is shown first. Group memberships are left alone here.
    if (document != nullptr && grid != nullptr && host->GetSystemModel() == kModel6900 &&
        document->RefreshAlarmMonitorPage()) {
        document->RefreshAlarmMonitorPage() = FALSE;
        document->UpdateMonitorConfiguredFlags();
        // The new grid hides the monitors without a logical number as it binds.
        grid->Rebuild(std::make_unique<CAlarmGroupGrid>(host), *this, IDC_ALARM_MONITOR_GRID);
    }
    return CNormalAlarmTablePage::OnSetActive();
}

// ---- Alarms ----

IMPLEMENT_DYNCREATE(CAlarmAlarmPge, CNormalAlarmTablePage)

CAlarmAlarmPge::CAlarmAlarmPge() : CNormalAlarmTablePage(IDD_ALARM_ALARM_PAGE, kNormalAlarmAlarmsTab) {}

UINT CAlarmAlarmPge::GetColumnHelpId(int column)
{
    // Icon, ID enable, ID text, instruction file, then each alarm camera's camera, receiver
    // and data, then the groups.
    static const UINT kFixed[] = {64221, 64222, 64223, 64224};
    static const UINT kSlot[] = {64225, 64226, 64229};
    if (column < 0)
        return 0;
    if (column < 4)
        return kFixed[column];
    // The number of camera columns comes from the live grid; the constant stands in until there is
    // one.
    const CAlarmAlarmGrid* grid = GetAlarmGrid();
    const int slots = grid != nullptr ? grid->CameraSlots() : kAlarmCameraSlots;
    // With two slots the camera columns are 4 to 9. Column 9 gives (9 - 4) % 3 = 2, the data id
    // 64229, and from column 10 on the groups id applies.
    if (column < 4 + 3 * slots)
        return kSlot[(column - 4) % 3];
    return 64227;
}

std::unique_ptr<CEditorGrid> CAlarmAlarmPge::CreateGrid()
{
    return std::make_unique<CRebuildableGrid>(std::make_unique<CAlarmAlarmGrid>(GetHost()));
}

CAlarmAlarmGrid* CAlarmAlarmPge::GetAlarmGrid() const
{
    return dynamic_cast<CAlarmAlarmGrid*>(Engine());
}

BOOL CAlarmAlarmPge::OnSetActive()
{
    CEditorHost* host = GetHost();
    auto* grid = dynamic_cast<CRebuildableGrid*>(GetGrid());
    // Here the host keeps the flag, by alarm type, and the rebuild is not tied to the model 6900
    // as on the other two pages.
    if (host != nullptr && grid != nullptr && host->IsAlarmGridRebuildPending(kNormalAlarmType)) {
        host->SetAlarmGridRebuild(kNormalAlarmType, FALSE);
        grid->Rebuild(std::make_unique<CAlarmAlarmGrid>(host), *this, IDC_ALARM_ALARM_GRID);
    }
    return CNormalAlarmTablePage::OnSetActive();
}

// ---- printing ----

std::unique_ptr<ITablePrintGrid> MakeNormalAlarmPrintGrid(int code, CConfigurationDocument& document)
{
    // Code 3 prints the groups, 4 the monitors and 5 the alarms; any other code gives null. The
    // grids have no host and no stored sizes, so they print without an open page. The returned
    // object owns its grid, unlike in PrintAs, which only borrows the page's. The grid keeps a
    // pointer to document, which must therefore outlive the result.
    switch (code) {
    case 3: {
        auto grid = std::make_unique<CCustomAlarmGrid>(nullptr);
        grid->BindTo(&document, nullptr);
        return std::make_unique<CEnginePrintGrid>(std::move(grid));
    }
    case 4: {
        auto grid = std::make_unique<CAlarmGroupGrid>(nullptr);
        grid->BindTo(&document, nullptr);
        return std::make_unique<CEnginePrintGrid>(std::move(grid));
    }
    case 5: {
        auto grid = std::make_unique<CAlarmAlarmGrid>(nullptr);
        grid->BindTo(&document, nullptr);
        return std::make_unique<CEnginePrintGrid>(std::move(grid));
    }
    default:
        return nullptr;
    }
}

}  // namespace corvane::corv
