// SDeviceNumbers: the number formats in which the device tables' commands and status records
// carry the numbers of monitors, cameras, users, sequences and keyboards, and the codec of an
// alarm video (an alarm camera). All follow from the limits of the switcher's capacity
// (SDeviceLimits); a device table builds them once and its entries read them. Any thread
// (they never change).
#pragma once

#include "corvhw/core/records/AlarmCameraNumbers.h"
#include "corvhw/core/records/NumberFormat.h"

namespace corvane::corvhw {

class CSystemCapacityRecord;

struct SDeviceLimits {
    // The capacity's MonitorLimit, CameraLimit, UserLimit, SequenceLimit, KeyboardLimit,
    // AlarmLimit and AlarmCameraLimit.
    static SDeviceLimits Of(const CSystemCapacityRecord& capacity);

    LONG monitors = 0;
    LONG cameras = 0;
    LONG users = 0;
    LONG sequences = 0;
    LONG keyboards = 0;
    LONG alarms = 0;
    LONG alarmCameras = 0;
};

struct SDeviceNumbers {
    explicit SDeviceNumbers(const SDeviceLimits& limits);

    CNumberFormat monitor;
    CNumberFormat camera;
    CNumberFormat user;
    CNumberFormat sequence;
    CNumberFormat keyboard;
    CAlarmCameraNumbers alarmVideo;
};

}  // namespace corvane::corvhw
