// A resource library file as the icon lookup reads it: strings as written, bitmaps as 32-bit
// pictures.
#include "corv/gridkit/ResourceLibraryFile.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace corvane::corv {

namespace {

// Each test works in a temporary folder of its own, made before it and removed with its contents
// afterwards. Open writes a library listing there and loads it, so a test puts its picture files
// in the same folder, where the listing's relative paths find them.
class ResourceLibraryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/corvane-library-file-XXXXXX";
        m_folder = mkdtemp(pattern);
    }
    void TearDown() override
    {
        // With an error code passed, a failed removal does not throw out of the clean-up.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    CResourceLibraryFile Open(const std::string& text)
    {
        const std::string path = m_folder + "/plugin.reslib";
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before Load reads it.
        std::ofstream(path) << text;
        CString error;
        std::unique_ptr<CServerResourceLibrary> library = CServerResourceLibrary::Load(path.c_str(), error);
        EXPECT_TRUE(library) << error.GetString();
        return CResourceLibraryFile(std::move(library));
    }

    std::string m_folder;
};

}  // namespace

TEST_F(ResourceLibraryFileTest, BitmapsAreReadFromTheirFilesAsRowsOfPixels)
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(0x10, 0x20, 0x30));
    picture.setPixel(1, 0, qRgb(0x40, 0x50, 0x60));
    picture.setPixel(0, 1, qRgb(0x70, 0x80, 0x90));
    picture.setPixel(1, 1, qRgb(0xa0, 0xb0, 0xc0));
    std::filesystem::create_directory(m_folder + "/bits");
    ASSERT_TRUE(picture.save(QString::fromStdString(m_folder + "/bits/seed.bmp"), "BMP"));
    // This file exists and starts like a BMP but cannot be decoded, unlike GONE, whose file is
    // absent, and NONE, which the listing lacks.
    std::ofstream(m_folder + "/bits/broken.bmp") << "BM not a picture";

    CResourceLibraryFile library = Open("corvane resource library 1\n"
                                        "string 3 Plugin.Application.1\n"
                                        "bitmap SEED bits/seed.bmp\n"
                                        "bitmap BROKEN bits/broken.bmp\n"
                                        "bitmap GONE bits/gone.bmp\n");
    CString text;
    ASSERT_TRUE(library.LoadString(3, text));
    EXPECT_STREQ(text.GetString(), "Plugin.Application.1");

    DeviceIconBitmap bitmap;
    ASSERT_TRUE(library.LoadBitmap("SEED", bitmap));
    // Pixels are stored blue, green, red, then 0xff, top row first: qRgb(0x10, 0x20, 0x30) at (0,
    // 0) becomes 30 20 10 ff.
    const DeviceIconBitmap expected{
        0,
        2,
        2,
        8,
        1,
        32,
        {0x30, 0x20, 0x10, 0xff, 0x60, 0x50, 0x40, 0xff, 0x90, 0x80, 0x70, 0xff, 0xc0, 0xb0, 0xa0, 0xff}};
    EXPECT_EQ(bitmap, expected);
    for (const char* name : {"BROKEN", "GONE", "NONE"}) {
        // Starting from a filled picture shows that a failed load leaves the caller's bitmap as it
        // was.
        DeviceIconBitmap untouched = expected;
        EXPECT_FALSE(library.LoadBitmap(name, untouched)) << name;
        EXPECT_EQ(untouched, expected) << name;
    }
}

}  // namespace corvane::corv
