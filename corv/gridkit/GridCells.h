// The cell classes of the grids: a header drawn as a raised button, an edit cell with its
// in-place text editor, a drop-down list cell with its in-place list, and check box and radio
// button cells that toggle between "1" and "0". Table grids derive their own cells from these
// and name them to the engine through its class maps. UI thread only.
#pragma once

#include "corv/gridkit/GridCell.h"

#include <memory>

namespace corvane::corv {

class CGridInPlaceEdit;
class CGridInPlaceList;

class CHeaderCell : public CGridCellObject {
    DECLARE_DYNCREATE(CHeaderCell)

public:
    CHeaderCell();
    void Draw(CGridDC& dc, int row, int column, const RECT& cell, const RECT& text) override;
};

class CEditCell : public CGridCellObject {
    DECLARE_DYNCREATE(CEditCell)

public:
    CEditCell();
    ~CEditCell() override;

    void OnLeaveCell() override;
    void EndEdit() override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT key, UINT repeat, UINT flags) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    // TRUE opens the editor, or stores what was typed into it; FALSE stores and closes it.
    virtual void BeginEdit(BOOL open);
    virtual void CreateEditor(CGridEngine& parent);
    virtual void DestroyEditor();

    CGridInPlaceEdit* GetEditor() const { return m_pEdit.get(); }

protected:
    std::unique_ptr<CGridInPlaceEdit> m_pEdit;

private:
    void OpenSelected();
};

class CDropDownListCell : public CGridCellObject {
    DECLARE_DYNCREATE(CDropDownListCell)

public:
    CDropDownListCell();
    ~CDropDownListCell() override;

    void OnLeaveCell() override;
    void EndEdit() override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnChar(UINT key, UINT repeat, UINT flags) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnSelEndOk() override;
    void OnDropDown() override;
    void RepositionEditor() override;
    virtual void BeginEdit(BOOL open);
    // Table cells replace this to fill the list with their own items.
    virtual void CreateEditor(CGridEngine& parent);
    virtual void DestroyEditor();

    CGridInPlaceList* GetList() const { return m_pList.get(); }
    // Stores the item at index as the current cell's text, as a pick in the list does.
    void StoreItem(int index);

protected:
    std::unique_ptr<CGridInPlaceList> m_pList;
};

// A cell that shows "1" as set and anything else as clear; a click or the space bar flips it.
class CTwoStateCell : public CGridCellObject {
    DECLARE_DYNAMIC(CTwoStateCell)

public:
    void Initialize() override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnChar(UINT key, UINT repeat, UINT flags) override;
    virtual void SetChecked(BOOL checked);
    virtual BOOL IsChecked();

    int m_nBoxWidth = 0;
    int m_nBoxHeight = 0;

protected:
    // squareOnScreen: the mark's height follows its width in pixels, so that it stays square
    // on a screen whose pixels are not.
    explicit CTwoStateCell(BOOL squareOnScreen);

private:
    BOOL m_bSquareOnScreen;
};

class CCheckBoxCell : public CTwoStateCell {
    DECLARE_DYNCREATE(CCheckBoxCell)

public:
    CCheckBoxCell();
    void Draw(CGridDC& dc, int row, int column, const RECT& cell, const RECT& text) override;
};

class CRadioButtonCell : public CTwoStateCell {
    DECLARE_DYNCREATE(CRadioButtonCell)

public:
    CRadioButtonCell();
    void Draw(CGridDC& dc, int row, int column, const RECT& cell, const RECT& text) override;
};

}  // namespace corvane::corv
