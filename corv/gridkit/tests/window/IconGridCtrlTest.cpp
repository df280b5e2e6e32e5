// The icon grid's device-icon data, read from its bytes: on the clipboard by Edit Cut (Copy
// stays text only) and in the drag of selected rows out of the grid, with the icon that the
// configuration server's resource library names.
#include "corv/gridkit/IconGridCtrl.h"
#include "../DeviceIconTestData.h"
#include "MemoryGrid.h"
#include "corv/gridkit/DeviceIconData.h"
#include "corv/gridkit/GridWindowClass.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Document.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"
#include "platform/win32/Registry.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace corvane::corv::test {

namespace {

constexpr char kControl[] = "{3381177C-310D-11CE-8F82-080009723BFC}";
constexpr char kServerClass[] = "{5F1D2C3B-0000-4000-8000-00000000AB01}";
constexpr char kLibraryPath[] = "/opt/corvane/corvres.lib";

// Row r shows physical number 10 r; the device of row 3 has logical number 0 and that of row
// 4 none (-1), so neither gets an icon.
class IconGrid : public MemoryGridOf<CIconGridCtrl> {
public:
    IconGrid() : MemoryGridOf(8, 3) { m_document.SetPathName("/sites/north.cvn", FALSE); }
    CDocument* GetIconDocument() override { return &m_document; }
    void GetIconClsid(CString& clsid) override { clsid = kControl; }
    void GetIconCaption(int row, CString& caption) override { caption.Format("Device %d", row); }
    LONG GetIconPhysicalNumber(int row) override { return 10 * row; }
    LONG GetIconLogicalNumber(LONG physical) override
    {
        return physical == 30 ? 0 : physical == 40 ? -1 : physical + 1;
    }

    std::unique_ptr<IServerResourceLibrary> OpenResourceLibrary(const CString& path) override
    {
        m_openedPaths.push_back(static_cast<LPCTSTR>(path));
        if (!m_library)
            return CIconGridCtrl::OpenResourceLibrary(path);
        return std::make_unique<FakeResourceLibrary>(*m_library);
    }
    DROPEFFECT DoDragDrop(const COleDataSource& source) override
    {
        m_dragged.push_back(source);
        return DROPEFFECT_COPY;
    }

    CDocument m_document;
    std::optional<FakeResourceLibrary> m_library;
    std::vector<std::string> m_openedPaths;
    std::vector<COleDataSource> m_dragged;
};

// Document, control, the count, then each device's record: empty, 0, empty, its number, the
// icon index and what follow (the bitmap number here).
Bytes DeviceBytes(const std::vector<DWORD>& numbers, WORD index, WORD bitmapNumber)
{
    Bytes bytes;
    Text(bytes, "/sites/north.cvn");
    Text(bytes, kControl);
    Long(bytes, static_cast<DWORD>(numbers.size()));
    for (const DWORD number : numbers) {
        Text(bytes, "");
        Long(bytes, 0);
        Text(bytes, "");
        Long(bytes, number);
        Word(bytes, index);
        Word(bytes, bitmapNumber);
    }
    return bytes;
}

// A device table of two entries from id 100, ten ids apart: a gap, then the entry for
// kControl with icon index 7 and bitmap number 12.
FakeResourceLibrary NumberedLibrary()
{
    FakeResourceLibrary library;
    library.m_strings = {{5, "2"},   {6, "100"}, {7, "10"},       {8, "1"},        {100, "gap"}, {104, kControl},
                         {105, "3"}, {106, "4"}, {110, "device"}, {114, kControl}, {115, "7"},   {116, "12"}};
    return library;
}

void InstallLibrary(const char* path)
{
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Corvane.Application.1\\CLSID", REG_SZ, kServerClass, 0), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + kServerClass + "\\QuendalMirethServer").c_str(),
                          REG_SZ, path, 0),
              ERROR_SUCCESS);
}

class IconGridCtrlTest : public ::testing::Test {
protected:
    // The library's keys go into a registry of the suite's own: other programs of the test run
    // register and remove the application's keys in theirs at the same time.
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/corvane-icon-grid-XXXXXX";
        s_root = mkdtemp(pattern);
        setenv("CORVANE_ROOT", s_root.c_str(), 1);
        StartOffscreenGridWindows();
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(s_root, ignored);
    }
    void SetUp() override
    {
        m_grid.Fill(7, 2);
        ASSERT_TRUE(m_grid.Create(&m_host, 1001, RECT{0, 0, 500, 300}));
        m_host.m_widget.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        RegDeleteKey(HKEY_CLASSES_ROOT, "Corvane.Application.1\\CLSID");
        RegDeleteKey(HKEY_CLASSES_ROOT, "Corvane.Application.1");
    }

    static inline std::string s_root;
    HostWnd m_host;
    IconGrid m_grid;
    const UINT m_format = RegisterClipboardFormat(kDeviceIconFormatName);
};

}  // namespace

TEST_F(IconGridCtrlTest, CutCarriesTheDevicesOfTheSelectedRowsAndCopyTheTextOnly)
{
    // Whole rows: the row header cells are no fixed row's, so their text is the data text.
    const char kSelectedText[] = "\t2.1\t2.2\r\n\t3.1\t3.2\r\n\t4.1\t4.2\r\n\t5.1\t5.2\r\n\t7.1\t7.2";
    InstallLibrary(kLibraryPath);
    m_grid.m_library = NumberedLibrary();
    // Rows 2 to 5 and row 7: rows 3 and 4 hold no device with a logical number.
    m_grid.Select(0, 2, 2, 5, 2, 1, 0, FALSE);
    m_grid.Select(0, 7, 2, 7, 7, 1, 1, FALSE);

    m_grid.OnCmdEditCopy();
    CString text;
    ASSERT_TRUE(GetClipboardText(text));
    EXPECT_STREQ(static_cast<LPCTSTR>(text), kSelectedText);
    Bytes bytes;
    EXPECT_FALSE(GetClipboardFormatData(m_format, bytes)) << "Copy is text only";

    m_grid.OnCmdEditCut();
    ASSERT_TRUE(GetClipboardText(text));
    EXPECT_STREQ(static_cast<LPCTSTR>(text), kSelectedText);
    ASSERT_TRUE(GetClipboardFormatData(m_format, bytes));
    EXPECT_EQ(bytes, DeviceBytes({20, 50, 70}, 7, 12));
    EXPECT_EQ(m_grid.m_openedPaths, std::vector<std::string>{kLibraryPath});
    EXPECT_TRUE(m_grid.Text(2, 1).IsEmpty()) << "Cut clears what it took";
}

TEST_F(IconGridCtrlTest, WithoutTheResourceLibraryTheDevicesGetIconZero)
{
    m_grid.m_library = NumberedLibrary();
    m_grid.Select(0, 5, 2, 6, 5, 1, 0, FALSE);
    m_grid.OnCmdEditCut();
    Bytes bytes;
    ASSERT_TRUE(GetClipboardFormatData(m_format, bytes));
    EXPECT_EQ(bytes, DeviceBytes({50, 60}, 0, 0));
    EXPECT_TRUE(m_grid.m_openedPaths.empty()) << "nothing names a library";

    InstallLibrary(kLibraryPath);
    m_grid.m_library.reset();
    m_grid.Select(0, 5, 2, 6, 5, 1, 0, FALSE);
    m_grid.OnCmdEditCut();
    ASSERT_TRUE(GetClipboardFormatData(m_format, bytes));
    EXPECT_EQ(bytes, DeviceBytes({50, 60}, 0, 0)) << "a library that cannot be opened";
}

TEST_F(IconGridCtrlTest, TheInstalledLibraryFileGivesTheIcon)
{
    const std::string path = s_root + "/corv.reslib";
    std::ofstream(path) << "corvane resource library 1\n"
                           "string 5 2\nstring 6 100\nstring 7 10\nstring 8 1\n"
                           "string 100 gap\n"
                           "string 110 device\nstring 114 "
                        << kControl << "\nstring 115 7\nstring 116 12\n";
    InstallLibrary(path.c_str());
    m_grid.Select(0, 5, 2, 6, 5, 1, 0, FALSE);
    m_grid.OnCmdEditCut();
    Bytes bytes;
    ASSERT_TRUE(GetClipboardFormatData(m_format, bytes));
    EXPECT_EQ(bytes, DeviceBytes({50, 60}, 7, 12));
}

TEST_F(IconGridCtrlTest, SelectedRowsDraggedByTheirHeadersLeaveAsDeviceIcons)
{
    EXPECT_NE(m_grid.m_hDropCursor, nullptr);
    EXPECT_NE(m_grid.m_hNoDropCursor, nullptr);
    EXPECT_NE(m_grid.m_hDropCursor, m_grid.m_hNoDropCursor);
    EXPECT_EQ(m_grid.m_hClassCursor, LoadCursor(nullptr, IDC_ARROW));

    const CGridDC dc = m_grid.MakeGridDC();
    const auto centre = [&](int row, int column) {
        const RECT cell = m_grid.GetCellRect(row, column, &dc);
        return GridPoint{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    };
    // Rows 4 to 6 by their headers.
    const GridPoint first = centre(4, 0);
    m_grid.GridOnLButtonDown(MK_LBUTTON, first.x, first.y);
    m_grid.GridOnLButtonUp(0, first.x, first.y);
    const GridPoint last = centre(6, 0);
    m_grid.GridOnLButtonDown(MK_LBUTTON | MK_SHIFT, last.x, last.y);
    m_grid.GridOnLButtonUp(MK_SHIFT, last.x, last.y);
    ASSERT_TRUE(m_grid.m_bRowsSelected);

    const GridPoint press = centre(5, 0);
    m_grid.GridOnLButtonDown(MK_LBUTTON, press.x, press.y);
    ASSERT_TRUE(m_grid.m_bDragging);
    m_grid.GridOnMouseMove(MK_LBUTTON, press.x + 30, press.y + 5);

    ASSERT_EQ(m_grid.m_dragged.size(), 1u);
    const COleDataSource& source = m_grid.m_dragged[0];
    ASSERT_NE(source.GetCachedData(m_format), nullptr);
    EXPECT_EQ(*source.GetCachedData(m_format), DeviceBytes({50, 60}, 0, 0)) << "row 4's device has no logical number";
    EXPECT_EQ(source.GetCachedData(CF_TEXT), nullptr) << "a drag carries the devices only";
    EXPECT_FALSE(m_grid.m_bDragging) << "the grid's own drag ends with the drop";
    EXPECT_TRUE(m_grid.m_dragRects.empty());
    EXPECT_TRUE(m_grid.CellSelected(5, 1)) << "the selection stays";
}

}  // namespace corvane::corv::test
