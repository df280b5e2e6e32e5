// The list controls and the progress bar of a dialog, as the dialog's own control windows:
// GetDlgItem answers a CComboBox for a COMBOBOX control of the template, a CListBox for a
// LISTBOX and a CProgressCtrl for a "msctls_progress32", so a page may cast what it gets.
// Indexes count from 0; GUI thread only (see UiApplication.h).
#pragma once

#include "platform/ui/Wnd.h"

#include <functional>

class QComboBox;
class QListWidget;
class QProgressBar;

// The widget property by which the layer marks a combo box made with CBS_SORT.
inline constexpr char kSortedProperty[] = "corvaneSorted";

// The answer of the list calls for no item, a bad index or a failure.
inline constexpr int CB_ERR = -1;
inline constexpr int LB_ERR = -1;

// Combo box and list box notifications (the Windows codes).
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)

public:
    // Adds text at the end, or in its sorted place for a CBS_SORT box (compared without regard
    // to case); answers its index. InsertString puts it at index (-1: the end), unsorted.
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    // The count of items left, CB_ERR for a bad index.
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    // The selected item, CB_ERR when none; SetCurSel(-1) clears the selection and answers
    // CB_ERR, as does an index past the end (which also clears it).
    int GetCurSel() const;
    int SetCurSel(int index);
    // The item's text (empty for a bad index) and its length (CB_ERR for a bad index).
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    // The first item at or after start + 1 (from the start for -1) whose whole text equals
    // text without regard to case; CB_ERR when none.
    int FindStringExact(int start, LPCTSTR text) const;
    // The number kept with an item (0 until set); SetItemData answers CB_ERR for a bad index.
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);

    // notify gets CBN_SELCHANGE when the user picks an item (with the mouse or the keys), not
    // when the program selects one, for as long as the control lives.
    void SetNotify(std::function<void(UINT code)> notify);

private:
    QComboBox* Box() const;
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)

public:
    // As for CComboBox; an LBS_SORT list keeps its items sorted.
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    // Single-selection lists only: LB_ERR from a list with LBS_MULTIPLESEL or LBS_EXTENDEDSEL.
    int GetCurSel() const;
    int SetCurSel(int index);
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    // Multiple-selection lists: whether an item is selected (LB_ERR for a bad index); SetSel
    // selects or clears index, or every item for -1 (LB_ERR for a bad index or a
    // single-selection list). GetSelCount answers LB_ERR for a single-selection list;
    // GetSelItems writes up to maxItems selected indexes in ascending order and answers how many.
    int GetSel(int index) const;
    int SetSel(int index, BOOL select = TRUE);
    int GetSelCount() const;
    int GetSelItems(int maxItems, int* items) const;

    // notify gets LBN_SELCHANGE when the user changes the selection and LBN_DBLCLK on a
    // double click on an item, for as long as the control lives.
    void SetNotify(std::function<void(UINT code)> notify);

private:
    QListWidget* List() const;
    bool IsMultiple() const;
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)

public:
    // A range whose upper bound lies below its lower one is taken in order. The position is
    // kept inside the range; SetPos answers the position it had.
    void SetRange(short lower, short upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int position);
    int GetPos() const;

private:
    QProgressBar* Bar() const;
};
