// The user editor: CUserPge, the main sheet's page of the users table, over CUserGrid, one row
// per user slot (ID number, name, access level, password, relative sequences, log-on camera,
// acknowledge privilege, primary camera group and remote priority). Every accepted entry goes
// at once into the document's user rows; a refused one changes nothing and says why. The
// password column shows a mask, never a password. UI thread only.
#pragma once

#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridCtrl.h"
#include "corv/gridkit/PropPage.h"

#include <vector>

namespace corvane::corv {

class CConfigurationDocument;
class CGridSize;
class CUser;

inline constexpr UINT IDD_USER_EDITOR = 137;
inline constexpr int IDC_USER_GRID = 1036;

enum UserColumn : int {
    kUserSlotColumn = 0,
    kUserIdColumn = 1,
    kUserNameColumn = 2,
    kUserAccessLevelColumn = 3,
    kUserPasswordColumn = 4,
    kUserRelativeSequenceColumn = 5,
    kUserCameraColumn = 6,
    kUserAcknowledgeColumn = 7,
    kUserPrimaryGroupColumn = 8,
    kUserRemotePriorityColumn = 9,
    kUserColumns = 10,
};

class CUserIDNumEdit : public CEditCell {
    DECLARE_DYNCREATE(CUserIDNumEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CUserNameEdit : public CEditCell {
    DECLARE_DYNCREATE(CUserNameEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CAccessLevelCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CAccessLevelCombo)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CPasswordEdit : public CEditCell {
    DECLARE_DYNCREATE(CPasswordEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CCamNumberEdit : public CEditCell {
    DECLARE_DYNCREATE(CCamNumberEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CAcknowledgeCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CAcknowledgeCombo)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CPrimaryGroupEdit : public CEditCell {
    DECLARE_DYNCREATE(CPrimaryGroupEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CRemotePriorityEdit : public CEditCell {
    DECLARE_DYNCREATE(CRemotePriorityEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CUserGrid : public CGridCtrl {
public:
    explicit CUserGrid(CEditorHost* host);
    ~CUserGrid() override;

    // As CKeyboardGrid::BindTo, for the users table.
    void BindTo(CConfigurationDocument* document, CGridSize* sizes);
    CUser* UserOf(int row) const;
    CConfigurationDocument* GetDocument() const { return m_pDocument; }
    // The capacity's value at index, 0 while unbound.
    LONG Limit(int index) const;
    // What the password column shows for every user.
    CString PasswordMask() const;
    const CString& AcknowledgeText(int privilege) const { return m_strAcknowledge[privilege]; }

    // The right button: on the ID column it selects the cell alone (a block takes no ID),
    // elsewhere it may fill.
    void RightButtonDown(UINT flags, int x, int y);

    // ---- engine ----
    void InitGrid() override;
    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;
    void GridOnMouseMove(UINT flags, int x, int y) override;
    void GridOnLButtonDown(UINT flags, int x, int y) override;
    void GridOnLButtonUp(UINT flags, int x, int y) override;

    void ShowStatus(const CString& text);
    void Refuse(const CString& text);

protected:
    void OnRButtonDown(UINT flags, POINT point) override;
    // A message box over the grid; the button chosen.
    virtual int Ask(const CString& text, UINT type);

private:
    void StoreId(int row, CUser& user, const CString& text);
    void StoreAccessLevel(CUser& user, const CString& text);
    void StorePassword(int row, CUser& user, CString text);
    void StoreCamera(CUser& user, const CString& text);
    void StoreAcknowledge(CUser& user, const CString& text);
    void StorePrimaryGroup(int row, CUser& user, const CString& text);
    void StoreRemotePriority(CUser& user, const CString& text);
    // Numeric in the sense of the camera, group and priority columns; an undo passes anything.
    bool IsNumber(const CString& text) const;

    CEditorHost* m_pHost;
    CConfigurationDocument* m_pDocument = nullptr;
    CGridSize* m_pSizes = nullptr;
    CString m_strAcknowledge[3];
    // Per user row the password that the row's last change replaced, which an undo of that
    // change puts back; in memory only.
    std::vector<CString> m_rememberedPasswords;
};

class CUserPge : public CPropPage {
    DECLARE_DYNCREATE(CUserPge)

public:
    CUserPge();

    int GetButtonCount() override { return 5; }
    int GetButtonId(int index) override;
    int GetGridPlaceholderId() override { return IDC_USER_GRID; }
    UINT GetColumnHelpId(int column) override;
    UINT GetDialogId() override { return IDD_USER_EDITOR; }
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    int GetSheetIndex() override { return 3; }
    CCorvaneTable* GetTable() override;
    void DownloadTable() override;
    void UploadTable() override;

    CUserGrid* GetUserGrid() const;

protected:
    void OnPrint() override;

private:
    CConfigurationDocument* Document() const;
};

}  // namespace corvane::corv
