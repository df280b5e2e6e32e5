// What an edit cell and a drop-down list cell need of their in-place editor windows. The grid
// window makes the real ones (an edit control with id 28038, a drop-down list with id 28039)
// as its children; the cells drive them through these. Rectangles are the grid window's
// client pixels. UI thread only.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ui/Rect.h"

namespace corvane::corv {

inline constexpr int IDC_GRID_INPLACE_EDIT = 28038;
inline constexpr int IDC_GRID_INPLACE_LIST = 28039;

class CGridInPlaceEditor {
public:
    virtual ~CGridInPlaceEditor() = default;

    virtual void SetWindowText(const CString& text) = 0;
    virtual CString GetWindowText() const = 0;
    virtual void MoveWindow(const RECT& rect) = 0;
    virtual RECT GetWindowRect() const = 0;
    virtual void ShowWindow() = 0;
    virtual void SetFocus() = 0;
    virtual BOOL HasFocus() const = 0;
};

class CGridInPlaceEdit : public CGridInPlaceEditor {
public:
    virtual BOOL GetModify() const = 0;
    virtual void SetModify(BOOL modified) = 0;
    // Selects all the text (SelectAll) or puts the caret after the last character.
    virtual void SelectAll() = 0;
    virtual void SetCaretAtEnd() = 0;
    virtual void ScrollCaret() = 0;
    // Passes a typed character on as if the user had typed it into the editor.
    virtual void SendChar(UINT key) = 0;
    // What a table cell sets up: at most count characters (0: no limit), every character
    // shown as ch (0: as typed), and an editor that takes no typing.
    virtual void LimitText(int) {}
    virtual void SetPasswordChar(TCHAR) {}
    virtual void EnableWindow(BOOL) {}
};

class CGridInPlaceList : public CGridInPlaceEditor {
public:
    virtual void AddString(const CString& item) = 0;
    virtual int GetCount() const = 0;
    // -1 when nothing is selected.
    virtual int GetCurSel() const = 0;
    virtual void SetCurSel(int index) = 0;
    virtual CString GetItemText(int index) const = 0;
    // The selection field's height in pixels; how many items the dropped list shows.
    virtual void SetSelectionHeight(int pixels) = 0;
    virtual void SetDroppedItems(int count) = 0;
    // A list that offers nothing to choose takes no picks.
    virtual void EnableWindow(BOOL) {}
};

}  // namespace corvane::corv
