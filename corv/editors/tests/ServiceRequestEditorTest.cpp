// The service request grid's stores: enable ticks, and activation and deactivation texts
// within the row's shared budget however they arrive; the row labels and headers.
#include "corv/editors/tests/AudioServiceFixture.h"

#include "corv/core/model/TextBstr.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::corv {

namespace {

using editors_test::CAudioServiceTables;
using editors_test::CServiceRequestTestGrid;
using editors_test::CStatusHost;

constexpr const char* kFull = "Activation / Deactivation Action buffer is full";

CString Chars(int count, char ch = 'x')
{
    return CString(std::string(static_cast<size_t>(count), ch).c_str());
}

// The action getters hand back a BSTR that the caller must free, so this copies the text and then
// frees it. A getter call can then stand directly inside an expectation without leaking.
CString TextOf(BSTR text)
{
    CString result = TextFromBstr(text);
    SysFreeString(text);
    return result;
}

// Row 2 with 90 of its 100 characters used: the defaults "+ALARM 0m2" and "-ALARM 0m2",
// five in action 2's activation and 65 in the dark alarm's deactivation.
void UseNinety(CAudioServiceTables& tables)
{
    // Action's second argument counts from 0, and action i has the grid columns 3i+1 (enable),
    // 3i+2 (activation) and 3i+3 (deactivation). Index 1 is therefore columns 4 to 6, and index 4,
    // the dark alarm, is columns 13 to 15.
    tables.Action(2, 1).SetActivationAction("abcde");
    tables.Action(2, 4).SetDeactivationAction(Chars(65, 'd'));
}

TEST(ServiceRequestGrid, TextsShareTheRowsBudget)
{
    struct Case {
        int column;
        int length;
        bool accepted;
        const char* status;
    };
    // A new text replaces the cell's old one, so the longest text that fits is the free room plus
    // what the cell already holds. For column 15 that is 10 + 65 = 75, and 76 is refused.
    const Case cases[] = {
        // Action 2's activation holds 5: free 10 + 5.
        {5, 15, true, "Activation Action modified successfully"},
        {5, 16, false, kFull},
        {5, 0, true, "Activation Action modified successfully"},
        // An empty deactivation: free 10.
        {6, 10, true, "Deactivation Action modified successfully"},
        {6, 11, false, kFull},
        // The dark alarm's texts count against the same budget.
        {14, 10, true, "Activation Action modified successfully"},
        {14, 11, false, kFull},
        {15, 75, true, "Deactivation Action modified successfully"},
        {15, 76, false, kFull},
    };
    for (const Case& c : cases) {
        // Each case starts from new tables, because an accepted text would change the room left
        // for the next case.
        CAudioServiceTables tables;
        UseNinety(tables);
        CStatusHost host;
        CServiceRequestTestGrid grid(tables, host);
        // Read before the store, since a refused text must leave the cell as it was. For column 5
        // that is "abcde", not an empty cell.
        const CString before = grid.TextOf(2, c.column);
        const CString text = Chars(c.length);
        grid.Type(2, c.column, text);
        EXPECT_EQ(grid.TextOf(2, c.column), c.accepted ? text : before) << c.column << " " << c.length;
        EXPECT_EQ(host.status, c.status) << c.column << " " << c.length;
        EXPECT_EQ(grid.beeps, c.accepted ? 0 : 1) << c.column << " " << c.length;
        // Other rows keep their own budget.
        EXPECT_EQ(grid.TextOf(3, c.column), CString()) << c.column;
    }
}

TEST(ServiceRequestGrid, PastedTextsMeetTheSameBudget)
{
    struct Case {
        const char* name;
        std::string clip;  // over row 2, columns 5 and 6
        CString activation;
        CString deactivation;
        const char* status;
        int beeps;
    };
    const std::string fifteen = Chars(15).GetString();
    const std::string sixteen = Chars(16).GetString();
    // Cells are stored from left to right, each against the room left by those before it. In "both
    // fit", "ab" replaces five characters, so 87 are used and "cdefgh" has 13 free.
    const Case cases[] = {
        {"fits", fifteen + "\t\r\n", Chars(15), "", "Deactivation Action modified successfully", 0},
        {"over budget", sixteen + "\t\r\n", "abcde", "", "Deactivation Action modified successfully", 1},
        // The first text leaves no room for the second.
        {"first takes the room", fifteen + "\tyz\r\n", Chars(15), "", kFull, 1},
        {"both fit", "ab\tcdefgh\r\n", "ab", "cdefgh", "Deactivation Action modified successfully", 0},
    };
    for (const Case& c : cases) {
        CAudioServiceTables tables;
        UseNinety(tables);
        CStatusHost host;
        CServiceRequestTestGrid grid(tables, host);
        grid.Paste(2, 5, 2, 6, c.clip);
        EXPECT_EQ(TextOf(tables.Action(2, 1).GetActivationAction()), c.activation) << c.name;
        EXPECT_EQ(TextOf(tables.Action(2, 1).GetDeactivationAction()), c.deactivation) << c.name;
        // Only the last store's status remains. In "over budget" the empty second cell is still
        // stored after the refusal and its success text covers the reason, so the beep is what
        // tells that the first cell was refused.
        EXPECT_EQ(host.status, c.status) << c.name;
        EXPECT_EQ(grid.beeps, c.beeps) << c.name;
    }
}

TEST(ServiceRequestGrid, APastedTextOverBudgetIsRefusedWithTheReason)
{
    CAudioServiceTables tables;
    UseNinety(tables);
    CStatusHost host;
    CServiceRequestTestGrid grid(tables, host);
    // With a single cell in the block no later store follows, so the reason for the refusal is
    // still there to check. Eleven characters are one more than the ten free.
    grid.Paste(2, 14, 2, 14, std::string(Chars(11).GetString()) + "\r\n");
    EXPECT_EQ(host.status, kFull);
    EXPECT_EQ(grid.beeps, 1);
    EXPECT_EQ(grid.TextOf(2, 14), CString());
}

TEST(ServiceRequestGrid, EnableTicksAndUndo)
{
    CAudioServiceTables tables;
    CStatusHost host;
    CServiceRequestTestGrid grid(tables, host);
    // The first action is enabled by default, the others are not.
    EXPECT_EQ(grid.TextOf(1, 1), "1");
    EXPECT_EQ(grid.TextOf(1, 4), "0");
    EXPECT_EQ(grid.TextOf(1, 2), "+ALARM 0m1");
    EXPECT_EQ(grid.TextOf(4, 3), "-ALARM 0m4");
    // Column 13 is the dark alarm's enable tick, which goes through the same store as the four
    // numbered actions.
    grid.Type(1, 13, "1");
    EXPECT_TRUE(tables.Action(1, 4).GetEnableAction());
    EXPECT_EQ(host.status, "Action Enable status modified successfully");
    grid.Type(1, 1, "0");
    EXPECT_FALSE(tables.Action(1, 0).GetEnableAction());
    grid.OnEditUndo();
    EXPECT_TRUE(tables.Action(1, 0).GetEnableAction());

    // Undo must bring back the default text that the typed one replaced, not an empty cell.
    grid.Type(3, 2, "+CAM 7");
    grid.OnEditUndo();
    EXPECT_EQ(grid.TextOf(3, 2), "+ALARM 0m3");

    // The fill takes its value from the first cell, here the default "0", so the actions below
    // stay off. The second fill starts from a ticked cell and turns on column 10 in four rows.
    grid.Fill(1, 4, 3, 4);
    for (int row = 1; row <= 3; ++row)
        EXPECT_FALSE(tables.Action(row, 1).GetEnableAction()) << row;
    grid.Type(1, 10, "1");
    grid.Fill(1, 10, 4, 10);
    for (int row = 1; row <= 4; ++row)
        EXPECT_TRUE(tables.Action(row, 3).GetEnableAction()) << row;
}

TEST(ServiceRequestGrid, RowsAreLabelledByTheirCameras)
{
    CAudioServiceTables tables;
    // A logical number of -1 marks a camera as unconfigured, and a trunk is labelled by its
    // physical number, so row 3 reads "Trunk 3".
    tables.document.cameras->GetAt(2)->SetLogicalNumber(-1);
    tables.document.cameras->GetAt(3)->SetCameraType(2);
    CStatusHost host;
    CServiceRequestTestGrid grid(tables, host);
    // The row count includes the header row 0, so six cameras give 7.
    ASSERT_EQ(grid.m_nMaxRows, 7);
    struct Case {
        int row;
        const char* label;
    };
    const Case cases[] = {{1, "1001"}, {2, "Unconfigured"}, {3, "Trunk 3"}, {6, "1006"}};
    for (const Case& c : cases) {
        CString label;
        grid.OnGetFixedCellText(c.row, 0, label);
        EXPECT_STREQ(label.GetString(), c.label) << c.row;
    }
}

TEST(ServiceRequestGrid, HeadersNameEachActionsColumns)
{
    CAudioServiceTables tables;
    CStatusHost host;
    CServiceRequestTestGrid grid(tables, host);
    // Sized by the grid's column constant: an added column leaves a null entry here, which fails
    // the comparison, and a removed one stops the code from compiling.
    const char* headers[kServiceRequestColumns] = {
        "Camera",
        "Action Enable 1",
        "Activation Action 1",
        "Deactivation Action 1",
        "Action Enable 2",
        "Activation Action 2",
        "Deactivation Action 2",
        "Action Enable 3",
        "Activation Action 3",
        "Deactivation Action 3",
        "Action Enable 4",
        "Activation Action 4",
        "Deactivation Action 4",
        "Dark Alarm Enable",
        "Dark Alarm Activation",
        "Dark Alarm Deactivation",
    };
    for (int column = 0; column < kServiceRequestColumns; ++column) {
        CString header;
        grid.OnGetFixedCellText(0, column, header);
        EXPECT_STREQ(header.GetString(), headers[column]) << column;
    }
}

TEST(ServiceRequestGrid, ARequestWithFewerActionsLeavesTheirColumnsEmpty)
{
    CAudioServiceTables tables;
    tables.document.capacity->SetValue(CapacityIndex::ServiceRequestActionLimit, 2);
    // The limit is changed first and the table is then built anew, so that its requests are made
    // with two actions each. The grid is bound only after that.
    tables.document.serviceRequests->InternalRelease();
    tables.document.serviceRequests = new CServiceRequests(&tables.document, 6);
    CStatusHost host;
    CServiceRequestTestGrid grid(tables, host);
    // Columns 7 and 8 belong to action 3, which these requests do not have. Reading gives an empty
    // text, and typing stores nothing and leaves the status untouched.
    EXPECT_EQ(grid.TextOf(1, 7), CString());
    grid.Type(1, 8, "+CAM 1");
    EXPECT_EQ(grid.TextOf(1, 8), CString());
    EXPECT_EQ(host.status, "");
}

}  // namespace

}  // namespace corvane::corv
