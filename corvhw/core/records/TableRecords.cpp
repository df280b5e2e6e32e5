/*
 * Each Serialize runs one record through an archive in a fixed order, and the same statements both
 * load and store it. The order of the calls is therefore the stream layout, and moving one changes
 * the format in both directions. Longs that came with a later version go through
 * SerializeLongSince, so that older layouts pass over them. Nested lists hand SerializeRecordSet
 * the least stored size of an element and a callback that carries one element.
 */
#include "corvhw/core/records/TableRecords.h"

#include <cstdio>

namespace corvane::corvhw {

namespace {

// The smallest stored form of an element of the nested sets, which bounds their counts.
constexpr ULONGLONG kAlarmCameraBytes = 8;
// Two longs take 8 bytes, which leaves one byte for each of the two texts at their shortest.
constexpr ULONGLONG kServiceRequestActionBytes = 10;
// A long, a pair of longs, a long and a short: 4 + 8 + 4 + 2 = 18.
constexpr ULONGLONG kSequenceStepBytes = 18;

// A long that records carry from version since on; older records read it as fallback.
void SerializeLongSince(CArchive& ar, WORD version, WORD since, LONG& value, LONG fallback)
{
    // With since 6, a version 5 record loads fallback without touching the stream. Storing as
    // version 5 writes nothing and leaves value alone, so a setting other than fallback is lost on
    // the next load.
    if (version >= since)
        SerializeLong(ar, value);
    else if (ar.IsLoading())
        value = fallback;
}

template <std::size_t N>
void SerializeLongs(CArchive& ar, std::array<LONG, N>& values)
{
    // No count goes into the stream, so N is part of the layout: changing an array's size shifts
    // every field after it.
    for (LONG& value : values)
        SerializeLong(ar, value);
}

template <std::size_t N>
void SerializeShortSpans(CArchive& ar, std::array<CByteSpan, N>& spans)
{
    for (CByteSpan& span : spans)
        SerializeShortSpan(ar, span);
}

std::u16string KeyboardTitle(LONG number)
{
    // "Keyboard " takes 9 characters, an int at most 11 and the terminator 1, 21 in all. The text
    // is therefore never cut, and length stays inside the buffer.
    char text[32];
    const int length = std::snprintf(text, sizeof text, "Keyboard %d", static_cast<int>(number));
    return std::u16string(text, text + length);
}

// The miscellaneous set-up's longs in stream order: from which version each is stored
// (0: always) and what older records read. The short follows the first two.
struct SGatedLong {
    WORD since;
    LONG fallback;
};

constexpr std::size_t kLongsBeforeShort = 2;
// Row i belongs to values[i]. A version 5 record lacks the longs at 2, 3, 9, 11 and 13 and so
// stores 19 of the 24; a version 8 record lacks only the one at 11.
constexpr SGatedLong kMiscellaneousLongs[] = {
    {0, 0}, {0, 0}, {7, 255}, {7, 255}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {6, 0}, {0, 0}, {9, 255},
    {0, 0}, {6, 0}, {0, 0},   {0, 0},   {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
};
// Catches a missing or extra row, but not two rows in the wrong order.
static_assert(std::size(kMiscellaneousLongs) == std::tuple_size_v<decltype(CMiscellaneousSetupRecord::values)>);

}  // namespace

void CCameraRecord::Serialize(CArchive& ar, WORD version)
{
    SerializeNamedBlock(ar, name);
    SerializeShortSpans(ar, sets);
    SerializeLongs(ar, values);
    // Being last, the gated long needs no placeholder: an older record simply ends after the six
    // values.
    SerializeLongSince(ar, version, 6, lastValue, 1);
}

void CMonitorRecord::Serialize(CArchive& ar, WORD version)
{
    SerializeNamedBlock(ar, name);
    SerializeShortSpan(ar, lockedUsers);
    SerializeShortSpan(ar, lockedKeyboards);
    SerializeLong(ar, defaultCamera);
    SerializeLong(ar, overlayEnableDate);
    SerializeLong(ar, overlayEnableTitles);
    SerializeLong(ar, overlayDisplayStatus);
    SerializeShort(ar, overlayBrightness);
    SerializeShort(ar, overlayXPosition);
    SerializeShort(ar, overlayYPosition);
    SerializeLong(ar, monitorGroup);
    SerializeLong(ar, alarmResponseMode);
    SerializeLong(ar, armed);
    SerializeLongSince(ar, version, 9, enableVideoLossResponse, 255);
}

void CKeyboardRecord::Serialize(CArchive& ar, WORD version)
{
    if (version >= 6) {
        SerializeNamedBlock(ar, name);
    } else {
        // The number has to be loaded before the title is made from it. Storing in such a version
        // drops a title the user chose, and the next load makes the numbered one again.
        SerializeNumberBlock(ar, name.block);
        if (ar.IsLoading())
            name.title = KeyboardTitle(name.block.number);
    }
    SerializeShortSpan(ar, set);
    SerializeLongs(ar, values);
    SerializeLongSince(ar, version, 9, laterValues[0], 255);
    SerializeLongSince(ar, version, 9, laterValues[1], 255);
}

void CMonitorGroupRecord::Serialize(CArchive& ar, WORD)
{
    SerializeNumberBlock(ar, number);
    SerializeShortSpan(ar, respondingKeyboards);
    SerializeLong(ar, groupArmed);
    SerializeShort(ar, alarmCaptureTime);
    SerializeLong(ar, userAcknowledgePermitted);
    SerializeShort(ar, alarmVideoDwellTime);
    SerializeLong(ar, relayResponse);
}

void CAlarmRecord::Serialize(CArchive& ar, WORD version)
{
    SerializeNamedBlock(ar, name);
    SerializeRecordSet(ar, version, alarmCameras, kAlarmCameraBytes,
                       [](CArchive& a, WORD, SLongPair& camera) { SerializeLongPair(a, camera); });
    SerializeShortSpan(ar, armAlarm);
    SerializeShortSpan(ar, armSwitch);
    SerializeText(ar, instructionPath);
    SerializeText(ar, activationAction);
    SerializeText(ar, deactivationAction);
    SerializeLong(ar, alarmType);
    SerializeLong(ar, enableTitle);
    SerializeLong(ar, enableAction);
}

void CTimeEventRecord::Serialize(CArchive& ar, WORD)
{
    SerializeNumberBlock(ar, number);
    SerializeWideTitle(ar, message);
    SerializeLongPair(ar, camera);
    // The order of this list is the stream order of the eight longs.
    for (LONG* value : {&function, &monitor, &lastMonitor, &sequence, &sequenceAction, &alarm, &lastAlarm, &arm})
        SerializeLong(ar, *value);
    Serialize64(ar, beginTime);
    Serialize64(ar, endTime);
    SerializeLong(ar, logToPrinter);
    SerializeLong(ar, interval);
    SerializeShort(ar, daysOfWeek);
    SerializeLong(ar, status);
}

void CAudioGroupRecord::Serialize(CArchive& ar, WORD)
{
    SerializeNamedBlock(ar, name);
    SerializeShortSpan(ar, set);
}

void CServiceRequestRecord::Serialize(CArchive& ar, WORD version)
{
    SerializeNumberBlock(ar, number);
    SerializeRecordSet(ar, version, actions, kServiceRequestActionBytes,
                       [](CArchive& a, WORD, SServiceRequestAction& action) {
                           SerializeLong(a, action.number);
                           SerializeLong(a, action.enableAction);
                           SerializeText(a, action.activationAction);
                           SerializeText(a, action.deactivationAction);
                       });
}

void CUserRecord::Serialize(CArchive& ar, WORD)
{
    SerializeNumberBlock(ar, number);
    SerializeText(ar, name);
    SerializeText(ar, password);
    SerializeShort(ar, priority);
    SerializeLong(ar, defaultLogonCamera);
    SerializeLong(ar, relativeSequences);
    SerializeLong(ar, acknowledgeAlarmPrivilege);
    SerializeLong(ar, primaryCameraGroup);
    SerializeShort(ar, primaryRemotePriority);
}

void CCommunicationPortRecord::Serialize(CArchive& ar, WORD)
{
    // No count is stored: the record holds all six slots, used or not.
    for (SSlot& slot : slots)
        SerializeSlot(ar, slot);
}

void CMiscellaneousSetupRecord::Serialize(CArchive& ar, WORD version)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The short goes between the second and third longs. It is handled ahead of the version
        // test, so a version 6 record, which has no third long (since 7), still carries the short
        // at this place.
        if (i == kLongsBeforeShort)
            SerializeShort(ar, shortValue);
        SerializeLongSince(ar, version, kMiscellaneousLongs[i].since, values[i], kMiscellaneousLongs[i].fallback);
    }
}

void CSequenceRecord::Serialize(CArchive& ar, WORD version)
{
    SerializeNumberBlock(ar, number);
    SerializeText(ar, title);
    SerializeRecordSet(ar, version, steps, kSequenceStepBytes, [](CArchive& a, WORD, SSequenceStep& step) {
        SerializeLong(a, step.number);
        SerializeLongPair(a, step.camera);
        SerializeLong(a, step.monitor);
        SerializeShort(a, step.dwellTime);
    });
    // Its offset depends on how many steps come before it, so it can be reached only by going
    // through them.
    SerializeLong(ar, relative);
}

void CScriptRecord::Serialize(CArchive& ar, WORD)
{
    SerializeScriptText(ar, text);
}

}  // namespace corvane::corvhw
