// What a time event runs: its function with the function's data (monitors, camera and receiver
// command, sequence, alarms, arming, message). The time event grid keeps a copy of it per row
// for Undo and hands copies through the main frame with copied Function cells; the function
// dialog presets its fields from it and writes the operator's choice back. The camera is kept
// by its logical number, the number the operator knows, and goes back to the row as the
// physical number the camera table gives it. UI thread only.
#pragma once

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

#include <iterator>
#include <vector>

namespace corvane::corv {

class CCameras;
class CTimeEvent;

// The codes of a time event's Function.
enum TimeEventFunctionCode : SHORT {
    kTimeEventNoFunction = 0,
    kTimeEventSequence = 1,  // load, or unload when Sequence is 0
    kTimeEventSequenceControl = 2,
    kTimeEventSwitch = 3,
    kTimeEventRemoteControl = 4,
    kTimeEventBroadcastMessage = 5,
    kTimeEventPrintMessage = 6,
    kTimeEventArmMonitors = 7,
    kTimeEventArmAlarms = 8,
    kTimeEventSynchronize = 9,
    kTimeEventExecuteQsl = 10,
};

struct TimeEventFunctionData {
    SHORT function = 0;
    LONG monitor = 0;
    LONG lastMonitor = 0;
    LONG camera = 0;  // logical; 0 for none
    LONG remoteFunction = 0;
    LONG sequence = 0;
    SHORT sequenceAction = 0;
    LONG alarm = 0;
    LONG lastAlarm = 0;
    BOOL arm = FALSE;
    CString text;             // 8-bit
    std::vector<SHORT> wide;  // the message's 16-bit characters, one per position

    bool operator==(const TimeEventFunctionData&) const = default;
};

// The row's function data; cameras turns the row's physical camera into its logical number.
TimeEventFunctionData ReadFunctionData(CTimeEvent& event, CCameras* cameras);
// data becomes the row's function data (its camera as the physical number of the logical).
void WriteFunctionData(CTimeEvent& event, const TimeEventFunctionData& data, CCameras* cameras);

// The function names the grid shows and takes, in the order of their texts (strings from
// IDS_TE_FUNCTION_FIRST): each name's Function and, where the name decides it, Sequence or Arm.
struct TimeEventFunctionName {
    SHORT function;
    int sequence;  // -1: the name leaves Sequence alone
    int arm;       // -1: the name leaves Arm alone
};
inline constexpr TimeEventFunctionName kTimeEventFunctionNames[] = {
    {kTimeEventNoFunction, -1, -1},       {kTimeEventSequence, 1, -1},      {kTimeEventSequence, 0, -1},
    {kTimeEventSequenceControl, -1, -1},  {kTimeEventSwitch, -1, -1},       {kTimeEventRemoteControl, -1, -1},
    {kTimeEventBroadcastMessage, -1, -1}, {kTimeEventPrintMessage, -1, -1}, {kTimeEventArmMonitors, -1, 1},
    {kTimeEventArmMonitors, -1, 0},       {kTimeEventArmAlarms, -1, 1},     {kTimeEventArmAlarms, -1, 0},
    {kTimeEventSynchronize, -1, -1},      {kTimeEventExecuteQsl, -1, -1},
};
inline constexpr int kTimeEventFunctionNameCount = int(std::size(kTimeEventFunctionNames));
// The name's index for the row's function data; -1 for a Function out of range.
int FunctionNameIndex(SHORT function, LONG sequence, BOOL arm);

// A function record that a copy of Function cells leaves in the main frame's list, with the
// clipboard text it was copied with: a paste takes records only for that same text.
class CTimeEventFunctionRecord : public CObject {
public:
    CTimeEventFunctionRecord(const TimeEventFunctionData& data) : m_data(data) {}

    TimeEventFunctionData m_data;
    CString m_strClipText;
};

// The message's 8-bit characters of a text as the operator typed it (UTF-8), and back.
CString EightBitFromTyped(const CString& typed);
CString TypedFromEightBit(const CString& text);

}  // namespace corvane::corv
