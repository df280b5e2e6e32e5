// The main frame's model pane and command states as functions of the active document.
#include "corv/core/MainFrameState.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::corv {

namespace {

// Calls the main frame's state functions with plain values and compares the texts, colours and
// permissions they return. One group turns a model number and the on-line flag into the pane's
// text and ground, another decides from a FrameDocumentState whether transfers and going on line
// are allowed, and the last gives the status pictures with their tips. The rows sit in tables that
// each test loops over.
struct PaneCase {
    int model;
    bool onLine;
    const char* text;
    COLORREF ground;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// The model numbers do not follow the order of the names: 5 is the ZVT 6900 and 1 the ZVT 6500.
// Numbers outside 1 to 8, here 0, 9 and -1, show "Corvane" instead of a model.
const PaneCase kPaneCases[] = {
    {5, false, "ZVT 6900 Off-Line", kRed}, {5, true, "ZVT 6900 On-Line", kGreen}, {1, false, "ZVT 6500 Off-Line", kRed},
    {2, true, "ZVT 6600 On-Line", kGreen}, {3, false, "ZV6700 Off-Line", kRed},   {4, false, "ZVT 6800 Off-Line", kRed},
    {6, false, "ZVT 6300 Off-Line", kRed}, {7, true, "ZVT 6100 On-Line", kGreen}, {8, false, "ZVT 6200 Off-Line", kRed},
    {0, false, "Corvane Off-Line", kRed},  {9, true, "Corvane On-Line", kGreen},  {-1, false, "Corvane Off-Line", kRed},
};

TEST(ModelStatePaneTest, NamesTheModelAndShowsTheStateOnItsColour)
{
    for (const PaneCase& c : kPaneCases) {
        // One test runs all rows, so the trace is what tells which row failed.
        SCOPED_TRACE(c.text);
        const ModelStatePane pane = ModelStatePaneOf(c.model, c.onLine);
        EXPECT_EQ(std::string(pane.text), c.text);
        EXPECT_EQ(pane.ground, c.ground);
    }
}

struct CommandCase {
    const char* name;
    FrameDocumentState state;
    bool transfer;
    bool goOnLine;
};

// The states: document, on line, busy, going on line, communication port.
const CommandCase kCommandCases[] = {
    {"NoDocument", {}, false, false},
    {"OffLine", {true, false, false, false, true}, false, true},
    {"OffLineWithoutAPort", {true, false, false, false, false}, false, false},
    {"OffLineAndBusy", {true, false, true, false, true}, false, true},
    {"GoingOnLine", {true, false, false, true, true}, false, false},
    {"OnLine", {true, true, false, false, true}, true, false},
    {"OnLineAndBusy", {true, true, true, false, true}, false, false},
};

// Being busy stops a transfer but not going on line, as OffLineAndBusy shows. An attempt already
// under way or a missing port does stop going on line. The empty state, without a document, allows
// neither.
TEST(FrameCommandStateTest, TransfersNeedADocumentOnLineAndIdleAndGoingOnLineOneOffLineWithAPort)
{
    for (const CommandCase& c : kCommandCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanTransfer(c.state), c.transfer);
        EXPECT_EQ(CanGoOnLine(c.state), c.goOnLine);
    }
}

struct SupervisorCase {
    int model;
    bool associated;
    bool on;
    const char* tip;
};

TEST(StatusPictureTest, OnlyAnAssociatedZvt6900DocumentShowsTheSupervisor)
{
    constexpr char kAssociated[] = "The System Supervisor is Associated with the Current Document.";
    // The first row meets both conditions. Each of the others breaks one, either the model or the
    // association, and must give a picture that is off with an empty tip.
    const SupervisorCase cases[] = {
        {5, true, true, kAssociated},
        {5, false, false, ""},
        {1, true, false, ""},
        {0, true, false, ""},
    };
    for (const SupervisorCase& c : cases) {
        // The trace packs both inputs into one number: 51 is model 5 associated, 50 the same model
        // without the association.
        SCOPED_TRACE(c.model * 10 + c.associated);
        const StatusPicture picture = SupervisorPictureOf(c.model, c.associated);
        EXPECT_EQ(picture.on, c.on);
        EXPECT_EQ(std::string(picture.tip), c.tip);
    }
}

TEST(StatusPictureTest, TheStatusPicturesTellTheirSwitches)
{
    EXPECT_EQ(std::string(SystemStatusPictureOf(true).tip), "System Status: Enabled");
    EXPECT_EQ(std::string(SystemStatusPictureOf(false).tip), "System Status: Disabled");
    EXPECT_EQ(std::string(EventLoggingPictureOf(true).tip), "Event Logging: Enabled");
    EXPECT_EQ(std::string(EventLoggingPictureOf(false).tip), "Event Logging: Disabled");
    EXPECT_TRUE(SystemStatusPictureOf(true).on);
    EXPECT_FALSE(EventLoggingPictureOf(false).on);
}

}  // namespace

}  // namespace corvane::corv
