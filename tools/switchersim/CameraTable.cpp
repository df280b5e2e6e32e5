/*
 * Lays out camera records for whole and partial transfers and handles the video-loss bits
 * separately. The part structs describe each layout once for reading and writing, and WholePart is
 * built from the others. Codes other than the video-loss one go to RecordTable, which works from
 * kParts; GroupOf, Load and Save catch the video-loss code first because it packs many cameras
 * into one bit string instead of sending records.
 */
#include "tools/switchersim/CameraTable.h"

#include <algorithm>

namespace switchersim {
namespace {

constexpr std::uint8_t kGroupPlain = 0x80;
constexpr std::uint8_t kGroupCameras = 0x81;
constexpr std::uint16_t kFirstVersionWithControllable = 404;
// From this software revision on camera groups and trunk monitors take 16 bits.
constexpr std::uint16_t kFirstRevisionWithWideNumbers = 1650;
constexpr std::uint16_t kBlank = 0x20;

// Gives 1 byte at system version 1649 and 2 at 1650.
std::size_t GroupWidth(const TableLimits& limits)
{
    return limits.systemVersion >= kFirstRevisionWithWideNumbers ? 2 : 1;
}

struct LockoutPart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext&)
    {
        wire.Bits(r.lockedUsers);
        wire.Bits(r.lockedKeyboards);
    }
};

struct RemoteLockoutPart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext&)
    {
        wire.Bits(r.remoteFunctionLockedUsers);
        wire.Bits(r.remoteFunctionLockedKeyboards);
    }
};

// The layout depends on values inside the record, so the order of fields matters: when reading,
// the installation byte and logical number must have arrived before they choose what follows.
struct GeneralPart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext& context)
    {
        const TableLimits& limits = context.limits;
        wire.Unsigned(r.logicalNumber, 2);
        if (limits.satelliteMaster) {
            wire.Unsigned(r.installation, 1);
            if (r.installation == CameraRecord::kTrunk) {
                wire.Unsigned(r.remoteBay, 1);
                wire.Unsigned(r.trunkMonitor, GroupWidth(limits));
                return;  // a trunk carries nothing more
            }
            if (r.installation == CameraRecord::kRemote || r.installation == CameraRecord::kRemoteWithId) {
                wire.Unsigned(r.remoteBay, 1);
            } else {
                // Only these two values may come without a bay; any other byte, such as 0x05,
                // makes the check false.
                wire.Check(r.installation == CameraRecord::kLocal || r.installation == CameraRecord::kUnknown);
            }
        }
        if (r.logicalNumber == 0) {
            return;  // unconfigured
        }
        wire.Unsigned(r.cameraGroup, GroupWidth(limits));
        // Cameras past the titled limit have no title on the wire, so both sides must agree on the
        // entry number.
        if (context.entry <= limits.titledCameraLimit) {
            wire.Title(r.title, limits.characterSetSize);
        }
        if (limits.specificationVersion >= kFirstVersionWithControllable) {
            wire.Unsigned(r.controllable, 1);
        }
    }
};

struct WholePart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext& context)
    {
        LockoutPart::Transfer(wire, r, context);
        RemoteLockoutPart::Transfer(wire, r, context);
        if (context.entry <= context.limits.localCameraLimit) {
            wire.Unsigned(r.enableVideoLossResponse, 1);
        }
        // Stays last, since its early returns then end the whole record.
        GeneralPart::Transfer(wire, r, context);
    }
};

// The video-loss code has no entry, as it never reaches the base class.
const RecordPart<CameraRecord> kParts[] = {
    MakePart<LockoutPart, CameraRecord>(CameraTable::kLockoutCode, kGroupPlain),
    MakePart<RemoteLockoutPart, CameraRecord>(CameraTable::kRemoteLockoutCode, kGroupPlain),
    MakePart<GeneralPart, CameraRecord>(CameraTable::kGeneralCode, kGroupCameras),
    MakePart<WholePart, CameraRecord>(CameraTable::kWholeCode, kGroupCameras),
};

CameraRecord BlankCamera(const TableLimits& limits)
{
    CameraRecord r;
    r.lockedUsers.resize(limits.UserSetSize());
    r.lockedKeyboards.resize(limits.KeyboardSetSize());
    r.remoteFunctionLockedUsers.resize(limits.UserSetSize());
    r.remoteFunctionLockedKeyboards.resize(limits.KeyboardSetSize());
    r.title.assign(limits.cameraTitleLength, kBlank);
    return r;
}

}  // namespace

CameraTable::CameraTable(const TableLimits& limits)
    : RecordTable(kDigit, std::vector<CameraRecord>(limits.cameraLimit, BlankCamera(limits)), kParts, kWholeCode,
                  limits),
      states_(limits.cameraLimit), queryStates_(limits.cameraLimit)
{
}

std::optional<std::uint8_t> CameraTable::GroupOf(std::uint8_t code) const
{
    return code == kVideoLossCode ? std::optional<std::uint8_t>(kNoBracket) : RecordTable::GroupOf(code);
}

// The bits must start at camera 1 and stay within the local cameras. With 320 cameras, 64 of them
// local, 1 to 64 passes, while 2 to 10 and 1 to 65 are refused.
bool CameraTable::InVideoLossRange(std::uint32_t first, std::uint32_t last) const
{
    return first == 1 && first <= last && last <= std::min(Count(), Limits().localCameraLimit);
}

TransferStatus CameraTable::Load(std::uint8_t code, std::uint32_t first, std::uint32_t last,
                                 std::span<const std::uint8_t> data)
{
    if (code != kVideoLossCode) {
        return RecordTable::Load(code, first, last, data);
    }
    if (!InVideoLossRange(first, last)) {
        return TransferStatus::BadRange;
    }
    // Rounds up to whole bytes: cameras 1 to 8 take 7 / 8 + 1 = 1 byte, 1 to 10 take 9 / 8 + 1 =
    // 2. The range check comes first, so the subtraction cannot wrap.
    const std::size_t bytes = (last - first) / 8 + 1;
    if (data.size() != bytes) {
        return data.size() < bytes ? TransferStatus::DataMissing : TransferStatus::DataTooLong;
    }
    for (std::uint32_t n = first; n <= last; ++n) {
        const std::uint32_t bit = n - first;
        // Camera 10 is bit 9, found in byte 1 at bit 1. Spare bits after the last camera are
        // ignored.
        At(n).enableVideoLossResponse = data[bit / 8] >> (bit % 8) & 1;
    }
    return TransferStatus::Done;
}

TransferStatus CameraTable::Save(std::uint8_t code, std::uint32_t first, std::uint32_t last, WireWriter& out) const
{
    if (code != kVideoLossCode) {
        return RecordTable::Save(code, first, last, out);
    }
    if (!InVideoLossRange(first, last)) {
        return TransferStatus::BadRange;
    }
    std::vector<std::uint8_t> bits((last - first) / 8 + 1);
    for (std::uint32_t n = first; n <= last; ++n) {
        const std::uint32_t bit = n - first;
        // The record can hold any byte value from a whole transfer, so it is reduced to 0 or 1
        // first; a raw 2 would set the next camera's bit.
        bits[bit / 8] |= static_cast<std::uint8_t>((At(n).enableVideoLossResponse != 0) << (bit % 8));
    }
    for (const std::uint8_t b : bits) {
        out.Unsigned(b, 1);
    }
    return TransferStatus::Done;
}

}  // namespace switchersim
