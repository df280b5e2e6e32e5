// The camera editor: CCameraPge, the main sheet's page of the camera table, over CCamGrid,
// one row per video input of the switcher (icon, logical number, title, installation, remote
// bay, trunk monitor, controllable and camera group). Every accepted entry goes at once into
// the document's camera rows; a refused one beeps, changes nothing and says why in the status
// bar. The grid remembers what a change overwrote, so that an undo can put it back; rows are
// dragged out as camera icons. UI thread only.
#pragma once

#include "corv/editors/CamDependentCheckBox.h"
#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/IconGridCtrl.h"
#include "corv/gridkit/PropPage.h"

#include <vector>

namespace corvane::corv {

class CConfigurationDocument;
class CGridSize;

inline constexpr UINT IDD_CAMERA_EDITOR = 130;
inline constexpr int IDC_CAMERA_GRID = 1023;
inline constexpr char kCameraIconClsid[] = "{33811777-310D-11CE-8F82-080009723BFC}";

enum CameraColumn : int {
    kCameraInputColumn = 0,
    kCameraIconColumn = 1,
    kCameraNumberColumn = 2,
    kCameraTitleColumn = 3,
    kCameraInstallationColumn = 4,
    kCameraBayColumn = 5,
    kCameraMonitorColumn = 6,
    kCameraControllableColumn = 7,
    kCameraGroupColumn = 8,
    kCameraColumns = 9,
};

// The icon column: never edited in place; keys and clicks go to the grid.
class CIconEdit : public CEditCell {
    DECLARE_DYNCREATE(CIconEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT key, UINT repeat, UINT flags) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;

private:
    CString m_strExtra;
};

class CCamNumEdit : public CEditCell {
    DECLARE_DYNCREATE(CCamNumEdit)

public:
    void CreateEditor(CGridEngine& parent) override;

private:
    CString m_strExtra;
};

class CCamTitleEdit : public CEditCell {
    DECLARE_DYNCREATE(CCamTitleEdit)

public:
    void CreateEditor(CGridEngine& parent) override;

private:
    CString m_strExtra;
};

class CInstallCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CInstallCombo)

public:
    void CreateEditor(CGridEngine& parent) override;

private:
    CString m_strExtra;
};

class CRemBayEdit : public CEditCell {
    DECLARE_DYNCREATE(CRemBayEdit)

public:
    void CreateEditor(CGridEngine& parent) override;

private:
    CString m_strExtra;
};

class CTrunkMonEdit : public CEditCell {
    DECLARE_DYNCREATE(CTrunkMonEdit)

public:
    void CreateEditor(CGridEngine& parent) override;

private:
    CString m_strExtra;
};

class CCamGroupEdit : public CEditCell {
    DECLARE_DYNCREATE(CCamGroupEdit)

public:
    void CreateEditor(CGridEngine& parent) override;

private:
    CString m_strExtra;
};

class CCamGrid : public CIconGridCtrl, public CCameraCellSource {
public:
    explicit CCamGrid(CEditorHost* host);
    ~CCamGrid() override;

    // Binds the grid to document's camera table; sizes, when given, are the document's grid
    // sizes, which the grid's widths then live in. A null document leaves the grid empty.
    void BindTo(CConfigurationDocument* document, CGridSize* sizes);
    // The camera of a data row, null outside them or unbound.
    CCamera* CameraOf(int row) const;
    CConfigurationDocument* GetDocument() const { return m_pDocument; }
    WORD TitleLength() const;
    // Row index (from 0) below which an input may be local.
    LONG LocalLimit() const;
    // The installation texts: 0 local, 1 remote with local overlay, 2 remote with remote
    // overlay, 3 trunk.
    const CString& InstallationText(int index) const { return m_strInstallation[index]; }

    // The right button: a block takes no camera number; elsewhere a fill, the icon's
    // configuration or the title's special characters.
    void RightButtonDown(UINT flags, int x, int y);

    // ---- engine ----
    void InitGrid() override;
    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;
    BOOL HasIconColumn() const override { return TRUE; }
    // Each paste starts with the clipboard's text: a conflict of the last one is forgotten.
    BOOL GetClipboardText(std::string& text) override;

    // ---- icon grid ----
    CDocument* GetIconDocument() override;
    void GetIconClsid(CString& clsid) override { clsid = kCameraIconClsid; }
    void GetIconCaption(int row, CString& caption) override;
    LONG GetIconPhysicalNumber(int row) override { return row; }
    LONG GetIconLogicalNumber(LONG physicalNumber) override;

    // ---- camera cells ----
    CCamera* GetCellCamera(int row, int column) override;
    void RefuseCellChange(const CString& text) override { Refuse(text); }

    void ShowStatus(const CString& text);
    void Refuse(const CString& text);

protected:
    void OnRButtonDown(UINT flags, POINT point) override;
    // A message box over the grid; the button chosen.
    virtual int Ask(const CString& text, UINT type);
    // The Special Character Entry dialog over chars; TRUE with the edited characters on OK.
    virtual BOOL EditTitleCharacters(std::vector<SHORT>& chars);
    // The clipboard's text as the engine reads it.
    virtual BOOL ReadClipboardText(std::string& text);

private:
    // What a change of a camera overwrote, for an undo to put back.
    struct Remembered {
        std::vector<SHORT> title;
        SHORT cameraType = 0;
        BOOL remoteId = FALSE;
        LONG remoteBay = 0;
        LONG trunkMonitor = 0;
        // Unconfiguring clears these too; an undo of it puts them back.
        LONG cameraGroup = 0;
        BOOL controllable = FALSE;
    };

    Remembered& RememberedOf(int row) { return m_remembered.at(static_cast<size_t>(row - 1)); }
    void RememberSetup(int row, CCamera& camera);
    void RememberTitle(int row, CCamera& camera);
    void RestoreRemembered(int row, CCamera& camera);

    void StoreNumber(int row, CCamera& camera, CString text);
    void StoreTitle(int row, CCamera& camera, const CString& text);
    void StoreInstallation(int row, CCamera& camera, const CString& text);
    void StoreBay(CCamera& camera, const CString& text);
    void StoreMonitor(CCamera& camera, const CString& text);
    void StoreControllable(CCamera& camera, const CString& text);
    void StoreGroup(CCamera& camera, const CString& text);
    // Asks whether input holder may give up n to the camera of row; the paste's question
    // during a paste. FALSE on Cancel, which also stops a paste and puts back what it stored.
    bool MayTakeNumber(LONG n, LONG holder);
    // Puts back every cell the running paste stored and the numbers it took from other inputs.
    void RollBackPaste();
    void InvalidateRowColumns(int row, int first, int last);
    LONG Limit(int index) const;

    CEditorHost* m_pHost;
    CConfigurationDocument* m_pDocument = nullptr;
    CGridSize* m_pSizes = nullptr;
    // The camera row last addressed (row - 1).
    int m_nCameraIndex = 0;
    CString m_strInstallation[4];
    std::vector<Remembered> m_remembered;
    // The running paste: stopped by a Cancel; the inputs it unconfigured, with their numbers.
    bool m_bPasteStopped = false;
    std::vector<std::pair<LONG, LONG>> m_pasteUnconfigured;
};

class CCameraPge : public CPropPage {
    DECLARE_DYNCREATE(CCameraPge)

public:
    CCameraPge();

    int GetButtonCount() override { return 5; }
    int GetButtonId(int index) override;
    int GetGridPlaceholderId() override { return IDC_CAMERA_GRID; }
    UINT GetColumnHelpId(int column) override;
    UINT GetDialogId() override { return IDD_CAMERA_EDITOR; }
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    int GetSheetIndex() override { return 0; }
    CCorvaneTable* GetTable() override;
    void DownloadTable() override;
    void UploadTable() override;

    CCamGrid* GetCameraGrid() const;

protected:
    // The icon column shows only while the document was opened through automation.
    BOOL OnSetActive() override;
    void OnPrint() override;

private:
    CConfigurationDocument* Document() const;
};

}  // namespace corvane::corv
