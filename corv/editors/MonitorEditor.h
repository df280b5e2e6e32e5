// The monitor editor: CMonitrpg, the main sheet's page of the monitor table, over CMonGrid,
// one row per video output of the switcher (logical number, title, overlay position,
// brightness and content, video-loss display, start-up camera) with an icon column from which
// monitors are dragged onto maps. Every accepted entry goes at once into the document's
// monitor rows; a refused one beeps, changes nothing and says why in the status bar. UI thread
// only.
#pragma once

#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/IconGridCtrl.h"
#include "corv/gridkit/PropPage.h"

#include <vector>

namespace corvane::corv {

class CConfigurationDocument;
class CGridSize;
class CMonitor;

inline constexpr UINT IDD_MONITOR_EDITOR = 131;
inline constexpr int IDC_MONITOR_GRID = 1029;
inline constexpr char kMonitorIconClsid[] = "{3381177C-310D-11CE-8F82-080009723BFC}";

// The monitor grid's columns.
enum MonitorColumn : int {
    kMonitorOutputColumn = 0,
    kMonitorIconColumn = 1,
    kMonitorNumberColumn = 2,
    kMonitorTitleColumn = 3,
    kMonitorXColumn = 4,
    kMonitorYColumn = 5,
    kMonitorBrightnessColumn = 6,
    kMonitorDisplayColumn = 7,
    kMonitorStatusColumn = 8,
    kMonitorVideoLossColumn = 9,
    kMonitorCameraColumn = 10,
    kMonitorColumns = 11,
};

// The icon cell: never edited in place; clicks and keys go to the grid.
class CMonIconEdit : public CEditCell {
    DECLARE_DYNCREATE(CMonIconEdit)

public:
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT key, UINT repeat, UINT flags) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
};

class CMonNumEdit : public CEditCell {
    DECLARE_DYNCREATE(CMonNumEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CMonTitleEdit : public CEditCell {
    DECLARE_DYNCREATE(CMonTitleEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CXcoordCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CXcoordCombo)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CYcoordCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CYcoordCombo)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CBrightnessCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CBrightnessCombo)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CMonitorDisplayCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CMonitorDisplayCombo)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CTitleAreaCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CTitleAreaCombo)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CEnableVidlossBox : public CCheckBoxCell {
    DECLARE_DYNCREATE(CEnableVidlossBox)
};

class CStartupCamEdit : public CEditCell {
    DECLARE_DYNCREATE(CStartupCamEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CMonGrid : public CIconGridCtrl {
public:
    // host: where status texts go, what the monitor-list refresh reaches, and whose document
    // the grid binds when it is made.
    explicit CMonGrid(CEditorHost* host);
    ~CMonGrid() override;

    // Binds the grid to document's monitor table; sizes, when given, are the document's grid
    // sizes, which the grid's widths then live in. A null document leaves the grid empty.
    void BindTo(CConfigurationDocument* document, CGridSize* sizes);
    // The monitor of a data row, null outside them or unbound.
    CMonitor* MonitorOf(int row) const;
    CConfigurationDocument* GetDocument() const { return m_pDocument; }
    WORD TitleLength() const;
    LONG LogicalNumberLimit() const;
    // What the editors of a row's cells may take: an unconfigured monitor takes no title or
    // start-up camera while the switcher numbers its monitors.
    BOOL TakesSettings(int row) const;
    // The items of a column's in-place list.
    std::vector<CString> ListItems(int column) const;

    // The right button: a fill, else the icon's configuration or a title's special characters.
    void RightButtonDown(UINT flags, int x, int y);

    // ---- engine ----
    void InitGrid() override;
    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;
    BOOL HasIconColumn() const override { return TRUE; }

    // ---- icon grid ----
    CDocument* GetIconDocument() override;
    void GetIconClsid(CString& clsid) override { clsid = kMonitorIconClsid; }
    void GetIconCaption(int row, CString& caption) override;
    LONG GetIconPhysicalNumber(int row) override { return row; }
    LONG GetIconLogicalNumber(LONG physicalNumber) override;

    // A status text of the grid, and one of a refusal, which beeps first.
    void ShowStatus(const CString& text);
    void Refuse(const CString& text);

protected:
    void OnRButtonDown(UINT flags, POINT point) override;
    // An OK/Cancel question to the operator; the button chosen.
    virtual int Ask(const CString& text, UINT type);
    // The Special Character Entry dialog over chars; TRUE with the edited characters on OK.
    virtual BOOL EditTitleCharacters(std::vector<SHORT>& chars);

private:
    // What a change of a row overwrote, for an undo to put back.
    struct Remembered {
        bool set = false;
        std::vector<SHORT> title;
        SHORT x = 0;
        SHORT y = 0;
        SHORT brightness = 0;
        BOOL titles = FALSE;
        BOOL date = FALSE;
        BOOL status = FALSE;
        BOOL videoLoss = FALSE;
        LONG camera = 0;
        // The last number above 0 the row had: what two blanks stand for in an undo or paste.
        LONG number = 0;
    };

    Remembered& RememberedOf(int row) { return m_remembered.at(static_cast<size_t>(row - 1)); }
    void RememberSettings(int row, CMonitor& monitor);
    void RestoreSettings(int row, CMonitor& monitor);
    void StoreNumber(int row, CMonitor& monitor, CString text);
    void Unconfigure(int row, CMonitor& monitor);
    // The monitor leaves every step of every sequence.
    void RemoveFromSequences(LONG physical);
    // FALSE when the operator kept output holder's number; a Cancel in a paste ends the paste.
    bool ConfirmTakeOver(LONG n, LONG holder);
    void StoreTitle(int row, CMonitor& monitor, const CString& text);
    void StorePosition(int row, int column, CMonitor& monitor, const CString& text);
    void StoreBrightness(int row, CMonitor& monitor, const CString& text);
    void StoreDisplay(int row, CMonitor& monitor, const CString& text);
    void StoreStatusArea(int row, CMonitor& monitor, const CString& text);
    void StoreCamera(int row, CMonitor& monitor, const CString& text);
    // The paste running has met its first store: its answers start afresh.
    bool IsFirstStoreOfPaste(int row, int column) const;
    // The saved record of a cell of the paste that changed nothing, so that Undo passes it.
    void ForgetSavedCell(int row, int column);
    void InvalidateRow(int row, int first, int last);
    CString CameraText(LONG physical) const;

    CEditorHost* m_pHost;
    CConfigurationDocument* m_pDocument = nullptr;
    CGridSize* m_pSizes = nullptr;
    std::vector<Remembered> m_remembered;
    CString m_brightnessTexts[4];
    // The operator cancelled a take-over in the paste running: its other cells store nothing.
    bool m_bPasteStopped = false;
};

class CMonitrpg : public CPropPage {
    DECLARE_DYNCREATE(CMonitrpg)

public:
    CMonitrpg();

    int GetButtonCount() override { return 5; }
    int GetButtonId(int index) override;
    int GetGridPlaceholderId() override { return IDC_MONITOR_GRID; }
    UINT GetColumnHelpId(int column) override;
    UINT GetDialogId() override { return IDD_MONITOR_EDITOR; }
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    int GetSheetIndex() override { return 1; }
    CCorvaneTable* GetTable() override;
    void DownloadTable() override;
    void UploadTable() override;
    // The icon column shows only for a document opened through automation.
    BOOL OnSetActive() override;

    CMonGrid* GetMonitorGrid() const;

protected:
    void OnPrint() override;

private:
    CConfigurationDocument* Document() const;
};

}  // namespace corvane::corv
