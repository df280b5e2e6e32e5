/*
 * Checks what the status code lookups return for one code at a time: its name, its text, and the
 * string id and use recorded with that text. Each case feeds the same code to ResultText,
 * StatusName and FindStatusText, so the three must agree. Name and text are independent, and a
 * code may have either, both or neither.
 */
#include "shared/StatusCodes.h"

#include "shared/ErrorCodes.h"

#include "platform/win32/Errors.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace corvane {

namespace {

// For TextUse::None the text is empty, and stringId is not compared because no entry is found.
struct StatusCase {
    const char* label;
    HRESULT code;
    std::string_view name;
    std::string_view text;
    UINT stringId;
    TextUse use;
};

// GoogleTest finds this by argument lookup and prints the label of a failing case instead of its
// raw bytes.
std::ostream& operator<<(std::ostream& out, const StatusCase& c)
{
    return out << c.label;
}

class StatusCodeText : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusCodeText, GivesTheTextTheSystemShows)
{
    const StatusCase& c = GetParam();
    EXPECT_EQ(ResultText(c.code), c.text);
    EXPECT_EQ(StatusName(c.code), c.name);
    const SStatusText* text = FindStatusText(c.code);
    // Use None stands for no entry at all. The assertion ends the test on a mismatch, and the null
    // check below covers the cases that rightly have none.
    ASSERT_EQ(text != nullptr, c.use != TextUse::None);
    if (text) {
        EXPECT_EQ(text->stringId, c.stringId);
        EXPECT_EQ(text->use, c.use);
    }
}

// Some rows differ only in how the text is found. kSwitcherErrorBase | 5 has no name yet gets the
// general text 63802, as do several named codes. Win32 error 0x045F becomes 0x8007045F and has its
// own text, while access denied falls back to 63802. kPropertyChanged + 50 loses the name that
// kPropertyChanged has. Labels become test names through the function at the end, so they must be
// unique and made of letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Codes, StatusCodeText,
    testing::Values(
        StatusCase{"Success", S_OK, "", "", 0, TextUse::None},
        StatusCase{"ChangeBroadcast", kPropertyChanged, "kPropertyChanged", "", 0, TextUse::None},
        StatusCase{"Resent", kPropertyResent, "kPropertyResent", "", 0, TextUse::None},
        StatusCase{"ProgressHalfWay", kPropertyChanged + 50, "", "", 0, TextUse::None},
        StatusCase{"TransferReason", kSequenceRunning, "kSequenceRunning",
                   " - The sequence is running -- Stop the sequence and retry", 63817, TextUse::Reason},
        StatusCase{"SwitcherTableCode", kLevelOneUserRequired, "kLevelOneUserRequired",
                   " - At least one level 1 user required", 63827, TextUse::Reason},
        StatusCase{"SwitcherCodeWithoutText", kSwitcherErrorBase | 5, "", "Communication error", 63802,
                   TextUse::Append},
        StatusCase{"GoOnLineAppend", kLinkBadUser, "kLinkBadUser", "Invalid user number", 63788, TextUse::Append},
        StatusCase{"GoOnLineReplace", kLinkBadDataBits, "kLinkBadDataBits",
                   "Offline - 8 data bits required - check Transfer/Communication Setup", 63787, TextUse::Replace},
        StatusCase{"SharedText", kLinkNoModelPrompt, "kLinkNoModelPrompt", "check Transfer/Communication Setup", 63785,
                   TextUse::Append},
        StatusCase{"ResultWithoutText", kLinkWriteFailed, "kLinkWriteFailed", "Communication error", 63802,
                   TextUse::Append},
        StatusCase{"DocumentRefusedWithoutText", kGoOnLineClientDocumentDisabled, "kGoOnLineClientDocumentDisabled",
                   "Communication error", 63802, TextUse::Append},
        StatusCase{"FileNotFound", kFileNotFound, "kFileNotFound",
                   "Remote host not found, running old CORVHW.EXE, or wrong Comm Port specified", 63779,
                   TextUse::Replace},
        StatusCase{"OtherWin32Error", HResultFromWin32(ERROR_ACCESS_DENIED), "", "Communication error", 63802,
                   TextUse::Append},
        StatusCase{"LinkStatus", kSerialReadAborted, "kSerialReadAborted", "Communication error", 63802,
                   TextUse::Append},
        StatusCase{"IrqBusy", HResultFromWin32(0x045F), "",
                   "Offline - IRQ Busy - check other applications for conflicts", 63803, TextUse::Replace},
        StatusCase{"Bits31And25", static_cast<HRESULT>(0xA2000001), "", "Unknown Corvane error", 63801,
                   TextUse::Append},
        StatusCase{"Unknown", 0x12345678, "", "", 0, TextUse::None}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace

}  // namespace corvane
