// CLckoutPge: the main sheet's "Lockout" tab. It holds nothing but a sheet of its own,
// CLockSht, whose seven rights pages lock users and keyboards out of cameras, remote
// functions, monitors and keyboards; the view remembers which of them was current, and the
// sheet opens on it again. The page has no buttons or grid: it passes its activation and the
// enabling of its controls on to the sheet's pages. UI thread only.
#pragma once

#include "corv/editors/RightsGrid.h"

namespace corvane::corv {

class CLckoutPge;

inline constexpr UINT IDD_LOCKOUT_EDITOR = 135;

class CLockSht : public CPropertySheet {
    DECLARE_DYNAMIC(CLockSht)

public:
    // The pages get the host of parent (a page of the main sheet, or the view itself). The
    // caption is the application's name unless given.
    explicit CLockSht(CWnd* parent);
    CLockSht(UINT captionId, CWnd* parent, UINT selectPage);
    CLockSht(LPCTSTR caption, CWnd* parent, UINT selectPage);

    // Enables or disables the controls of the seven pages.
    void EnableControls(BOOL enable);
    // The page the view holds as current, null before it has a window.
    CPropertyPage* GetHeldPage() const;
    // Shift+F1 goes to the window, Alt with minus is swallowed, the rest is the sheet's.
    BOOL PreTranslateMessage(MSG* msg) override;

    // In tab order, which is also each page's kind.
    CUsrCamPg m_userCameraPage;
    CUsrRemPg m_userRemotePage;
    CUsrMonPg m_userMonitorPage;
    CUsrKeyPg m_userKeyboardPage;
    CKeyCamPg m_keyboardCameraPage;
    CKeyRemPg m_keyboardRemotePage;
    CKeyMonPg m_keyboardMonitorPage;

protected:
    // Fills the parent.
    BOOL OnInitDialog() override;
    // The tabs fill the sheet; the current page sits inside them.
    void OnSize(UINT type, int cx, int cy) override;
    // The sheet deletes itself once its window is gone.
    void PostNcDestroy() override;

private:
    void AddPages();

    CWnd* m_pParent;
    CEditorHost* m_pHost;
};

class CLckoutPge : public CPropPage {
    DECLARE_DYNCREATE(CLckoutPge)

public:
    CLckoutPge();
    ~CLckoutPge() override;

    int GetButtonCount() override { return 0; }
    int GetButtonId(int) override { return 0; }
    int GetGridPlaceholderId() override { return 0; }
    UINT GetColumnHelpId(int) override { return 0; }
    UINT GetDialogId() override { return IDD_LOCKOUT_EDITOR; }
    std::unique_ptr<CEditorGrid> CreateGrid() override { return nullptr; }
    int GetSheetIndex() override { return 5; }
    CCorvaneTable* GetTable() override { return nullptr; }
    void DownloadTable() override {}
    void UploadTable() override {}

    // To the sheet's pages.
    int EnableControls(BOOL enable) override;
    // The sheet's page that the view holds becomes active too.
    BOOL OnSetActive() override;
    // The current sheet page is left as well.
    BOOL OnKillActive() override;

    // Null before the page's window exists and after it is gone.
    CLockSht* GetLockSheet() const { return m_pSheet; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    friend class CLockSht;
    void SheetGone() { m_pSheet = nullptr; }

    CLockSht* m_pSheet = nullptr;
};

}  // namespace corvane::corv
