// How the header, check box and radio button cells draw themselves, in the window's pixels.
#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridEngine.h"
#include "platform/ui/DC.h"

namespace corvane::corv {

namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

// The radio button's segments, relative to its top-left corner.
struct Segment {
    // Both ends are offsets that DrawSegments adds to the corner: with the corner at (20, 10), {4,
    // 0, 8, 0} runs from (24, 10) to (28, 10).
    int x1, y1, x2, y2;
};

constexpr Segment kRadioGrey[] = {{1, 9, 1, 7}, {0, 7, 0, 3}, {1, 3, 1, 1}, {2, 1, 4, 1}, {4, 0, 8, 0}, {8, 1, 10, 1}};
constexpr Segment kRadioWhite[] = {{2, 4, 2, 8},   {3, 3, 3, 9},   {4, 2, 4, 10},  {5, 2, 5, 10},  {6, 2, 6, 10},
                                   {7, 2, 7, 10},  {8, 3, 8, 9},   {9, 4, 9, 8},   {10, 2, 10, 4}, {10, 8, 10, 10},
                                   {11, 4, 11, 8}, {9, 10, 7, 10}, {7, 11, 3, 11}, {3, 10, 1, 10}};
constexpr Segment kRadioBlack[] = {{1, 4, 1, 8},  {2, 2, 2, 4}, {2, 8, 2, 10},  {3, 2, 3, 3},
                                   {3, 9, 3, 10}, {4, 1, 8, 1}, {4, 10, 8, 10}, {8, 2, 8, 3},
                                   {8, 9, 8, 10}, {9, 2, 9, 4}, {9, 8, 9, 10},  {10, 4, 10, 8}};
// The dot lies in columns 4 to 7, which kRadioWhite also paints, so it has to be drawn after the
// white segments or it would vanish.
constexpr Segment kRadioDot[] = {{4, 5, 4, 7}, {5, 4, 5, 8}, {6, 4, 6, 8}, {7, 5, 7, 7}};

// N is deduced from the table, so segments can be added or removed without keeping a count in
// step.
template <size_t N>
void DrawSegments(CDC& painter, int x, int y, const Segment (&segments)[N], COLORREF colour)
{
    for (const Segment& s : segments)
        painter.DrawLine(x + s.x1, y + s.y1, x + s.x2, y + s.y2, colour);
}

bool BoxFits(const RECT& cell, int width, int height)
{
    // The comparison is strict: a box 15 pixels wide needs a cell of at least 16. The callers
    // return before filling the ground, so a cell that is too small is left unpainted.
    return width < cell.right - cell.left && height < cell.bottom - cell.top;
}

// The cell's ground inside a white outline.
void FillGround(CDC& painter, const RECT& cell, COLORREF ground)
{
    painter.FillSolidRect(cell, ground);
    painter.FrameRect(cell, kWhite);
}

}  // namespace

void CHeaderCell::Draw(CGridDC& dc, int row, int column, const RECT& cell, const RECT& text)
{
    CDC* painter = dc.GetDC();
    if (!painter)
        return;
    painter->FillSolidRect(cell, m_pGrid->m_clrFixedBack);
    painter->FrameRect(cell, kGrey);
    // A second edge one pixel inside the grey frame, white at the left and top and grey at the
    // bottom and right, makes the header look raised. The grey lines come last and win where they
    // meet the white ones.
    painter->DrawLine(cell.left + 1, cell.bottom - 2, cell.left + 1, cell.top, kWhite);
    painter->DrawLine(cell.left + 1, cell.top + 1, cell.right - 1, cell.top + 1, kWhite);
    painter->DrawLine(cell.left + 1, cell.bottom - 2, cell.right - 1, cell.bottom - 2, kGrey);
    painter->DrawLine(cell.right - 2, cell.top + 1, cell.right - 2, cell.bottom - 1, kGrey);

    CString label;
    m_pGrid->OnGetFixedCellText(row, column, label);
    int width = 0;
    int height = 0;
    painter->GetTextExtent(label, width, height);
    // A label wider than its rectangle starts at the left, so that its beginning stays readable:
    // 60 pixels of text in a 50 pixel rectangle get DT_LEFT, 40 pixels are centred. DT_NOPREFIX
    // keeps an ampersand in the label as a character.
    const UINT across = width <= text.right - text.left ? DT_CENTER : DT_LEFT;
    painter->DrawText(label, text, across | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CCheckBoxCell::Draw(CGridDC& dc, int, int, const RECT& cell, const RECT&)
{
    CDC* painter = dc.GetDC();
    if (!painter || !BoxFits(cell, m_nBoxWidth, m_nBoxHeight))
        return;
    FillGround(*painter, cell, m_pGrid->m_clrFixedBack);
    // These lines replace the bottom and right sides of the white outline from FillGround, so they
    // must follow it.
    painter->DrawLine(cell.left, cell.bottom - 1, cell.right, cell.bottom - 1, kGrey);
    painter->DrawLine(cell.right - 1, cell.top, cell.right - 1, cell.bottom, kGrey);

    const int side = m_nBoxWidth;
    // Centres the box: in a cell from 100 to 130 a box 15 wide starts at 100 + 15 / 2 = 107, the
    // odd pixel going to the right.
    const int x = cell.left + (cell.right - cell.left - m_nBoxWidth) / 2;
    const int y = cell.top + (cell.bottom - cell.top - m_nBoxHeight) / 2;
    // Grey above and to the left, white below and to the right: the reverse of the header's edge,
    // so the box looks sunken.
    painter->DrawLine(x - 1, y + side, x - 1, y - 1, kGrey);
    painter->DrawLine(x - 1, y - 1, x + side, y - 1, kGrey);
    painter->DrawLine(x - 1, y + side, x + side + 1, y + side, kWhite);
    painter->DrawLine(x + side, y - 1, x + side, y + side, kWhite);
    const RECT box{x, y, x + side, y + side};
    painter->FillSolidRect(box, m_pGrid->m_clrCellBack);
    painter->FrameRect(box, kBlack);
    // The state is read from the cell's text at each drawing, so a change shows as soon as the
    // cell is invalidated.
    if (IsChecked()) {
        painter->DrawLine(x, y, x + side, y + side, kBlack);
        painter->DrawLine(x + side - 1, y, x - 1, y + side, kBlack);
    }
}

void CRadioButtonCell::Draw(CGridDC& dc, int, int, const RECT& cell, const RECT&)
{
    CDC* painter = dc.GetDC();
    if (!painter || !BoxFits(cell, m_nBoxWidth, m_nBoxHeight))
        return;
    FillGround(*painter, cell, kLightGrey);
    const int x = cell.left + (cell.right - cell.left - m_nBoxWidth) / 2;
    const int y = cell.top + (cell.bottom - cell.top - m_nBoxHeight) / 2 + 1;
    // The segment tables have a fixed size and are not scaled; the box size decides just whether
    // the button fits and where it is centred.
    DrawSegments(*painter, x, y, kRadioGrey, kGrey);
    DrawSegments(*painter, x, y, kRadioWhite, kWhite);
    DrawSegments(*painter, x, y, kRadioBlack, kBlack);
    if (IsChecked())
        DrawSegments(*painter, x, y, kRadioDot, kBlack);
}

}  // namespace corvane::corv
