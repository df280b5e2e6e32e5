// The members of a system capacity object, described once: the 85 read-only values that the
// hardware server's capacity and the configuration server's capacity object both answer,
// besides the members of every object (ObjectDispid), in the order of the switcher's capacity
// block. Each row holds, in this order:
//   - the member's name and its DISPID;
//   - its automation type, which also fixes its width in the block: I4 4 bytes, I2 2 (a value
//     is kept sign-extended), BOOL 1;
//   - the first specification version whose block carries it;
//   - its kind: a Value; a Size, from which tables, records and buffers are sized, so that one
//     below 0 or beyond what its formats carry is a faulty block; or a Feature, which a block or
//     object that lacks the value offers unless the default of the model lacks it;
//   - its defaults for system models 1 to 8 (model 0, no system, has 0 for every value).
// Some DISPIDs equal those of other objects' members (CameraLimit is the hardware document's
// Cameras): distinct members of distinct objects.
//
// The DISPID constants (SystemCapacityDispid), both servers' dispatch entries, the proxy
// getters of the configuration server, the block codec and the configuration's default rows
// follow from this list; the configuration file's record (corv/tables/CapacityMembers.h) keeps
// them in an order of its own. The switcher simulator keeps its own table of the block it sends.
#pragma once

#include "platform/ole/Dispatch.h"

#include <cstddef>
#include <iterator>
#include <type_traits>

namespace corvane {

// clang-format off
#define CORVANE_SYSTEM_CAPACITY_MEMBERS(X) \
    X(CharacterSetSize,                             0x1000801, I4,   0,   Value,    256, 4096, 4096, 4096, 4096,  256,  256,  256) \
    X(PrinterPortAvailable,                         0x1910813, BOOL, 563, Feature,    1,    1,    1,    1,    1,    1,    0,    0) \
    X(AlarmPortAvailable,                           0x1910814, BOOL, 407, Feature,    1,    1,    1,    1,    1,    0,    0,    0) \
    X(Comm1PortAvailable,                           0x1910815, BOOL, 0,   Value,      0,    1,    1,    1,    1,    0,    0,    0) \
    X(Comm2PortAvailable,                           0x1910816, BOOL, 0,   Value,      0,    1,    1,    1,    1,    0,    0,    0) \
    X(ConsolePortSupportsFastBaud,                  0x1A00F16, BOOL, 577, Feature,    1,    1,    1,    1,    1,    1,    0,    0) \
    X(PrinterPortSupportsFastBaud,                  0x1A00F17, BOOL, 577, Feature,    0,    1,    1,    1,    1,    0,    0,    0) \
    X(AlarmPortSupportsFastBaud,                    0x1A00F18, BOOL, 577, Feature,    0,    1,    1,    1,    1,    0,    0,    0) \
    X(BroadcastMessageLength,                       0x1800223, I2,   120, Size,      12,   24,   24,   24,   24,   24,   24,   24) \
    X(BroadcastDurationLimit,                       0x1920F03, I2,   0,   Value,   9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999) \
    X(EnableKeyboardPasswordLoginAvailable,         0x1920F17, BOOL, 408, Value,      1,    1,    1,    1,    1,    1,    1,    1) \
    X(EnableConsolePasswordLoginAvailable,          0x1920F18, BOOL, 408, Value,      1,    1,    1,    1,    1,    1,    1,    1) \
    X(AdministratorLoginMultipleKeyboardsAvailable, 0x1920F04, BOOL, 0,   Value,      1,    1,    1,    1,    1,    1,    1,    1) \
    X(UserLoginDefaultCameraAvailable,              0x1920F05, BOOL, 0,   Value,      1,    1,    1,    1,    1,    1,    1,    1) \
    X(PrimaryKeyboardsOnPortExpanderAvailable,      0x1920F06, BOOL, 0,   Value,      0,    1,    1,    1,    1,    0,    0,    0) \
    X(CameraDisplayLeadingZeroAvailable,            0x1920F07, BOOL, 0,   Value,      1,    1,    1,    1,    1,    1,    1,    1) \
    X(CameraDisplayFourDigitsAvailable,             0x1920F08, BOOL, 0,   Value,      0,    1,    1,    1,    1,    1,    1,    1) \
    X(CameraDisplayControlStatusAvailable,          0x1920F15, BOOL, 404, Value,      1,    1,    1,    1,    1,    1,    1,    1) \
    X(PrintLogLimitedFormatAvailable,               0x1920F09, BOOL, 0,   Value,      1,    1,    1,    1,    1,    1,    1,    1) \
    X(UsePhysicalCameraNumberForOSRDAvailable,      0x1920F19, BOOL, 561, Value,      1,    1,    1,    1,    1,    1,    1,    1) \
    X(EnableVariableSpeedOSRDAvailable,             0x1920F0A, BOOL, 0,   Value,      1,    1,    1,    1,    1,    1,    1,    1) \
    X(EnableVideoLossSyncOverrideAvailable,         0x1920F16, BOOL, 404, Value,      0,    1,    0,    1,    1,    1,    1,    1) \
    X(BiphaseCrosspointSet1Available,               0x1920F0B, BOOL, 0,   Value,      1,    1,    1,    1,    1,    1,    1,    1) \
    X(BiphaseCrosspointSet2Available,               0x1920F0C, BOOL, 0,   Value,      0,    0,    1,    1,    1,    0,    0,    0) \
    X(BiphaseCrosspointsLogicalAvailable,           0x1920F0D, BOOL, 0,   Value,      1,    1,    1,    1,    1,    1,    1,    1) \
    X(BiphaseAlarmSet1Available,                    0x1920F0E, BOOL, 0,   Value,      1,    1,    1,    1,    1,    1,    1,    1) \
    X(BiphaseAlarmSet2Available,                    0x1920F0F, BOOL, 0,   Value,      1,    1,    1,    1,    1,    0,    0,    0) \
    X(BiphaseAlarmSet3Available,                    0x1920F10, BOOL, 0,   Value,      0,    0,    1,    1,    1,    0,    0,    0) \
    X(BiphaseAlarmSet4Available,                    0x1920F11, BOOL, 0,   Value,      0,    0,    1,    1,    1,    0,    0,    0) \
    X(BiphaseAlarmCrosspointsAvailable,             0x1920F12, BOOL, 0,   Value,      1,    1,    1,    1,    1,    1,    1,    1) \
    X(ExpandConsolePortAvailable,                   0x1920F13, BOOL, 121, Value,      1,    1,    1,    1,    0,    1,    1,    1) \
    X(ExpandPrinterPortAvailable,                   0x1920F14, BOOL, 121, Value,      1,    1,    1,    1,    1,    1,    0,    0) \
    X(QSLScriptDataLengthLimit,                     0x19B0801, I4,   0,   Size,    8191, 8191, 8191, 8191, 8191, 8191, 8191, 8191) \
    X(CameraLimit,                                  0x1800014, I4,   0,   Size,     320, 1152, 2304, 2304, 6144,  288,  264,  272) \
    X(LocalCameraLimit,                             0x1A00F01, I4,   0,   Size,      64,  128,  368,  256, 4096,   32,    8,   16) \
    X(TitledCameraLimit,                            0x1A00F02, I4,   0,   Value,    320, 1152, 2304, 2304, 4608,  288,  264,  272) \
    X(LogicalCameraNumberLimit,                     0x1A00F03, I4,   0,   Value,    999, 9999, 9999, 9999, 9999, 9999, 9999, 9999) \
    X(CameraTitleLength,                            0x1A00F04, I2,   0,   Size,      16,   16,   16,   16,   16,   16,   16,   16) \
    X(VideoLossDetection,                           0x1938234, BOOL, 0,   Value,      0,    1,    0,    1,    1,    1,    1,    1) \
    X(SatelliteMaster,                              0x1938823, BOOL, 0,   Value,      1,    1,    1,    1,    1,    1,    1,    1) \
    X(TotalTrunkLimit,                              0x1A00F11, I4,   0,   Value,     64,  128,  256,  256, 1536,   32,    8,   16) \
    X(RemoteBayLimit,                               0x1938805, I4,   0,   Value,     64,  256,  256,  256,  256,  256,  256,  256) \
    X(TrunkMonitorLimit,                            0x1938806, I4,   0,   Value,    999,  999,  999,  999,  999,  999,  999,  999) \
    X(CameraGroupLimit,                             0x1938807, I4,   0,   Value,    255,  255,  255,  255,  255,  255,  255,  255) \
    X(MonitorLimit,                                 0x1800015, I4,   0,   Size,       8,   16,   32,   64,  512,    6,    2,    5) \
    X(LogicalMonitorNumberLimit,                    0x1A00F05, I4,   0,   Value,      0,    0,    0,    0,  999,    0,    0,    0) \
    X(MonitorTitleLength,                           0x1A00F06, I2,   0,   Size,      12,   12,   12,   12,   12,   12,   12,   12) \
    X(ControlVCR,                                   0x1948011, BOOL, 0,   Value,      0,    0,    0,    0,    0,    0,    0,    0) \
    X(MonitorOverlayBrightnessLimit,                0x1948805, I2,   0,   Value,      4,    4,    4,    4,    4,    4,    4,    4) \
    X(MonitorOverlayXPositionLimit,                 0x1948806, I2,   0,   Value,      7,    8,    8,    8,    8,   12,   12,   12) \
    X(MonitorOverlayYPositionLimit,                 0x1948807, I2,   0,   Value,     32,   16,   16,   16,   13,   26,   26,   26) \
    X(SequenceLimit,                                0x1800016, I4,   0,   Size,      60,   60,   60,   60,  256,   60,   60,   60) \
    X(LogicalSequenceNumberLimit,                   0x1A00F07, I4,   0,   Value,      0,    0,    0,    0,    0,    0,    0,    0) \
    X(SequenceTitleLength,                          0x1A00F08, I2,   0,   Size,       8,    8,    8,    8,    8,    8,    8,    8) \
    X(SequenceStepTotalLimit,                       0x1958802, I4,   0,   Size,    3072, 3072, 3072, 3072, 6144, 3072, 3072, 3072) \
    X(SequenceStepDwellTimeLimit,                   0x195E802, I2,   0,   Value,     60,   60,   60,   60,   60,   60,   60,   60) \
    X(KeyboardLimit,                                0x1800017, I4,   0,   Size,       8,   16,   32,   32,  120,    4,    2,    4) \
    X(LogicalKeyboardNumberLimit,                   0x1A00F09, I4,   0,   Value,      0,    0,    0,    0,    0,    0,    0,    0) \
    X(KeyboardTitleLength,                          0x1A00F12, I2,   404, Size,      12,   12,   12,   12,   12,   12,   12,   12) \
    X(UserLimit,                                    0x1800018, I4,   0,   Size,      32,   32,   32,   32,  128,   32,   32,   32) \
    X(LogicalUserNumberLimit,                       0x1A00F0A, I4,   0,   Value,    999,  999,  999,  999,  999,  999,  999,  999) \
    X(UserNameLength,                               0x1A00F0B, I2,   0,   Size,      15,   15,   15,   15,   15,   15,   15,   15) \
    X(UserPasswordLength,                           0x1978821, I2,   0,   Size,       6,    6,    6,    6,    6,    6,    6,    6) \
    X(UserPriorityLimit,                            0x1978822, I2,   0,   Value,      8,    8,    8,    8,   64,    8,    8,    8) \
    X(MonitorGroupLimit,                            0x1800019, I4,   0,   Size,       8,   16,   32,   64,  512,    6,    2,    5) \
    X(LogicalMonitorGroupNumberLimit,               0x1A00F10, I4,   0,   Value,      0,    0,    0,    0,    0,    0,    0,    0) \
    X(AlarmCaptureTimeLimit,                        0x1988808, I2,   0,   Value,    900,  900,  900,  900,  900,  900,  900,  900) \
    X(AlarmStepDwellTimeLimit,                      0x198880B, I2,   0,   Value,     60,   60,   60,   60,   60,   60,   60,   60) \
    X(AlarmLimit,                                   0x180001A, I4,   0,   Size,     128,  512,  256, 1024, 2048,   64,   64,   64) \
    X(LogicalAlarmNumberLimit,                      0x1A00F0C, I4,   0,   Value,      0,    0,    0,    0,    0,    0,    0,    0) \
    X(AlarmTitleLength,                             0x1A00F0D, I2,   0,   Size,      16,   16,   16,   16,   16,   16,   16,   16) \
    X(AlarmCameraLimit,                             0x1998802, I4,   0,   Size,       4,    4,    4,    4,    4,    4,    4,    4) \
    X(AlarmCustomCommandCombinedLengthLimit,        0x1998805, I2,   0,   Size,      22,   22,   22,   22,   22,   22,   22,   22) \
    X(TimeEventLimit,                               0x180001B, I4,   0,   Size,      64,   64,   64,   64,  128,   64,   64,   64) \
    X(LogicalTimeEventNumberLimit,                  0x1A00F0E, I4,   0,   Value,      0,    0,    0,    0,    0,    0,    0,    0) \
    X(TimeEventMessageLength,                       0x1A00F0F, I2,   0,   Size,      12,   24,   24,   24,   24,   24,   24,   24) \
    X(AudioGroupLimit,                              0x1800F21, I4,   564, Size,     256,  256,  256,  256,  256,  256,  256,  256) \
    X(LogicalAudioGroupNumberLimit,                 0x1A00F13, I4,   564, Value,   9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999) \
    X(AudioGroupTitleLength,                        0x1A00F14, I2,   564, Size,      12,   24,   24,   24,   24,   24,   24,   24) \
    X(AudioGroupCameraLimit,                        0x19C8801, I4,   564, Size,      64,  128,  256,  256,  256,   32,    8,   16) \
    X(ServiceRequestLimit,                          0x1800F22, I4,   564, Size,      64,  128,  256,  256,  496,   32,    8,   16) \
    X(ServiceRequestActionLimit,                    0x1A00F15, I4,   564, Size,       5,    5,    5,    5,    5,    5,    5,    5) \
    X(ServiceRequestActionCombinedLengthLimit,      0x19DE802, I2,   564, Size,     110,  110,  110,  110,  110,  110,  110,  110) \
    X(Baud115200Supported,                          0x1A00F19, BOOL, 640, Value,      0,    1,    0,    1,    1,    0,    0,    0) \
    X(ControllerTemperatureSupported,               0x1B20636, BOOL, 640, Value,      0,    1,    0,    1,    1,    0,    0,    0)
// clang-format on

namespace SystemCapacityMembers {

enum class Kind { Value, Size, Feature };

// System models 0 (no system) to 8.
inline constexpr int kModelCount = 9;

struct Member {
    const char* name;
    DISPID dispid;
    VARTYPE type;
    SHORT fromVersion;
    Kind kind;
    LONG defaults[kModelCount];
};

inline constexpr Member kAll[] = {
#define CORVANE_CAPACITY_MEMBER(name, dispid, type, fromVersion, kind, ...)                                            \
    {#name, dispid, VT_##type, fromVersion, Kind::kind, {0, __VA_ARGS__}},
    CORVANE_SYSTEM_CAPACITY_MEMBERS(CORVANE_CAPACITY_MEMBER)
#undef CORVANE_CAPACITY_MEMBER
};

inline constexpr std::size_t kCount = std::size(kAll);

// The position of a capacity DISPID in kAll; kCount for any other DISPID.
constexpr std::size_t IndexOf(DISPID dispid)
{
    for (std::size_t index = 0; index < kCount; ++index) {
        if (kAll[index].dispid == dispid)
            return index;
    }
    return kCount;
}

// The description of a capacity DISPID, which it must be (in a constant expression, any other
// DISPID fails to compile).
constexpr const Member& Of(DISPID dispid)
{
    return kAll[IndexOf(dispid)];
}

// The C++ type a value of automation type Vt is read and answered in.
template <VARTYPE Vt>
using ValueType = std::conditional_t<Vt == VT_I2, SHORT, LONG>;
// The C++ type of the value of a capacity DISPID.
template <DISPID Dispid>
using ValueOf = ValueType<Of(Dispid).type>;

}  // namespace SystemCapacityMembers

}  // namespace corvane
