/*
 * Numbers the pairs of alarm and camera one alarm after another, and splits a number back into its
 * pair by division and remainder. The constructor fixes the limits, the pair count and the format
 * that both directions share. Write throws on a pair it cannot carry, while Read turns a bad
 * number into (0, 0).
 */
#include "corvhw/core/records/AlarmCameraNumbers.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace corvane::corvhw {

namespace {

DWORD Limit(LONG value)
{
    return value > 0 ? static_cast<DWORD>(value) : 0;
}

// Pairs beyond what four bytes carry are out of range.
DWORD PairCount(DWORD cameraLimit, DWORD alarmLimit)
{
    // Multiplied in 64 bits: 70000 x 70000 would overflow four bytes, and is capped at 4294967295
    // instead.
    const std::uint64_t count = std::uint64_t{cameraLimit} * alarmLimit;
    return static_cast<DWORD>(std::min<std::uint64_t>(count, std::numeric_limits<DWORD>::max()));
}

}  // namespace

// Each member is computed from those before it, so their declaration order matters.
CAlarmCameraNumbers::CAlarmCameraNumbers(LONG alarmCameraLimit, LONG alarmLimit)
    : m_nCameraLimit(Limit(alarmCameraLimit)), m_nAlarmLimit(Limit(alarmLimit)),
      m_nCount(PairCount(m_nCameraLimit, m_nAlarmLimit)), m_format(CNumberFormat::FromCount(m_nCount))
{
}

std::size_t CAlarmCameraNumbers::Write(std::span<std::uint8_t> buffer, LONG alarm, LONG camera) const
{
    if (alarm == 0)
        return m_format.Encode(buffer, 0);
    if (alarm < 0 || static_cast<DWORD>(alarm) > m_nAlarmLimit || camera <= 0 ||
        static_cast<DWORD>(camera) > m_nCameraLimit)
        throw std::out_of_range("alarm camera out of range");
    // With a camera limit of 4, alarm 3 and camera 2 give 2 x 4 + 2 = 10.
    const std::uint64_t number = std::uint64_t{static_cast<DWORD>(alarm) - 1} * m_nCameraLimit + camera;
    // Can be true only when PairCount capped the count.
    if (number > m_nCount)
        throw std::out_of_range("alarm camera beyond the number format");
    return m_format.Encode(buffer, static_cast<LONG>(static_cast<DWORD>(number)));
}

std::size_t CAlarmCameraNumbers::Read(std::span<const std::uint8_t> data, LONG& alarm, LONG& camera) const
{
    LONG n = 0;
    const std::size_t used = m_format.Decode(data, n);
    const auto number = static_cast<DWORD>(n);
    alarm = 0;
    camera = 0;
    // Also keeps a camera limit of 0 from the division, since the count is then 0.
    if (number == 0 || number > m_nCount)
        return used;
    // Undoes Write: for 10 and a limit of 4, 9 / 4 + 1 = 3 and 9 % 4 + 1 = 2.
    alarm = static_cast<LONG>((number - 1) / m_nCameraLimit + 1);
    camera = static_cast<LONG>((number - 1) % m_nCameraLimit + 1);
    return used;
}

}  // namespace corvane::corvhw
