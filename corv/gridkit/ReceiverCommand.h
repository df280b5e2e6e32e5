// Receiver commands: the 32-bit code with which an alarm, a switch alarm, a sequence step or a
// time event tells a camera's receiver what to do. The switcher reads the code; the tables
// carry it unchanged (CCameraRemoteFunction), and the editors show it as a function name and a
// parameter text and offer both in drop-down lists.
//
// Codes:
//   below 0x1000000          none
//   0x3000000 to 0x3FFFFFF   timed move: bits 0-8 one function bit, bits 9-14 the duration d
//                            ((d + 1) x 0.5 seconds, 0.5 to 32 seconds)
//   0x7000000 to 0x7FFFFFF   auxiliary or preposition: bits 8-11 the kind, the number n
//                            (1 to 1023) in bits 0-6 (n's bits 0-6) and 12-14 (n's bits 7-9)
//
// The codec and the list contents are pure functions (any thread); the Set helpers report on
// the main frame's status bar and belong to the UI thread.
#pragma once

#include "platform/mfc/String.h"

#include <concepts>
#include <optional>
#include <type_traits>
#include <vector>

namespace corvane::corv {

// Function indexes, the order of the names in every list.
enum ReceiverFunction : int {
    kReceiverNone = 0,
    kReceiverLeft = 1,
    kReceiverRight = 2,
    kReceiverUp = 3,
    kReceiverDown = 4,
    kReceiverZoomIn = 5,
    kReceiverZoomOut = 6,
    kReceiverAuxOn = 7,
    kReceiverAuxOff = 8,
    kReceiverAuxToggle = 9,
    kReceiverPrepositionShow = 10,
    kReceiverFocusNear = 11,
    kReceiverFocusFar = 12,
};
inline constexpr int kReceiverFunctionCount = 13;

// Durations d of a timed move, and numbers of an auxiliary or preposition.
inline constexpr int kReceiverDurationCount = 64;
inline constexpr int kReceiverLastNumber = 1023;

enum class ReceiverCommandKind { None, TimedMove, Auxiliary };

struct ReceiverFunctionInfo {
    LPCTSTR name;
    ReceiverCommandKind kind;
    DWORD value;  // a timed move's function bit, an auxiliary's kind; 0 for none
};

// By function index.
extern const ReceiverFunctionInfo kReceiverFunctions[kReceiverFunctionCount];

// What a code says. A field the code does not give stays unset (an empty text).
struct DecodedReceiverCommand {
    std::optional<int> function;   // index into kReceiverFunctions
    std::optional<int> parameter;  // duration d or number n; 0 for none
    CString strName;
    CString strParameter;  // the duration text or the number in decimal
};

// None gives function 0, parameter 0 and "None"; a timed move its duration and text, and its
// function when bits 0-8 hold exactly one function's bit; an auxiliary code its number and
// text, and its function when the kind is one of the four. Any other code gives nothing.
DecodedReceiverCommand DecodeReceiverCommand(DWORD code);

// The code of a function named exactly name (compared byte for byte) with parameter: a timed
// move takes its duration from the parameter's low six bits, an auxiliary its number from the
// low ten (0 stands for 1). Any other name, "None" among them, gives 0.
DWORD EncodeReceiverCommand(LPCTSTR name, int parameter);

// "0.5 seconds", "1.0 second", "1.5 seconds", ..., "9.5 seconds", "10. seconds", "10.5 seconds",
// ..., "32. seconds" for d from 0 to 63. d must be within that range.
CString ReceiverDurationText(int d);

// The contents of the parameter list for a function index: disabled and empty for none; the
// 64 duration texts for the moves and focus functions, the numbers 1 to 1023 for the auxiliary
// functions, the first selected; empty (and enabled) for any other index.
struct ReceiverParameterChoices {
    BOOL bEnabled = TRUE;
    std::vector<CString> items;
    int nSelected = -1;
};
ReceiverParameterChoices ReceiverParameterChoicesOf(int function);

// A combo box of the layer's (or a grid cell's drop-down list) as the fill helpers use it.
template <typename Combo>
concept ReceiverCombo = requires(Combo& combo, LPCTSTR text, int index, BOOL enable)
{
    combo.ResetContent();
    combo.AddString(text);
    combo.SetCurSel(index);
    combo.EnableWindow(enable);
};

// Clears the combo and adds the thirteen function names in index order.
template <ReceiverCombo Combo>
void FillReceiverFunctionList(Combo& combo)
{
    combo.ResetContent();
    for (const ReceiverFunctionInfo& function : kReceiverFunctions)
        combo.AddString(function.name);
}

// Clears the combo and fills it with the parameter choices of the function index.
template <ReceiverCombo Combo>
void FillReceiverParameterList(Combo& combo, int function)
{
    const ReceiverParameterChoices choices = ReceiverParameterChoicesOf(function);
    combo.ResetContent();
    for (const CString& item : choices.items)
        combo.AddString(item);
    if (!choices.bEnabled)
        combo.EnableWindow(FALSE);
    combo.SetCurSel(choices.nSelected);
}

// What a parameter text does to a command (ApplyReceiverParameter).
enum class ReceiverParameterEdit {
    Unchanged,  // a single blank, or a command without a function to take the parameter
    Refused,    // not a number, or outside the function's range
    Applied,    // *code holds the new command
};

// The command current with the parameter text: an empty text gives the function's parameter
// 0; a move or focus function takes seconds (0.5 to 32, the text's leading number, so "2.0
// seconds" is read as 2), an auxiliary function its number (0 to 1023, 0 standing for 1),
// "None" stays none. current's function name must be known.
ReceiverParameterEdit ApplyReceiverParameter(DWORD current, LPCTSTR text, DWORD& code);

// The text the refusal of a parameter for function shows on the status bar.
CString ReceiverParameterRangeText(int function);

// Shows text on the main frame's status bar; nothing without one. A refusal beeps first.
void ShowReceiverCommandMessage(LPCTSTR text);
void RefuseReceiverCommandInput(LPCTSTR text);

// "Receiver/Driver command modified successfully".
extern const LPCTSTR kReceiverCommandModified;

// A receiver command's holder: the tables' camera pair (CCameraRemoteFunction, whose
// SetRemoteFunction answers whether the code changed) or a row that keeps one (a time event, a
// sequence step, whose setters answer nothing and mark the row modified).
template <typename Holder>
concept ReceiverCommandHolder = requires(Holder& holder, LONG code)
{
    {
        holder.GetRemoteFunction()
        } -> std::convertible_to<LONG>;
    holder.SetRemoteFunction(code);
};

// Stores code in the holder; TRUE when the holder's command changed.
template <ReceiverCommandHolder Holder>
BOOL StoreReceiverCommand(Holder& holder, LONG code)
{
    if constexpr (std::is_void_v<decltype(holder.SetRemoteFunction(code))>) {
        const LONG before = LONG(holder.GetRemoteFunction());
        holder.SetRemoteFunction(code);
        return LONG(holder.GetRemoteFunction()) != before;
    } else {
        return holder.SetRemoteFunction(code) ? TRUE : FALSE;
    }
}

// The function named name, with parameter 0, becomes the holder's command. An empty name, or
// a single blank when blankMeansNone, is then shown as "None"; otherwise a change is reported
// on the status bar. Answers whether the command changed.
template <ReceiverCommandHolder Holder>
BOOL SetReceiverCommandName(Holder& holder, CString& name, BOOL blankMeansNone)
{
    const BOOL changed = StoreReceiverCommand(holder, LONG(EncodeReceiverCommand(name, 0)));
    if (name.IsEmpty() || (blankMeansNone && name == " "))
        name = "None";
    else if (changed)
        ShowReceiverCommandMessage(kReceiverCommandModified);
    return changed;
}

// The holder's command with the parameter text (ApplyReceiverParameter); a change is reported
// on the status bar, a refused text with a beep and its range there. Answers whether the
// command changed.
template <ReceiverCommandHolder Holder>
BOOL SetReceiverCommandParameter(Holder& holder, LPCTSTR text)
{
    const DWORD current = DWORD(holder.GetRemoteFunction());
    DWORD code = current;
    switch (ApplyReceiverParameter(current, text, code)) {
    case ReceiverParameterEdit::Unchanged:
        return FALSE;
    case ReceiverParameterEdit::Refused:
        RefuseReceiverCommandInput(ReceiverParameterRangeText(*DecodeReceiverCommand(current).function));
        return FALSE;
    case ReceiverParameterEdit::Applied:
        break;
    }
    const BOOL changed = StoreReceiverCommand(holder, LONG(code));
    if (changed)
        ShowReceiverCommandMessage(kReceiverCommandModified);
    return changed;
}

}  // namespace corvane::corv
