// CAlarmCameraNumbers: how an alarm camera (the camera of one alarm) travels to and from the
// switcher: the pair (alarm, camera) as the single number (alarm - 1) x L + camera, L being
// the capacity's AlarmCameraLimit, in the number format of L x AlarmLimit values; no alarm
// camera (alarm 0) travels as the number 0. The document builds it from its capacity; the
// alarm tables use it. Any thread (it never changes).
#pragma once

#include "corvhw/core/records/NumberFormat.h"

namespace corvane::corvhw {

class CAlarmCameraNumbers {
public:
    // Limits at or below 0 leave no pair in range.
    CAlarmCameraNumbers(LONG alarmCameraLimit, LONG alarmLimit);

    // Writes the pair's number at the front of buffer; the bytes written. Throws
    // std::out_of_range for a pair outside 1..AlarmLimit and 1..AlarmCameraLimit (alarm 0
    // aside), which would be written as another alarm's camera, and std::length_error when
    // buffer is shorter than the format.
    std::size_t Write(std::span<std::uint8_t> buffer, LONG alarm, LONG camera) const;
    // Reads a number from the front of data into alarm and camera; the bytes used. A number
    // of no pair in range (0 among them) reads as (0, 0).
    std::size_t Read(std::span<const std::uint8_t> data, LONG& alarm, LONG& camera) const;

    const CNumberFormat& GetFormat() const { return m_format; }

private:
    DWORD m_nCameraLimit;
    DWORD m_nAlarmLimit;
    // The numbers of the pairs in range: 1 to this.
    DWORD m_nCount;
    CNumberFormat m_format;
};

}  // namespace corvane::corvhw
