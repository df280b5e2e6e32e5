// The editor page's layout of grid and buttons, its caption cut and its help contexts.
#include "corv/gridkit/PropPage.h"

#include <gtest/gtest.h>

namespace corvane::corv {

namespace {

TEST(PropPageLayout, ButtonsShareTheGridWidthUpToTheirCap)
{
    struct Case {
        int clientCx;
        // Each layout takes a fixed amount off the client width: 25 in layout 1, 15 in layout 2
        // and 52 in layout 3. So 425, 415 and 452 all give a grid of 400.
        int layoutKind;
        int gridCx;
        int buttonCx;
        int step;
    };
    // Client widths chosen so that the grid is 400 and 1000 wide in each layout.
    const Case cases[] = {
        {425, 1, 400, 66, 77},
        {1025, 1, 1000, 78, 91},
        {415, 2, 400, 66, 77},
        {452, 3, 400, 66, 77},
    };
    for (const Case& c : cases) {
        const PageLayout layout = PageLayoutFor(c.clientCx, 500, 24, c.layoutKind, 5);
        EXPECT_EQ(layout.gridCx, c.gridCx) << c.clientCx;
        // A grid of 400 gives buttons of 66. In proportion a grid of 1000 would give 165, but the
        // cap holds them at 78.
        EXPECT_EQ(layout.buttonCx, c.buttonCx) << c.clientCx;
        // An ASSERT, because the lines below index the buttons up to 4.
        ASSERT_EQ(layout.buttons.size(), 5u);
        EXPECT_EQ(layout.buttons[0].x, 10);
        EXPECT_EQ(layout.buttons[1].x - layout.buttons[0].x, c.step) << c.clientCx;
        EXPECT_EQ(layout.buttons[4].cx, c.buttonCx);
    }
}

TEST(PropPageLayout, TheButtonRowSitsBelowTheGridAndLayoutThreeKeepsRoom)
{
    const PageLayout standard = PageLayoutFor(600, 500, 24, 1, 5);
    // 500 - 44 - 40 leaves the grid 416 high.
    EXPECT_EQ(standard.gridCy, 500 - 44 - 40);
    // The 12 is half the button height of 24, so the buttons' middle is at 416 + 22 = 438 and
    // their top at 426.
    EXPECT_EQ(standard.buttons[0].y, standard.gridCy + 22 - 12);
    EXPECT_EQ(standard.buttons[0].cy, 24);
    // Layout 3 gives up another 73 pixels of grid height: 416 becomes 343.
    EXPECT_EQ(PageLayoutFor(600, 500, 24, 3, 5).gridCy, standard.gridCy - 73);
}

TEST(PropPageLayout, LongCaptionsAreCutToWholeCharacters)
{
    // At 6 pixels a character, 33 pixels hold five whole characters and the half left over is
    // dropped. 36 pixels hold exactly six, so "Upload" stays whole.
    EXPECT_STREQ(FitButtonCaption("Download", 33, 6).GetString(), "Downl");
    EXPECT_STREQ(FitButtonCaption("Save", 66, 6).GetString(), "Save");
    EXPECT_STREQ(FitButtonCaption("Upload", 36, 6).GetString(), "Upload");
}

// The least a page needs to be created without a dialog or a grid. The help contexts are worked
// out from the ids these overrides return.
class HelpPage final : public CPropPage {
public:
    HelpPage() : CPropPage(130) {}
    int GetButtonCount() override { return 5; }
    int GetButtonId(int index) override { return IDC_PAGE_SAVE + index; }
    int GetGridPlaceholderId() override { return 1023; }
    UINT GetColumnHelpId(int column) override { return 0xFA00 + static_cast<UINT>(column); }
    UINT GetDialogId() override { return 130; }
    std::unique_ptr<CEditorGrid> CreateGrid() override { return nullptr; }
    int GetSheetIndex() override { return 0; }
    CCorvaneTable* GetTable() override { return nullptr; }
    void DownloadTable() override {}
    void UploadTable() override {}
};

TEST(PropPageHelp, ButtonsThenDataColumnsThenThePage)
{
    HelpPage page;
    // The control id is tested before the column: column 3 is given too, but the button's context
    // wins.
    EXPECT_EQ(page.HelpContextFor(IDC_PAGE_DOWNLOAD, 3), 0x10000u + IDC_PAGE_DOWNLOAD);
    // Data columns are passed on counted from 0, so grid column 1 asks for GetColumnHelpId(0),
    // which is 0xFA00, and column 4 gives 0xFA03. The 0x10000 is added as for buttons.
    EXPECT_EQ(page.HelpContextFor(0, 1), 0x1FA00u);
    EXPECT_EQ(page.HelpContextFor(0, 4), 0x1FA03u);
    // The row headers' column has no help of its own.
    EXPECT_EQ(page.HelpContextFor(0, 0), 0x20000u + 130);
}

}  // namespace

}  // namespace corvane::corv
