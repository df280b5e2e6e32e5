// Memory contexts and the blits: every raster operation against its truth table, pixel by
// pixel, on a memory bitmap and on a context that paints on an image; monochrome conversions,
// stretching, hatches and the anisotropic mapping.
#include "platform/ui/Bitmap.h"
#include "platform/ui/Brush.h"
#include "platform/ui/DC.h"
#include "platform/ui/RasterOps.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

using Truth = std::function<std::uint32_t(std::uint32_t d, std::uint32_t s, std::uint32_t p)>;

// The truth function works on whole 0x00RRGGBB words rather than single bits. Its result may have
// bits set above the colour, as ~d does, so callers mask it with 0xFFFFFF.
struct RopCase {
    const char* name;
    DWORD rop;
    Truth truth;
};

// In a raster operation code the byte 0x00XX0000 is itself the truth table: its bit number 4p + 2s
// + d holds the result. For 0xB8 the bits 3, 4, 5 and 7 are set; bit 3 means p=0, s=1, d=1, where
// (s & d) | (~s & p) is indeed 1.
const RopCase kRops[] = {
    {"SRCCOPY", SRCCOPY, [](auto, auto s, auto) { return s; }},
    {"SRCPAINT", SRCPAINT, [](auto d, auto s, auto) { return d | s; }},
    {"SRCAND", SRCAND, [](auto d, auto s, auto) { return d & s; }},
    {"SRCINVERT", SRCINVERT, [](auto d, auto s, auto) { return d ^ s; }},
    {"PATCOPY", PATCOPY, [](auto, auto, auto p) { return p; }},
    {"DSTINVERT", DSTINVERT, [](auto d, auto, auto) { return ~d; }},
    {"WHITENESS", WHITENESS, [](auto, auto, auto) { return 0xFFFFFFFFu; }},
    // The pattern where the source is 0, the destination where it is 1.
    {"PatternThroughMask", 0x00B8074A, [](auto d, auto s, auto p) { return (s & d) | (~s & p); }},
    {"PatternAndDestination", 0x00A000C9, [](auto d, auto, auto p) { return d & p; }},
    {"PatternOrDestination", 0x00FA0089, [](auto d, auto, auto p) { return d | p; }},
};

void PrintTo(const RopCase& rop, std::ostream* out)
{
    *out << rop.name;
}

// A QImage pixel is 0xAARRGGBB, while a COLORREF keeps red in its lowest byte, so the two cannot
// be compared directly. 0xFF0F3355 becomes RGB(0x0F, 0x33, 0x55), which is 0x0055330F; the alpha
// is dropped.
COLORREF ColourOf(std::uint32_t pixel)
{
    return RGB(BYTE(pixel >> 16), BYTE(pixel >> 8), BYTE(pixel));
}

// The inverse of ColourOf, except that the alpha comes back as 0; code that writes into an image
// has to add 0xFF000000.
std::uint32_t PixelOf(COLORREF colour)
{
    return std::uint32_t(GetRValue(colour)) << 16 | std::uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
}

// QImage::pixel returns a colour even for an image that stores palette indexes, so this reads
// monochrome and colour bitmaps alike.
COLORREF PixelAt(const QImage& image, int x, int y)
{
    return ColourOf(image.pixel(x, y));
}

// Draws the image as text for easy comparison: white is '#', black is '.', and each row ends in
// '/'. A white pixel beside a black one gives "#./", and a '?' betrays a colour that should not be
// there.
std::string Rows(const QImage& image)
{
    std::string rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            rows += PixelAt(image, x, y) == kWhite ? '#' : PixelAt(image, x, y) == kBlack ? '.' : '?';
        rows += '/';
    }
    return rows;
}

// A memory context holding a bitmap of its own.
struct Memory {
    // The context must exist before the bitmap is selected into it. No pixel data is passed in,
    // and many tests count on the picture starting out black.
    Memory(int width, int height, bool monochrome)
    {
        dc.CreateCompatibleDC(nullptr);
        if (monochrome)
            bitmap.CreateBitmap(width, height, 1, 1, nullptr);
        else
            bitmap.CreateCompatibleBitmap(nullptr, width, height);
        dc.SelectObject(&bitmap);
    }
    // Meant for colour bitmaps: for an indexed image QImage::setPixel expects an index instead of
    // a colour. The tests fill their monochrome bitmaps with blits.
    void Set(int x, int y, COLORREF colour) { bitmap.GetImage()->setPixel(x, y, PixelOf(colour) | 0xFF000000u); }
    const QImage& Image() const { return *bitmap.GetImage(); }

    // Declared before the context so that it is destroyed after it; the context never outlives the
    // bitmap it has selected.
    CBitmap bitmap;
    CDC dc;
};

// The destination of a case: a memory bitmap, or a painting context over an image.
class Surface {
public:
    // Sets either m_pMemory or the other three members, never both, and the accessors choose by
    // whether m_pMemory is null. The image is filled with black to start like the memory bitmap.
    Surface(bool memory, int width, int height)
    {
        if (memory) {
            m_pMemory = std::make_unique<Memory>(width, height, false);
            return;
        }
        m_image = QImage(width, height, QImage::Format_RGB32);
        m_image.fill(Qt::black);
        m_pPainter = std::make_unique<QPainter>(&m_image);
        m_pDC = std::make_unique<CDC>(m_pPainter.get(), kBlack, kWhite);
    }
    CDC& DC() { return m_pMemory ? m_pMemory->dc : *m_pDC; }
    void Set(int x, int y, COLORREF colour)
    {
        if (m_pMemory)
            m_pMemory->Set(x, y, colour);
        else
            m_image.setPixel(x, y, PixelOf(colour) | 0xFF000000u);
    }
    COLORREF Get(int x, int y) { return PixelAt(m_pMemory ? m_pMemory->Image() : m_image, x, y); }

private:
    std::unique_ptr<Memory> m_pMemory;
    // Image, painter and context must stay in this order: each uses the one before it, and
    // destruction runs backwards, so the painter ends before its image goes.
    QImage m_image;
    std::unique_ptr<QPainter> m_pPainter;
    std::unique_ptr<CDC> m_pDC;
};

class RopTest : public ::testing::TestWithParam<std::tuple<RopCase, bool>> {};

// Pixel i of the first row has destination bit i & 1, source bit i & 2 and pattern bit i & 4,
// each bit standing for a whole white or black pixel; the second row has one pixel whose three
// inputs are colours, so that the operation is seen to work on every bit of each channel.
TEST_P(RopTest, EveryPixelFollowsTheTruthTable)
{
    const auto& [rop, memory] = GetParam();
    Surface target(memory, 8, 2);
    Memory source(8, 2, false);
    CBitmap patternBits;
    // Each row takes two bytes, because CreateBitmap wants rows padded to 16 bits. The leftmost
    // pixel is the highest bit, so 0x0F sets columns 4 to 7 and the second byte is only padding.
    const BYTE columns4To7[16] = {0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0};
    ASSERT_TRUE(patternBits.CreateBitmap(8, 8, 1, 1, columns4To7));
    CBrush pattern;
    ASSERT_TRUE(pattern.CreatePatternBrush(&patternBits));
    for (int i = 0; i < 8; ++i) {
        target.Set(i, 0, (i & 1) ? kWhite : kBlack);
        source.Set(i, 0, (i & 2) ? kWhite : kBlack);
    }
    // Pattern bits of 1 draw in the background colour, 0 bits in the text colour.
    target.DC().SetTextColor(kWhite);
    // With these colours the pattern is white in columns 0 to 3 and black in columns 4 to 7, which
    // is why p below is 0 where i & 4 is set.
    target.DC().SetBkColor(kBlack);
    target.DC().SelectObject(&pattern);
    ASSERT_TRUE(target.DC().BitBlt(0, 0, 8, 1, &source.dc, 0, 0, rop.rop));
    // The eight pixels run through every combination of the three inputs. With PatternThroughMask,
    // pixel 1 has d white, s black and p white and turns white; pixel 5 differs only in its black
    // p and turns black.
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t d = (i & 1) ? 0xFFFFFF : 0;
        const std::uint32_t s = (i & 2) ? 0xFFFFFF : 0;
        const std::uint32_t p = (i & 4) ? 0 : 0xFFFFFF;
        EXPECT_EQ(target.Get(i, 0), ColourOf(rop.truth(d, s, p) & 0xFFFFFF)) << "pixel " << i;
    }

    // No channel is all ones or all zeros, so an operation that treated pixels as merely black or
    // white would be caught. SRCAND, for example, must give 0x0F & 0x3C = 0x0C, 0x33 & 0x0F = 0x03
    // and 0x55 & 0xF0 = 0x50.
    constexpr COLORREF d = RGB(0x0F, 0x33, 0x55);
    constexpr COLORREF s = RGB(0x3C, 0x0F, 0xF0);
    constexpr COLORREF p = RGB(0x55, 0xAA, 0x96);
    CBrush solid;
    ASSERT_TRUE(solid.CreateSolidBrush(p));
    target.DC().SelectObject(&solid);
    target.Set(0, 1, d);
    source.Set(0, 1, s);
    ASSERT_TRUE(target.DC().BitBlt(0, 1, 1, 1, &source.dc, 0, 1, rop.rop));
    EXPECT_EQ(target.Get(0, 1), ColourOf(rop.truth(PixelOf(d), PixelOf(s), PixelOf(p)) & 0xFFFFFF));
    // Both brushes are declared after the target and destroyed before it, so the context must let
    // go of the selected one first.
    target.DC().SelectObject(static_cast<CBrush*>(nullptr));
}

// Ten operations on two kinds of destination make twenty tests, with names such as SRCAND_Memory
// and SRCAND_Painted.
INSTANTIATE_TEST_SUITE_P(Rops, RopTest, ::testing::Combine(::testing::ValuesIn(kRops), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Memory" : "_Painted");
                         });

// PatBlt has no source to offer, so each code whose result depends on one must return false. The
// WHITENESS call at the end proves that the context can paint, so the black pixels before it come
// from the refusals.
TEST(PatBltTest, AnOperationWithASourceIsRefusedAndDrawsNothing)
{
    Memory target(2, 2, false);
    for (const DWORD rop : {SRCCOPY, SRCAND, SRCINVERT, SRCPAINT, DWORD(0x00B8074A)}) {
        EXPECT_FALSE(target.dc.PatBlt(0, 0, 2, 2, rop)) << std::hex << rop;
        EXPECT_EQ(PixelAt(target.Image(), 1, 1), kBlack);
    }
    ASSERT_TRUE(target.dc.PatBlt(0, 0, 2, 2, WHITENESS));
    EXPECT_EQ(PixelAt(target.Image(), 1, 1), kWhite);
}

// Covers a source context without a bitmap, a null source, and a width of zero, which fails even
// though its source is readable. The target must stay black throughout.
TEST(BlitTest, ASourceThatCannotBeReadFailsTheBlit)
{
    Memory target(2, 2, false);
    CDC noSurface;
    EXPECT_FALSE(target.dc.BitBlt(0, 0, 2, 2, &noSurface, 0, 0, SRCCOPY));
    EXPECT_FALSE(target.dc.BitBlt(0, 0, 2, 2, nullptr, 0, 0, SRCAND));
    EXPECT_FALSE(target.dc.BitBlt(0, 0, 0, 2, &target.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(PixelAt(target.Image(), 0, 0), kBlack);
}

TEST(BlitTest, PixelsWhoseSourceLiesOutsideItStayAsTheyAre)
{
    Memory source(2, 2, false);
    source.dc.PatBlt(0, 0, 2, 2, WHITENESS);
    Memory target(4, 1, false);
    // Target pixel x reads source pixel x - 1: pixels 1 and 2 take source pixels 0 and 1, while 0
    // and 3 would need -1 and 2, which do not exist. The call still succeeds, as part of the area
    // was covered.
    ASSERT_TRUE(target.dc.BitBlt(0, 0, 4, 1, &source.dc, -1, 0, SRCCOPY));
    EXPECT_EQ(PixelAt(target.Image(), 0, 0), kBlack);
    EXPECT_EQ(PixelAt(target.Image(), 1, 0), kWhite);
    EXPECT_EQ(PixelAt(target.Image(), 2, 0), kWhite);
    EXPECT_EQ(PixelAt(target.Image(), 3, 0), kBlack);
}

TEST(BlitTest, AnOperationWithoutThePatternIgnoresTheBrush)
{
    Memory source(8, 1, false);
    source.dc.PatBlt(0, 0, 8, 1, WHITENESS);
    Memory target(8, 1, false);
    CBrush hatch;
    // A vertical hatch marks one column in eight and, in transparent mode, leaves the rest alone.
    // If the brush had any say in the copy, the row would not come out entirely white.
    ASSERT_TRUE(hatch.CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 255)));
    target.dc.SelectObject(&hatch);
    target.dc.SetBkMode(TRANSPARENT);
    ASSERT_TRUE(target.dc.BitBlt(0, 0, 8, 1, &source.dc, 0, 0, SRCCOPY));
    target.dc.SelectObject(static_cast<CBrush*>(nullptr));
    EXPECT_EQ(Rows(target.Image()), "########/");
}

// The transparency mask of an icon: white and the highlight colour become 1, everything else 0;
// the mask then draws the icon's silhouette into colour through the text and background colours.
TEST(MonochromeTest, AMaskIsTakenFromTheBackgroundColoursAndDrawsInTextAndBackground)
{
    constexpr COLORREF kHighlight = RGB(0, 255, 255);
    constexpr COLORREF kOther = RGB(200, 10, 10);
    Memory picture(3, 1, false);
    picture.Set(0, 0, kWhite);
    picture.Set(1, 0, kHighlight);
    picture.Set(2, 0, kOther);
    Memory mask(3, 1, true);
    // A blit from colour to monochrome sets a bit where the pixel equals the background colour of
    // the source context, so the colour is set on the picture, not on the mask. The first copy
    // gives 1, 0, 0; the second finds 0, 1, 0, and SRCPAINT joins them to 1, 1, 0.
    picture.dc.SetBkColor(kWhite);
    ASSERT_TRUE(mask.dc.BitBlt(0, 0, 3, 1, &picture.dc, 0, 0, SRCCOPY));
    picture.dc.SetBkColor(kHighlight);
    ASSERT_TRUE(mask.dc.BitBlt(0, 0, 3, 1, &picture.dc, 0, 0, SRCPAINT));
    EXPECT_EQ(PixelAt(mask.Image(), 0, 0), kWhite);
    EXPECT_EQ(PixelAt(mask.Image(), 1, 0), kWhite);
    EXPECT_EQ(PixelAt(mask.Image(), 2, 0), kBlack);

    Memory colour(3, 1, false);
    // In the other direction the colours of the target context count: bits of 1 take its
    // background colour and bits of 0 its text colour. Pixel 0 therefore becomes (4, 5, 6) and
    // pixel 2 becomes (1, 2, 3).
    colour.dc.SetTextColor(RGB(1, 2, 3));
    colour.dc.SetBkColor(RGB(4, 5, 6));
    ASSERT_TRUE(colour.dc.BitBlt(0, 0, 3, 1, &mask.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(PixelAt(colour.Image(), 0, 0), RGB(4, 5, 6));
    EXPECT_EQ(PixelAt(colour.Image(), 2, 0), RGB(1, 2, 3));
}

TEST(MonochromeTest, ABitmapCompatibleWithAMonochromeContextIsMonochrome)
{
    Memory mask(1, 1, true);
    CBitmap compatible;
    ASSERT_TRUE(compatible.CreateCompatibleBitmap(&mask.dc, 4, 4));
    EXPECT_TRUE(compatible.IsMonochrome());
    // A CBitmap that already holds a bitmap refuses to create another.
    EXPECT_FALSE(compatible.CreateCompatibleBitmap(&mask.dc, 4, 4));

    CDC fresh;
    ASSERT_TRUE(fresh.CreateCompatibleDC(nullptr));
    // A new memory context counts as monochrome until a colour bitmap is selected into it, so a
    // bitmap made compatible with it too early would be monochrome as well.
    EXPECT_TRUE(fresh.IsMonochromeSurface());
    CBitmap colour;
    ASSERT_TRUE(colour.CreateCompatibleBitmap(nullptr, 2, 2));
    // SelectObject returns the bitmap selected before, and here there was none. The null is no
    // failure, as the surface turning to colour shows; the next selection returns &colour.
    EXPECT_EQ(fresh.SelectObject(&colour), nullptr);
    EXPECT_FALSE(fresh.IsMonochromeSurface());
    EXPECT_EQ(fresh.SelectObject(&compatible), &colour);
}

TEST(SelectionTest, ABitmapSelectedIntoOneContextIsNotTakenByAnother)
{
    Memory first(2, 2, false);
    CDC second;
    ASSERT_TRUE(second.CreateCompatibleDC(nullptr));
    // Here null means refusal: the second context is still monochrome afterwards, so it did not
    // take the colour bitmap. The first context keeps it and can go on drawing.
    EXPECT_EQ(second.SelectObject(&first.bitmap), nullptr);
    EXPECT_TRUE(second.IsMonochromeSurface());
    // A context that has already been created cannot be created again.
    EXPECT_FALSE(second.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(first.dc.PatBlt(0, 0, 2, 2, WHITENESS));
    EXPECT_EQ(PixelAt(first.Image(), 1, 1), kWhite);
}

TEST(BitmapCreationTest, BadSizesAndFormatsAreRefused)
{
    struct Case {
        int width;
        int height;
        UINT planes;
        UINT bits;
    };
    // In turn: a width of zero, a negative height, eight bits per pixel, and three planes. After
    // each refusal the object must hold no image.
    for (const Case& bad : {Case{0, 4, 1, 1}, Case{4, -1, 1, 1}, Case{4, 4, 1, 8}, Case{4, 4, 3, 1}}) {
        CBitmap bitmap;
        EXPECT_FALSE(bitmap.CreateBitmap(bad.width, bad.height, bad.planes, bad.bits, nullptr));
        EXPECT_EQ(bitmap.GetImage(), nullptr);
    }
    CBitmap huge;
    // Each side fits in an int, but the area is 2^60 pixels, so a size computed in 32 bits would
    // overflow; the call has to return false instead.
    EXPECT_FALSE(huge.CreateCompatibleBitmap(nullptr, 1 << 30, 1 << 30));
}

struct StretchCase {
    const char* name;
    int sourceSide;
    int targetSide;
    // For each target pixel, row by row, the source pixel it takes.
    std::vector<int> taken;
};

void PrintTo(const StretchCase& stretch, std::ostream* out)
{
    *out << stretch.name;
}

class StretchTest : public ::testing::TestWithParam<StretchCase> {};

// Every source pixel has a colour of its own (its index), so each target pixel tells which one
// it took.
TEST_P(StretchTest, EachPixelTakesTheNearestSourcePixel)
{
    const StretchCase& stretch = GetParam();
    Memory source(stretch.sourceSide, stretch.sourceSide, false);
    // The index goes into the red channel and is read back with GetRValue. It must fit in a byte,
    // which limits the source to 16 by 16; the largest index in use is 15.
    for (int y = 0; y < stretch.sourceSide; ++y)
        for (int x = 0; x < stretch.sourceSide; ++x)
            source.Set(x, y, RGB(BYTE(y * stretch.sourceSide + x), 0, 0));
    Memory target(stretch.targetSide, stretch.targetSide, false);
    // COLORONCOLOR drops surplus pixels instead of blending them; a blended colour would no longer
    // name a single source pixel.
    target.dc.SetStretchBltMode(COLORONCOLOR);
    ASSERT_TRUE(target.dc.StretchBlt(0, 0, stretch.targetSide, stretch.targetSide, &source.dc, 0, 0, stretch.sourceSide,
                                     stretch.sourceSide, SRCCOPY));
    std::vector<int> taken;
    for (int y = 0; y < stretch.targetSide; ++y)
        for (int x = 0; x < stretch.targetSide; ++x)
            taken.push_back(GetRValue(PixelAt(target.Image(), x, y)));
    EXPECT_EQ(taken, stretch.taken);
}

// Target pixel t takes source pixel t * sourceSide / targetSide, rounded down, on each axis. From
// four to two, target 1 takes source 2, so the second row starts at index 2 * 4 = 8 and goes on
// with 10. From two to four, targets 0 and 1 take 0, and 2 and 3 take 1.
INSTANTIATE_TEST_SUITE_P(
    Stretch, StretchTest,
    ::testing::Values(StretchCase{"TwoToFour", 2, 4, {0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 3, 3}},
                      StretchCase{"FourToTwo", 4, 2, {0, 2, 8, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

// Enlarging turns each pixel into a 2 by 2 block of one colour, so shrinking finds the original
// whichever pixel of the block it picks. No stretch mode is set, so the default one is used here.
TEST(StretchTest, TwoToFourAndBackGivesTheSamePicture)
{
    Memory small(2, 2, false);
    const COLORREF colours[] = {RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90), RGB(100, 110, 120)};
    for (int i = 0; i < 4; ++i)
        small.Set(i % 2, i / 2, colours[i]);
    Memory large(4, 4, false);
    ASSERT_TRUE(large.dc.StretchBlt(0, 0, 4, 4, &small.dc, 0, 0, 2, 2, SRCCOPY));
    Memory back(2, 2, false);
    ASSERT_TRUE(back.dc.StretchBlt(0, 0, 2, 2, &large.dc, 0, 0, 4, 4, SRCCOPY));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PixelAt(back.Image(), i % 2, i / 2), colours[i]) << i;
}

// One 8 by 8 tile of the hatch, top row first: '#' is a pixel of the line and '.' a gap.
struct HatchCase {
    int style;
    const char* rows[8];
};

const HatchCase kHatchCases[] = {
    {HS_HORIZONTAL, {"########", "........", "........", "........", "........", "........", "........", "........"}},
    {HS_VERTICAL, {"#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#......."}},
    {HS_FDIAGONAL, {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
    {HS_BDIAGONAL, {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."}},
    {HS_CROSS, {"########", "#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#......."}},
    {HS_DIAGCROSS, {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "#......#"}},
};

void PrintTo(const HatchCase& hatch, std::ostream* out)
{
    *out << "style " << hatch.style;
}

class HatchTest : public ::testing::TestWithParam<HatchCase> {};

// A 16 by 16 fill with the brush origin at (3, 2): the pattern repeats from there in every
// direction; the gaps take the background colour, or keep the ground in transparent mode.
TEST_P(HatchTest, TheHatchRepeatsFromTheBrushOriginBitByBit)
{
    const HatchCase& hatch = GetParam();
    constexpr COLORREF kLine = RGB(0, 0, 255);
    constexpr COLORREF kGround = RGB(255, 0, 0);
    constexpr COLORREF kGap = RGB(0, 128, 0);
    CBrush brush;
    ASSERT_TRUE(brush.CreateHatchBrush(hatch.style, kLine));
    for (const int mode : {OPAQUE, TRANSPARENT}) {
        // A new target for each mode, since the gaps of a transparent fill show whatever was there
        // before.
        Memory target(16, 16, false);
        target.dc.FillSolidRect(RECT{0, 0, 16, 16}, kGround);
        target.dc.SetBkColor(kGap);
        target.dc.SetBkMode(mode);
        target.dc.SetBrushOrg(3, 2);
        target.dc.SelectObject(&brush);
        ASSERT_TRUE(target.dc.PatBlt(0, 0, 16, 16, PATCOPY));
        target.dc.SelectObject(static_cast<CBrush*>(nullptr));
        const COLORREF gap = mode == OPAQUE ? kGap : kGround;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The tile column is (x - 3) mod 8 and the row (y - 2) mod 8; adding 5 and 6
                // instead keeps the operands of % from going negative. Pixel (3, 2) is the tile's
                // corner (0, 0), and pixel (0, 0) falls on column 5, row 6.
                const bool line = hatch.rows[(y + 6) % 8][(x + 5) % 8] == '#';
                ASSERT_EQ(PixelAt(target.Image(), x, y), line ? kLine : gap)
                    << "style " << hatch.style << " mode " << mode << " at " << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Hatches, HatchTest, ::testing::ValuesIn(kHatchCases),
                         [](const auto& info) { return "Style" + std::to_string(info.param.style); });

// The hatch styles run from 0 to 5, so these two values lie just outside either end.
TEST(HatchTest, AnUnknownStyleMakesNoBrush)
{
    for (const int style : {-1, 6}) {
        CBrush brush;
        EXPECT_FALSE(brush.CreateHatchBrush(style, kBlack));
        EXPECT_EQ(brush.GetSafeHandle(), nullptr);
    }
}

// The rubber band: dots on every other pixel of the frame, gone again with a second call; a
// frame one pixel high is dotted once, not cancelled by its own bottom line.
TEST(FocusRectTest, EveryOtherFramePixelIsInvertedAndASecondCallRestoresThem)
{
    struct Case {
        RECT rect;
        const char* once;
    };
    // Right and bottom are exclusive, so the first frame covers columns 1 to 5 and rows 1 to 4. A
    // frame pixel is dotted when x + y is even: row 1 has columns 1, 3 and 5, row 2 none, row 4
    // columns 2 and 4. The last rectangle has no width and draws nothing.
    const Case cases[] = {
        {{1, 1, 6, 5}, "......./.#.#.#./......./.#...#./..#.#../......./"},
        {{0, 2, 7, 3}, "......./......./#.#.#.#/......./......./......./"},
        {{3, 3, 3, 5}, "......./......./......./......./......./......./"},
    };
    for (const Case& c : cases) {
        Memory target(7, 6, false);
        // The dots are made by inverting, so the same call with the same rectangle turns them back
        // to black.
        target.dc.DrawFocusRect(c.rect);
        EXPECT_EQ(Rows(target.Image()), c.once);
        target.dc.DrawFocusRect(c.rect);
        EXPECT_EQ(Rows(target.Image()), "......./......./......./......./......./......./");
    }
}

// The page picture printed as the map does it: the window extent is the page, the viewport
// extent what it fills on paper; a scrolled view's origin turns logical into client points.
TEST(MappingTest, AnAnisotropicStretchFillsTheViewportExtent)
{
    Memory page(2, 2, false);
    // With a single white pixel in the corner, a wrong scale or a shift would show at once.
    page.Set(1, 1, kWhite);
    Memory paper(6, 6, false);
    paper.dc.SetMapMode(MM_ANISOTROPIC);
    paper.dc.SetWindowExt(2, 2);
    paper.dc.SetViewportExt(6, 6);
    // The target rectangle is given in logical units. Window extent 2 against viewport extent 6
    // makes each unit 3 pixels, so page pixel (1, 1) fills columns and rows 3 to 5.
    ASSERT_TRUE(paper.dc.StretchBlt(0, 0, 2, 2, &page.dc, 0, 0, 2, 2, SRCCOPY));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(PixelAt(paper.Image(), x, y), x >= 3 && y >= 3 ? kWhite : kBlack) << x << "," << y;
}

TEST(MappingTest, PointsConvertBothWays)
{
    struct Case {
        int mode;
        POINT viewportOrigin;
        SIZE windowExtent;
        SIZE viewportExtent;
        POINT logical;
        POINT device;
    };
    // Device = logical * viewport extent / window extent + viewport origin. In the second case x
    // is 20 * 600 / 200 = 60 and y is 30 * 50 / 100 = 15; in the first only the origin counts, 100
    // - 30 = 70. MM_TEXT ignores the extents, so the third gives 20 + 5 = 25.
    const Case cases[] = {
        {MM_ANISOTROPIC, {-30, -40}, {1, 1}, {1, 1}, {100, 50}, {70, 10}},
        {MM_ANISOTROPIC, {0, 0}, {200, 100}, {600, 50}, {20, 30}, {60, 15}},
        {MM_TEXT, {5, 6}, {200, 100}, {600, 50}, {20, 30}, {25, 36}},
    };
    for (const Case& c : cases) {
        // Conversion needs no bitmap or painter; the mapping settings of a bare context are
        // enough.
        CDC dc;
        dc.SetMapMode(c.mode);
        dc.SetViewportOrg(int(c.viewportOrigin.x), int(c.viewportOrigin.y));
        dc.SetWindowExt(int(c.windowExtent.cx), int(c.windowExtent.cy));
        dc.SetViewportExt(int(c.viewportExtent.cx), int(c.viewportExtent.cy));
        POINT point = c.logical;
        ASSERT_TRUE(dc.LPtoDP(&point));
        EXPECT_EQ(point.x, c.device.x);
        EXPECT_EQ(point.y, c.device.y);
        // Starts from the device point just computed, so the pair of calls must lead back to the
        // logical point.
        ASSERT_TRUE(dc.DPtoLP(&point));
        EXPECT_EQ(point.x, c.logical.x);
        EXPECT_EQ(point.y, c.logical.y);
    }
}

TEST(MappingTest, AnExtentWithASideOfZeroIsRefused)
{
    CDC dc;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(4, 4);
    // A zero extent would later be a divisor, so neither side of the pair is taken over. The
    // conversion below proves it: 8 / 4 = 2 still uses the old extent, with the viewport extent at
    // its initial 1.
    const SIZE kept = dc.SetWindowExt(0, 5);
    EXPECT_EQ(kept.cx, 4);
    POINT point{8, 8};
    dc.LPtoDP(&point);
    EXPECT_EQ(point.x, 2);
}

}  // namespace
