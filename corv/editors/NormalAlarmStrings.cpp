/*
 * Keeps the English texts of the normal alarm editors in one table and hands them out by id. The
 * first request registers the whole table with the framework's string resources, and every request
 * then loads its text from there. Callers should go through NormalAlarmText instead of calling
 * LoadString themselves, because that function is what makes sure the table has been registered.
 */
#include "corv/editors/NormalAlarmStrings.h"

#include <array>
#include <mutex>

namespace corvane::corv {

namespace {

// The size is written out, so it has to change with the rows: one row too many does not compile,
// while one too few leaves a zeroed entry at the end. Range texts end in a space and need a limit
// after them, so "Group number must be in the range of 0 to " followed by 64 reads as a full
// sentence. " Second" and " Seconds" begin with a space to follow a number, as in "5 Seconds".
// Some words stand under two ids, such as "Group" and "Arm", so either use can be reworded alone.
constexpr std::array<AfxStringResource, 90> kNormalAlarmStrings{{
    {IDS_NA_ALARM_NUMBER, "Alarm #"},
    {IDS_NA_NONE, "None"},
    {IDS_NA_WARNING, "Warning"},
    {IDS_NA_ALL_TABLES_MODIFIED, "All three normal alarm tables will be modified!"},
    {IDS_NA_CAMERA_NUMERIC, "Camera number must be numerical value"},
    {IDS_NA_CAMERA_NOT_CONFIGURED, "Camera number is not configured in Camera table"},
    {IDS_NA_CAMERA_MODIFIED, "Camera number modified successfully"},
    {IDS_NA_RECEIVER_MODIFIED, "Receiver/Driver command modified successfully"},
    {IDS_NA_CAMERA_SET_TO_NONE, "Input denied because corresponding Camera is set to none"},
    {IDS_NA_PREVIOUS_CAMERAS_FIRST, "Input denied - All previous cameras for this alarm must be entered first."},
    {IDS_NA_CAMERA_TRUNK, "Camera's Installation is defined as trunk"},
    {IDS_NA_MONITOR_NUMBER, "Monitor #"},
    {IDS_NA_GROUP, "Group"},
    {IDS_NA_ARM, "Arm"},
    {IDS_NA_TYPE, "Type"},
    {IDS_NA_STEP, "Step"},
    {IDS_NA_REVIEW, "Review"},
    {IDS_NA_GROUP_NUMERIC, "Group number must be numerical value"},
    {IDS_NA_GROUP_RANGE, "Group number must be in the range of 0 to "},
    {IDS_NA_MONITOR_GROUP_MODIFIED, "Monitor Group modified successfully"},
    {IDS_NA_MONITOR_ARM_MODIFIED, "Monitor Arm status modified successfully"},
    {IDS_NA_MONITOR_TYPE_MODIFIED, "Monitor Type modified successfully"},
    {IDS_NA_GROUP_NUMBER, "Group #"},
    {IDS_NA_GROUP_ARM, "Arm"},
    {IDS_NA_ARMED_STEP, "Armed Step Monitors"},
    {IDS_NA_UNARMED_STEP, "Unarmed Step Monitors"},
    {IDS_NA_ARMED_REVIEW, "Armed Review Monitors"},
    {IDS_NA_UNARMED_REVIEW, "Unarmed Review Monitors"},
    {IDS_NA_CAPTURE_TIME, "Capture Time"},
    {IDS_NA_ACKNOWLEDGE, "Alarm Acknowledge"},
    {IDS_NA_DWELL_TIME, "Dwell Time"},
    {IDS_NA_RELAY_ACTION, "Relay Action"},
    {IDS_NA_ACKNOWLEDGE_KEYBOARDS, "Acknowledge Keyboard List"},
    {IDS_NA_RELAY_1, "Relay 1"},
    {IDS_NA_FOLLOW_MONITOR, "Follow monitor"},
    {IDS_NA_GROUP_ARM_MODIFIED, "Monitor Group Arm status modified successfully"},
    {IDS_NA_STEP_MODIFIED, "Step Monitor arm status modified successfully"},
    {IDS_NA_STEP_RANGE, "Step Monitor must be in the range of 1 to "},
    {IDS_NA_REVIEW_MODIFIED, "Review Monitor arm status modified successfully"},
    {IDS_NA_REVIEW_RANGE, "Review Monitor must be in the range of 1 to "},
    {IDS_NA_CAPTURE_FORMAT, "Capture time format is MM:SS or -1 for Forever"},
    {IDS_NA_CAPTURE_RANGE, "Alarm Capture time must be in the range of 0 to "},
    {IDS_NA_CAPTURE_MODIFIED, "Alarm Capture Time modified successfully"},
    {IDS_NA_ACKNOWLEDGE_MODIFIED, "Alarm Acknowledge status modified successfully"},
    {IDS_NA_DWELL_NUMERIC, "Dwell Time must be numerical value"},
    {IDS_NA_DWELL_RANGE, "Alarm Dwell time must be in the range of 1 to "},
    {IDS_NA_DWELL_MODIFIED, "Alarm Dwell Time modified successfully"},
    {IDS_NA_RELAY_MODIFIED, "Alarm Relay Action modified successfully"},
    {IDS_NA_KEYBOARDS_MODIFIED, "Alarm Acknowledge Keyboard List modified successfully"},
    {IDS_NA_KEYBOARDS_RANGE, "Acknowledge Keyboard must be in the range of 1 to "},
    {IDS_NA_FOREVER, "Forever"},
    {IDS_NA_SECOND, " Second"},
    {IDS_NA_SECONDS, " Seconds"},
    {IDS_NA_ARM_NEEDS_STEP, "To arm a group, there must be at least one armed step monitor."},
    {IDS_NA_LOGICAL_INVALID, "Logical monitor number(s) invalid"},
    {IDS_NA_LOGICAL_SOME_INVALID, "Some logical monitor numbers were invalid"},
    {IDS_NA_ICON, "Icon"},
    {IDS_NA_ID_ENABLE, "ID Enable"},
    {IDS_NA_ID_TEXT, "ID Text"},
    {IDS_NA_INSTRUCTION_FILE, "Instruction File"},
    {IDS_NA_CAMERA_1, "Camera 1"},
    {IDS_NA_RECEIVER_1, "Receiver/Driver 1"},
    {IDS_NA_CAMERA_2, "Camera 2"},
    {IDS_NA_RECEIVER_2, "Receiver/Driver 2"},
    {IDS_NA_CAMERA_3, "Camera 3"},
    {IDS_NA_RECEIVER_3, "Receiver/Driver 3"},
    {IDS_NA_CAMERA_4, "Camera 4"},
    {IDS_NA_RECEIVER_4, "Receiver/Driver 4"},
    {IDS_NA_GROUP_COLUMN, "Group"},
    {IDS_NA_ID_ENABLE_MODIFIED, "Alarm ID Enable status modified successfully"},
    {IDS_NA_ID_TEXT_MODIFIED, "Alarm ID Text modified successfully"},
    {IDS_NA_GROUP_STATUS_MODIFIED, "Group status modified successfully"},
    {IDS_NA_ENTER_INSTRUCTION_FILE, "Please enter instruction file for editing."},
    {IDS_NA_CREATE_INSTRUCTION_FILE, "The specified instruction file does not exist. Do you want to create it now?"},
    {IDS_NA_INSTRUCTION_NOT_CREATED, "Instruction file is not created"},
    {IDS_NA_INSTRUCTION_INVALID, "Invalid instruction file name entered"},
    {IDS_NA_INSTRUCTION_MODIFIED, "Instruction file modified successfully"},
    {IDS_NA_DATA_1, "Data 1"},
    {IDS_NA_DATA_2, "Data 2"},
    {IDS_NA_DATA_3, "Data 3"},
    {IDS_NA_DATA_4, "Data 4"},
    {IDS_NA_CAMERA_DUPLICATE, "Camera number already defined for Camera"},
    {IDS_NA_INSTRUCTION_CREATE_FAILED, "The instruction file can not be created"},
    {IDS_NA_BUTTON_SAVE, "Save"},
    {IDS_NA_BUTTON_PRINT, "Print..."},
    {IDS_NA_BUTTON_DOWNLOAD, "Download"},
    {IDS_NA_BUTTON_UPLOAD, "Upload"},
    {IDS_NA_BUTTON_AUTO_SET, "Auto Set..."},
    {IDS_NA_BUTTON_HELP, "Help"},
    {IDS_NA_BUTTON_WIZARD, "Wizard..."},
}};

}  // namespace

// Returns a string of the caller's own. The result of LoadString is not passed on, so an id
// without a registered text is not reported to the caller; a new id needs its row in the table
// above.
CString NormalAlarmText(UINT id)
{
    // Shared by all calls and threads, so the table is registered once for the whole program and
    // not once for each text.
    static std::once_flag once;
    // Threads that arrive during the first call wait here until the registration is done, so none
    // of them loads a text too early. Should the registration throw, the flag stays unset and the
    // next call tries again. Registering on first use also keeps this independent of the order in
    // which static objects are initialised. The lambda needs no capture because the table has
    // static storage, and for the same reason the table stays valid for as long as the program
    // runs.
    std::call_once(once, [] { AfxRegisterStringTable(kNormalAlarmStrings); });
    CString text;
    // Must come after the registration, which is what makes these ids known to the lookup.
    text.LoadString(id);
    return text;
}

}  // namespace corvane::corv
