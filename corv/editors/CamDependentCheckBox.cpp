/*
 * Ties a check box cell to the camera behind it and blocks it when that camera is trunk or has no
 * logical number. The grid supplies the camera through CCameraCellSource, and the box asks again
 * at each draw and each change, so a new installation or number counts without any update here. An
 * allowed change or draw goes on to CCheckBoxCell; a blocked change goes back to the grid as a
 * refusal text.
 */
#include "corv/editors/CamDependentCheckBox.h"

#include "corv/gridkit/GridEngine.h"
#include "corv/tables/Cameras.h"
#include "platform/mfc/String.h"
#include "platform/ui/DC.h"

#include <array>
#include <mutex>

namespace corvane::corv {

IMPLEMENT_DYNCREATE(CCamDependentCheckBox, CCheckBoxCell)

namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

constexpr std::array<AfxStringResource, 2> kStrings{{
    {CCamDependentCheckBox::IDS_INPUT_DENIED_TRUNK, "Input denied, camera installation is trunk"},
    {CCamDependentCheckBox::IDS_LOGICAL_CAMERA_REQUIRED,
     "A valid logical camera number must be entered before this selection can be made"},
}};

CString Text(UINT id)
{
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kStrings); });
    CString text;
    text.LoadString(id);
    return text;
}

bool IsTrunk(CCamera& camera)
{
    return camera.GetCameraType() == static_cast<SHORT>(CameraInstallation::Trunk);
}

bool IsUnconfigured(CCamera& camera)
{
    return camera.GetLogicalNumber() == kUnconfigured;
}

}  // namespace

CCameraCellSource* CCamDependentCheckBox::Source() const
{
    // Null when the grid does not implement CCameraCellSource. Camera() is then null too, so the
    // box draws empty and ignores changes without a message.
    return dynamic_cast<CCameraCellSource*>(m_pGrid);
}

CCamera* CCamDependentCheckBox::Camera() const
{
    CCameraCellSource* source = Source();
    return source != nullptr ? source->GetCellCamera(m_nRow, m_nCol) : nullptr;
}

BOOL CCamDependentCheckBox::IsCellEnabled()
{
    CCamera* camera = Camera();
    return camera != nullptr && !IsTrunk(*camera) && !IsUnconfigured(*camera);
}

void CCamDependentCheckBox::SetChecked(BOOL checked)
{
    CCamera* camera = Camera();
    if (camera == nullptr)
        return;
    if (IsTrunk(*camera) || IsUnconfigured(*camera)) {
        // Source() needs no null test, since the camera came through it. Trunk is tested first, so
        // its text wins when both reasons hold.
        Source()->RefuseCellChange(Text(IsTrunk(*camera) ? IDS_INPUT_DENIED_TRUNK : IDS_LOGICAL_CAMERA_REQUIRED));
        return;
    }
    CCheckBoxCell::SetChecked(checked);
}

void CCamDependentCheckBox::Draw(CGridDC& dc, int row, int column, const RECT& cell, const RECT& text)
{
    CDC* painter = dc.GetDC();
    if (painter == nullptr || IsCellEnabled()) {
        CCheckBoxCell::Draw(dc, row, column, cell, text);
        return;
    }
    // Both tests are strict: a cell no wider or no higher than the box is not painted here at all.
    if (m_nBoxWidth < cell.right - cell.left && m_nBoxHeight < cell.bottom - cell.top)
        DrawEmptyBox(*painter, cell);
}

// The box without a mark on the button face, sunken like the others.
void CCamDependentCheckBox::DrawEmptyBox(CDC& painter, const RECT& cell)
{
    const COLORREF face = m_pGrid->m_clrFixedBack;
    painter.FillSolidRect(cell, face);
    painter.DrawLine(cell.left, cell.bottom - 1, cell.right, cell.bottom - 1, kGrey);
    painter.DrawLine(cell.right - 1, cell.top, cell.right - 1, cell.bottom, kGrey);

    const int side = m_nBoxWidth;
    // Centres the box in the cell: with left 100, right 140 and a box 13 wide, x is 100 + 27 / 2 =
    // 113.
    const int x = cell.left + (cell.right - cell.left - m_nBoxWidth) / 2;
    const int y = cell.top + (cell.bottom - cell.top - m_nBoxHeight) / 2;
    painter.DrawLine(x - 1, y + side, x - 1, y - 1, kGrey);
    painter.DrawLine(x - 1, y - 1, x + side, y - 1, kGrey);
    painter.DrawLine(x - 1, y + side, x + side + 1, y + side, kWhite);
    painter.DrawLine(x + side, y - 1, x + side, y + side, kWhite);
    const RECT box{x, y, x + side, y + side};
    painter.FillSolidRect(box, face);
    painter.FrameRect(box, kBlack);
}

}  // namespace corvane::corv
