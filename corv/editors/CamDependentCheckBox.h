// CCamDependentCheckBox: a check box that stands for a camera (the camera editor's
// Controllable column, the rights grids' camera rows). A trunk or unconfigured camera has no
// such right: its box draws empty and refuses every change. UI thread only.
#pragma once

#include "corv/gridkit/GridCells.h"
#include "platform/mfc/String.h"

class CDC;

namespace corvane::corv {

class CCamera;

// The grid side of the box: which camera a cell belongs to, and where a refusal goes.
class CCameraCellSource {
public:
    // The camera of the cell at row and column; null when the cell has none.
    virtual CCamera* GetCellCamera(int row, int column) = 0;
    // Beeps and shows text as the grid's status.
    virtual void RefuseCellChange(const CString& text) = 0;

protected:
    ~CCameraCellSource() = default;
};

class CCamDependentCheckBox : public CCheckBoxCell {
    DECLARE_DYNCREATE(CCamDependentCheckBox)

public:
    void Draw(CGridDC& dc, int row, int column, const RECT& cell, const RECT& text) override;
    // A trunk camera is refused with "Input denied, camera installation is trunk", an
    // unconfigured one with the missing-number text; nothing changes then.
    void SetChecked(BOOL checked) override;
    // Only a configured camera that is not trunk can be changed.
    BOOL IsCellEnabled();

    // The string table ids of the refusals.
    static constexpr UINT IDS_INPUT_DENIED_TRUNK = 63831;
    static constexpr UINT IDS_LOGICAL_CAMERA_REQUIRED = 62226;

private:
    CCameraCellSource* Source() const;
    CCamera* Camera() const;
    void DrawEmptyBox(CDC& painter, const RECT& cell);

    // Beside the base class's, as every cell class of the camera editor has one.
    CString m_strExtra;
};

}  // namespace corvane::corv
