#pragma once
// The switcher's camera table: each camera's configuration record, moved whole (0x3F), in
// parts (0x31 lockouts, 0x32 remote-function lockouts, 0x38 the rest), or as one bit a
// local camera for the video-loss response (0x34); and each camera's remote lock, position,
// last remote function, device information and position updates. Single-threaded.

#include "tools/switchersim/RecordTable.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace switchersim {

struct CameraRecord {
    std::vector<std::uint8_t> lockedUsers;  // user u at bit (u - 1) % 8 of byte (u - 1) / 8
    std::vector<std::uint8_t> lockedKeyboards;
    std::vector<std::uint8_t> remoteFunctionLockedUsers;
    std::vector<std::uint8_t> remoteFunctionLockedKeyboards;
    std::uint32_t enableVideoLossResponse = 0;  // kept for local cameras only
    std::uint32_t logicalNumber = 0;            // 16 bits; 0: unconfigured, or a trunk
    std::uint32_t installation = 0;             // kLocal, kTrunk, kRemote, kRemoteWithId or kUnknown
    std::uint32_t remoteBay = 0;                // bay - 1, for remote and trunk cameras
    std::uint32_t trunkMonitor = 0;             // monitor - 1, for trunk cameras
    std::uint32_t cameraGroup = 0;
    std::vector<std::uint16_t> title;  // kept for cameras up to TitledCameraLimit
    std::uint32_t controllable = 0;    // sent from specification version 404 on

    // The installation byte, sent when the switcher is a satellite master.
    static constexpr std::uint32_t kLocal = 0x00;
    static constexpr std::uint32_t kTrunk = 0x01;
    static constexpr std::uint32_t kRemote = 0x02;
    static constexpr std::uint32_t kRemoteWithId = 0x03;
    static constexpr std::uint32_t kUnknown = 0xFF;

    bool operator==(const CameraRecord&) const = default;
};

struct RemoteFunctionCall {
    std::uint32_t user = 0;
    bool extended = false;
    std::uint32_t function = 0;  // the osrd, or the extended action
    std::uint32_t duration = 0;  // extended only

    bool operator==(const RemoteFunctionCall&) const = default;
};

// What a camera's receiver reports of itself; the values mean nothing to the switcher.
struct DeviceInfo {
    std::uint32_t first = 0;
    std::uint16_t second = 0;
    std::uint16_t third = 0;
    std::uint8_t fourth = 0;
    std::uint8_t fifth = 0;

    bool operator==(const DeviceInfo&) const = default;
};

// What a camera does now.
struct CameraState {
    std::uint32_t remoteLockUser = 0;  // who holds its remote functions; 0 for nobody
    std::uint32_t pan = 0;
    std::uint32_t tilt = 0;
    std::uint32_t lens = 0;
    std::optional<RemoteFunctionCall> lastRemoteFunction;
    bool videoPresent = true;
    bool videoLossResponseActive = false;  // set from the record when the host asks (0x30)

    bool operator==(const CameraState&) const = default;
};

// What a camera's queries read and its position updates follow.
struct CameraQueryState {
    DeviceInfo deviceInfo;
    // Whether the host began its repetitive position updates, and the mode it asked for.
    bool sendsPositionUpdates = false;
    std::uint8_t positionUpdateMode = 0;
};

class CameraTable : public RecordTable<CameraRecord> {
public:
    static constexpr std::uint8_t kDigit = 0x3;
    static constexpr std::uint8_t kLockoutCode = 0x31;
    static constexpr std::uint8_t kRemoteLockoutCode = 0x32;
    static constexpr std::uint8_t kVideoLossCode = 0x34;
    static constexpr std::uint8_t kGeneralCode = 0x38;
    static constexpr std::uint8_t kWholeCode = 0x3F;

    // `CameraLimit` blank cameras: unconfigured, local, no bits set, blank titles.
    explicit CameraTable(const TableLimits& limits);

    std::optional<std::uint8_t> GroupOf(std::uint8_t code) const override;
    TransferStatus Load(std::uint8_t code, std::uint32_t first, std::uint32_t last,
                        std::span<const std::uint8_t> data) override;
    TransferStatus Save(std::uint8_t code, std::uint32_t first, std::uint32_t last, WireWriter& out) const override;

    // Camera n, 1 to Count().
    CameraState& State(std::uint32_t n) { return states_.at(n - 1); }
    const CameraState& State(std::uint32_t n) const { return states_.at(n - 1); }
    CameraQueryState& QueryState(std::uint32_t n) { return queryStates_.at(n - 1); }
    const CameraQueryState& QueryState(std::uint32_t n) const { return queryStates_.at(n - 1); }

private:
    // The video-loss bits cover the local cameras from the first.
    bool InVideoLossRange(std::uint32_t first, std::uint32_t last) const;

    std::vector<CameraState> states_;
    std::vector<CameraQueryState> queryStates_;
};

}  // namespace switchersim
