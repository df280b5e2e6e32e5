// The system capacity's description against the members as clients know them: a table
// written out here, so that a slip in the description shows instead of reaching both servers.
#include "shared/SystemCapacityMembers.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace corvane {

namespace {

// One expected member. Its position in kKnown is part of the expectation: the test compares it
// with the description's entry at the same index, so a new member needs its row at the matching
// place and not just at the end.
struct KnownMember {
    // Compared character by character, so spelling and case both count.
    const char* name;
    // The number a client passes to IDispatch::Invoke. A client built against the type information
    // may hold it as a constant, so a changed value breaks that client even if the name stays. The
    // numbers do not rise with the position: CameraLimit is 0x1800014 yet follows
    // QSLScriptDataLengthLimit at 0x19B0801. They therefore have to be written out and cannot be
    // computed from the index.
    DISPID dispid;
    // VT_I4 is a 32-bit integer, while VT_I2 and VT_BOOL both take 16 bits. Mixing up the last two
    // would leave sizes unchanged, so only a comparison of the type itself shows it.
    VARTYPE type;
};

// In block order.
constexpr KnownMember kKnown[] = {
    {"CharacterSetSize", 0x1000801, VT_I4},
    {"PrinterPortAvailable", 0x1910813, VT_BOOL},
    {"AlarmPortAvailable", 0x1910814, VT_BOOL},
    {"Comm1PortAvailable", 0x1910815, VT_BOOL},
    {"Comm2PortAvailable", 0x1910816, VT_BOOL},
    {"ConsolePortSupportsFastBaud", 0x1A00F16, VT_BOOL},
    {"PrinterPortSupportsFastBaud", 0x1A00F17, VT_BOOL},
    {"AlarmPortSupportsFastBaud", 0x1A00F18, VT_BOOL},
    {"BroadcastMessageLength", 0x1800223, VT_I2},
    {"BroadcastDurationLimit", 0x1920F03, VT_I2},
    {"EnableKeyboardPasswordLoginAvailable", 0x1920F17, VT_BOOL},
    {"EnableConsolePasswordLoginAvailable", 0x1920F18, VT_BOOL},
    {"AdministratorLoginMultipleKeyboardsAvailable", 0x1920F04, VT_BOOL},
    {"UserLoginDefaultCameraAvailable", 0x1920F05, VT_BOOL},
    {"PrimaryKeyboardsOnPortExpanderAvailable", 0x1920F06, VT_BOOL},
    {"CameraDisplayLeadingZeroAvailable", 0x1920F07, VT_BOOL},
    {"CameraDisplayFourDigitsAvailable", 0x1920F08, VT_BOOL},
    {"CameraDisplayControlStatusAvailable", 0x1920F15, VT_BOOL},
    {"PrintLogLimitedFormatAvailable", 0x1920F09, VT_BOOL},
    {"UsePhysicalCameraNumberForOSRDAvailable", 0x1920F19, VT_BOOL},
    {"EnableVariableSpeedOSRDAvailable", 0x1920F0A, VT_BOOL},
    {"EnableVideoLossSyncOverrideAvailable", 0x1920F16, VT_BOOL},
    {"BiphaseCrosspointSet1Available", 0x1920F0B, VT_BOOL},
    {"BiphaseCrosspointSet2Available", 0x1920F0C, VT_BOOL},
    {"BiphaseCrosspointsLogicalAvailable", 0x1920F0D, VT_BOOL},
    {"BiphaseAlarmSet1Available", 0x1920F0E, VT_BOOL},
    {"BiphaseAlarmSet2Available", 0x1920F0F, VT_BOOL},
    {"BiphaseAlarmSet3Available", 0x1920F10, VT_BOOL},
    {"BiphaseAlarmSet4Available", 0x1920F11, VT_BOOL},
    {"BiphaseAlarmCrosspointsAvailable", 0x1920F12, VT_BOOL},
    {"ExpandConsolePortAvailable", 0x1920F13, VT_BOOL},
    {"ExpandPrinterPortAvailable", 0x1920F14, VT_BOOL},
    {"QSLScriptDataLengthLimit", 0x19B0801, VT_I4},
    {"CameraLimit", 0x1800014, VT_I4},
    {"LocalCameraLimit", 0x1A00F01, VT_I4},
    {"TitledCameraLimit", 0x1A00F02, VT_I4},
    {"LogicalCameraNumberLimit", 0x1A00F03, VT_I4},
    {"CameraTitleLength", 0x1A00F04, VT_I2},
    {"VideoLossDetection", 0x1938234, VT_BOOL},
    {"SatelliteMaster", 0x1938823, VT_BOOL},
    {"TotalTrunkLimit", 0x1A00F11, VT_I4},
    {"RemoteBayLimit", 0x1938805, VT_I4},
    {"TrunkMonitorLimit", 0x1938806, VT_I4},
    {"CameraGroupLimit", 0x1938807, VT_I4},
    {"MonitorLimit", 0x1800015, VT_I4},
    {"LogicalMonitorNumberLimit", 0x1A00F05, VT_I4},
    {"MonitorTitleLength", 0x1A00F06, VT_I2},
    {"ControlVCR", 0x1948011, VT_BOOL},
    {"MonitorOverlayBrightnessLimit", 0x1948805, VT_I2},
    {"MonitorOverlayXPositionLimit", 0x1948806, VT_I2},
    {"MonitorOverlayYPositionLimit", 0x1948807, VT_I2},
    {"SequenceLimit", 0x1800016, VT_I4},
    {"LogicalSequenceNumberLimit", 0x1A00F07, VT_I4},
    {"SequenceTitleLength", 0x1A00F08, VT_I2},
    {"SequenceStepTotalLimit", 0x1958802, VT_I4},
    {"SequenceStepDwellTimeLimit", 0x195E802, VT_I2},
    {"KeyboardLimit", 0x1800017, VT_I4},
    {"LogicalKeyboardNumberLimit", 0x1A00F09, VT_I4},
    {"KeyboardTitleLength", 0x1A00F12, VT_I2},
    {"UserLimit", 0x1800018, VT_I4},
    {"LogicalUserNumberLimit", 0x1A00F0A, VT_I4},
    {"UserNameLength", 0x1A00F0B, VT_I2},
    {"UserPasswordLength", 0x1978821, VT_I2},
    {"UserPriorityLimit", 0x1978822, VT_I2},
    {"MonitorGroupLimit", 0x1800019, VT_I4},
    {"LogicalMonitorGroupNumberLimit", 0x1A00F10, VT_I4},
    {"AlarmCaptureTimeLimit", 0x1988808, VT_I2},
    {"AlarmStepDwellTimeLimit", 0x198880B, VT_I2},
    {"AlarmLimit", 0x180001A, VT_I4},
    {"LogicalAlarmNumberLimit", 0x1A00F0C, VT_I4},
    {"AlarmTitleLength", 0x1A00F0D, VT_I2},
    {"AlarmCameraLimit", 0x1998802, VT_I4},
    {"AlarmCustomCommandCombinedLengthLimit", 0x1998805, VT_I2},
    {"TimeEventLimit", 0x180001B, VT_I4},
    {"LogicalTimeEventNumberLimit", 0x1A00F0E, VT_I4},
    {"TimeEventMessageLength", 0x1A00F0F, VT_I2},
    {"AudioGroupLimit", 0x1800F21, VT_I4},
    {"LogicalAudioGroupNumberLimit", 0x1A00F13, VT_I4},
    {"AudioGroupTitleLength", 0x1A00F14, VT_I2},
    {"AudioGroupCameraLimit", 0x19C8801, VT_I4},
    {"ServiceRequestLimit", 0x1800F22, VT_I4},
    {"ServiceRequestActionLimit", 0x1A00F15, VT_I4},
    {"ServiceRequestActionCombinedLengthLimit", 0x19DE802, VT_I2},
    {"Baud115200Supported", 0x1A00F19, VT_BOOL},
    {"ControllerTemperatureSupported", 0x1B20636, VT_BOOL},
};

// Walks both tables in step. If CharacterSetSize and PrinterPortAvailable changed places, the
// count would still agree, but indexes 0 and 1 would each fail on name, dispid and type.
TEST(SystemCapacityMembers, AreTheKnownMembersInBlockOrder)
{
    // ASSERT ends the test on a different count. The loop below is bounded by kKnown alone and
    // uses the same index for kAll, so it must not start when the lengths differ.
    ASSERT_EQ(SystemCapacityMembers::kCount, std::size(kKnown));
    // The checks inside are EXPECTs, so one run reports every differing member instead of stopping
    // at the first.
    for (std::size_t index = 0; index < std::size(kKnown); ++index) {
        const SystemCapacityMembers::Member& member = SystemCapacityMembers::kAll[index];
        // Building a std::string makes this a comparison of text; two character pointers would be
        // compared by address. The index labels a failure here, because the name itself is in
        // doubt.
        EXPECT_EQ(std::string(member.name), kKnown[index].name) << index;
        // From here on the expected name labels the failure, which points to the row to look up in
        // kKnown.
        EXPECT_EQ(member.dispid, kKnown[index].dispid) << kKnown[index].name;
        EXPECT_EQ(member.type, kKnown[index].type) << kKnown[index].name;
    }
}

}  // namespace

}  // namespace corvane
