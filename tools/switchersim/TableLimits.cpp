/*
 * Turns the configuration's capacity block into the named limits from which the tables lay out
 * their records. LimitsOf reads each value by its CapacityIndex position and passes the sizes
 * through Limit, then adds the two versions. It keeps no state, so equal configurations give equal
 * limits for every table built from them.
 */
#include "tools/switchersim/TableLimits.h"

#include <algorithm>

namespace switchersim {
namespace {

std::uint32_t Limit(const CapacityValues& values, CapacityIndex index)
{
    // The clamp has to come before the cast: -1 cast directly would become 4294967295 and size a
    // table by it, while here it becomes 0.
    return static_cast<std::uint32_t>(std::max(values[index], 0));
}

}  // namespace

TableLimits LimitsOf(const SimulatorConfig& config)
{
    // The positions read go up to 82, so the block must hold at least 83 values.
    const CapacityValues& c = config.capacity;
    TableLimits limits;
    // Overwrites the default of 256 even when the block holds 0; the defaults of TableLimits do
    // not survive this function.
    limits.characterSetSize = Limit(c, kCharacterSetSize);
    limits.broadcastMessageLength = Limit(c, kBroadcastMessageLength);
    limits.cameraLimit = Limit(c, kCameraLimit);
    limits.localCameraLimit = Limit(c, kLocalCameraLimit);
    limits.titledCameraLimit = Limit(c, kTitledCameraLimit);
    limits.cameraTitleLength = Limit(c, kCameraTitleLength);
    // A flag and not a size, so it skips the clamp: any non-zero value, a negative one included,
    // counts as true.
    limits.satelliteMaster = c[kSatelliteMaster] != 0;
    limits.monitorLimit = Limit(c, kMonitorLimit);
    limits.monitorTitleLength = Limit(c, kMonitorTitleLength);
    limits.sequenceLimit = Limit(c, kSequenceLimit);
    limits.sequenceTitleLength = Limit(c, kSequenceTitleLength);
    limits.sequenceStepTotalLimit = Limit(c, kSequenceStepTotalLimit);
    limits.sequenceStepDwellTimeLimit = Limit(c, kSequenceStepDwellTimeLimit);
    limits.keyboardLimit = Limit(c, kKeyboardLimit);
    limits.keyboardTitleLength = Limit(c, kKeyboardTitleLength);
    // The limits for users, keyboards and monitor groups also set the byte length of bit sets,
    // rounded up: 9 users take 2 bytes, 8 take 1 and 0 take none.
    limits.userLimit = Limit(c, kUserLimit);
    limits.userNameLength = Limit(c, kUserNameLength);
    limits.userPasswordLength = Limit(c, kUserPasswordLength);
    limits.monitorGroupLimit = Limit(c, kMonitorGroupLimit);
    limits.audioGroupLimit = Limit(c, kAudioGroupLimit);
    limits.audioGroupTitleLength = Limit(c, kAudioGroupTitleLength);
    limits.audioGroupCameraLimit = Limit(c, kAudioGroupCameraLimit);
    limits.scriptLengthLimit = Limit(c, kScriptLengthLimit);
    limits.alarmLimit = Limit(c, kAlarmLimit);
    limits.alarmTitleLength = Limit(c, kAlarmTitleLength);
    limits.alarmCameraLimit = Limit(c, kAlarmCameraLimit);
    limits.alarmActionLength = Limit(c, kAlarmActionLength);
    limits.timeEventLimit = Limit(c, kTimeEventLimit);
    limits.timeEventMessageLength = Limit(c, kTimeEventMessageLength);
    limits.serviceRequestLimit = Limit(c, kServiceRequestLimit);
    limits.serviceRequestActionLimit = Limit(c, kServiceRequestActionLimit);
    limits.serviceRequestTextLength = Limit(c, kServiceRequestTextLength);
    limits.specificationVersion = config.specificationVersion;
    limits.systemVersion = config.revision;
    return limits;
}

}  // namespace switchersim
