#pragma once
// What the host asks of a camera that the switcher answers later: its device information
// (0x3D) and its absolute position (0x39), each answered by a status record of the camera
// (0x3D, 0x39) where the faults say; and its repetitive position updates (0x3B with 0x01 and
// a mode to begin, 0x00 0x00 to end), which send a position record (0x3C) of every camera
// that has them on, once each update interval. Each message names its camera in the camera
// table's number format. A delay counts from the first Tick after the query. Single-threaded.

#include "tools/switchersim/CameraTable.h"
#include "tools/switchersim/TableFaults.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace switchersim {

class CameraQueries {
public:
    static constexpr std::uint8_t kGetPosition = 0x39;
    static constexpr std::uint8_t kPositionUpdates = 0x3B;
    static constexpr std::uint8_t kPositionUpdate = 0x3C;
    static constexpr std::uint8_t kGetDeviceInfo = 0x3D;
    // The messages are known from these specification versions on.
    static constexpr std::uint16_t kFirstVersionWithPositionQuery = 565;
    static constexpr std::uint16_t kFirstVersionWithPositionUpdates = 577;
    static constexpr std::uint16_t kFirstVersionWithDeviceInfo = 593;
    static constexpr std::chrono::milliseconds kUpdateInterval{200};

    struct Outcome {
        std::vector<std::uint8_t> reply;               // what the acknowledgement carries
        std::vector<std::vector<std::uint8_t>> after;  // own messages sent just after it
    };

    // The table and the faults must outlive the queries.
    CameraQueries(CameraTable& cameras, const TableFaults& faults);

    bool Handles(std::uint8_t messageCode) const;
    // `message` starts with a code that Handles takes.
    Outcome Answer(std::span<const std::uint8_t> message);
    // The own messages due by `now`: delayed answers, then the position updates.
    std::vector<std::vector<std::uint8_t>> Tick(std::chrono::milliseconds now);

private:
    struct Delayed {
        std::chrono::milliseconds delay;
        std::optional<std::chrono::milliseconds> due;  // none until the next Tick
        std::vector<std::uint8_t> message;
    };

    Outcome Query(std::uint8_t code, std::uint32_t camera);
    Outcome SetUpdates(std::uint32_t camera, std::uint8_t on, std::uint8_t mode);
    std::vector<std::uint8_t> AnswerRecord(std::uint8_t code, std::uint32_t camera) const;
    std::vector<std::uint8_t> PositionRecord(std::uint8_t code, std::uint32_t camera) const;
    std::uint16_t FirstVersionOf(std::uint8_t code) const;

    CameraTable& cameras_;
    const TableFaults& faults_;
    std::size_t cameraWidth_;
    std::chrono::milliseconds lastUpdates_{0};
    std::vector<Delayed> delayed_;
};

}  // namespace switchersim
