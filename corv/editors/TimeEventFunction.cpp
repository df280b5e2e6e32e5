/*
 * Moves a time event's function data between its table row and a plain copy that can be
 * remembered, compared and written back. Reading and writing mirror each other field by field,
 * except that the camera passes through the camera table in both directions, so both calls need
 * the same table. Further helpers find the displayed name that fits a row and convert message text
 * between typed UTF-8 and the stored 8-bit form.
 */
#include "corv/editors/TimeEventFunction.h"

#include "corv/tables/Cameras.h"
#include "corv/tables/TimeEvents.h"

#include "platform/ole/Bstr.h"
#include "platform/ole/WesternText.h"

namespace corvane::corv {

namespace {

LONG LogicalCamera(LONG physical, CCameras* cameras)
{
    // A missing camera table, a physical number below 1, an entry not found and a negative logical
    // number all give 0, which means no camera.
    CCamera* camera = cameras != nullptr && physical >= 1 ? cameras->GetAt(physical) : nullptr;
    return camera != nullptr ? std::max<LONG>(camera->GetLogicalNumber(), 0) : 0;
}

// A logical number below 1 is no camera: the trunk cameras' logical 0 must not be found.
LONG PhysicalCamera(LONG logical, CCameras* cameras)
{
    return cameras != nullptr && logical >= 1 ? cameras->PhysicalNumber(logical) : 0;
}

}  // namespace

TimeEventFunctionData ReadFunctionData(CTimeEvent& event, CCameras* cameras)
{
    TimeEventFunctionData data;
    data.function = event.GetFunction();
    data.monitor = event.GetMonitor();
    data.lastMonitor = event.GetLastMonitor();
    data.camera = LogicalCamera(event.GetCamera(), cameras);
    data.remoteFunction = event.GetRemoteFunction();
    data.sequence = event.GetSequence();
    data.sequenceAction = event.GetSequenceAction();
    data.alarm = event.GetAlarm();
    data.lastAlarm = event.GetLastAlarm();
    data.arm = event.GetArm();
    data.text = event.GetText();
    // The buffer gets the event's text length and is filled with blanks before GetWideChars
    // receives it, so a position left unwritten reads as a blank.
    data.wide.assign(event.GetTextLength(), SHORT(' '));
    event.GetWideChars(data.wide);
    return data;
}

void WriteFunctionData(CTimeEvent& event, const TimeEventFunctionData& data, CCameras* cameras)
{
    event.SetFunction(data.function);
    event.SetMonitor(data.monitor);
    event.SetLastMonitor(data.lastMonitor);
    event.SetCamera(PhysicalCamera(data.camera, cameras));
    event.SetRemoteFunction(data.remoteFunction);
    event.SetSequence(data.sequence);
    event.SetSequenceAction(data.sequenceAction);
    event.SetAlarm(data.alarm);
    event.SetLastAlarm(data.lastAlarm);
    event.SetArm(data.arm);
    event.SetText(data.text);
    event.SetWideChars(data.wide);
}

int FunctionNameIndex(SHORT function, LONG sequence, BOOL arm)
{
    // The first fitting name wins. Sequence counts as zero or non-zero: function 1 with sequence
    // 12 gives index 1, with sequence 0 index 2. Function 7 gives index 8 when arming and 9 when
    // disarming.
    for (int index = 0; index < kTimeEventFunctionNameCount; ++index) {
        const TimeEventFunctionName& name = kTimeEventFunctionNames[index];
        if (name.function != function)
            continue;
        if (name.sequence >= 0 && name.sequence != (sequence != 0 ? 1 : 0))
            continue;
        if (name.arm >= 0 && name.arm != (arm ? 1 : 0))
            continue;
        return index;
    }
    return -1;
}

CString EightBitFromTyped(const CString& typed)
{
    const std::string bytes = WesternFromWide(Utf16FromUtf8(typed.GetString()));
    // The length is passed along, so a zero byte inside the text does not cut it short.
    return CString(bytes.data(), int(bytes.size()));
}

CString TypedFromEightBit(const CString& text)
{
    return CString(
        Utf8FromUtf16(WideFromWestern(std::string_view(text.GetString(), std::size_t(text.GetLength())))).c_str());
}

}  // namespace corvane::corv
