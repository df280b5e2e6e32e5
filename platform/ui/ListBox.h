// CListBox: the list box controls of a dialog (the template's LISTBOX), addressed through the
// dialog's control: CListBox list(dialog.GetDlgItem(id)). The object only reaches the
// control; the control lives as long as its dialog. Items carry a data value each. GUI thread
// only.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ui/Wnd.h"

#include <functional>
#include <vector>

// List box notifications (the Windows codes).
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;
inline constexpr int LB_ERR = -1;

class QListWidget;

class CListBox {
public:
    // control null or no list box: every call fails (LB_ERR, 0 or nothing).
    explicit CListBox(CWnd* control);

    // The new item's index.
    int AddString(LPCTSTR text);
    int GetCount() const;
    void ResetContent();
    int GetText(int index, CString& text) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    // Single selection: the selected item, LB_ERR for none; SetCurSel(-1) clears it.
    int GetCurSel() const;
    int SetCurSel(int index);
    // Multiple selection.
    int GetSelCount() const;
    std::vector<int> GetSelItems() const;
    int SetSel(int index, BOOL select = TRUE);  // index -1: every item

    // notify gets LBN_SELCHANGE when the user changes the selection and LBN_DBLCLK on a
    // double click on an item, for as long as the control lives.
    void SetNotify(std::function<void(UINT code)> notify);

private:
    QListWidget* m_pList;
};
