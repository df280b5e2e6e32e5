// The audio group grid's stores: the group number with its swap question, typed and pasted,
// the title, and the camera lists it reads and writes.
#include "corv/editors/tests/AudioServiceFixture.h"

#include <gtest/gtest.h>

namespace corvane::corv {

namespace {

using editors_test::CAnsweringAudioGrid;
using editors_test::CAudioServiceTables;
using editors_test::CStatusHost;

using Numbers = std::vector<LONG>;
using Cameras = std::set<LONG>;

// Fresh tables per case start group 2 at number 2, so a refused or blank entry must still read 2
// afterwards. The top of the range is the fixture's limit of 32. Retyping 2 counts as a successful
// change, as a group's own number is no conflict with itself.
TEST(AudioGrid, GroupNumberTakesTheLogicalRange)
{
    struct Case {
        CString text;
        LONG number;  // group 2's afterwards
        const char* status;
        bool beep;
    };
    const Case cases[] = {
        {"7", 7, "Group Number modified successfully", false},
        {"32", 32, "Group Number modified successfully", false},
        {"2", 2, "Group Number modified successfully", false},
        {"33", 2, "Group Number must be number in the range of 1 to 32", true},
        {"0", 2, "Group Number must be number in the range of 1 to 32", true},
        {"-1", 2, "Group Number must be number in the range of 1 to 32", true},
        {"1a", 2, "Group Number must be number in the range of 1 to 32", true},
        {"99999999999", 2, "Group Number must be number in the range of 1 to 32", true},
        // A cleared cell keeps the number.
        {"", 2, "", false},
        {"  ", 2, "", false},
    };
    for (const Case& c : cases) {
        CAudioServiceTables tables;
        CStatusHost host;
        CAnsweringAudioGrid grid(tables, host);
        grid.Type(2, kAudioGroupNumberColumn, c.text);
        EXPECT_EQ(tables.Group(2).GetLogicalNumber(), c.number) << c.text;
        EXPECT_EQ(host.status, c.status) << c.text;
        EXPECT_EQ(grid.beeps, c.beep ? 1 : 0) << c.text;
        EXPECT_TRUE(grid.questions.empty()) << c.text;
    }
}

// Group 3 asks for number 1, which group 1 holds. On OK the two trade, so {1, 2, 3, 4} becomes {3,
// 2, 1, 4} and the numbers stay unique; on Cancel neither group changes and the status stays
// empty.
TEST(AudioGrid, ANumberInUseIsSwappedOnOkAndLeftOnCancel)
{
    struct Case {
        int answer;
        Numbers numbers;
        const char* status;
    };
    const Case cases[] = {
        {IDOK, {3, 2, 1, 4}, "Group Number modified successfully"},
        {IDCANCEL, {1, 2, 3, 4}, ""},
    };
    for (const Case& c : cases) {
        CAudioServiceTables tables;
        CStatusHost host;
        CAnsweringAudioGrid grid(tables, host);
        grid.answers = {c.answer};
        grid.Type(3, kAudioGroupNumberColumn, "1");
        // This has to end the test on failure, since the next line reads the first question and
        // would index an empty vector.
        ASSERT_EQ(grid.questions.size(), 1u);
        EXPECT_EQ(grid.questions[0], "The logical Group Number 1 is already being used for group (row) 1.  Do you "
                                     "want to swap these numbers?");
        EXPECT_EQ(tables.GroupNumbers(), c.numbers) << c.answer;
        EXPECT_EQ(host.status, c.status) << c.answer;
    }
}

TEST(AudioGrid, UndoOfASwapPutsBothNumbersBackWithoutAsking)
{
    CAudioServiceTables tables;
    CStatusHost host;
    CAnsweringAudioGrid grid(tables, host);
    grid.Type(3, kAudioGroupNumberColumn, "1");
    ASSERT_EQ(tables.GroupNumbers(), (Numbers{3, 2, 1, 4}));
    grid.OnEditUndo();
    EXPECT_EQ(tables.GroupNumbers(), (Numbers{1, 2, 3, 4}));
    // The one question comes from the typing; a second would mean that the undo went through the
    // same check as typed input.
    EXPECT_EQ(grid.questions.size(), 1u);
}

// A conflict is judged against the numbers as they stand when the cell's turn comes. With 2 and 1
// pasted from row 3, group 3 trades with group 2 to give {1, 3, 2, 4}, then group 4 trades with
// group 1 to give {4, 3, 2, 1}. Cancel also takes back cells and swaps already stored.
TEST(AudioGrid, APasteAsksForEachNumberInUseAndCancelUndoesAllOfIt)
{
    struct Case {
        const char* name;
        int top;
        std::string clip;
        std::deque<int> answers;
        Numbers numbers;
        size_t questions;
    };
    // The last case shows that rows are stored from the top: row 1 takes 3 while group 3 still
    // holds it, leaving {3, 2, 1, 4}, and rows 2 and 3 then store 7 and 6 without a question.
    const Case cases[] = {
        {"no conflict", 2, "9\r\n8\r\n", {}, {1, 9, 8, 4}, 0},
        {"each OK swaps its own pair", 3, "2\r\n1\r\n", {IDOK, IDOK}, {4, 3, 2, 1}, 2},
        {"cancel at the first conflict", 1, "3\r\n5\r\n", {IDCANCEL}, {1, 2, 3, 4}, 1},
        {"cancel after a cell without conflict", 3, "5\r\n1\r\n", {IDCANCEL}, {1, 2, 3, 4}, 1},
        {"cancel after an OK", 3, "2\r\n1\r\n", {IDOK, IDCANCEL}, {1, 2, 3, 4}, 2},
        {"OK then no conflict", 1, "3\r\n7\r\n6\r\n", {IDOK}, {3, 7, 6, 4}, 1},
    };
    for (const Case& c : cases) {
        CAudioServiceTables tables;
        CStatusHost host;
        CAnsweringAudioGrid grid(tables, host);
        grid.answers = c.answers;
        // Each pasted line ends in a line feed, so their count gives the target range: three lines
        // from row 1 end at row 1 + 3 - 1 = 3.
        const int lines = static_cast<int>(std::count(c.clip.begin(), c.clip.end(), '\n'));
        grid.Paste(c.top, kAudioGroupNumberColumn, c.top + lines - 1, kAudioGroupNumberColumn, c.clip);
        EXPECT_EQ(tables.GroupNumbers(), c.numbers) << c.name;
        EXPECT_EQ(grid.questions.size(), c.questions) << c.name;
    }
}

// Row 1 takes 9 and a title without conflict, then the 3 for row 2 collides with group 3 and
// Cancel puts both columns back. The undo that follows must find nothing of that paste, or it
// could bring back a cancelled number or title.
TEST(AudioGrid, AnUndoneCancelledPasteChangesNothing)
{
    CAudioServiceTables tables;
    CStatusHost host;
    CAnsweringAudioGrid grid(tables, host);
    const CString title = tables.Group(1).GetText();
    grid.answers = {IDCANCEL};
    grid.Paste(1, kAudioGroupNumberColumn, 2, kAudioGroupTitleColumn, "9\tFirst\r\n3\tSecond\r\n");
    EXPECT_EQ(tables.GroupNumbers(), (Numbers{1, 2, 3, 4}));
    EXPECT_EQ(tables.Group(1).GetText(), title);
    grid.OnEditUndo();
    EXPECT_EQ(tables.GroupNumbers(), (Numbers{1, 2, 3, 4}));
    EXPECT_EQ(tables.Group(1).GetText(), title);
}

// The text carries logical numbers and the set physical ones, so 1003 is stored as camera 3. A
// group holds cameras 1 to 6 although the tables have 8, which is why 1007 is refused while 1006
// passes.
TEST(AudioGrid, CameraListsAreReadAsLogicalNumbersOfCamerasTheGroupCanHold)
{
    struct Case {
        CString text;
        bool accepted;
        Cameras cameras;  // when accepted
    };
    // Length and value are separate limits: 01005 has five digits and reads as 1005, 001001 has
    // six and is refused, and 10000 has five but exceeds 9999. A range may start and end at the
    // same camera but not run backwards.
    const Case cases[] = {
        {"1001", true, {1}},
        {"1001,1003", true, {1, 3}},
        {"1001-1003", true, {1, 2, 3}},
        {" 1001 - 1003 , 1006 ", true, {1, 2, 3, 6}},
        {"1002-1002", true, {2}},
        {"01005", true, {5}},
        {"", true, {}},
        {"None", true, {}},
        {"nOnE", true, {}},
        {"    ", true, {}},
        {"1003-1001", false, {}},
        {"1007", false, {}},       // physical 7: above what a group holds
        {"1006-1007", false, {}},  // the same inside a range
        {"1009", false, {}},       // no such camera
        {"0", false, {}},
        {"10000", false, {}},   // above the logical camera numbers
        {"001001", false, {}},  // one digit too many
        {"1001,,1002", false, {}},
        {"1001,", false, {}},
        {",1001", false, {}},
        {"1001-", false, {}},
        {"-1001", false, {}},
        {"1001--1002", false, {}},
        {"1001-1002-1003", false, {}},
        {"1001;1002", false, {}},
        {"Nonesuch", false, {}},
    };
    for (const Case& c : cases) {
        CAudioServiceTables tables;
        CStatusHost host;
        CAnsweringAudioGrid grid(tables, host);
        // Camera 4 goes in first so that the outcomes differ: an accepted empty list must remove
        // it, and a refused list must leave it.
        grid.Type(1, kAudioGroupCamerasColumn, "1004");
        ASSERT_EQ(tables.CamerasOf(1), (Cameras{4}));
        // Storing 1004 set the modified flag; it is cleared so that the check below sees the
        // second entry alone.
        tables.document.audioGroups->SetModified(FALSE);
        grid.Type(1, kAudioGroupCamerasColumn, c.text);
        if (c.accepted) {
            EXPECT_EQ(tables.CamerasOf(1), c.cameras) << c.text;
            EXPECT_EQ(host.status, "Camera group modified successfully") << c.text;
            EXPECT_TRUE(tables.document.audioGroups->IsModified()) << c.text;
            EXPECT_EQ(grid.beeps, 0) << c.text;
        } else {
            // A list is stored whole or not at all: 1001,,1002 does not leave camera 1 behind.
            EXPECT_EQ(tables.CamerasOf(1), (Cameras{4})) << c.text;
            EXPECT_EQ(host.status, "Invalid (logical) camera number(s)") << c.text;
            EXPECT_EQ(grid.beeps, 1) << c.text;
        }
    }
}

// Three or more consecutive numbers become a range, while two stay separate: cameras 1, 2, 3, 5
// and 6 give 1001-1003,1005,1006.
TEST(AudioGrid, CameraListsShowLogicalNumbersAscendingWithRuns)
{
    struct Case {
        Cameras cameras;
        LONG firstCamera;  // camera 1's logical number
        const char* text;
    };
    const Case cases[] = {
        {{}, 1001, "None"},
        {{4}, 1001, "1004"},
        {{1, 2, 3, 5}, 1001, "1001-1003,1005"},
        {{1, 2, 5}, 1001, "1001,1002,1005"},
        {{1, 2, 3, 5, 6}, 1001, "1001-1003,1005,1006"},
        {{1, 2, 3, 4, 5, 6}, 1001, "1001-1006"},
        {{1, 3}, 1050, "1003,1050"},
    };
    for (const Case& c : cases) {
        CAudioServiceTables tables;
        // With the number 1050 camera 1 comes after camera 3, so the last case shows that the list
        // is sorted by logical number and not by camera.
        tables.document.cameras->GetAt(1)->SetLogicalNumber(c.firstCamera);
        CStatusHost host;
        CAnsweringAudioGrid grid(tables, host);
        CBitSet set(1);
        for (LONG camera : c.cameras)
            set.SetBit(camera - 1, TRUE);
        EXPECT_STREQ(grid.FormatCameraList(set).GetString(), c.text);
        // What a cell shows reads back as the same set.
        ASSERT_TRUE(grid.ParseCameraList(grid.FormatCameraList(set))) << c.text;
        EXPECT_EQ(grid.CameraBuffer().GetData()[0], set.GetData()[0]) << c.text;
    }
}

TEST(AudioGrid, TitleAndCellTexts)
{
    CAudioServiceTables tables;
    CStatusHost host;
    CAnsweringAudioGrid grid(tables, host);
    grid.Type(2, kAudioGroupTitleColumn, "Lobby");
    CString title = tables.Group(2).GetText();
    EXPECT_STREQ(title.Trim().GetString(), "Lobby");
    EXPECT_EQ(host.status, "Group Title modified successfully");
    grid.Type(2, kAudioGroupCamerasColumn, "1002,1001");
    EXPECT_EQ(grid.TextOf(2, kAudioGroupNumberColumn), "2");
    EXPECT_EQ(grid.TextOf(2, kAudioGroupCamerasColumn), "1001,1002");
    grid.OnEditUndo();
    EXPECT_EQ(grid.TextOf(2, kAudioGroupCamerasColumn), "None");
    EXPECT_EQ(grid.m_nMaxRows, 5);
    CString header;
    const char* headers[] = {"Group", "Group Number", "Group Title", "Cameras"};
    // Row 0 holds the headings; in the rows below it, column 0 holds the row number.
    for (int column = 0; column < kAudioGroupColumns; ++column) {
        grid.OnGetFixedCellText(0, column, header);
        EXPECT_STREQ(header.GetString(), headers[column]);
    }
    grid.OnGetFixedCellText(3, 0, header);
    EXPECT_EQ(header, "3");
}

// A fill down the number column would give several groups the same number, so it changes nothing
// and asks nothing. In the camera column the same fill does copy, and row 3 ends up with camera 5
// from row 1.
TEST(AudioGrid, AFillLeavesTheGroupNumbers)
{
    CAudioServiceTables tables;
    CStatusHost host;
    CAnsweringAudioGrid grid(tables, host);
    grid.Fill(1, kAudioGroupNumberColumn, 3, kAudioGroupNumberColumn);
    EXPECT_EQ(tables.GroupNumbers(), (Numbers{1, 2, 3, 4}));
    EXPECT_TRUE(grid.questions.empty());
    grid.Type(1, kAudioGroupCamerasColumn, "1005");
    grid.Fill(1, kAudioGroupCamerasColumn, 3, kAudioGroupCamerasColumn);
    EXPECT_EQ(tables.CamerasOf(3), (Cameras{5}));
}

}  // namespace

}  // namespace corvane::corv
