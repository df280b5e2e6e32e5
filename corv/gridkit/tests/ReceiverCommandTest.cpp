// Receiver commands: the codes the switcher reads, their names and parameter texts, the
// editors' lists, and how the editors' texts change a holder's command.
#include "corv/gridkit/ReceiverCommand.h"

#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace corvane::corv {

namespace {

// An empty optional means that the code names no function or parameter. This differs from 0: code
// 0 decodes to the function None with parameter 0.
struct DecodeCase {
    DWORD code;
    std::optional<int> function;
    std::optional<int> parameter;
    const char* name;
    const char* text;
};

// GoogleTest calls this to show a failing case; hex matches the way the codes are written in the
// table.
void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << std::hex << "0x" << c.code;
}

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesWhatTheCodeSays)
{
    const DecodeCase& c = GetParam();
    const DecodedReceiverCommand decoded = DecodeReceiverCommand(c.code);
    EXPECT_EQ(decoded.function, c.function);
    EXPECT_EQ(decoded.parameter, c.parameter);
    EXPECT_STREQ(decoded.strName, c.name);
    EXPECT_STREQ(decoded.strParameter, c.text);
}

// In a move, bits 0-8 hold one bit for the function and bits 9-14 the duration d, which stands for
// (d + 1) / 2 seconds. 0x3000601 has bit 0 for Right and 0x600 >> 9 = 3, so 2.0 seconds. In an
// auxiliary command bits 8-10 give the kind, and the number is bits 12-14 times 128 plus bits 0-6:
// 0x700757F is kind 5 and 7 * 128 + 127 = 1023.
INSTANTIATE_TEST_SUITE_P(Codes, DecodeTest,
                         ::testing::Values(DecodeCase{0, 0, 0, "None", ""}, DecodeCase{0xFFFFFF, 0, 0, "None", ""},
                                           // Right, d = 3.
                                           DecodeCase{0x3000601, kReceiverRight, 3, "Right", "2.0 seconds"},
                                           DecodeCase{0x3000202, kReceiverLeft, 1, "Left", "1.0 second"},
                                           DecodeCase{0x3000408, kReceiverUp, 2, "Up", "1.5 seconds"},
                                           DecodeCase{0x3007F00, kReceiverFocusFar, 63, "Focus Far", "32. seconds"},
                                           // Bits above the duration are not the receiver's.
                                           DecodeCase{0x3FFF840, kReceiverFocusNear, 60, "Focus Near", "30.5 seconds"},
                                           // Two function bits, and a bit no function has: the duration alone.
                                           DecodeCase{0x3000A03, std::nullopt, 5, "", "3.0 seconds"},
                                           DecodeCase{0x3000080, std::nullopt, 0, "", "0.5 seconds"},
                                           // Kind 1, bits 0-6 5, bits 12-14 1: number 133.
                                           DecodeCase{0x7001105, kReceiverAuxOn, 133, "Aux On", "133"},
                                           DecodeCase{0x7000201, kReceiverAuxOff, 1, "Aux Off", "1"},
                                           DecodeCase{0x7000307, kReceiverAuxToggle, 7, "Aux Toggle", "7"},
                                           DecodeCase{0x700757F, kReceiverPrepositionShow, 1023, "Preposition Show",
                                                      "1023"},
                                           // A kind without a function: the number alone.
                                           DecodeCase{0x7000409, std::nullopt, 9, "", "9"},
                                           // Neither none, a move nor an auxiliary.
                                           DecodeCase{0x1000000, std::nullopt, std::nullopt, "", ""},
                                           DecodeCase{0x2FFFFFF, std::nullopt, std::nullopt, "", ""},
                                           DecodeCase{0x4000001, std::nullopt, std::nullopt, "", ""},
                                           DecodeCase{0x8000000, std::nullopt, std::nullopt, "", ""},
                                           DecodeCase{0xFFFFFFFF, std::nullopt, std::nullopt, "", ""}));

// The parameter is the duration's index d for a move and the number itself for an auxiliary or a
// preposition.
struct EncodeCase {
    const char* name;
    int parameter;
    DWORD code;
};

void PrintTo(const EncodeCase& c, std::ostream* out)
{
    *out << c.name << " " << c.parameter;
}

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, GivesTheSwitchersCode)
{
    const EncodeCase& c = GetParam();
    EXPECT_EQ(EncodeReceiverCommand(c.name, c.parameter), c.code);
}

// Right with 3 is 0x3000000 + (3 << 9) + 1 = 0x3000601. Aux Toggle 128 splits into 1 for bits
// 12-14 and 0 for bits 0-6, giving 0x7001300. Names must match exactly, case and blanks included;
// one that does not match gives code 0, the same as None.
INSTANTIATE_TEST_SUITE_P(
    Names, EncodeTest,
    ::testing::Values(EncodeCase{"Left", 0, 0x3000002}, EncodeCase{"Right", 3, 0x3000601},
                      EncodeCase{"Up", 1, 0x3000208}, EncodeCase{"Down", 2, 0x3000404},
                      EncodeCase{"Zoom In", 63, 0x3007E20}, EncodeCase{"Zoom Out", 0, 0x3000010},
                      EncodeCase{"Focus Near", 0, 0x3000040}, EncodeCase{"Focus Far", 0, 0x3000100},
                      // Only the duration's six bits are taken.
                      EncodeCase{"Left", 64, 0x3000002},
                      // Number 0 stands for 1.
                      EncodeCase{"Aux On", 0, 0x7000101}, EncodeCase{"Aux On", 133, 0x7001105},
                      EncodeCase{"Aux Off", 2, 0x7000202}, EncodeCase{"Aux Toggle", 128, 0x7001300},
                      EncodeCase{"Preposition Show", 1023, 0x700757F}, EncodeCase{"None", 5, 0}, EncodeCase{"", 0, 0},
                      EncodeCase{"left", 0, 0}, EncodeCase{"Aux On ", 1, 0}));

TEST(ReceiverCommand, EveryFunctionAndParameterComesBackFromItsCode)
{
    // Starts at 1 because None has no parameter to bring back: its code is 0 whatever number is
    // given.
    for (int function = 1; function < kReceiverFunctionCount; ++function) {
        const ReceiverFunctionInfo& info = kReceiverFunctions[function];
        const bool move = info.kind == ReceiverCommandKind::TimedMove;
        // An auxiliary's number 0 is encoded as 1 and would not come back as itself, so the
        // numbers start at 1. A move's duration index does start at 0.
        const int first = move ? 0 : 1;
        const int last = move ? kReceiverDurationCount - 1 : kReceiverLastNumber;
        for (int parameter = first; parameter <= last; ++parameter) {
            const DecodedReceiverCommand decoded = DecodeReceiverCommand(EncodeReceiverCommand(info.name, parameter));
            // ASSERT ends the test at the first mismatch, as one wrong bit could otherwise fail
            // for thousands of pairs.
            ASSERT_EQ(decoded.function, function) << info.name << " " << parameter;
            ASSERT_EQ(decoded.parameter, parameter) << info.name;
            ASSERT_STREQ(decoded.strName, info.name);
        }
    }
}

TEST(ReceiverCommand, DurationTextsFollowTheSwitchersLists)
{
    // The text is (d + 1) / 2 seconds. Only 1.0 takes the singular, and from 10 seconds up the
    // whole values lose the digit after the point, so 19 is "10. seconds" while 20 keeps "10.5
    // seconds".
    const std::pair<int, const char*> cases[] = {
        {0, "0.5 seconds"},  {1, "1.0 second"},   {2, "1.5 seconds"},   {3, "2.0 seconds"},
        {18, "9.5 seconds"}, {19, "10. seconds"}, {20, "10.5 seconds"}, {63, "32. seconds"},
    };
    for (const auto& [d, text] : cases)
        EXPECT_STREQ(ReceiverDurationText(d), text) << d;
}

// Records what the fill helpers do, as a combo box would show it.
struct FakeCombo {
    void ResetContent() { items.clear(); }
    void AddString(LPCTSTR text) { items.emplace_back(text); }
    void SetCurSel(int index) { selected = index; }
    void EnableWindow(BOOL enable) { enabled = enable; }

    // Starts with an old item and a selection of 7, so a fill that forgets to empty the list or to
    // select does not pass by chance.
    std::vector<std::string> items{"stale"};
    int selected = 7;
    BOOL enabled = TRUE;
};

TEST(ReceiverCommand, TheFunctionListHoldsTheNamesInIndexOrder)
{
    FakeCombo combo;
    FillReceiverFunctionList(combo);
    // A name's place in the list is its function's index, so the two focus moves stand at the end,
    // apart from the other moves. An order changed here would make a selection mean another
    // function.
    const std::vector<std::string> names = {"None",
                                            "Left",
                                            "Right",
                                            "Up",
                                            "Down",
                                            "Zoom In",
                                            "Zoom Out",
                                            "Aux On",
                                            "Aux Off",
                                            "Aux Toggle",
                                            "Preposition Show",
                                            "Focus Near",
                                            "Focus Far"};
    EXPECT_EQ(combo.items, names);
}

TEST(ReceiverCommand, TheParameterListFitsTheFunction)
{
    struct Case {
        int function;
        std::size_t count;
        const char* first;
        const char* last;
        int selected;
        BOOL enabled;
    };
    // None has no parameters, so its list is empty, nothing is selected and the box is disabled.
    // kReceiverFunctionCount is one past the last function: its list is empty too, but the box
    // stays enabled.
    const Case cases[] = {
        {kReceiverNone, 0, nullptr, nullptr, -1, FALSE},
        {kReceiverLeft, 64, "0.5 seconds", "32. seconds", 0, TRUE},
        {kReceiverZoomOut, 64, "0.5 seconds", "32. seconds", 0, TRUE},
        {kReceiverFocusFar, 64, "0.5 seconds", "32. seconds", 0, TRUE},
        {kReceiverAuxOn, 1023, "1", "1023", 0, TRUE},
        {kReceiverPrepositionShow, 1023, "1", "1023", 0, TRUE},
        {kReceiverFunctionCount, 0, nullptr, nullptr, -1, TRUE},
    };
    for (const Case& c : cases) {
        FakeCombo combo;
        FillReceiverParameterList(combo, c.function);
        // An ASSERT, so that a list that is too short ends the test before front() and back() are
        // used on it.
        ASSERT_EQ(combo.items.size(), c.count) << c.function;
        if (c.count > 0) {
            EXPECT_EQ(combo.items.front(), c.first);
            EXPECT_EQ(combo.items.back(), c.last);
        }
        EXPECT_EQ(combo.selected, c.selected) << c.function;
        EXPECT_EQ(combo.enabled, c.enabled) << c.function;
    }
}

// One text typed over a current command: what the edit reports and, if it applies, the code that
// results. The label becomes part of the test's name, so it must be unique and without blanks.
struct ParameterCase {
    const char* label;
    DWORD current;
    const char* text;
    ReceiverParameterEdit edit;
    DWORD code;  // when applied
};

void PrintTo(const ParameterCase& c, std::ostream* out)
{
    *out << c.label;
}

class ParameterTest : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(ParameterTest, ChangesTheCommandWithinItsRange)
{
    const ParameterCase& c = GetParam();
    // A marker that is not the result of any case. Unless the edit is Applied, it must still be
    // there afterwards, so callers cannot count on the code being set.
    DWORD code = 0xDEAD;
    EXPECT_EQ(ApplyReceiverParameter(c.current, c.text, code), c.edit);
    EXPECT_EQ(code, c.edit == ReceiverParameterEdit::Applied ? c.code : 0xDEAD);
}

constexpr DWORD kRight3 = 0x3000601;    // Right, 2.0 seconds
constexpr DWORD kAuxOn133 = 0x7001105;  // Aux On 133

// The text changes the parameter and keeps the function. "1.7" is cut to 1.5 seconds, so d = 2 and
// the code is 0x3000000 + (2 << 9) + 1 = 0x3000401. An empty text gives the smallest parameter,
// but a blank leaves the command as it is. Zero is refused for a move and taken as 1 for an
// auxiliary. A code without a single known function stays Unchanged, whatever the number.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParameterTest,
    ::testing::Values(
        ParameterCase{"MoveTakesAListText", kRight3, "1.5 seconds", ReceiverParameterEdit::Applied, 0x3000401},
        ParameterCase{"MoveTakesAPlainNumber", kRight3, "32", ReceiverParameterEdit::Applied, 0x3007E01},
        ParameterCase{"MoveTakesHalfASecond", kRight3, "0.5", ReceiverParameterEdit::Applied, 0x3000001},
        ParameterCase{"MoveTruncatesToHalfSeconds", kRight3, "1.7", ReceiverParameterEdit::Applied, 0x3000401},
        ParameterCase{"EmptyGivesTheShortest", kRight3, "", ReceiverParameterEdit::Applied, 0x3000001},
        ParameterCase{"BlankChangesNothing", kRight3, " ", ReceiverParameterEdit::Unchanged, 0},
        // Taken as they are, these would wrap round to 32 and 7.5 seconds.
        ParameterCase{"MoveRefusesZero", kRight3, "0", ReceiverParameterEdit::Refused, 0},
        ParameterCase{"MoveRefusesAQuarter", kRight3, "0.25", ReceiverParameterEdit::Refused, 0},
        ParameterCase{"MoveRefusesAboveThirtyTwo", kRight3, "40", ReceiverParameterEdit::Refused, 0},
        ParameterCase{"MoveRefusesAWord", kRight3, "long", ReceiverParameterEdit::Refused, 0},
        ParameterCase{"AuxiliaryTakesANumber", kAuxOn133, "7", ReceiverParameterEdit::Applied, 0x7000107},
        ParameterCase{"AuxiliaryTakesTheLast", kAuxOn133, "1023", ReceiverParameterEdit::Applied, 0x700717F},
        ParameterCase{"AuxiliaryZeroIsOne", kAuxOn133, "0", ReceiverParameterEdit::Applied, 0x7000101},
        ParameterCase{"EmptyGivesNumberOne", kAuxOn133, "", ReceiverParameterEdit::Applied, 0x7000101},
        ParameterCase{"AuxiliaryRefusesAbove", kAuxOn133, "1024", ReceiverParameterEdit::Refused, 0},
        ParameterCase{"AuxiliaryRefusesNegative", kAuxOn133, "-1", ReceiverParameterEdit::Refused, 0},
        ParameterCase{"NoneStaysNone", 0, "5", ReceiverParameterEdit::Applied, 0},
        ParameterCase{"TwoFunctionBitsKeepTheirCode", 0x3000A03, "2", ReceiverParameterEdit::Unchanged, 0},
        ParameterCase{"AnUnknownCodeKeepsIt", 0x5000000, "2", ReceiverParameterEdit::Unchanged, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// A receiver command's holder as the tables keep it.
class FakeHolder {
public:
    explicit FakeHolder(LONG code) : m_code(code) {}
    LONG GetRemoteFunction() const { return m_code; }
    BOOL SetRemoteFunction(LONG code)
    {
        // Compared before the assignment, since afterwards the old code is gone. The result tells
        // the caller whether anything changed.
        const BOOL changed = code != m_code;
        m_code = code;
        return changed;
    }

private:
    LONG m_code;
};

// A new name does not carry the old parameter over: Right with 2.0 seconds becomes Preposition
// Show with number 1, code 0x7000501. A name whose code is already set reports no change.
TEST(ReceiverCommand, ANameSetsItsFunctionWithTheFirstParameter)
{
    struct Case {
        LONG current;
        const char* name;
        BOOL blankMeansNone;
        BOOL changed;
        LONG code;
        const char* shown;
    };
    const Case cases[] = {
        {0, "Up", FALSE, TRUE, 0x3000008, "Up"},
        {LONG(kRight3), "Preposition Show", FALSE, TRUE, 0x7000501, "Preposition Show"},
        {0x3000008, "Up", FALSE, FALSE, 0x3000008, "Up"},
        {LONG(kRight3), "", FALSE, TRUE, 0, "None"},
        {LONG(kRight3), " ", TRUE, TRUE, 0, "None"},
        {LONG(kRight3), " ", FALSE, TRUE, 0, " "},
    };
    for (const Case& c : cases) {
        FakeHolder holder(c.current);
        // A copy that can be written to, because the call may replace the text: an empty name
        // comes back as "None".
        CString name(c.name);
        EXPECT_EQ(SetReceiverCommandName(holder, name, c.blankMeansNone), c.changed) << c.name;
        EXPECT_EQ(holder.GetRemoteFunction(), c.code) << c.name;
        // A blank sets the code to 0 with either flag. The flag decides the text: with TRUE it
        // becomes "None", with FALSE the blank stays.
        EXPECT_STREQ(name, c.shown);
    }
}

// A row that keeps a command, whose setter tells nothing.
class FakeRow {
public:
    // Neither const nor paired with a setter that returns something, unlike FakeHolder; the same
    // two functions must work with both.
    LONG GetRemoteFunction() { return m_code; }
    void SetRemoteFunction(LONG code) { m_code = code; }

private:
    LONG m_code = 0;
};

TEST(ReceiverCommand, ARowWhoseSetterTellsNothingStillReportsAChange)
{
    FakeRow row;
    CString name("Down");
    EXPECT_TRUE(SetReceiverCommandName(row, name, FALSE));
    // The same name again gives the same code. As the setter returns nothing, this can only be
    // known from the row's code before and after.
    EXPECT_FALSE(SetReceiverCommandName(row, name, FALSE));
    EXPECT_TRUE(SetReceiverCommandParameter(row, "32. seconds"));
    // 32 seconds is d = 63, and 63 << 9 = 0x7E00 plus Down's bit 4 gives 0x3007E04.
    EXPECT_EQ(row.GetRemoteFunction(), 0x3007E04);
    // "32" and "32. seconds" mean the same duration. What counts as a change is the code, not the
    // text.
    EXPECT_FALSE(SetReceiverCommandParameter(row, "32"));
}

TEST(ReceiverCommand, ARefusedParameterBeepsAndKeepsTheCommand)
{
    // Makes beeps go to a list that the test can read. The switch is not tied to this test's
    // scope, so it is turned off again at the end.
    RecordBeeps(TRUE);
    FakeHolder holder{LONG(kRight3)};
    EXPECT_FALSE(SetReceiverCommandParameter(holder, "0"));
    EXPECT_EQ(holder.GetRemoteFunction(), LONG(kRight3));
    // Taking the beeps also empties the list, so the check further down sees just the beeps that
    // came after this one.
    EXPECT_EQ(TakeRecordedBeeps().size(), 1u);

    EXPECT_TRUE(SetReceiverCommandParameter(holder, "3.0 seconds"));
    // 3.0 seconds is d = 5, and 5 << 9 = 0xA00 plus Right's bit 1 gives 0x3000A01.
    EXPECT_EQ(holder.GetRemoteFunction(), 0x3000A01);
    // FALSE here means that the command already had this duration. The result is the same as for a
    // refused text, and the beep is what tells the two apart.
    EXPECT_FALSE(SetReceiverCommandParameter(holder, "3"));
    EXPECT_TRUE(TakeRecordedBeeps().empty());
    RecordBeeps(FALSE);
}

}  // namespace

}  // namespace corvane::corv
