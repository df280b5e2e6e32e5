/*
 * Translates receiver commands between a packed 32-bit code and the name and parameter text shown
 * to the user. The top byte gives the command type, and the bits below hold either a move with its
 * duration or an auxiliary kind with its number. DecodeReceiverCommand and EncodeReceiverCommand
 * share the masks and the kReceiverFunctions table, so a change to one side must be matched in the
 * other. ApplyReceiverParameter joins them for an edit: it decodes the current code, checks the
 * new text, and encodes again under the same function name.
 */
#include "corv/gridkit/ReceiverCommand.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace corvane::corv {

namespace {

constexpr DWORD kNoneBelow = 0x1000000;
constexpr DWORD kTypeMask = 0xFF000000;
constexpr DWORD kTimedMove = 0x3000000;
constexpr DWORD kAuxiliary = 0x7000000;

constexpr DWORD kMoveBitsMask = 0x1FF;
constexpr int kDurationShift = 9;
constexpr DWORD kDurationMask = 0x3F;

constexpr int kKindShift = 8;
constexpr DWORD kKindMask = 0xF;
// The number is split around the kind field in bits 8-11. For 300 (0x12C) the low part is 0x2C and
// the high part 0x100, which shifts up to 0x2000; "Aux On" 300 is therefore 0x700212C.
constexpr DWORD kNumberLowMask = 0x7F;    // n's bits 0-6, in bits 0-6
constexpr DWORD kNumberHighMask = 0x380;  // n's bits 7-9, in bits 12-14
constexpr int kNumberHighShift = 5;

constexpr DWORD kSimpleBeep = 0xFFFFFFFF;

// The range test comes first because the function index is used directly on the table.
bool IsMove(int function)
{
    return function >= 0 && function < kReceiverFunctionCount &&
           kReceiverFunctions[function].kind == ReceiverCommandKind::TimedMove;
}

bool IsAuxiliary(int function)
{
    return function >= 0 && function < kReceiverFunctionCount &&
           kReceiverFunctions[function].kind == ReceiverCommandKind::Auxiliary;
}

// Matching is exact, so move bits that combine two directions, such as 0x0A, name no function and
// give nullopt.
std::optional<int> FunctionOf(ReceiverCommandKind kind, DWORD value)
{
    for (int index = 0; index < kReceiverFunctionCount; ++index)
        if (kReceiverFunctions[index].kind == kind && kReceiverFunctions[index].value == value)
            return index;
    return std::nullopt;
}

CString Decimal(int value)
{
    return CString(std::to_string(value).c_str());
}

// The text's leading number; nullopt when it does not start with one.
std::optional<double> LeadingNumber(LPCTSTR text)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text)
        return std::nullopt;
    return value;
}

}  // namespace

const ReceiverFunctionInfo kReceiverFunctions[kReceiverFunctionCount] = {
    {"None", ReceiverCommandKind::None, 0},
    {"Left", ReceiverCommandKind::TimedMove, 0x02},
    {"Right", ReceiverCommandKind::TimedMove, 0x01},
    {"Up", ReceiverCommandKind::TimedMove, 0x08},
    {"Down", ReceiverCommandKind::TimedMove, 0x04},
    {"Zoom In", ReceiverCommandKind::TimedMove, 0x20},
    {"Zoom Out", ReceiverCommandKind::TimedMove, 0x10},
    {"Aux On", ReceiverCommandKind::Auxiliary, 1},
    {"Aux Off", ReceiverCommandKind::Auxiliary, 2},
    {"Aux Toggle", ReceiverCommandKind::Auxiliary, 3},
    {"Preposition Show", ReceiverCommandKind::Auxiliary, 5},
    {"Focus Near", ReceiverCommandKind::TimedMove, 0x40},
    {"Focus Far", ReceiverCommandKind::TimedMove, 0x100},
};

const LPCTSTR kReceiverCommandModified = "Receiver/Driver command modified successfully";

DecodedReceiverCommand DecodeReceiverCommand(DWORD code)
{
    DecodedReceiverCommand decoded;
    const auto named = [&decoded](std::optional<int> function) {
        decoded.function = function;
        if (function)
            decoded.strName = kReceiverFunctions[*function].name;
    };
    // Anything with a zero top byte reads as None, whatever its lower bits hold.
    if (code < kNoneBelow) {
        named(kReceiverNone);
        decoded.parameter = 0;
        return decoded;
    }
    switch (code & kTypeMask) {
    case kTimedMove: {
        const int d = int((code >> kDurationShift) & kDurationMask);
        decoded.parameter = d;
        decoded.strParameter = ReceiverDurationText(d);
        // The parameter is already filled in at this point, so a code with unknown move bits still
        // shows its duration while its function stays empty.
        named(FunctionOf(ReceiverCommandKind::TimedMove, code & kMoveBitsMask));
        break;
    }
    case kAuxiliary: {
        const int n = int((code & kNumberLowMask) | ((code >> kNumberHighShift) & kNumberHighMask));
        decoded.parameter = n;
        decoded.strParameter = Decimal(n);
        named(FunctionOf(ReceiverCommandKind::Auxiliary, (code >> kKindShift) & kKindMask));
        break;
    }
    default:
        break;
    }
    return decoded;
}

// A null or unknown name gives 0, the same code as None. Parameters are masked to their field and
// not checked, so the caller has to keep them in range. "Left" with parameter 5, three seconds,
// becomes 0x3000A02.
DWORD EncodeReceiverCommand(LPCTSTR name, int parameter)
{
    for (const ReceiverFunctionInfo& function : kReceiverFunctions) {
        if (name == nullptr || std::strcmp(name, function.name) != 0)
            continue;
        switch (function.kind) {
        case ReceiverCommandKind::TimedMove:
            return kTimedMove + function.value + ((DWORD(parameter) & kDurationMask) << kDurationShift);
        case ReceiverCommandKind::Auxiliary: {
            // Auxiliary numbers start at 1, so 0 is raised to 1; for a move, 0 is a valid
            // parameter meaning half a second.
            const DWORD n = parameter == 0 ? 1 : DWORD(parameter);
            return kAuxiliary + (function.value << kKindShift) + ((n & kNumberHighMask) << kNumberHighShift) +
                   (n & kNumberLowMask);
        }
        case ReceiverCommandKind::None:
            return 0;
        }
    }
    return 0;
}

CString ReceiverDurationText(int d)
{
    // Half seconds with one decimal; whole seconds below ten with ".0", from ten on with only
    // the point, as the switcher's own lists write them.
    const int halves = d + 1;
    // d = 0 gives "0.5 seconds", 1 gives "1.0 second", 19 gives "10. seconds" and 20 gives "10.5
    // seconds".
    std::string text = std::to_string(halves / 2) + ".";
    if (halves % 2 != 0)
        text += "5";
    else if (halves < 20)
        text += "0";
    text += halves == 2 ? " second" : " seconds";
    return CString(text.c_str());
}

// The position in the list stands for the parameter: position i is duration i for a move, but
// number i + 1 for an auxiliary command.
ReceiverParameterChoices ReceiverParameterChoicesOf(int function)
{
    ReceiverParameterChoices choices;
    if (function == kReceiverNone) {
        choices.bEnabled = FALSE;
        return choices;
    }
    if (IsMove(function)) {
        for (int d = 0; d < kReceiverDurationCount; ++d)
            choices.items.push_back(ReceiverDurationText(d));
        choices.nSelected = 0;
    } else if (IsAuxiliary(function)) {
        for (int n = 1; n <= kReceiverLastNumber; ++n)
            choices.items.push_back(Decimal(n));
        choices.nSelected = 0;
    }
    return choices;
}

// The code argument is written only when the result is Applied; in the other cases the caller's
// value is untouched. A single space means no change, while empty text resets the parameter to its
// lowest value.
ReceiverParameterEdit ApplyReceiverParameter(DWORD current, LPCTSTR text, DWORD& code)
{
    const CString parameter(text);
    if (parameter == " ")
        return ReceiverParameterEdit::Unchanged;
    const DecodedReceiverCommand decoded = DecodeReceiverCommand(current);
    // A code of the switcher's that no function names keeps its bits: no parameter can say
    // what it meant.
    if (!decoded.function)
        return ReceiverParameterEdit::Unchanged;
    const int function = *decoded.function;
    const LPCTSTR name = kReceiverFunctions[function].name;
    if (parameter.IsEmpty()) {
        code = EncodeReceiverCommand(name, 0);
        return ReceiverParameterEdit::Applied;
    }
    if (function == kReceiverNone) {
        code = 0;
        return ReceiverParameterEdit::Applied;
    }
    // Text after the number is ignored, so a list item such as "3.5 seconds" can be passed back as
    // it is.
    const std::optional<double> number = LeadingNumber(parameter);
    if (!number)
        return ReceiverParameterEdit::Refused;
    if (IsMove(function)) {
        // Half seconds less one; taken as they are, 0 or 40 seconds would wrap to another duration.
        const double d = std::trunc(2 * *number) - 1;
        // Unchecked, 0 seconds would give -1, which masks to 63 and means 32 seconds, and 40 would
        // give 79, which masks to 15 and means 8. Writing the test as a negation also refuses NaN,
        // which strtod accepts. In-between values round down: 3.7 becomes 3.5 seconds.
        if (!(d >= 0 && d < kReceiverDurationCount))
            return ReceiverParameterEdit::Refused;
        code = EncodeReceiverCommand(name, int(d));
        return ReceiverParameterEdit::Applied;
    }
    // Fractions are dropped, and a typed 0 passes the check to be encoded as 1. Input too large
    // for a long saturates and is refused by the upper bound.
    const long n = std::strtol(parameter, nullptr, 10);
    if (n < 0 || n > kReceiverLastNumber)
        return ReceiverParameterEdit::Refused;
    code = EncodeReceiverCommand(name, int(n));
    return ReceiverParameterEdit::Applied;
}

CString ReceiverParameterRangeText(int function)
{
    if (IsAuxiliary(function))
        return "Receiver/Driver command number must be 1 to 1023";
    return "Receiver/Driver command duration must be 0.5 to 32 seconds";
}

void ShowReceiverCommandMessage(LPCTSTR text)
{
    // Without a main window, or with one that is no frame, the cast gives null and the message is
    // dropped.
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(text);
}

void RefuseReceiverCommandInput(LPCTSTR text)
{
    MessageBeep(kSimpleBeep);
    ShowReceiverCommandMessage(text);
}

}  // namespace corvane::corv
