/*
 * Turns the capacity's limits into the number formats of the device tables: Of reads the limits,
 * and the constructor derives one format from each, plus the alarm video codec from two of them.
 */
#include "corvhw/core/records/DeviceNumbers.h"

#include "corvhw/link/console/SystemCapacityRecord.h"

namespace corvane::corvhw {

namespace {

// A limit at or below 0 leaves no numbers.
CNumberFormat FormatOf(LONG limit)
{
    // Tested while still signed: -1 cast to DWORD would be 4294967295 and give a four-byte format.
    return CNumberFormat::FromCount(limit > 0 ? static_cast<DWORD>(limit) : 0);
}

}  // namespace

SDeviceLimits SDeviceLimits::Of(const CSystemCapacityRecord& capacity)
{
    namespace D = SystemCapacityDispid;
    // Filled by position, so the order must stay that of the struct's members; all are LONG, and a
    // swap would still compile.
    return {capacity.GetValue(D::MonitorLimit),    capacity.GetValue(D::CameraLimit),
            capacity.GetValue(D::UserLimit),       capacity.GetValue(D::SequenceLimit),
            capacity.GetValue(D::KeyboardLimit),   capacity.GetValue(D::AlarmLimit),
            capacity.GetValue(D::AlarmCameraLimit)};
}

SDeviceNumbers::SDeviceNumbers(const SDeviceLimits& limits)
    : monitor(FormatOf(limits.monitors)), camera(FormatOf(limits.cameras)), user(FormatOf(limits.users)),
      sequence(FormatOf(limits.sequences)), keyboard(FormatOf(limits.keyboards)),
      alarmVideo(limits.alarmCameras, limits.alarms)
{
}

}  // namespace corvane::corvhw
