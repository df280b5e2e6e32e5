/*
 * Builds one fixed reply to a status request, appending the health records one after another
 * between the code that starts the host's reset and the code that ends it.
 */
#include "tools/switchersim/StatusTable.h"

namespace switchersim {

namespace {

// The host's live state is reset between these two codes.
constexpr std::uint8_t kResetStart = 14;
constexpr std::uint8_t kResetEnd = 15;
// A health record: this code, a 16-bit length, then the record's type and fields.
constexpr std::uint8_t kHealthRecord = 0xFB;
constexpr std::uint8_t kLanCarrier = 1;
constexpr std::uint8_t kBattery = 3;
constexpr std::uint8_t kTemperatureRecord = 4;
constexpr std::uint8_t kCarrierPresent = 0;
constexpr std::uint8_t kBatterySound = 0;
constexpr std::uint8_t kTemperatureNormal = 0;

// The length counts the record's type and fields but not the code or itself, so a sound battery
// goes out as FB 00 02 03 00.
void AppendHealth(std::vector<std::uint8_t>& out, std::initializer_list<std::uint8_t> record)
{
    out.push_back(kHealthRecord);
    out.push_back(static_cast<std::uint8_t>(record.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(record.size()));
    out.insert(out.end(), record);
}

}  // namespace

bool StatusTable::Handles(std::uint8_t messageCode) const
{
    return messageCode == kStatusRequest;
}

std::vector<std::uint8_t> StatusTable::Answer(std::span<const std::uint8_t>)
{
    return CompleteStatus();
}

std::vector<std::uint8_t> StatusTable::CompleteStatus()
{
    std::vector<std::uint8_t> status{kResetStart};
    AppendHealth(status, {kLanCarrier, kCarrierPresent});
    AppendHealth(status, {kBattery, kBatterySound});
    // The temperature takes two bytes, high one first: 35 goes out as 00 23, which makes this
    // record four bytes long.
    AppendHealth(status, {kTemperatureRecord, static_cast<std::uint8_t>(kTemperature >> 8),
                          static_cast<std::uint8_t>(kTemperature), kTemperatureNormal});
    status.push_back(kResetEnd);
    return status;
}

}  // namespace switchersim
