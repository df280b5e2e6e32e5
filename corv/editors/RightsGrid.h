// The rights grids and their pages: who is locked out of what. CRightsGrid is a matrix of
// check boxes, one row per camera, monitor or keyboard and one column per user or keyboard;
// a ticked box is the column's bit in a bit set of the row's device, set: the column's user
// or keyboard is locked out of the row's device. Its kind says which devices and which set.
// The seven pages, one per kind, are the tabs of the lockout sheet (LckoutPge.h).
// UI thread only.
#pragma once

#include "corv/editors/CamDependentCheckBox.h"
#include "corv/gridkit/GridCtrl.h"
#include "corv/gridkit/PropPage.h"

#include <vector>

namespace corvane::corv {

class CCamera;
class CConfigurationDocument;
class CGridSize;

// The kinds of rights grid, which are also their pages' places in the lockout sheet.
enum RightsKind : int {
    kUserCameraRights = 0,
    kUserRemoteRights = 1,
    kUserMonitorRights = 2,
    kUserKeyboardRights = 3,
    kKeyboardCameraRights = 4,
    kKeyboardRemoteRights = 5,
    kKeyboardMonitorRights = 6,
    kRightsKindCount = 7,
};

class CRightsGrid : public CGridCtrl, public CCameraCellSource {
public:
    // host: where status texts go and whose document the grid binds when it is made.
    CRightsGrid(CEditorHost* host, int kind);
    ~CRightsGrid() override;

    // Binds the grid to document's devices, as many rows and columns as its capacity has;
    // sizes, when given, are the document's grid sizes, which the widths then live in. A null
    // document leaves the grid empty.
    void BindTo(CConfigurationDocument* document, CGridSize* sizes);
    int GetKind() const { return m_nKind; }
    CConfigurationDocument* GetDocument() const { return m_pDocument; }

    // Whether the rows and columns are still those of the capacity's limits.
    BOOL IsSizedToCapacity() const;
    // Takes the rows and columns the capacity has now, when they changed; TRUE when they did.
    BOOL FitToCapacity();
    // On the model 6900 the monitor kinds show only the rows of configured monitors.
    void ShowConfiguredMonitorRows();

    // The camera of a data row of a camera kind, null otherwise.
    CCamera* CameraOf(int row) const;

    // ---- engine ----
    void InitGrid() override;
    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;
    // The plain press handling: selected rows are not dragged.
    void GridOnMouseMove(UINT flags, int x, int y) override;
    void GridOnLButtonDown(UINT flags, int x, int y) override;
    void GridOnLButtonUp(UINT flags, int x, int y) override;

    // ---- the camera check boxes ----
    CCamera* GetCellCamera(int row, int column) override;
    void RefuseCellChange(const CString& text) override;

    // A status text of the grid, and one of a refusal, which beeps first.
    void ShowStatus(const CString& text);
    void Refuse(const CString& text);

protected:
    // The right button only fills.
    void OnRButtonDown(UINT flags, POINT point) override;

private:
    bool IsCameraKind() const;
    bool IsMonitorKind() const;
    bool HasKeyboardColumns() const;
    // The capacity's counts of the rows' devices and of the columns' users or keyboards.
    LONG RowLimit() const;
    LONG ColumnLimit() const;
    // Rows and columns for the limits; the data columns of from and on get their cells.
    void SizeTo(LONG rows, LONG columns, int from);
    // The row device's set as bytes, empty when the row has no device.
    std::vector<BYTE> SetOf(int row) const;
    // Writes bytes back as the row device's set.
    void ReplaceSet(int row, const std::vector<BYTE>& bytes);
    // What a store into column of row tells the status bar.
    CString ChangeText(int row, int column) const;
    CString UserName(int column) const;
    CString MonitorTitle(int row) const;

    CEditorHost* m_pHost;
    int m_nKind;
    CConfigurationDocument* m_pDocument = nullptr;
    CGridSize* m_pSizes = nullptr;
    // The limits the rows and columns were made for.
    LONG m_nRowLimit = 0;
    LONG m_nColumnLimit = 0;
};

// The common part of the seven rights pages: the kind's grid, the five buttons and the
// transfers of all lockout tables.
class CRightsPage : public CPropPage {
    DECLARE_DYNAMIC(CRightsPage)

public:
    CRightsPage(UINT dialogId, int kind, int placeholderId, UINT columnHelpId);

    int GetButtonCount() override { return 5; }
    int GetButtonId(int index) override;
    int GetGridPlaceholderId() override { return m_nPlaceholderId; }
    UINT GetColumnHelpId(int) override { return m_nColumnHelpId; }
    UINT GetDialogId() override { return m_nDialogId; }
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    int GetSheetIndex() override { return 5; }
    CCorvaneTable* GetTable() override;
    void DownloadTable() override;
    void UploadTable() override;
    int GetGridLayout() override { return 2; }

    // The view keeps this page as the lockout sheet's current one; a grid whose size the
    // capacity has left behind is made anew for it first.
    BOOL OnSetActive() override;

    int GetKind() const { return m_nKind; }
    CRightsGrid* GetRightsGrid() const;

protected:
    void OnPrint() override;

private:
    // The grid takes the capacity's size and, on the model 6900, its configured monitors.
    void RefreshGrid();

    UINT m_nDialogId;
    int m_nKind;
    int m_nPlaceholderId;
    UINT m_nColumnHelpId;
};

class CUsrCamPg : public CRightsPage {
    DECLARE_DYNCREATE(CUsrCamPg)

public:
    CUsrCamPg();
};

class CUsrRemPg : public CRightsPage {
    DECLARE_DYNCREATE(CUsrRemPg)

public:
    CUsrRemPg();
};

class CUsrMonPg : public CRightsPage {
    DECLARE_DYNCREATE(CUsrMonPg)

public:
    CUsrMonPg();
};

class CUsrKeyPg : public CRightsPage {
    DECLARE_DYNCREATE(CUsrKeyPg)

public:
    CUsrKeyPg();
};

class CKeyCamPg : public CRightsPage {
    DECLARE_DYNCREATE(CKeyCamPg)

public:
    CKeyCamPg();
};

class CKeyRemPg : public CRightsPage {
    DECLARE_DYNCREATE(CKeyRemPg)

public:
    CKeyRemPg();
};

class CKeyMonPg : public CRightsPage {
    DECLARE_DYNCREATE(CKeyMonPg)

public:
    CKeyMonPg();
};

}  // namespace corvane::corv
