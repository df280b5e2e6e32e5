// The sequence editor: CSeqPge, the main sheet's page of the sequences table. It shows two
// grids side by side: CSeqTitleGrid, one row per sequence (title and relative flag), and
// CSeqGrid, one row per step of the sequence chosen in the title grid. Steps come from one
// pool that all sequences share, so the step grid offers as many rows as the pool still leaves
// the sequence. Every accepted entry goes at once into the document's sequences; a refused one
// beeps, changes nothing and says why in the status bar. The page transfers the current
// sequence alone or the whole table. UI thread only.
#pragma once

#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridCtrl.h"
#include "corv/gridkit/PropPage.h"

#include "platform/ui/Dialog.h"

#include <memory>

namespace corvane::corv {

class CConfigurationDocument;
class CGridSize;
class CSeqPge;
class CSeqTitleGrid;
class CSequence;
class CSequenceStep;

inline constexpr UINT IDD_SEQUENCE_EDITOR = 133;
inline constexpr UINT IDD_SEQUENCE_DOWNLOAD_MODE = 203;
inline constexpr UINT IDD_SEQUENCE_UPLOAD_MODE = 204;
inline constexpr int IDC_SEQUENCE_STEP_GRID = 1032;
inline constexpr int IDC_SEQUENCE_TITLE_GRID = 1226;
inline constexpr int IDC_SEQUENCE_SAVE = 1118;
inline constexpr int IDC_SEQUENCE_PRINT = 1119;
inline constexpr int IDC_SEQUENCE_DOWNLOAD = 1120;
inline constexpr int IDC_SEQUENCE_UPLOAD = 1121;
inline constexpr int IDC_SEQUENCE_HELP = 1122;
inline constexpr int IDC_SEQUENCE_CURRENT = 1362;
inline constexpr int IDC_SEQUENCE_DOWNLOAD_ENTIRE = 1363;
inline constexpr int IDC_SEQUENCE_UPLOAD_ENTIRE = 1365;

// What the transfer mode dialogs end with.
inline constexpr int kTransferCurrentSequence = 16;
inline constexpr int kTransferEntireTable = 17;

enum SequenceStepColumn : int {
    kStepNumberColumn = 0,
    kStepCameraColumn = 1,
    kStepMonitorColumn = 2,
    kStepDwellColumn = 3,
    kStepFunctionColumn = 4,
    kStepDataColumn = 5,
    kStepColumns = 6,
};

enum SequenceTitleColumn : int {
    kSequenceNumberColumn = 0,
    kSequenceTitleColumn = 1,
    kSequenceRelativeColumn = 2,
    kSequenceTitleColumns = 3,
};

class CSeqCamNumberEdit : public CEditCell {
    DECLARE_DYNCREATE(CSeqCamNumberEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CSeqMonNumberEdit : public CEditCell {
    DECLARE_DYNCREATE(CSeqMonNumberEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CDwellEdit : public CEditCell {
    DECLARE_DYNCREATE(CDwellEdit)

public:
    // As many characters as the capacity's longest dwell time has digits, and room for "-3".
    void CreateEditor(CGridEngine& parent) override;
};

class CFunctionCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CFunctionCombo)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CDataCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CDataCombo)

public:
    // The data of the step's function; disabled without a function, and without a step with
    // a beep and a word why.
    void CreateEditor(CGridEngine& parent) override;
};

class CSeqTitleEdit : public CEditCell {
    DECLARE_DYNCREATE(CSeqTitleEdit)

public:
    // As many characters as the capacity's sequence titles have.
    void CreateEditor(CGridEngine& parent) override;
};

// The steps of one sequence.
class CSeqGrid : public CGridCtrl {
    DECLARE_DYNAMIC(CSeqGrid)

public:
    // host: where status texts go and whose document the grid binds when it is made;
    // sequence: the one shown (from 1).
    CSeqGrid(CEditorHost* host, LONG sequence = 1);
    ~CSeqGrid() override;

    // Binds the grid to document's sequences; sizes, when given, are the document's grid
    // sizes, which the grid's widths then live in. A null document leaves the grid empty.
    void BindTo(CConfigurationDocument* document, CGridSize* sizes);
    // Shows sequence; the row count follows what the pool leaves it. The rows, header
    // included.
    int SetSequence(LONG sequence);
    LONG GetSequenceNumber() const { return m_nSequence; }
    // The rows the pool leaves the current sequence, header included; at least the header.
    int StepRows() const;
    CSequence* Sequence() const;
    // Step s (from 1) of the current sequence, null when it has none.
    CSequenceStep* StepAt(LONG s) const;
    // Step s as a cell shows it: null when missing or with nothing in it.
    CSequenceStep* ShownStepAt(LONG s) const;
    CConfigurationDocument* GetDocument() const { return m_pDocument; }
    // The grid whose sequence rows show which sequences have steps.
    void SetTitleGrid(CGridEngine* titles) { m_pTitleGrid = titles; }

    // Extends the sequence to s steps with empty ones; null when the pool has not enough.
    CSequenceStep* EnsureStep(LONG s);
    // Removes the empty steps from step n downwards, up to the first one with something in it.
    void TrimTrailingEmptySteps(LONG n);
    // Inserts an empty step at the current row.
    void InsertStep();
    // Removes the steps of whole selected rows; FALSE, with nothing done, unless every
    // selection rectangle starts in the row-label column.
    BOOL DeleteSelectedSteps();

    // The right button: the data column selects its cell alone, the others fill, else the
    // dwell dialog over the dwell cell.
    void RightButtonDown(UINT flags, int x, int y);
    // The dwell dialog over the dwell cell of row, its choice stored on OK.
    void EditDwellAt(int row);
    // Insert, Delete; anything else as the engine does.
    void KeyDown(UINT key, UINT repeat, UINT flags);

    // ---- engine ----
    void InitGrid() override;
    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;
    void OnEditCut() override;
    // The plain press handling: selected rows are not dragged.
    void GridOnMouseMove(UINT flags, int x, int y) override;
    void GridOnLButtonDown(UINT flags, int x, int y) override;
    void GridOnLButtonUp(UINT flags, int x, int y) override;

    void ShowStatus(const CString& text);
    void Refuse(const CString& text);

protected:
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // The dwell dialog preset with choice and seconds; TRUE with the dialog's DwellTime on OK.
    virtual BOOL EditDwell(int choice, int seconds, int& dwellTime);

private:
    void StoreColumn(int row, int column, const CString& text);
    void StoreCamera(LONG s, const CString& text);
    void StoreMonitor(LONG s, const CString& text);
    void StoreDwell(LONG s, const CString& text);
    void StoreFunction(int row, LONG s, const CString& text);
    void StoreData(LONG s, const CString& text);
    // A blank cell of an undo or paste, or an empty one: the field is cleared.
    BOOL IsCleared(const CString& text) const;
    // Removes count steps at s, then the empty steps the removal left at the end.
    void RemoveSteps(LONG s, LONG count);
    void RedrawTitleRow();
    void MarkModified();

    CEditorHost* m_pHost;
    CConfigurationDocument* m_pDocument = nullptr;
    CGridSize* m_pSizes = nullptr;
    CGridEngine* m_pTitleGrid = nullptr;
    LONG m_nSequence;
};

// One row per sequence: its title and relative flag.
class CSeqTitleGrid : public CGridCtrl {
public:
    // page: the page that a click on another sequence tells; may be null.
    explicit CSeqTitleGrid(CEditorHost* host, CSeqPge* page = nullptr);
    ~CSeqTitleGrid() override;

    void BindTo(CConfigurationDocument* document, CGridSize* sizes);
    CSequence* SequenceOf(int row) const;
    // The capacity's sequence title length, 0 without a document.
    WORD TitleLength() const;

    void InitGrid() override;
    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;
    // A click on the title or flag of another sequence than the current one selects it.
    void GridOnLButtonDown(UINT flags, int x, int y) override;

    void ShowStatus(const CString& text);

private:
    CEditorHost* m_pHost;
    CSeqPge* m_pPage;
    CConfigurationDocument* m_pDocument = nullptr;
};

// "Select Transfer Mode": "Current Sequence" ends with kTransferCurrentSequence, "Entire
// Table" with kTransferEntireTable, Cancel with IDCANCEL.
class CSeqTransferModeDlg : public CDialog {
public:
    CSeqTransferModeDlg(UINT templateId, UINT entireId, CWnd* parent);

protected:
    BOOL OnCommand(UINT id) override;

private:
    UINT m_nEntireId;
};

class CSeqDownloadModeDlg : public CSeqTransferModeDlg {
public:
    explicit CSeqDownloadModeDlg(CWnd* parent = nullptr);
};

class CSeqUploadModeDlg : public CSeqTransferModeDlg {
public:
    explicit CSeqUploadModeDlg(CWnd* parent = nullptr);
};

class CSeqPge : public CPropPage {
    DECLARE_DYNCREATE(CSeqPge)

public:
    CSeqPge();
    ~CSeqPge() override;

    int GetButtonCount() override { return 5; }
    int GetButtonId(int index) override;
    int GetGridPlaceholderId() override { return IDC_SEQUENCE_STEP_GRID; }
    UINT GetColumnHelpId(int column) override;
    UINT GetDialogId() override { return IDD_SEQUENCE_EDITOR; }
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    int GetSheetIndex() override { return 4; }
    CCorvaneTable* GetTable() override;
    void DownloadTable() override { Transfer(true, kTransferEntireTable); }
    void UploadTable() override { Transfer(false, kTransferEntireTable); }

    // Makes sequence (from 1) the one the step grid shows and the view remembers.
    void SelectSequence(LONG sequence);
    // The transfer of the current sequence alone or of the whole table.
    void Transfer(bool download, int mode);

    CSeqGrid* GetStepGrid() const;
    CSeqTitleGrid* GetTitleGrid() const { return m_pTitleGrid.get(); }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPrint() override;
    // The transfer mode dialog's answer.
    virtual int AskTransferMode(bool download);

private:
    CConfigurationDocument* Document() const;
    void OnTransferButton(bool download);

    std::unique_ptr<CSeqTitleGrid> m_pTitleGrid;
};

}  // namespace corvane::corv
