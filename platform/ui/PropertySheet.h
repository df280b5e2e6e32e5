// Property sheets and their pages. A page is a dialog of a child dialog template (WS_CHILD)
// whose caption is its tab's title; the sheet is a window holding a tab control (id
// AFX_IDC_TAB_CONTROL) and, beside it, the window of the active page. A page's window is
// made the first time the page becomes active and stays until the page is removed or the
// sheet's window ends; the sheet only shows and hides it after that.
//
// Changing pages, by a tab, by SetActivePage or by Ctrl+Tab, first asks the active page's
// OnKillActive (FALSE keeps it), then makes the new page's window if need be and asks its
// OnSetActive (FALSE keeps the old page active). A sheet runs modal (DoModal, with OK,
// Cancel and Apply buttons) or as a window of its own or a child of another window
// (Create); a child sheet may sit on a page of another sheet. Pages are the caller's: the
// sheet never deletes one. GUI thread only (see UiApplication.h).
#pragma once

#include "platform/ui/Dialog.h"

#include <memory>
#include <vector>

class CPropertySheet;
class QTabBar;

inline constexpr int AFX_IDC_TAB_CONTROL = 0x3020;
// The buttons of a modal sheet.
inline constexpr int ID_APPLY_NOW = 0x3021;

// The tab control of a sheet: one tab per page, in page order.
class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)

public:
    int GetItemCount() const;
    // The selected tab, -1 when there is none.
    int GetCurSel() const;

private:
    friend class CPropertySheet;
    QTabBar* Tabs() const;
};

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)

public:
    // captionId (a string id) names the tab instead of the template's caption when not 0.
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    ~CPropertyPage() override;

    // The page becomes the active one. The base writes the members into the controls
    // (UpdateData(FALSE)) on every activation after the first, when OnInitDialog did, and
    // answers TRUE; FALSE keeps the page from becoming active.
    virtual BOOL OnSetActive();
    // The page is to stop being the active one, also before OK and Apply. The base reads and
    // checks the controls (UpdateData(TRUE)); FALSE keeps the page active.
    virtual BOOL OnKillActive();
    // Apply or OK of a modal sheet, for each page whose window exists: the base calls OnOK,
    // clears the modified flag and answers TRUE; FALSE keeps the sheet open on that page.
    virtual BOOL OnApply();
    // Cancel of a modal sheet, for each page whose window exists: the base calls OnCancel.
    virtual void OnReset();
    // Marks the page changed or unchanged; a modal sheet's Apply button is enabled while any
    // page is marked.
    void SetModified(BOOL changed = TRUE);
    BOOL IsModified() const { return m_bModified; }
    // The sheet the page is in, null when it is in none.
    CPropertySheet* GetSheet() const { return m_pSheet; }
    // The tab's title.
    CString GetCaption() const;

protected:
    // The page's part of OK and Cancel; the base does nothing (the sheet ends, not the page).
    void OnOK() override;
    void OnCancel() override;
    // Enter and Escape inside a page (IDOK, IDCANCEL) are the buttons of a modal sheet; on any
    // other sheet they call the page's OnOK and OnCancel.
    BOOL OnCommand(UINT id) override;
    // The page's window has the new client size cx by cy; the base does nothing.
    virtual void OnSize(UINT type, int cx, int cy);

private:
    friend class CPropertySheet;
    class SizeWatch;

    BOOL CreatePage(CPropertySheet& sheet);
    void DestroyPage();

    UINT m_nIDTemplate;
    UINT m_nIDCaption;
    CPropertySheet* m_pSheet = nullptr;
    std::unique_ptr<SizeWatch> m_pSizeWatch;
    bool m_bFirstSetActive = true;
    BOOL m_bModified = FALSE;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)

public:
    // The caption from a string id or a text; selectPage is the page active first (when it is
    // past the last page, the first).
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    // Adds a page at the end; a page already in a sheet is not added again. With a window, the
    // page gets its tab at once (its window only when it becomes active).
    void AddPage(CPropertyPage* page);
    // Takes a page out, its window destroyed. When the active page goes, the page before it
    // (or else the one after it) becomes active without asking the one that goes. Nothing for
    // a page or index that is not in the sheet.
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const;
    // The page at index, null past the end.
    CPropertyPage* GetPage(int index) const;
    // The index of page, -1 when it is not in the sheet.
    int GetPageIndex(CPropertyPage* page) const;
    // Before the sheet has a window these answer the page that will be active first.
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // FALSE when the index is bad or a page refused (see above). Before the window exists it
    // only chooses the first page.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);
    // Null before the window exists.
    CTabCtrl* GetTabControl() const;
    // The tabs always stay in one row, scrolled when they do not fit, whatever stacked says.
    void EnableStackedTabs(BOOL stacked);

    // Runs the sheet modal: IDOK or IDCANCEL, -1 when no page could be made.
    virtual INT_PTR DoModal();
    // Makes the sheet's window; style -1 is a window of its own with a title bar. With
    // WS_CHILD the sheet is a child of parent (shown with WS_VISIBLE). FALSE when there is no
    // page or the first page cannot be made.
    virtual BOOL Create(CWnd* parent = nullptr, DWORD style = DWORD(-1), DWORD exStyle = 0);
    // Destroys the window and the pages' windows, then PostNcDestroy.
    void DestroyWindow() override;
    // Each key pressed while the focus is inside the sheet (WM_KEYDOWN, or WM_SYSKEYDOWN with
    // Alt; wParam the virtual key) comes here first; TRUE swallows it. An inner sheet is asked
    // before the sheet around it; keys of another window (a dialog opened over a page) are not
    // offered. The base moves to the next page on Ctrl+Tab or Ctrl+Page
    // Down and to the previous one on Ctrl+Shift+Tab or Ctrl+Page Up; Enter and Escape (unless
    // a button has the focus) are OK and Cancel of a modal sheet, and the active page's OnOK and
    // OnCancel of any other; it answers FALSE for every other key.
    virtual BOOL PreTranslateMessage(MSG* msg);

protected:
    // Once the window and its first page exist; the base does nothing and answers TRUE.
    virtual BOOL OnInitDialog();
    // The sheet's window has the new client size cx by cy; the base does nothing.
    virtual void OnSize(UINT type, int cx, int cy);
    // After the window is gone, also when its parent window took it along; a sheet that
    // deletes itself does it here. The base does nothing.
    virtual void PostNcDestroy();

private:
    friend class CPropertyPage;
    class SheetWidget;
    class KeyFilter;

    BOOL Build(CWnd* parent, DWORD style, bool modal);
    void Destroy();
    // The sheet's widget is being deleted by its parent.
    void WidgetGone(SheetWidget* widget);
    // Moves to index, asking the pages; false when one refused.
    bool Activate(int index);
    // Places page on the tab control's display area and shows it.
    void ShowPage(CPropertyPage& page);
    void TabChosen(int index);
    // Enter and Escape, as a dialog takes them.
    BOOL DialogKey(const MSG& msg);
    // A page that ends while in the sheet leaves it without another page being activated.
    void ForgetPage(CPropertyPage& page);
    void AddTab(CPropertyPage& page);
    void Button(int id);
    bool ApplyPages();
    void UpdateApply();
    // The page area: the tab control less its tabs and border.
    RECT PageArea() const;

    CString m_strCaption;
    CWnd* m_pParentWnd;
    std::vector<CPropertyPage*> m_pages;
    int m_nActive = 0;
    bool m_bModal = false;
    int m_nModalResult = -1;
    std::unique_ptr<SheetWidget> m_pSheet;
    std::unique_ptr<CTabCtrl> m_pTabs;
};
