/*
 * Runs two dialogs behind one DoModal: the system's printer set-up, or a form that asks which
 * cells to print. The application object's m_hDevMode and m_hDevNames are the shared printer
 * state: both paths start from them, and a printer chosen on either ends up there and in m_pd. The
 * form writes its answers straight into the owning dialog, which stays alive because the form is a
 * local of its DoModal.
 */
#include "corv/gridkit/GridPrintDialog.h"

#include "corv/gridkit/CustomizeSelectionDlg.h"
#include "corv/gridkit/res/PrintSelectionIds.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Dialog.h"

namespace corvane::corv {

namespace {

constexpr DWORD kBaseFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE;

// The print form gets page numbers and selection back by clearing the two PD_NO bits; the set-up
// keeps them and asks for a device context.
DWORD FlagsFor(BOOL setupOnly)
{
    return setupOnly ? kBaseFlags | PD_PRINTSETUP | PD_RETURNDC
                     : (kBaseFlags & ~(PD_NOPAGENUMS | PD_NOSELECTION)) | PD_ENABLEPRINTTEMPLATE;
}

// Indexed by mode, so entry 2 is the customized selection. The first and last entries are also the
// range given to CheckRadioButton, so the ids must lie in this order.
constexpr int kModeButtons[] = {IDC_ALL_GRID_CELLS, IDC_SELECTED_GRID_CELLS, IDC_CUSTOMIZE_SELECTION};

}  // namespace

HBRUSH PrintSelectionGround(CDC* pDC)
{
    // Kept for the life of the program, because the system goes on using the returned brush after
    // the call and does not delete it.
    static CBrush ground;
    if (ground.GetSafeHandle() == nullptr)
        ground.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    if (pDC != nullptr)
        pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    return ground;
}

// The print form of template 172: the printer, the three choices, Setup....
class CGridPrintDialog::CForm : public CDialog {
public:
    CForm(CGridPrintDialog& owner, CWnd* parent) : CDialog(IDD_GRID_PRINT, parent), m_owner(owner) {}

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        ShowPrinter();
        for (int id : kModeButtons)
            GetDlgItem(id)->EnableWindow(TRUE);
        if (m_owner.m_nMode == 0)
            GetDlgItem(IDC_SELECTED_GRID_CELLS)->EnableWindow(FALSE);
        CheckRadioButton(IDC_ALL_GRID_CELLS, IDC_CUSTOMIZE_SELECTION, kModeButtons[Clamped(m_owner.m_nMode)]);
        return TRUE;
    }

    HBRUSH OnCtlColor(CDC* pDC, CWnd*, UINT) override { return PrintSelectionGround(pDC); }

    BOOL OnCommand(UINT id) override
    {
        switch (id) {
        case IDC_PRINT_SETUP:
            if (CWinApp* app = AfxGetApp()) {
                app->OnFilePrintSetup();
                ShowPrinter();
            }
            return TRUE;
        case IDC_CUSTOMIZE_SELECTION:
            Customize();
            return TRUE;
        default:
            return CDialog::OnCommand(id);
        }
    }

    void OnOK() override
    {
        // Enter in another control does not print.
        if (CWnd::GetFocus() != GetDlgItem(IDOK))
            return;
        int mode = 0;
        for (int i = 0; i < 3; ++i) {
            if (IsDlgButtonChecked(kModeButtons[i]) == BST_CHECKED)
                mode = i;
        }
        // Cancelling the Customize dialog can leave its button checked with no columns chosen; the
        // form then stays open.
        if (mode == kCustom && m_owner.m_strColumns.IsEmpty()) {
            MessageBeep(MB_OK);
            AfxMessageBox("Custom print columns was not specified.");
            return;
        }
        m_owner.m_nMode = mode;
        CDialog::OnOK();
    }

private:
    static constexpr int kCustom = 2;

    // A mode such as 3 or -1 would index outside kModeButtons, so it becomes 0.
    static int Clamped(int mode) { return mode < 0 || mode > 2 ? 0 : mode; }

    void ShowPrinter()
    {
        const CWinApp* app = AfxGetApp();
        const PrinterSettings printer = GetPrinterSettings(app ? app->m_hDevMode : nullptr,
                                                           app ? app->m_hDevNames : nullptr);
        SetDlgItemText(IDC_PRINTER_NAME, printer.device);
    }

    void Customize()
    {
        CheckRadioButton(IDC_ALL_GRID_CELLS, IDC_CUSTOMIZE_SELECTION, IDC_CUSTOMIZE_SELECTION);
        if (m_owner.m_pGrid == nullptr)
            return;
        CCustomizeSelectionDlg dialog(*m_owner.m_pGrid, m_owner.m_nStartRow, m_owner.m_nEndRow, m_owner.m_strColumns,
                                      this);
        if (dialog.DoModal() != IDOK)
            return;
        // Stored before the form itself is accepted, so cancelling the form afterwards does not
        // undo them; m_nMode waits for OnOK.
        m_owner.m_strColumns = dialog.m_strColumns;
        m_owner.m_nStartRow = dialog.m_nStartRow;
        m_owner.m_nEndRow = dialog.m_nEndRow;
    }

    CGridPrintDialog& m_owner;
};

CGridPrintDialog::CGridPrintDialog(BOOL setupOnly, const ITablePrintGrid* grid, CWnd* parent)
    : CPrintDialog(setupOnly, FlagsFor(setupOnly), parent), m_bSetupOnly(setupOnly), m_pGrid(grid), m_pParent(parent)
{
    m_pd.Flags = FlagsFor(setupOnly);
}

CGridPrintDialog::~CGridPrintDialog() = default;

INT_PTR CGridPrintDialog::DoModal()
{
    CWinApp* app = AfxGetApp();
    m_pd.hDevMode = app ? app->m_hDevMode : nullptr;
    m_pd.hDevNames = app ? app->m_hDevNames : nullptr;
    if (m_bSetupOnly) {
        const INT_PTR result = CPrintDialog::DoModal();
        if (result == IDOK && app != nullptr) {
            // The set-up dialog may have replaced the handles, so the application has to take over
            // the new ones.
            app->m_hDevMode = m_pd.hDevMode;
            app->m_hDevNames = m_pd.hDevNames;
        }
        return result;
    }
    CForm form(*this, m_pParent);
    const INT_PTR result = form.DoModal();
    // Setup... may have chosen another printer.
    m_pd.hDevMode = app ? app->m_hDevMode : nullptr;
    m_pd.hDevNames = app ? app->m_hDevNames : nullptr;
    // Every other result, such as a form that could not be created, counts as a cancel.
    return result == IDOK ? IDOK : IDCANCEL;
}

}  // namespace corvane::corv
