// The grid painted into an image: border, cells, check boxes and radio buttons, grid lines,
// the unused strips, the highlights, and a clip box that leaves the rest alone.
#include "../FakeGrid.h"
#include "platform/ui/DC.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace corvane::corv::test {

namespace {

// None of the colours expected from the grid is this magenta, so a pixel that still holds it was
// not painted.
constexpr QRgb kUntouched = qRgb(255, 0, 255);

// 5 rows and 4 columns of 85 x 20 pixels fit the 400 x 200 window: the grid ends at
// x = 340, y = 100. Column 2 holds check boxes, column 3 radio buttons; row 1 is checked.
class PaintGrid : public FakeGrid {
public:
    PaintGrid() : FakeGrid(5, 4, 400, 200)
    {
        SetColumnClass(2, RUNTIME_CLASS(CCheckBoxCell));
        SetColumnClass(3, RUNTIME_CLASS(CRadioButtonCell));
        for (int row = 1; row < 5; ++row) {
            m_texts[{row, 1}].Format("%d.1", row);
            m_texts[{row, 2}] = row == 1 ? "1" : "0";
            m_texts[{row, 3}] = row == 1 ? "1" : "0";
        }
        Start();
        // The first click makes row 2 of column 1 the current cell, and the shift click extends
        // the selection to row 3. One selected cell is thus current and the other is not.
        Click(2, 1);
        Click(3, 1, MK_SHIFT);
    }

    QImage Paint(const RECT& clip)
    {
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(kUntouched);
        QPainter painter(&image);
        CDC cdc(&painter, RGB(0, 0, 0), RGB(255, 255, 255));
        CGridDC dc(MM_TEXT, 96, 96, &cdc);
        dc.SetClipBox(clip);
        GridOnPaint(dc);
        // A QPainter must be done with its image before the image is handed on and read.
        painter.end();
        return image;
    }
};

bool AnyDarkPixel(const QImage& image, const RECT& rect)
{
    // The right and bottom edges are left out. The limit of 100 lies below the grid's greys of 128
    // and 192, so lines and fills do not pass for text.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

}  // namespace

TEST(GridPaint, EveryPartOfTheGridIsDrawnWhereItBelongs)
{
    EnsureUiApplication();
    PaintGrid grid;
    const QImage image = grid.Paint(RECT{0, 0, 400, 200});
    // The points follow from the cell size: x = 212 lies in column 2 (170 to 254) and y = 30 in
    // row 1 (20 to 39), which is the checked box. Point 160, 50 is in the current cell, inverted
    // as selected and again as current, so it is white once more.
    const struct {
        const char* name;
        int x;
        int y;
        QRgb colour;
    } pixels[] = {
        {"unused strip to the right", 380, 50, qRgb(192, 192, 192)},
        {"unused strip below", 100, 150, qRgb(192, 192, 192)},
        {"grid border", 340, 50, qRgb(128, 128, 128)},
        {"header outline", 85, 10, qRgb(128, 128, 128)},
        {"header's white inner edge", 86, 10, qRgb(255, 255, 255)},
        {"header's grey inner edge", 169, 10, qRgb(128, 128, 128)},
        {"grid line between columns", 170, 90, qRgb(128, 128, 128)},
        {"plain data cell", 160, 90, qRgb(255, 255, 255)},
        {"selected cell, inverted", 160, 70, qRgb(0, 0, 0)},
        {"current cell, inverted twice", 160, 50, qRgb(255, 255, 255)},
        {"checked box's diagonal", 212, 30, qRgb(0, 0, 0)},
        {"checked box off its diagonal", 208, 33, qRgb(255, 255, 255)},
        {"unchecked box", 212, 70, qRgb(255, 255, 255)},
        {"box's black outline", 205, 30, qRgb(0, 0, 0)},
        {"radio button's dot", 295, 29, qRgb(0, 0, 0)},
        {"radio button's white face", 296, 26, qRgb(255, 255, 255)},
        {"radio button's grey rim", 295, 24, qRgb(128, 128, 128)},
        {"unchecked radio button's face", 295, 69, qRgb(255, 255, 255)},
    };
    for (const auto& p : pixels) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(image.pixel(p.x, p.y), p.colour);
    }
    // Glyph shapes depend on the font, so one dark pixel anywhere inside the cell is enough.
    EXPECT_TRUE(AnyDarkPixel(image, RECT{87, 82, 120, 99}));  // "4.1"
    EXPECT_TRUE(AnyDarkPixel(image, RECT{87, 2, 168, 18}));   // the column header's label
}

TEST(GridPaint, CellsOutsideTheClipBoxAreNotPainted)
{
    EnsureUiApplication();
    PaintGrid grid;
    const QImage image = grid.Paint(RECT{0, 0, 400, 30});
    // y = 30 is just below the clip box, yet it is painted: row 1 covers 20 to 39, and a cell the
    // box reaches into is drawn whole.
    EXPECT_EQ(image.pixel(160, 30), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(160, 90), kUntouched);
    // This cell of row 3 is selected, so the highlight has to keep to the clip box as well.
    EXPECT_EQ(image.pixel(160, 70), kUntouched);
}

}  // namespace corvane::corv::test
