// CPropPage: the base of every table editor page. Its dialog template holds a placeholder for
// the table's grid and a row of command buttons (Save, Print..., Download, Upload, Help); the
// base makes the grid over the placeholder, lays grid and buttons out on every size, routes
// the buttons to the table and keeps the focus on the grid. What differs between tables the
// page classes answer through the pure operations. UI thread only.
#pragma once

#include "corv/gridkit/PropShtLayout.h"
#include "platform/mfc/String.h"
#include "platform/ui/PropertySheet.h"

#include <memory>
#include <vector>

class CObject;

namespace corvane::corv {

class CCorvaneTable;
class CEditorDocument;
class CPropPage;
class CPropSht;

// What a page asks of its table's grid window.
class CEditorGrid {
public:
    virtual ~CEditorGrid() = default;

    enum class Edit { Copy, Cut, Paste, Clear, Undo, SelectAll };

    // Makes the grid's window over placeholder, on page.
    virtual BOOL CreateOver(CWnd& placeholder, CPropPage& page) = 0;
    // The grid's window, null before CreateOver.
    virtual CWnd* GetWindow() = 0;
    // The window takes the size cx by cy where it stands; the grid lays out for it.
    virtual void Resize(int cx, int cy) = 0;
    virtual void RecalcGridLayout(int mode) = 0;
    // The current cell's row, from 1.
    virtual LONG GetCurrentRow() const = 0;
    // The current cell's column, 0 for the row headers.
    virtual LONG GetCurrentColumn() const = 0;
    virtual void ShowColumn(LONG column, BOOL show) = 0;
    // Ends an edit of the current cell when it is an edit cell.
    virtual void EndCellEdit() = 0;
    virtual void ClearSelectedCells() = 0;
    virtual void SetSelection(LONG row, LONG column) = 0;
    virtual BOOL CanEdit(Edit edit) const = 0;
    virtual void DoEdit(Edit edit) = 0;
};

// What the pages ask of the view that shows their sheet and of its document.
class CEditorHost {
public:
    // The document whose tables the pages edit; null when the host has none.
    virtual CEditorDocument* GetEditorDocument() = 0;
    virtual BOOL IsBusy() const = 0;
    virtual BOOL IsOnLine() const = 0;
    virtual SHORT GetSystemModel() const = 0;
    virtual BOOL IsEmbeddedDocument() const = 0;
    // FALSE when the operator declined the status application's pause.
    virtual BOOL SuspendStatusApplication() = 0;
    virtual void SaveTable(CCorvaneTable* table) = 0;
    // The model 6900's normal-alarm pages rebuild on their next showing.
    virtual void SetNormalAlarmRefresh() = 0;
    // The page whose grid takes the Edit commands, and its tab.
    virtual void SetCurrentGridPage(CPropPage* page) = 0;
    virtual void SetPageIndex(SHORT index) = 0;
    // A page was left (the editors test and clear it).
    virtual void NotePageLeft() = 0;
    virtual void SetStatusText(const CString& text) = 0;
    virtual void FitSheetToView() = 0;
    // The sheet's window is gone and the sheet deletes itself.
    virtual void SheetDestroyed(CPropSht* sheet) = 0;

    // The parameter sheet's current page (0 Comm Port, 1 Miscellaneous, 2 Options), where a
    // rebuilt sheet opens it again, and the grid row a rebuilt sheet shows.
    virtual SHORT GetParameterSubPage() const = 0;
    virtual void SetParameterSubPage(SHORT index) = 0;
    virtual void SetRowToShow(LONG row) = 0;
    // The records that copied grid cells leave with the main frame for a paste (the time
    // event grid's function data), and the position the next paste reads them from; null
    // without a main frame.
    virtual std::vector<std::unique_ptr<CObject>>* GetCopiedCells() = 0;
    virtual LONG GetPastePosition() const = 0;
    virtual void SetPastePosition(LONG position) = 0;
    // Ends the status application's pause at once: for a command that paused it and then
    // started no transfer, whose end would have ended the pause.
    virtual void ResumeStatusApplication() = 0;

    // The alarm sheets' state, which outlives the pages when the main sheet is rebuilt: the
    // current tab of the alarm sheet and of the normal alarm sheet, the alarm sheet's tabs in
    // order (0 Type, 1 Normal, 2 Switch, 3 Custom), and the grids of the pages that list the
    // alarms of one type (0 Alarms, 1 Switch, 2 Custom) to build anew on their next showing.
    virtual SHORT GetAlarmSheetIndex() const = 0;
    virtual void SetAlarmSheetIndex(SHORT index) = 0;
    virtual SHORT GetNormalAlarmSheetIndex() const = 0;
    virtual void SetNormalAlarmSheetIndex(SHORT index) = 0;
    virtual std::vector<BYTE>& GetAlarmTabList() = 0;
    virtual BOOL IsAlarmGridRebuildPending(int type) const = 0;
    virtual void SetAlarmGridRebuild(int type, BOOL pending) = 0;
    // The lockout sheet's current page, and the sequence the sequence page shows and prints.
    virtual SHORT GetLockoutSubPage() const = 0;
    virtual void SetLockoutSubPage(SHORT index) = 0;
    virtual SHORT GetSequenceToPrint() const = 0;
    virtual void SetSequenceToPrint(SHORT sequence) = 0;

protected:
    ~CEditorHost() = default;
};

// The command buttons' ids on the table pages, in their order.
inline constexpr int IDC_PAGE_DOWNLOAD = 1000;
inline constexpr int IDC_PAGE_UPLOAD = 1002;
inline constexpr int IDC_PAGE_HELP = 1004;
inline constexpr int IDC_PAGE_SAVE = 1006;
inline constexpr int IDC_PAGE_PRINT = 1008;
// Auto Set... of the normal-alarm groups, monitors and alarms pages, never on the model 6900.
inline constexpr int IDC_PAGE_AUTO_SET = 1214;
// Wizard... of the alarm pages: the alarm set-up wizard on the page's own start page.
inline constexpr int IDC_PAGE_WIZARD = 1396;
inline constexpr SHORT kModel6900 = 5;

inline constexpr UINT IDS_PAGE_SAVE = 32012;
inline constexpr UINT IDS_PAGE_PRINT = 32013;
inline constexpr UINT IDS_PAGE_DOWNLOAD = 32014;
inline constexpr UINT IDS_PAGE_UPLOAD = 32015;
inline constexpr UINT IDS_PAGE_HELP = 32016;
inline constexpr UINT IDS_PAGE_NOT_ON_LINE = 32017;  // "Transfer can not be performed - ..."

// Help contexts: a control's, a page's.
inline constexpr DWORD kControlHelpBase = 0x10000;
inline constexpr DWORD kPageHelpBase = 0x20000;

// The grid and buttons of a page whose client area is clientCx by clientCy, for buttons
// buttonCy high.
struct PageLayout {
    int gridCx;
    int gridCy;
    int buttonCx;
    std::vector<SheetPlacement> buttons;
};
PageLayout PageLayoutFor(int clientCx, int clientCy, int buttonCy, int layoutKind, int buttonCount);
// caption cut to as many whole characters as fit buttonCx at averageCharCx each.
CString FitButtonCaption(const CString& caption, int buttonCx, int averageCharCx);

class CPropPage : public CPropertyPage {
    DECLARE_DYNAMIC(CPropPage)

public:
    explicit CPropPage(UINT templateId);
    ~CPropPage() override;

    virtual BOOL HasOwnButtonCaptions() { return 0; }
    virtual int GetButtonCount() = 0;
    virtual int GetButtonId(int index) = 0;
    virtual int GetGridPlaceholderId() = 0;
    virtual UINT GetColumnHelpId(int column) = 0;
    virtual UINT GetDialogId() = 0;
    virtual std::unique_ptr<CEditorGrid> CreateGrid() = 0;
    virtual int GetSheetIndex() = 0;
    virtual CCorvaneTable* GetTable() = 0;
    virtual void DownloadTable() = 0;
    virtual void UploadTable() = 0;
    virtual int GetGridLayout() { return 1; }
    virtual void GetButtonCaption(CString& caption, int index);

    // Enables or disables the command buttons; the button count, 0 without a window.
    virtual int EnableControls(BOOL enable);
    // The view brings the page forward as tab index; with showColumn, column 1 shows only for
    // embedded documents. 0 when the page refused.
    BOOL Activate(SHORT index, BOOL showColumn);
    // The page's grid; null before its window exists.
    CEditorGrid* GetGrid() const { return m_pGrid.get(); }

    // The help context for the command button buttonId (0: none) or else the grid column
    // (0: the row headers, which have none): F1 passes the focused button and the current
    // column, the help hit-test the button or column under the point.
    DWORD HelpContextFor(int buttonId, LONG column);

    // The sheet's view, null outside a view. The main sheet gives it to its pages, and a page
    // that holds a sheet of its own to that sheet's pages.
    CEditorHost* GetHost() const;
    void SetHost(CEditorHost* host) { m_pHost = host; }

    // The shown page's grid takes the view's Edit commands, and its tab is where a rebuilt
    // sheet opens.
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    // F1 on the page: the help context, which the program has no help to show for.
    DWORD OnHelp();

protected:
    BOOL OnInitDialog() override;
    // Enter goes to the grid as a key press; it closes nothing.
    void OnOK() override;
    BOOL OnCommand(UINT id) override;
    void OnSize(UINT type, int cx, int cy) override;

    void OnDownload();
    void OnUpload();
    void OnSave();
    // Print...: the table printer prints from the page's grid window, which the editor pages
    // bring; the base has nothing to print.
    virtual void OnPrint() {}

private:
    CEditorHost* m_pHost = nullptr;
    std::unique_ptr<CEditorGrid> m_pGrid;
    int m_nButtons = 0;
    CString m_strCaptions[5];
};

}  // namespace corvane::corv
