/*
 * Builds the block in which a switcher reports its capacity, from a table of fields with their
 * widths, first versions and defaults for each system model. ModelCapacity supplies the starting
 * values, CapacityData encodes those the specification version carries, and CapacityBlock wraps
 * them in a header and checksum. Values are tied to fields purely by index, so a value set, the
 * table and CapacityIndexOf all depend on the same order. Nothing here keeps state between calls.
 */
#include "tools/switchersim/CapacityBlock.h"

#include "tools/switchersim/Crc8.h"

#include <limits>

namespace switchersim {
namespace {

// Sizes the default columns and bounds the model codes, so a new model needs a value in each row
// as well.
constexpr int kModelCount = 8;

// One row of the table; width and fromVersion alone decide how the field appears in the block.
struct CapacityField {
    const char* name;
    std::uint8_t width;                      // bytes in the block: 1, 2 or 4
    std::int16_t fromVersion;                // first specification version that carries it
    std::int32_t modelDefault[kModelCount];  // system models 1..8
};

// Row order is both the index into CapacityValues and the order of the bytes on the wire, so a new
// or moved row shifts all that follow it. The row count must equal kCapacityValueCount: too many
// rows do not compile, and a missing one would leave a null name that CapacityIndexOf cannot
// compare.
constexpr std::array<CapacityField, kCapacityValueCount> kFields = {{
    {"CharacterSetSize", 4, 0, {256, 4096, 4096, 4096, 4096, 256, 256, 256}},
    {"PrinterPortAvailable", 1, 563, {1, 1, 1, 1, 1, 1, 0, 0}},
    {"AlarmPortAvailable", 1, 407, {1, 1, 1, 1, 1, 0, 0, 0}},
    {"Comm1PortAvailable", 1, 0, {0, 1, 1, 1, 1, 0, 0, 0}},
    {"Comm2PortAvailable", 1, 0, {0, 1, 1, 1, 1, 0, 0, 0}},
    {"ConsolePortSupportsFastBaud", 1, 577, {1, 1, 1, 1, 1, 1, 0, 0}},
    {"PrinterPortSupportsFastBaud", 1, 577, {0, 1, 1, 1, 1, 0, 0, 0}},
    {"AlarmPortSupportsFastBaud", 1, 577, {0, 1, 1, 1, 1, 0, 0, 0}},
    {"BroadcastMessageLength", 2, 120, {12, 24, 24, 24, 24, 24, 24, 24}},
    {"BroadcastDurationLimit", 2, 0, {9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999}},
    {"EnableKeyboardPasswordLoginAvailable", 1, 408, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"EnableConsolePasswordLoginAvailable", 1, 408, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"AdministratorLoginMultipleKeyboardsAvailable", 1, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"UserLoginDefaultCameraAvailable", 1, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"PrimaryKeyboardsOnPortExpanderAvailable", 1, 0, {0, 1, 1, 1, 1, 0, 0, 0}},
    {"CameraDisplayLeadingZeroAvailable", 1, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"CameraDisplayFourDigitsAvailable", 1, 0, {0, 1, 1, 1, 1, 1, 1, 1}},
    {"CameraDisplayControlStatusAvailable", 1, 404, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"PrintLogLimitedFormatAvailable", 1, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"UsePhysicalCameraNumberForOSRDAvailable", 1, 561, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"EnableVariableSpeedOSRDAvailable", 1, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"EnableVideoLossSyncOverrideAvailable", 1, 404, {0, 1, 0, 1, 1, 1, 1, 1}},
    {"BiphaseCrosspointSet1Available", 1, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"BiphaseCrosspointSet2Available", 1, 0, {0, 0, 1, 1, 1, 0, 0, 0}},
    {"BiphaseCrosspointsLogicalAvailable", 1, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"BiphaseAlarmSet1Available", 1, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"BiphaseAlarmSet2Available", 1, 0, {1, 1, 1, 1, 1, 0, 0, 0}},
    {"BiphaseAlarmSet3Available", 1, 0, {0, 0, 1, 1, 1, 0, 0, 0}},
    {"BiphaseAlarmSet4Available", 1, 0, {0, 0, 1, 1, 1, 0, 0, 0}},
    {"BiphaseAlarmCrosspointsAvailable", 1, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"ExpandConsolePortAvailable", 1, 121, {1, 1, 1, 1, 0, 1, 1, 1}},
    {"ExpandPrinterPortAvailable", 1, 121, {1, 1, 1, 1, 1, 1, 0, 0}},
    {"QSLScriptDataLengthLimit", 4, 0, {8191, 8191, 8191, 8191, 8191, 8191, 8191, 8191}},
    {"CameraLimit", 4, 0, {320, 1152, 2304, 2304, 6144, 288, 264, 272}},
    {"LocalCameraLimit", 4, 0, {64, 128, 368, 256, 4096, 32, 8, 16}},
    {"TitledCameraLimit", 4, 0, {320, 1152, 2304, 2304, 4608, 288, 264, 272}},
    {"LogicalCameraNumberLimit", 4, 0, {999, 9999, 9999, 9999, 9999, 9999, 9999, 9999}},
    {"CameraTitleLength", 2, 0, {16, 16, 16, 16, 16, 16, 16, 16}},
    {"VideoLossDetection", 1, 0, {0, 1, 0, 1, 1, 1, 1, 1}},
    {"SatelliteMaster", 1, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"TotalTrunkLimit", 4, 0, {64, 128, 256, 256, 1536, 32, 8, 16}},
    {"RemoteBayLimit", 4, 0, {64, 256, 256, 256, 256, 256, 256, 256}},
    {"TrunkMonitorLimit", 4, 0, {999, 999, 999, 999, 999, 999, 999, 999}},
    {"CameraGroupLimit", 4, 0, {255, 255, 255, 255, 255, 255, 255, 255}},
    {"MonitorLimit", 4, 0, {8, 16, 32, 64, 512, 6, 2, 5}},
    {"LogicalMonitorNumberLimit", 4, 0, {0, 0, 0, 0, 999, 0, 0, 0}},
    {"MonitorTitleLength", 2, 0, {12, 12, 12, 12, 12, 12, 12, 12}},
    {"ControlVCR", 1, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"MonitorOverlayBrightnessLimit", 2, 0, {4, 4, 4, 4, 4, 4, 4, 4}},
    {"MonitorOverlayXPositionLimit", 2, 0, {7, 8, 8, 8, 8, 12, 12, 12}},
    {"MonitorOverlayYPositionLimit", 2, 0, {32, 16, 16, 16, 13, 26, 26, 26}},
    {"SequenceLimit", 4, 0, {60, 60, 60, 60, 256, 60, 60, 60}},
    {"LogicalSequenceNumberLimit", 4, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"SequenceTitleLength", 2, 0, {8, 8, 8, 8, 8, 8, 8, 8}},
    {"SequenceStepTotalLimit", 4, 0, {3072, 3072, 3072, 3072, 6144, 3072, 3072, 3072}},
    {"SequenceStepDwellTimeLimit", 2, 0, {60, 60, 60, 60, 60, 60, 60, 60}},
    {"KeyboardLimit", 4, 0, {8, 16, 32, 32, 120, 4, 2, 4}},
    {"LogicalKeyboardNumberLimit", 4, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"KeyboardTitleLength", 2, 404, {12, 12, 12, 12, 12, 12, 12, 12}},
    {"UserLimit", 4, 0, {32, 32, 32, 32, 128, 32, 32, 32}},
    {"LogicalUserNumberLimit", 4, 0, {999, 999, 999, 999, 999, 999, 999, 999}},
    {"UserNameLength", 2, 0, {15, 15, 15, 15, 15, 15, 15, 15}},
    {"UserPasswordLength", 2, 0, {6, 6, 6, 6, 6, 6, 6, 6}},
    {"UserPriorityLimit", 2, 0, {8, 8, 8, 8, 64, 8, 8, 8}},
    {"MonitorGroupLimit", 4, 0, {8, 16, 32, 64, 512, 6, 2, 5}},
    {"LogicalMonitorGroupNumberLimit", 4, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"AlarmCaptureTimeLimit", 2, 0, {900, 900, 900, 900, 900, 900, 900, 900}},
    {"AlarmStepDwellTimeLimit", 2, 0, {60, 60, 60, 60, 60, 60, 60, 60}},
    {"AlarmLimit", 4, 0, {128, 512, 256, 1024, 2048, 64, 64, 64}},
    {"LogicalAlarmNumberLimit", 4, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"AlarmTitleLength", 2, 0, {16, 16, 16, 16, 16, 16, 16, 16}},
    {"AlarmCameraLimit", 4, 0, {4, 4, 4, 4, 4, 4, 4, 4}},
    {"AlarmCustomCommandCombinedLengthLimit", 2, 0, {22, 22, 22, 22, 22, 22, 22, 22}},
    {"TimeEventLimit", 4, 0, {64, 64, 64, 64, 128, 64, 64, 64}},
    {"LogicalTimeEventNumberLimit", 4, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"TimeEventMessageLength", 2, 0, {12, 24, 24, 24, 24, 24, 24, 24}},
    {"AudioGroupLimit", 4, 564, {256, 256, 256, 256, 256, 256, 256, 256}},
    {"LogicalAudioGroupNumberLimit", 4, 564, {9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999}},
    {"AudioGroupTitleLength", 2, 564, {12, 24, 24, 24, 24, 24, 24, 24}},
    {"AudioGroupCameraLimit", 4, 564, {64, 128, 256, 256, 256, 32, 8, 16}},
    {"ServiceRequestLimit", 4, 564, {64, 128, 256, 256, 496, 32, 8, 16}},
    {"ServiceRequestActionLimit", 4, 564, {5, 5, 5, 5, 5, 5, 5, 5}},
    {"ServiceRequestActionCombinedLengthLimit", 2, 564, {110, 110, 110, 110, 110, 110, 110, 110}},
    {"Baud115200Supported", 1, 640, {0, 1, 0, 1, 1, 0, 0, 0}},
    {"ControllerTemperatureSupported", 1, 640, {0, 1, 0, 1, 1, 0, 0, 0}},
}};

// Appends the lowest `width` bytes of the value, highest first. 4096 in 4 bytes becomes 00 00 10
// 00, as the shift runs 24, 16, 8, 0. Higher bytes that do not fit are dropped, so values should
// stay within CapacityMaximum.
void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The version is compared as a signed 16-bit number. From 0x8000 up it turns negative and carries
// no field at all, not even those with fromVersion 0, which leaves the data empty.
bool Carries(const CapacityField& field, std::uint16_t specificationVersion)
{
    const auto version = static_cast<std::int16_t>(specificationVersion);
    return version >= 0 && version >= field.fromVersion;
}

}  // namespace

// Compares whole names, case included, and gives nullopt for an unknown one. The index found is
// valid for CapacityValues and CapacityMaximum alike.
std::optional<std::size_t> CapacityIndexOf(std::string_view name)
{
    for (std::size_t i = 0; i < kCapacityValueCount; ++i) {
        if (name == kFields[i].name) {
            return i;
        }
    }
    return std::nullopt;
}

// The largest value that fits the field: 255 for one byte, 65535 for two. An index outside the
// table throws through at.
std::int32_t CapacityMaximum(std::size_t index)
{
    const std::uint8_t width = kFields.at(index).width;
    // Four-byte fields are capped by the signed type of the values, and must be split off because
    // shifting a 32-bit number by 32 is undefined.
    return width >= 4 ? std::numeric_limits<std::int32_t>::max() : (std::int32_t{1} << (8 * width)) - 1;
}

// Model codes count from 1 and columns from 0, so model 5 reads column 4 and gets a CameraLimit of
// 6144. An unknown model gives a set of zeros, not an error.
CapacityValues ModelCapacity(int modelCode)
{
    CapacityValues values{};
    if (modelCode < 1 || modelCode > kModelCount) {
        return values;
    }
    for (std::size_t i = 0; i < kCapacityValueCount; ++i) {
        values[i] = kFields[i].modelDefault[modelCode - 1];
    }
    return values;
}

// Adds up widths under the same Carries test that CapacityData uses, so the sum matches the bytes
// it produces. Going from version 563 to 564 adds the seven audio group and service request
// fields, 24 bytes.
std::size_t CapacityDataLength(std::uint16_t specificationVersion)
{
    std::size_t length = 0;
    for (const CapacityField& field : kFields) {
        if (Carries(field, specificationVersion)) {
            length += field.width;
        }
    }
    return length;
}

// A field the version does not carry is left out entirely, with no filler, so the position of
// later fields depends on the version. A reader must apply the same version rule to find them.
std::vector<std::uint8_t> CapacityData(const CapacityValues& values, std::uint16_t specificationVersion)
{
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < kCapacityValueCount; ++i) {
        if (Carries(kFields[i], specificationVersion)) {
            PutBigEndian(data, static_cast<std::uint32_t>(values[i]), kFields[i].width);
        }
    }
    return data;
}

// The header is six 16-bit numbers, so the finished block is 12 bytes, the data and one checksum
// byte.
std::vector<std::uint8_t> CapacityBlock(const CapacityValues& values, std::uint16_t specificationVersion,
                                        std::uint16_t revision)
{
    const std::vector<std::uint8_t> data = CapacityData(values, specificationVersion);
    std::vector<std::uint8_t> block;
    PutBigEndian(block, kCapacityHeaderLength, 2);
    // Counts the data alone, without header or checksum.
    PutBigEndian(block, static_cast<std::uint32_t>(data.size()), 2);
    PutBigEndian(block, specificationVersion, 2);
    PutBigEndian(block, revision, 2);
    PutBigEndian(block, 0, 2);
    PutBigEndian(block, revision, 2);
    block.insert(block.end(), data.begin(), data.end());
    // The checksum is computed before its own byte is appended, so it covers the header and the
    // data but not itself. Anything added to the block must go in above this line to be covered.
    block.push_back(Crc8(block, 0));
    return block;
}

}  // namespace switchersim
