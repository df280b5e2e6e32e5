// Pictures of the resources, and the fill that recolours their ground.
#include "platform/ui/Bitmap.h"
#include "data/resource.h"
#include "platform/ui/UiApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Both colours are pure RGB values that Rows() can match exactly, so a pixel of a slightly
// different shade would show as 'K'.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kFace = RGB(1, 2, 3);

class BitmapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The last argument, 0, keeps a platform already set in the environment. This must come
        // before EnsureUiApplication, since Qt picks its platform when the application object is
        // made.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
    void SetUp() override { ASSERT_TRUE(m_bitmap.LoadBitmap(IDB_FILL)); }

    // The picture as rows of 'M' (magenta), 'F' (the fill) and 'K' (anything else).
    std::string Rows() const
    {
        std::string rows;
        for (int y = 0; y < m_bitmap.GetHeight(); ++y) {
            for (int x = 0; x < m_bitmap.GetWidth(); ++x) {
                const COLORREF pixel = m_bitmap.GetPixel(x, y);
                rows += pixel == kMagenta ? 'M' : pixel == kFace ? 'F' : 'K';
            }
            rows += '/';
        }
        return rows;
    }

    CBitmap m_bitmap;
};

struct FillCase {
    const char* name;
    int x;
    int y;
    BOOL filled;
    const char* rows;
};

TEST_F(BitmapTest, AFillTakesTheAreaJoinedSideBySideAndNothingElse)
{
    // Joined means by an edge, not a corner: from (0,0) the fill takes (1,0) and (1,1), while the
    // magenta at (0,2) touches (1,1) only diagonally and stays 'M'.
    const FillCase cases[] = {
        {"top left", 0, 0, TRUE, "FFKMM/KFKKM/MKMMM/"},
        {"right side", 4, 2, TRUE, "MMKFF/KMKKF/MKFFF/"},
        {"other colour", 2, 0, FALSE, "MMKMM/KMKKM/MKMMM/"},
        {"outside", 5, 0, FALSE, "MMKMM/KMKKM/MKMMM/"},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs the picture afresh, because the fill before it changed the pixels.
        ASSERT_TRUE(m_bitmap.LoadBitmap(IDB_FILL));
        EXPECT_EQ(m_bitmap.FloodFillSurface(c.x, c.y, kMagenta, kFace), c.filled);
        EXPECT_EQ(Rows(), c.rows);
    }
}

TEST_F(BitmapTest, AMissingResourceLeavesThePictureAsItWas)
{
    EXPECT_FALSE(m_bitmap.LoadBitmap(IDB_FILL + 1));
    EXPECT_EQ(m_bitmap.GetWidth(), 5);
    EXPECT_EQ(m_bitmap.GetPixel(-1, 0), CLR_INVALID);
}

}  // namespace
