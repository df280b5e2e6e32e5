/*
 * Checks the system capacity record along its two ways in, a byte block sent by a switcher and the
 * properties of an automation object. Golden blocks are parsed for a given version and model,
 * compared value by value and formatted back to the same bytes. The full version 640 block is then
 * patched at known offsets to probe comparison and size limits. For the automation path a fake
 * object answers property reads, and the result is held against a parsed block or the expected
 * absent values. The shared tables are constant and tests patch copies of them, so the tests can
 * run in any order.
 */
#include "corvhw/link/console/SystemCapacityRecord.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"
#include "tools/switchersim/CapacityBlock.h"

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corvhw {

namespace {

namespace D = SystemCapacityDispid;

// Every value of the golden blocks, when carried: BOOLs their row number, the sizes that are
// checked at their largest or near it, the others distinct with more than one byte set.
const std::pair<DISPID, LONG> kCarried[] = {
    {D::CharacterSetSize, 0x1020301},
    {D::PrinterPortAvailable, 2},
    {D::AlarmPortAvailable, 3},
    {D::Comm1PortAvailable, 4},
    {D::Comm2PortAvailable, 5},
    {D::ConsolePortSupportsFastBaud, 6},
    {D::PrinterPortSupportsFastBaud, 7},
    {D::AlarmPortSupportsFastBaud, 8},
    {D::BroadcastMessageLength, 9},
    {D::BroadcastDurationLimit, 0x120A},
    {D::EnableKeyboardPasswordLoginAvailable, 11},
    {D::EnableConsolePasswordLoginAvailable, 12},
    {D::AdministratorLoginMultipleKeyboardsAvailable, 13},
    {D::UserLoginDefaultCameraAvailable, 14},
    {D::PrimaryKeyboardsOnPortExpanderAvailable, 15},
    {D::CameraDisplayLeadingZeroAvailable, 16},
    {D::CameraDisplayFourDigitsAvailable, 17},
    {D::CameraDisplayControlStatusAvailable, 18},
    {D::PrintLogLimitedFormatAvailable, 19},
    {D::UsePhysicalCameraNumberForOSRDAvailable, 20},
    {D::EnableVariableSpeedOSRDAvailable, 21},
    {D::EnableVideoLossSyncOverrideAvailable, 22},
    {D::BiphaseCrosspointSet1Available, 23},
    {D::BiphaseCrosspointSet2Available, 24},
    {D::BiphaseCrosspointsLogicalAvailable, 25},
    {D::BiphaseAlarmSet1Available, 26},
    {D::BiphaseAlarmSet2Available, 27},
    {D::BiphaseAlarmSet3Available, 28},
    {D::BiphaseAlarmSet4Available, 29},
    {D::BiphaseAlarmCrosspointsAvailable, 30},
    {D::ExpandConsolePortAvailable, 31},
    {D::ExpandPrinterPortAvailable, 32},
    {D::QSLScriptDataLengthLimit, 0x1FFF},
    {D::CameraLimit, 0x1800},
    {D::LocalCameraLimit, 0x1000},
    {D::TitledCameraLimit, 0x1020324},
    {D::LogicalCameraNumberLimit, 0x1020325},
    {D::CameraTitleLength, 16},
    {D::VideoLossDetection, 39},
    {D::SatelliteMaster, 40},
    {D::TotalTrunkLimit, 0x1020329},
    {D::RemoteBayLimit, 0x102032A},
    {D::TrunkMonitorLimit, 0x102032B},
    {D::CameraGroupLimit, 0x102032C},
    {D::MonitorLimit, 512},
    {D::LogicalMonitorNumberLimit, -0x7FFFFFFF},
    {D::MonitorTitleLength, 12},
    {D::ControlVCR, 48},
    {D::MonitorOverlayBrightnessLimit, 0x1231},
    {D::MonitorOverlayXPositionLimit, -2},
    {D::MonitorOverlayYPositionLimit, 0x1233},
    {D::SequenceLimit, 256},
    {D::LogicalSequenceNumberLimit, 0x1020335},
    {D::SequenceTitleLength, 8},
    {D::SequenceStepTotalLimit, 0x1800},
    {D::SequenceStepDwellTimeLimit, 0x1238},
    {D::KeyboardLimit, 120},
    {D::LogicalKeyboardNumberLimit, 0x102033A},
    {D::KeyboardTitleLength, 12},
    {D::UserLimit, 128},
    {D::LogicalUserNumberLimit, 0x102033D},
    {D::UserNameLength, 15},
    {D::UserPasswordLength, 6},
    {D::UserPriorityLimit, 0x1240},
    {D::MonitorGroupLimit, 512},
    {D::LogicalMonitorGroupNumberLimit, 0x1020342},
    {D::AlarmCaptureTimeLimit, 0x1243},
    {D::AlarmStepDwellTimeLimit, 0x1244},
    {D::AlarmLimit, 2048},
    {D::LogicalAlarmNumberLimit, 0x1020346},
    {D::AlarmTitleLength, 16},
    {D::AlarmCameraLimit, 4},
    {D::AlarmCustomCommandCombinedLengthLimit, 22},
    {D::TimeEventLimit, 128},
    {D::LogicalTimeEventNumberLimit, 0x102034B},
    {D::TimeEventMessageLength, 24},
    {D::AudioGroupLimit, 256},
    {D::LogicalAudioGroupNumberLimit, 0x102034E},
    {D::AudioGroupTitleLength, 24},
    {D::AudioGroupCameraLimit, 256},
    {D::ServiceRequestLimit, 496},
    {D::ServiceRequestActionLimit, 5},
    {D::ServiceRequestActionCombinedLengthLimit, 83},
    {D::Baud115200Supported, 84},
    {D::ControllerTemperatureSupported, 85},
};

// The 156 bytes of version 119. Carried fields follow one another in the order of kCarried,
// without padding and with the high byte first: one byte for a BOOL, two or four for a number. So
// 01 02 03 01 is CharacterSetSize 0x1020301, 04 and 05 are the two Comm port flags, and 12 0A is
// BroadcastDurationLimit 0x120A. Fields the version lacks leave no gap, which is why 04 comes
// straight after the character set size.
const std::uint8_t kBlock119[] = {
    0x01, 0x02, 0x03, 0x01, 0x04, 0x05, 0x12, 0x0A, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x13, 0x15, 0x17, 0x18, 0x19,
    0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x00, 0x00, 0x1F, 0xFF, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x10, 0x00, 0x01,
    0x02, 0x03, 0x24, 0x01, 0x02, 0x03, 0x25, 0x00, 0x10, 0x27, 0x28, 0x01, 0x02, 0x03, 0x29, 0x01, 0x02, 0x03,
    0x2A, 0x01, 0x02, 0x03, 0x2B, 0x01, 0x02, 0x03, 0x2C, 0x00, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00, 0x01, 0x00,
    0x0C, 0x30, 0x12, 0x31, 0xFF, 0xFE, 0x12, 0x33, 0x00, 0x00, 0x01, 0x00, 0x01, 0x02, 0x03, 0x35, 0x00, 0x08,
    0x00, 0x00, 0x18, 0x00, 0x12, 0x38, 0x00, 0x00, 0x00, 0x78, 0x01, 0x02, 0x03, 0x3A, 0x00, 0x00, 0x00, 0x80,
    0x01, 0x02, 0x03, 0x3D, 0x00, 0x0F, 0x00, 0x06, 0x12, 0x40, 0x00, 0x00, 0x02, 0x00, 0x01, 0x02, 0x03, 0x42,
    0x12, 0x43, 0x12, 0x44, 0x00, 0x00, 0x08, 0x00, 0x01, 0x02, 0x03, 0x46, 0x00, 0x10, 0x00, 0x00, 0x00, 0x04,
    0x00, 0x16, 0x00, 0x00, 0x00, 0x80, 0x01, 0x02, 0x03, 0x4B, 0x00, 0x18,
};

// Two bytes longer than version 119: 00 09, the BroadcastMessageLength, now stands between the
// Comm port flags and the duration limit, so everything after it moves up by two and the block has
// 158 bytes.
const std::uint8_t kBlock120[] = {
    0x01, 0x02, 0x03, 0x01, 0x04, 0x05, 0x00, 0x09, 0x12, 0x0A, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x13, 0x15, 0x17,
    0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x00, 0x00, 0x1F, 0xFF, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x10,
    0x00, 0x01, 0x02, 0x03, 0x24, 0x01, 0x02, 0x03, 0x25, 0x00, 0x10, 0x27, 0x28, 0x01, 0x02, 0x03, 0x29, 0x01,
    0x02, 0x03, 0x2A, 0x01, 0x02, 0x03, 0x2B, 0x01, 0x02, 0x03, 0x2C, 0x00, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00,
    0x01, 0x00, 0x0C, 0x30, 0x12, 0x31, 0xFF, 0xFE, 0x12, 0x33, 0x00, 0x00, 0x01, 0x00, 0x01, 0x02, 0x03, 0x35,
    0x00, 0x08, 0x00, 0x00, 0x18, 0x00, 0x12, 0x38, 0x00, 0x00, 0x00, 0x78, 0x01, 0x02, 0x03, 0x3A, 0x00, 0x00,
    0x00, 0x80, 0x01, 0x02, 0x03, 0x3D, 0x00, 0x0F, 0x00, 0x06, 0x12, 0x40, 0x00, 0x00, 0x02, 0x00, 0x01, 0x02,
    0x03, 0x42, 0x12, 0x43, 0x12, 0x44, 0x00, 0x00, 0x08, 0x00, 0x01, 0x02, 0x03, 0x46, 0x00, 0x10, 0x00, 0x00,
    0x00, 0x04, 0x00, 0x16, 0x00, 0x00, 0x00, 0x80, 0x01, 0x02, 0x03, 0x4B, 0x00, 0x18,
};

// Adds the flags 1F and 20, ExpandConsolePortAvailable and ExpandPrinterPortAvailable, just before
// the four bytes 00 00 1F FF of QSLScriptDataLengthLimit. That makes 160 bytes.
const std::uint8_t kBlock121[] = {
    0x01, 0x02, 0x03, 0x01, 0x04, 0x05, 0x00, 0x09, 0x12, 0x0A, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x13, 0x15, 0x17,
    0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x00, 0x00, 0x1F, 0xFF, 0x00, 0x00, 0x18, 0x00, 0x00,
    0x00, 0x10, 0x00, 0x01, 0x02, 0x03, 0x24, 0x01, 0x02, 0x03, 0x25, 0x00, 0x10, 0x27, 0x28, 0x01, 0x02, 0x03,
    0x29, 0x01, 0x02, 0x03, 0x2A, 0x01, 0x02, 0x03, 0x2B, 0x01, 0x02, 0x03, 0x2C, 0x00, 0x00, 0x02, 0x00, 0x80,
    0x00, 0x00, 0x01, 0x00, 0x0C, 0x30, 0x12, 0x31, 0xFF, 0xFE, 0x12, 0x33, 0x00, 0x00, 0x01, 0x00, 0x01, 0x02,
    0x03, 0x35, 0x00, 0x08, 0x00, 0x00, 0x18, 0x00, 0x12, 0x38, 0x00, 0x00, 0x00, 0x78, 0x01, 0x02, 0x03, 0x3A,
    0x00, 0x00, 0x00, 0x80, 0x01, 0x02, 0x03, 0x3D, 0x00, 0x0F, 0x00, 0x06, 0x12, 0x40, 0x00, 0x00, 0x02, 0x00,
    0x01, 0x02, 0x03, 0x42, 0x12, 0x43, 0x12, 0x44, 0x00, 0x00, 0x08, 0x00, 0x01, 0x02, 0x03, 0x46, 0x00, 0x10,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x16, 0x00, 0x00, 0x00, 0x80, 0x01, 0x02, 0x03, 0x4B, 0x00, 0x18,
};

// Has eight bytes more than version 121, 168 in all: the flag 03 for the alarm port, 0B and 0C for
// the password logins, 12, 14 and 16 among the flags that follow, and 00 0C for
// KeyboardTitleLength after the logical keyboard limit.
const std::uint8_t kBlock562[] = {
    0x01, 0x02, 0x03, 0x01, 0x03, 0x04, 0x05, 0x00, 0x09, 0x12, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12,
    0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x00, 0x00, 0x1F, 0xFF, 0x00,
    0x00, 0x18, 0x00, 0x00, 0x00, 0x10, 0x00, 0x01, 0x02, 0x03, 0x24, 0x01, 0x02, 0x03, 0x25, 0x00, 0x10, 0x27, 0x28,
    0x01, 0x02, 0x03, 0x29, 0x01, 0x02, 0x03, 0x2A, 0x01, 0x02, 0x03, 0x2B, 0x01, 0x02, 0x03, 0x2C, 0x00, 0x00, 0x02,
    0x00, 0x80, 0x00, 0x00, 0x01, 0x00, 0x0C, 0x30, 0x12, 0x31, 0xFF, 0xFE, 0x12, 0x33, 0x00, 0x00, 0x01, 0x00, 0x01,
    0x02, 0x03, 0x35, 0x00, 0x08, 0x00, 0x00, 0x18, 0x00, 0x12, 0x38, 0x00, 0x00, 0x00, 0x78, 0x01, 0x02, 0x03, 0x3A,
    0x00, 0x0C, 0x00, 0x00, 0x00, 0x80, 0x01, 0x02, 0x03, 0x3D, 0x00, 0x0F, 0x00, 0x06, 0x12, 0x40, 0x00, 0x00, 0x02,
    0x00, 0x01, 0x02, 0x03, 0x42, 0x12, 0x43, 0x12, 0x44, 0x00, 0x00, 0x08, 0x00, 0x01, 0x02, 0x03, 0x46, 0x00, 0x10,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x16, 0x00, 0x00, 0x00, 0x80, 0x01, 0x02, 0x03, 0x4B, 0x00, 0x18,
};

// Adds one byte to version 562, the flag 02 for PrinterPortAvailable at offset 4, which gives 169
// bytes.
const std::uint8_t kBlock563[] = {
    0x01, 0x02, 0x03, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00, 0x09, 0x12, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11,
    0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x00, 0x00, 0x1F, 0xFF,
    0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x10, 0x00, 0x01, 0x02, 0x03, 0x24, 0x01, 0x02, 0x03, 0x25, 0x00, 0x10, 0x27,
    0x28, 0x01, 0x02, 0x03, 0x29, 0x01, 0x02, 0x03, 0x2A, 0x01, 0x02, 0x03, 0x2B, 0x01, 0x02, 0x03, 0x2C, 0x00, 0x00,
    0x02, 0x00, 0x80, 0x00, 0x00, 0x01, 0x00, 0x0C, 0x30, 0x12, 0x31, 0xFF, 0xFE, 0x12, 0x33, 0x00, 0x00, 0x01, 0x00,
    0x01, 0x02, 0x03, 0x35, 0x00, 0x08, 0x00, 0x00, 0x18, 0x00, 0x12, 0x38, 0x00, 0x00, 0x00, 0x78, 0x01, 0x02, 0x03,
    0x3A, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x80, 0x01, 0x02, 0x03, 0x3D, 0x00, 0x0F, 0x00, 0x06, 0x12, 0x40, 0x00, 0x00,
    0x02, 0x00, 0x01, 0x02, 0x03, 0x42, 0x12, 0x43, 0x12, 0x44, 0x00, 0x00, 0x08, 0x00, 0x01, 0x02, 0x03, 0x46, 0x00,
    0x10, 0x00, 0x00, 0x00, 0x04, 0x00, 0x16, 0x00, 0x00, 0x00, 0x80, 0x01, 0x02, 0x03, 0x4B, 0x00, 0x18,
};

// Carries every value of kCarried in 198 bytes. Against version 563 it gains the fast baud flags
// 06, 07 and 08 at offsets 8 to 10, 24 bytes of audio group and service request limits from offset
// 172, and the flags 54 and 55 at the end. The patch offsets used further down count into this
// block, so a change of its layout means changing them too.
const std::uint8_t kBlock640[] = {
    0x01, 0x02, 0x03, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x00, 0x09, 0x12, 0x0A, 0x0B, 0x0C, 0x0D,
    0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x00, 0x00, 0x1F, 0xFF, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x10, 0x00, 0x01, 0x02, 0x03, 0x24, 0x01,
    0x02, 0x03, 0x25, 0x00, 0x10, 0x27, 0x28, 0x01, 0x02, 0x03, 0x29, 0x01, 0x02, 0x03, 0x2A, 0x01, 0x02, 0x03,
    0x2B, 0x01, 0x02, 0x03, 0x2C, 0x00, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00, 0x01, 0x00, 0x0C, 0x30, 0x12, 0x31,
    0xFF, 0xFE, 0x12, 0x33, 0x00, 0x00, 0x01, 0x00, 0x01, 0x02, 0x03, 0x35, 0x00, 0x08, 0x00, 0x00, 0x18, 0x00,
    0x12, 0x38, 0x00, 0x00, 0x00, 0x78, 0x01, 0x02, 0x03, 0x3A, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x80, 0x01, 0x02,
    0x03, 0x3D, 0x00, 0x0F, 0x00, 0x06, 0x12, 0x40, 0x00, 0x00, 0x02, 0x00, 0x01, 0x02, 0x03, 0x42, 0x12, 0x43,
    0x12, 0x44, 0x00, 0x00, 0x08, 0x00, 0x01, 0x02, 0x03, 0x46, 0x00, 0x10, 0x00, 0x00, 0x00, 0x04, 0x00, 0x16,
    0x00, 0x00, 0x00, 0x80, 0x01, 0x02, 0x03, 0x4B, 0x00, 0x18, 0x00, 0x00, 0x01, 0x00, 0x01, 0x02, 0x03, 0x4E,
    0x00, 0x18, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0xF0, 0x00, 0x00, 0x00, 0x05, 0x00, 0x53, 0x54, 0x55,
};

// One golden block with the version and model it is parsed under. Version decides which fields are
// in the bytes, and model decides what the remaining ones become.
struct GoldenCase {
    const char* name;
    std::int16_t version;
    long model;
    // A view of one of the static arrays above, which outlive every test, so nothing is copied
    // here.
    std::span<const std::uint8_t> block;
    // The values the version does not carry, with what the model gives them.
    std::vector<std::pair<DISPID, LONG>> absent;
};

// Each version's absent list has to name exactly the kCarried entries missing from its block,
// because a forgotten one would be expected at its carried value. The defaults depend on the
// model: without a carried value PrinterPortSupportsFastBaud is 1 for model 2 but 0 for models 1,
// 6 and 7. Block 562 is used with models 7 and 1, so the same bytes must give different values for
// PrinterPortAvailable and ConsolePortSupportsFastBaud. Version 640 leaves nothing to the model,
// so its list is empty.
const GoldenCase kGolden[] = {
    {"V119Model1",
     119,
     1,
     kBlock119,
     {{D::PrinterPortAvailable, 1},
      {D::AlarmPortAvailable, 1},
      {D::ConsolePortSupportsFastBaud, 1},
      {D::PrinterPortSupportsFastBaud, 0},
      {D::AlarmPortSupportsFastBaud, 0},
      {D::BroadcastMessageLength, 0},
      {D::EnableKeyboardPasswordLoginAvailable, 0},
      {D::EnableConsolePasswordLoginAvailable, 0},
      {D::CameraDisplayControlStatusAvailable, 0},
      {D::UsePhysicalCameraNumberForOSRDAvailable, 0},
      {D::EnableVideoLossSyncOverrideAvailable, 0},
      {D::ExpandConsolePortAvailable, 0},
      {D::ExpandPrinterPortAvailable, 0},
      {D::KeyboardTitleLength, 0},
      {D::AudioGroupLimit, 0},
      {D::LogicalAudioGroupNumberLimit, 0},
      {D::AudioGroupTitleLength, 0},
      {D::AudioGroupCameraLimit, 0},
      {D::ServiceRequestLimit, 0},
      {D::ServiceRequestActionLimit, 0},
      {D::ServiceRequestActionCombinedLengthLimit, 0},
      {D::Baud115200Supported, 0},
      {D::ControllerTemperatureSupported, 0}}},
    {"V120Model6",
     120,
     6,
     kBlock120,
     {{D::PrinterPortAvailable, 1},
      {D::AlarmPortAvailable, 0},
      {D::ConsolePortSupportsFastBaud, 1},
      {D::PrinterPortSupportsFastBaud, 0},
      {D::AlarmPortSupportsFastBaud, 0},
      {D::EnableKeyboardPasswordLoginAvailable, 0},
      {D::EnableConsolePasswordLoginAvailable, 0},
      {D::CameraDisplayControlStatusAvailable, 0},
      {D::UsePhysicalCameraNumberForOSRDAvailable, 0},
      {D::EnableVideoLossSyncOverrideAvailable, 0},
      {D::ExpandConsolePortAvailable, 0},
      {D::ExpandPrinterPortAvailable, 0},
      {D::KeyboardTitleLength, 0},
      {D::AudioGroupLimit, 0},
      {D::LogicalAudioGroupNumberLimit, 0},
      {D::AudioGroupTitleLength, 0},
      {D::AudioGroupCameraLimit, 0},
      {D::ServiceRequestLimit, 0},
      {D::ServiceRequestActionLimit, 0},
      {D::ServiceRequestActionCombinedLengthLimit, 0},
      {D::Baud115200Supported, 0},
      {D::ControllerTemperatureSupported, 0}}},
    {"V121Model2",
     121,
     2,
     kBlock121,
     {{D::PrinterPortAvailable, 1},
      {D::AlarmPortAvailable, 1},
      {D::ConsolePortSupportsFastBaud, 1},
      {D::PrinterPortSupportsFastBaud, 1},
      {D::AlarmPortSupportsFastBaud, 1},
      {D::EnableKeyboardPasswordLoginAvailable, 0},
      {D::EnableConsolePasswordLoginAvailable, 0},
      {D::CameraDisplayControlStatusAvailable, 0},
      {D::UsePhysicalCameraNumberForOSRDAvailable, 0},
      {D::EnableVideoLossSyncOverrideAvailable, 0},
      {D::KeyboardTitleLength, 0},
      {D::AudioGroupLimit, 0},
      {D::LogicalAudioGroupNumberLimit, 0},
      {D::AudioGroupTitleLength, 0},
      {D::AudioGroupCameraLimit, 0},
      {D::ServiceRequestLimit, 0},
      {D::ServiceRequestActionLimit, 0},
      {D::ServiceRequestActionCombinedLengthLimit, 0},
      {D::Baud115200Supported, 0},
      {D::ControllerTemperatureSupported, 0}}},
    {"V562Model7",
     562,
     7,
     kBlock562,
     {{D::PrinterPortAvailable, 0},
      {D::ConsolePortSupportsFastBaud, 0},
      {D::PrinterPortSupportsFastBaud, 0},
      {D::AlarmPortSupportsFastBaud, 0},
      {D::AudioGroupLimit, 0},
      {D::LogicalAudioGroupNumberLimit, 0},
      {D::AudioGroupTitleLength, 0},
      {D::AudioGroupCameraLimit, 0},
      {D::ServiceRequestLimit, 0},
      {D::ServiceRequestActionLimit, 0},
      {D::ServiceRequestActionCombinedLengthLimit, 0},
      {D::Baud115200Supported, 0},
      {D::ControllerTemperatureSupported, 0}}},
    {"V562Model1",
     562,
     1,
     kBlock562,
     {{D::PrinterPortAvailable, 1},
      {D::ConsolePortSupportsFastBaud, 1},
      {D::PrinterPortSupportsFastBaud, 0},
      {D::AlarmPortSupportsFastBaud, 0},
      {D::AudioGroupLimit, 0},
      {D::LogicalAudioGroupNumberLimit, 0},
      {D::AudioGroupTitleLength, 0},
      {D::AudioGroupCameraLimit, 0},
      {D::ServiceRequestLimit, 0},
      {D::ServiceRequestActionLimit, 0},
      {D::ServiceRequestActionCombinedLengthLimit, 0},
      {D::Baud115200Supported, 0},
      {D::ControllerTemperatureSupported, 0}}},
    {"V563Model1",
     563,
     1,
     kBlock563,
     {{D::ConsolePortSupportsFastBaud, 1},
      {D::PrinterPortSupportsFastBaud, 0},
      {D::AlarmPortSupportsFastBaud, 0},
      {D::AudioGroupLimit, 0},
      {D::LogicalAudioGroupNumberLimit, 0},
      {D::AudioGroupTitleLength, 0},
      {D::AudioGroupCameraLimit, 0},
      {D::ServiceRequestLimit, 0},
      {D::ServiceRequestActionLimit, 0},
      {D::ServiceRequestActionCombinedLengthLimit, 0},
      {D::Baud115200Supported, 0},
      {D::ControllerTemperatureSupported, 0}}},
    {"V640Model8", 640, 8, kBlock640, {}},
};

// Fixture without state of its own. It only ties the golden cases to the test body below.
class GoldenBlockTest : public ::testing::TestWithParam<GoldenCase> {};

// Goes both ways for each case: bytes to values through Parse and GetValue, then values to bytes
// through Format. The second half shows that values filled in from the model are not written out
// for a version that does not carry them.
TEST_P(GoldenBlockTest, ParsesToItsValuesAndFormatsBackToItsBytes)
{
    const GoldenCase& c = GetParam();
    // Checks the table's own size against the record's idea of the version first, so that a wrong
    // length is reported as such and not as a row of wrong values.
    ASSERT_EQ(c.block.size(), CSystemCapacityRecord::GetDataLength(c.version));
    const auto record = CSystemCapacityRecord::Parse(c.block, c.model, c.version);
    ASSERT_TRUE(record);
    // Starts from the carried values and lets the absent list overwrite its entries. In
    // V119Model1, for instance, AudioGroupLimit goes from 256 to 0, while CameraLimit stays
    // 0x1800.
    std::map<DISPID, LONG> expected(std::begin(kCarried), std::end(kCarried));
    for (const auto& [dispid, value] : c.absent)
        expected[dispid] = value;
    // Checks the whole merged map, so a field read at a shifted position shows up in its
    // neighbours too. Flags are expected with their raw byte, such as 39 for VideoLossDetection,
    // and not reduced to 1. Signed fields keep their sign: FF FE has to come back as -2.
    for (const auto& [dispid, value] : expected)
        EXPECT_EQ(record->GetValue(dispid), value) << std::hex << dispid;
    // The string is built from a pair of iterators since the block contains zero bytes, at which a
    // conversion from a C string would stop.
    EXPECT_EQ(record->Format(c.version), std::string(c.block.begin(), c.block.end()));
}

// The case name becomes part of the test name. GoogleTest wants these names unique and made of
// letters and digits, hence the model number in the two cases of version 562.
INSTANTIATE_TEST_SUITE_P(Versions, GoldenBlockTest, ::testing::ValuesIn(kGolden),
                         [](const auto& info) { return std::string(info.param.name); });

// A version and the block length expected for it. The version is a signed 16-bit number, so the
// cases can run from -32768 to 32767.
struct LengthCase {
    std::int16_t version;
    std::size_t length;
};

// Runs the length check at the edges of each version range. Lengths never shrink as the version
// rises, and a negative version has no data at all, while version 0 already has the 156 bytes of
// version 119.
class DataLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(DataLengthTest, FollowsTheVersion)
{
    // The steps match the golden blocks: 563 to 564 adds the 24 bytes of audio group and service
    // request limits (169 to 193), 577 the three fast baud flags (196), and 640 the last two flags
    // (198).
    EXPECT_EQ(CSystemCapacityRecord::GetDataLength(GetParam().version), GetParam().length);
}

// Both ends of every range.
INSTANTIATE_TEST_SUITE_P(Versions, DataLengthTest,
                         ::testing::Values(LengthCase{-32768, 0}, LengthCase{-1, 0}, LengthCase{0, 156},
                                           LengthCase{119, 156}, LengthCase{120, 158}, LengthCase{121, 160},
                                           LengthCase{403, 160}, LengthCase{404, 164}, LengthCase{406, 164},
                                           LengthCase{407, 165}, LengthCase{408, 167}, LengthCase{560, 167},
                                           LengthCase{561, 168}, LengthCase{562, 168}, LengthCase{563, 169},
                                           LengthCase{564, 193}, LengthCase{576, 193}, LengthCase{577, 196},
                                           LengthCase{639, 196}, LengthCase{640, 198}, LengthCase{32767, 198}));

// Returns a fresh copy on each call, so a test can overwrite bytes without touching the constant
// array that others read.
std::vector<std::uint8_t> Block640()
{
    return std::vector<std::uint8_t>(std::begin(kBlock640), std::end(kBlock640));
}

// The golden block of version 640 with `bytes` written at `offset`.
CSystemCapacityRecord Patched(std::size_t offset, std::vector<std::uint8_t> bytes)
{
    std::vector<std::uint8_t> block = Block640();
    // Overwrites in place and inserts nothing, so the block keeps its 198 bytes and later fields
    // stay where they are. The offset plus the number of bytes must not go past 198; the furthest
    // patch in use writes one byte at offset 197.
    std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(offset));
    // Patches passed here must leave a block that still parses. Those expected to be refused are
    // given to Parse directly in the size test below. Model 1 has no influence on the values,
    // since version 640 carries them all.
    const auto record = CSystemCapacityRecord::Parse(block, 1, 640);
    EXPECT_TRUE(record);
    return *record;
}

// Covers means that each value is at least as large as the other record's, so equal records cover
// each other and two records can also cover neither way. The cases change a field of each width,
// in both directions where the sign or the byte order could matter.
TEST(SystemCapacityComparison, EqualWhenEveryValueIsAndCoversWhenNoneIsSmaller)
{
    const struct {
        const char* name;
        std::size_t offset;  // in a version 640 block
        // An empty list leaves the block as it is, which gives the case of two equal records.
        std::vector<std::uint8_t> bytes;
        BOOL equal;
        // At offset 11 the golden BroadcastMessageLength is 9, so writing 00 0A makes it 10 and
        // only the patched record covers. Writing 17 FF into the low half of CameraLimit at offset
        // 41 lowers 0x1800 by one, and only the original covers.
        BOOL patchedCovers;
        // Flags are compared by their unsigned byte: FF at offset 197 counts as 255, above the
        // golden 0x55, so the original no longer covers. FF 00 at offset 4 raises the printer port
        // flag from 2 to 255 and lowers the alarm port flag from 3 to 0, so neither record covers
        // the other.
        BOOL originalCovers;
    } cases[] = {
        {"Unchanged", 0, {}, TRUE, TRUE, TRUE},
        {"I2Larger", 11, {0x00, 0x0A}, FALSE, TRUE, FALSE},
        {"I2Smaller", 11, {0x00, 0x08}, FALSE, FALSE, TRUE},
        // 0x8004 is below 4 as a signed 16-bit number.
        {"I2Negative", 88, {0x80, 0x04}, FALSE, FALSE, TRUE},
        {"I4Smaller", 41, {0x00, 0x00, 0x17, 0xFF}, FALSE, FALSE, TRUE},
        {"BoolCleared", 4, {0x00}, FALSE, FALSE, TRUE},
        {"LastBoolLarger", 197, {0xFF}, FALSE, TRUE, FALSE},
        {"OneLargerOneSmaller", 4, {0xFF, 0x00}, FALSE, FALSE, FALSE},
    };
    const auto original = CSystemCapacityRecord::Parse(Block640(), 1, 640);
    ASSERT_TRUE(original);
    // Each pair is compared from both sides. Equality has to give the same answer either way,
    // while Covers depends on which record asks.
    for (const auto& c : cases) {
        const CSystemCapacityRecord patched = Patched(c.offset, c.bytes);
        EXPECT_EQ(patched.IsEqual(*original), c.equal) << c.name;
        EXPECT_EQ(original->IsEqual(patched), c.equal) << c.name;
        EXPECT_EQ(patched.Covers(*original), c.patchedCovers) << c.name;
        EXPECT_EQ(original->Covers(patched), c.originalCovers) << c.name;
    }
}

// Separates two kinds of limit. Exceeding what the known models offer is accepted, so a larger
// switcher can still be used, but a size that is negative or too big for the messages built from
// it makes Parse return nothing.
TEST(SystemCapacityParse, TakesASwitcherLargerThanAnyModelAndRefusesASizeItsFormatsCannotCarry)
{
    const struct {
        const char* name;
        std::size_t offset;  // in a version 640 block
        std::vector<std::uint8_t> bytes;
        // The limits are tried on both sides where they are exact: 0x7FA0 is 32672 cameras, or
        // 4084 bytes at one bit each, and parses, while 0x7FA1 is one camera more and does not.
        // For AlarmCameraLimit at offset 156, 5 passes although the golden value is 4, and 0x400
        // (1024) is refused.
        bool parsed;
    } cases[] = {
        {"CameraLimitAboveEveryModel", 41, {0x00, 0x00, 0x18, 0x01}, true},
        // A bit range of 32672 cameras fills one message.
        {"CameraLimitAtTheLargestSet", 41, {0x00, 0x00, 0x7F, 0xA0}, true},
        {"CameraLimitAboveTheLargestSet", 41, {0x00, 0x00, 0x7F, 0xA1}, false},
        {"CameraLimitNegative", 41, {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"AlarmCameraLimitAboveEveryModel", 156, {0x00, 0x00, 0x00, 0x05}, true},
        {"AlarmCameraLimitBeyondOneRecord", 156, {0x00, 0x00, 0x04, 0x00}, false},
        {"TitleLengthNegative", 57, {0x80, 0x00}, false},
        {"BroadcastLengthAboveEveryModel", 11, {0x00, 0x20}, true},
        {"BroadcastLengthHuge", 11, {0x7F, 0xFF}, false},
        {"ServiceRequestLimitAboveEveryModel", 186, {0x00, 0x00, 0x01, 0xF1}, true},
        // Only stored and compared: any value will do.
        {"LogicalCameraNumberLimitHuge", 53, {0x7F, 0xFF, 0xFF, 0xFF}, true},
    };
    for (const auto& c : cases) {
        // Starts again from the golden block for each case, so one patch cannot carry over into
        // the next.
        std::vector<std::uint8_t> block = Block640();
        std::copy(c.bytes.begin(), c.bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(c.offset));
        // Looks only at whether a record came back, since some of these blocks are meant to yield
        // none.
        EXPECT_EQ(CSystemCapacityRecord::Parse(block, 1, 640).has_value(), c.parsed) << c.name;
    }
}

TEST(SystemCapacityParse, RefusesDataShorterThanItsVersion)
{
    const std::vector<std::uint8_t> block = Block640();
    // One byte short of the 198 that version 640 needs, so only the last flag is missing, and
    // still the whole block is refused instead of that flag taking its absent value.
    EXPECT_FALSE(CSystemCapacityRecord::Parse(std::span(block).first(197), 1, 640));
    // The first 196 bytes of the version 640 block are just the layout of version 639, because
    // version 640 only appends two flags at the end.
    EXPECT_TRUE(CSystemCapacityRecord::Parse(std::span(block).first(196), 1, 639));
}

// Guards the size checks in Parse against becoming too strict: the capacity of each simulated
// model from 1 to 8, laid out as a version 640 block, has to pass them.
TEST(SystemCapacityParse, TakesEveryModelsCapacity)
{
    for (int model = 1; model <= 8; ++model) {
        const std::vector<std::uint8_t> data = switchersim::CapacityData(switchersim::ModelCapacity(model), 640);
        EXPECT_TRUE(CSystemCapacityRecord::Parse(data, model, 640)) << model;
    }
}

TEST(SystemCapacityParse, NegativeVersionGivesEveryValueItsAbsentValue)
{
    // A negative version has a data length of 0, so an empty span is enough. Model 7 is used
    // because each of its absent values is 0, which lets the loop compare them all with one
    // number.
    const auto record = CSystemCapacityRecord::Parse({}, 7, -1);
    ASSERT_TRUE(record);
    for (const DISPID dispid : D::Values)
        EXPECT_EQ(record->GetValue(dispid), 0) << std::hex << dispid;
    // Model 1 shows that the model still counts when there is no data: PrinterPortAvailable
    // becomes 1, where model 7 gave 0.
    const auto model1 = CSystemCapacityRecord::Parse({}, 1, -1);
    ASSERT_TRUE(model1);
    EXPECT_EQ(model1->GetValue(D::PrinterPortAvailable), 1);
    EXPECT_EQ(model1->GetValue(D::PrinterPortSupportsFastBaud), 0);
    // Formatting for a version without data gives an empty string, the counterpart of parsing an
    // empty span.
    EXPECT_TRUE(record->Format(-1).empty());
}

// A capacity object of the configuration server: answers its properties as I4 values, a
// property it lacks with DISP_E_MEMBERNOTFOUND, and those in `failing` with their failure.
class CFakeCapacity final : public IDispatch {
public:
    // Value i is stored under the id D::Values[i], so both lists must keep the same order. Version
    // and ObjectType are added separately, as they are not part of the capacity values, and tests
    // may change or erase entries before the object is read.
    CFakeCapacity(const switchersim::CapacityValues& values, std::int16_t version)
    {
        for (std::size_t i = 0; i < switchersim::kCapacityValueCount; ++i)
            properties[D::Values[i]] = values[i];
        properties[D::Version] = version;
        properties[D::ObjectType] = ObjectTypeCode::Capacity;
    }

    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        // Offers no other interface, so a reader has to work through the IDispatch pointer it is
        // given.
        return E_NOINTERFACE;
    }
    // The counts are fixed and nothing is ever deleted: the tests keep the object on the stack,
    // and its scope alone ends its life.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        // The flags must be exactly a property read. A call that combines it with a method call,
        // as some automation clients make, is answered as an unknown member.
        if (flags != DISPATCH_PROPERTYGET)
            return DISP_E_MEMBERNOTFOUND;
        // Looked up before the properties, so an id listed in both maps fails with its own code.
        // This lets a test make a property fail without removing it.
        if (const auto failure = failing.find(dispid); failure != failing.end())
            return failure->second;
        const auto property = properties.find(dispid);
        if (property == properties.end())
            return DISP_E_MEMBERNOTFOUND;
        // Every answer is a 32-bit integer, including flags, the version and the object type, so
        // the reader has to narrow them itself where it needs to.
        result->vt = VT_I4;
        result->lVal = property->second;
        return S_OK;
    }

    // Public so that tests can replace, erase or add entries between construction and the read.
    std::map<DISPID, LONG> properties;
    // Failure codes by property id. They differ from a missing property, which the reader may
    // accept in some cases where it does not accept a failure.
    std::map<DISPID, HRESULT> failing;
};

// The parameter is the version the fake object reports, while its values stay the same in each
// run.
class CapacityFromDispatchTest : public ::testing::TestWithParam<std::int16_t> {};

// Every value is read, whatever the object's version: the copy equals what a switcher of
// the newest version sends for the same values.
TEST_P(CapacityFromDispatchTest, ReadsEveryValue)
{
    // The same values feed the fake object and the version 640 block below, so any difference
    // between the two records comes from how they were read.
    const switchersim::CapacityValues values = switchersim::ModelCapacity(5);
    CFakeCapacity object(values, GetParam());
    const std::unique_ptr<CSystemCapacityRecord> copy = CSystemCapacityRecord::FromDispatch(&object, 5);
    ASSERT_NE(copy, nullptr);
    const auto sent = CSystemCapacityRecord::Parse(switchersim::CapacityData(values, 640), 5, 640);
    ASSERT_TRUE(sent);
    // With version 119 the object still answers AudioGroupLimit, which a block of that version
    // would not carry. The copy must hold that value and not the absent one, or it would differ
    // from the record sent as version 640.
    EXPECT_TRUE(copy->IsEqual(*sent));
}

INSTANTIATE_TEST_SUITE_P(Versions, CapacityFromDispatchTest, ::testing::Values(119, 563, 640));

// A missing property is tolerated only if the object's version does not carry it. AudioGroupLimit
// belongs to versions from 564 on, so an object of version 500 may lack it and one of version 600
// may not. Any other failure code, even for a property of a later version, gives no record.
TEST(CapacityFromDispatch, YieldsNothingUnlessEveryPropertyItsVersionCarriesIsRead)
{
    struct Case {
        const char* name;
        std::int16_t version;
        LONG objectType;
        // Erased from the object, which then answers DISP_E_MEMBERNOTFOUND for it. Erasing an id
        // that has no entry changes nothing.
        DISPID lacking;
        // Ids that answer with the given failure. For Version this means the reader cannot tell
        // which properties are required, so no record may result.
        std::map<DISPID, HRESULT> failing;
        bool copied;
    };
    const Case cases[] = {
        {"LacksAPropertyOfALaterVersion", 500, ObjectTypeCode::Capacity, D::AudioGroupLimit, {}, true},
        {"LacksAPropertyItsVersionCarries", 600, ObjectTypeCode::Capacity, D::AudioGroupLimit, {}, false},
        {"PropertyOfALaterVersionFails", 500, ObjectTypeCode::Capacity, 0, {{D::AudioGroupLimit, E_FAIL}}, false},
        {"PropertyItsVersionCarriesFails",
         640,
         ObjectTypeCode::Capacity,
         0,
         {{D::CharacterSetSize, E_ACCESSDENIED}},
         false},
        {"VersionUnreadable", 640, ObjectTypeCode::Capacity, 0, {{D::Version, E_FAIL}}, false},
        {"HardwareServersCapacity", 640, ObjectTypeCode::HardwareCapacity, 0, {}, true},
        {"CommunicationPortSetUp", 640, ObjectTypeCode::CommunicationPortSetup, 0, {}, false},
    };
    for (const Case& c : cases) {
        CFakeCapacity object(switchersim::ModelCapacity(2), c.version);
        // Replaces the type set by the constructor. Both capacity types are accepted, and a
        // communication port setup is refused even though it answers all the capacity ids.
        object.properties[D::ObjectType] = c.objectType;
        object.properties.erase(c.lacking);
        object.failing = c.failing;
        EXPECT_EQ(CSystemCapacityRecord::FromDispatch(&object, 2) != nullptr, c.copied) << c.name;
    }
    // A null object gives a null result as well.
    EXPECT_EQ(CSystemCapacityRecord::FromDispatch(nullptr, 2), nullptr);
}

// A value the object need not answer and lacks takes the model's absent value.
TEST(CapacityFromDispatch, LackingValueTakesItsAbsentValue)
{
    const struct {
        // Both ids used here come after version 500, AudioGroupLimit from 564 and the fast baud
        // flag from 577, so the object may lack them and a copy is still made.
        DISPID lacking;
        // The model handed to FromDispatch, not the one whose values fill the object. The object
        // is always built from model 2, yet with model 1 the missing PrinterPortSupportsFastBaud
        // becomes 0 where model 2 gives 1.
        long model;
        LONG value;
    } cases[] = {
        {D::AudioGroupLimit, 2, 0},
        {D::PrinterPortSupportsFastBaud, 2, 1},
        {D::PrinterPortSupportsFastBaud, 1, 0},
    };
    for (const auto& c : cases) {
        CFakeCapacity object(switchersim::ModelCapacity(2), 500);
        object.properties.erase(c.lacking);
        const auto copy = CSystemCapacityRecord::FromDispatch(&object, c.model);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetValue(c.lacking), c.value) << std::hex << c.lacking << " model " << c.model;
    }
}

}  // namespace

}  // namespace corvane::corvhw
