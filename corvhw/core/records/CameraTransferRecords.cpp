/*
 * Packs camera records into bytes and reads them back, either whole or one part at a time, as a
 * code selects. SCameraRecordLayout::Of turns the capacity and two versions into the widths and
 * limits that the rest goes by. Write and Read share DescribeSets for the lock sets and the
 * video-loss byte. The other data is written by WriteOther but read in the body of Read, so a
 * change to one has to be matched in the other. The video-loss flags of many cameras can also
 * travel on their own, as a bit set.
 */
#include "corvhw/core/records/CameraTransferRecords.h"

#include "corvhw/core/records/TableRecordFields.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

// The record's sets and values, in the configuration server's order.
enum SetIndex : std::size_t { kLockedUsers, kLockedKeyboards, kRemoteLockedKeyboards, kRemoteLockedUsers };
// Positions in the record's values; reordering them would make the code read other fields of the
// same record.
enum ValueIndex : std::size_t { kCameraType, kRemoteID, kRemoteBay, kTrunkMonitor, kCameraGroup, kVideoLossValue };

enum CameraType : LONG { kLocal = 0, kRemote = 1, kTrunk = 2 };

// The installation byte on a satellite master.
enum Installation : BYTE {
    kLocalInstallation = 0x00,
    kTrunkInstallation = 0x01,
    kRemoteInstallation = 0x02,
    kRemoteWithIdInstallation = 0x03,
    kUnknownInstallation = 0xFF,
};

constexpr WORD kFirstWideNumbersSystemVersion = 1650;
constexpr WORD kFirstControllableVersion = 404;
constexpr LONG kNoLogicalNumber = -1;

// The other data beyond its title: number, installation, bay, trunk monitor, group and the
// controllable byte at their widest.
constexpr std::size_t kOtherFixedBytes = 9;
// The whole record's video-loss byte.
constexpr std::size_t kVideoLossBytes = 1;

// A limit below 0 counts as 0, instead of turning into a huge size.
std::size_t SizeOf(LONG value)
{
    return value > 0 ? static_cast<std::size_t>(value) : 0;
}

// Logical number 0 counts as configured for a trunk camera alone. Read stores 0 for a trunk camera
// and -1 for a camera without a number, which keeps the two apart.
BOOL IsConfigured(const CCameraRecord& record)
{
    const LONG logicalNumber = record.name.block.value;
    return logicalNumber > 0 || (logicalNumber == 0 && record.values[kCameraType] == kTrunk);
}

}  // namespace

// The two versions decide different things: the system version whether trunk monitor and group
// take two bytes or one, the specification version whether the controllable byte is there at all.
SCameraRecordLayout SCameraRecordLayout::Of(const CSystemCapacityRecord& capacity, WORD specificationVersion,
                                            WORD systemVersion)
{
    namespace D = SystemCapacityDispid;
    SCameraRecordLayout layout;
    layout.userSetBytes = BitSetBytes(capacity.GetValue(D::UserLimit));
    layout.keyboardSetBytes = BitSetBytes(capacity.GetValue(D::KeyboardLimit));
    layout.titleSlots = SizeOf(capacity.GetValue(D::CameraTitleLength));
    layout.characterSetSize = SizeOf(capacity.GetValue(D::CharacterSetSize));
    layout.titledCameraLimit = capacity.GetValue(D::TitledCameraLimit);
    layout.localCameraLimit = capacity.GetValue(D::LocalCameraLimit);
    layout.satelliteMaster = capacity.GetValue(D::SatelliteMaster) != 0;
    layout.wideNumbers = systemVersion >= kFirstWideNumbersSystemVersion;
    layout.controllableByte = specificationVersion >= kFirstControllableVersion;
    return layout;
}

LONG& CCameraTransferRecords::VideoLossFlag(CCameraRecord& record)
{
    return record.values[kVideoLossValue];
}

// An upper bound, not the exact size. The 9 fixed bytes are number 2, installation 1, bay 1, trunk
// monitor 2, group 2 and controllable 1, though no single record has them all. An unknown code
// gives 0.
std::size_t CCameraTransferRecords::GetLargestRecord(BYTE code) const
{
    const std::size_t lockSets = m_layout.userSetBytes + m_layout.keyboardSetBytes;
    const std::size_t other = TitleWireLength(m_layout.titleSlots, m_layout.characterSetSize) + kOtherFixedBytes;
    switch (code) {
    case kLockout:
    case kRemoteLockout:
        return lockSets;
    case kOther:
        return other;
    case kWhole:
        return 2 * lockSets + kVideoLossBytes + other;
    default:
        return 0;
    }
}

// Serves both directions, with Record const when writing. The remote sets travel users first,
// although their indexes in the record run the other way round.
template <class Fields, class Record>
void CCameraTransferRecords::DescribeSets(Fields& wire, BYTE code, LONG number, Record& record) const
{
    if (code == kLockout || code == kWhole) {
        wire.Set(record.sets[kLockedUsers], m_layout.userSetBytes);
        wire.Set(record.sets[kLockedKeyboards], m_layout.keyboardSetBytes);
    }
    if (code == kRemoteLockout || code == kWhole) {
        wire.Set(record.sets[kRemoteLockedUsers], m_layout.userSetBytes);
        wire.Set(record.sets[kRemoteLockedKeyboards], m_layout.keyboardSetBytes);
    }
    // The video-loss byte is there for local cameras only, so the length of a whole record depends
    // on the camera's number.
    if (code == kWhole && number <= m_layout.localCameraLimit)
        wire.Byte(record.values[kVideoLossValue]);
}

// The sets go out first and the other data is appended behind them, the order in which Read takes
// them.
void CCameraTransferRecords::Write(BYTE code, LONG number, const CCameraRecord& record,
                                   std::vector<std::uint8_t>& out) const
{
    CRecordAppender appender(out);
    CTableFieldWriter fields(appender);
    DescribeSets(fields, code, number, record);
    if (code == kOther || code == kWhole)
        WriteOther(number, record, out);
}

void CCameraTransferRecords::WriteOther(LONG number, const CCameraRecord& record, std::vector<std::uint8_t>& out) const
{
    CRecordAppender writer(out);
    const LONG type = record.values[kCameraType];
    // An unconfigured camera ends after its number 0 and, on a satellite master, the installation
    // byte. Read stops at the same point, so nothing may be added here alone.
    if (!IsConfigured(record)) {
        writer.WordBE(0);
        if (m_layout.satelliteMaster)
            writer.Byte(kLocalInstallation);
        return;
    }
    // A trunk camera travels with number 0 as well; its installation byte is what tells it from an
    // unconfigured one.
    writer.WordBE(type == kTrunk ? 0 : record.name.block.value);
    if (m_layout.satelliteMaster) {
        // Bays and trunk monitors count from 1 in the record and from 0 in the data: bay 3 travels
        // as 2, and Read adds the 1 again.
        const LONG bay = record.values[kRemoteBay] - 1;
        switch (type) {
        case kLocal:
            writer.Byte(kLocalInstallation);
            break;
        case kRemote:
            writer.Byte(record.values[kRemoteID] != 0 ? kRemoteWithIdInstallation : kRemoteInstallation);
            writer.Byte(static_cast<BYTE>(bay));
            break;
        case kTrunk:
            writer.Byte(kTrunkInstallation).Byte(static_cast<BYTE>(bay));
            if (m_layout.wideNumbers)
                writer.WordBE(record.values[kTrunkMonitor] - 1);
            else
                writer.Byte(static_cast<BYTE>(record.values[kTrunkMonitor] - 1));
            break;
        default:
            writer.Byte(kUnknownInstallation);
            break;
        }
    }
    // A trunk camera has no group, title or controllable byte in the data, and Read expects none.
    if (type == kTrunk)
        return;
    if (m_layout.wideNumbers)
        writer.WordBE(record.values[kCameraGroup]);
    else
        writer.Byte(static_cast<BYTE>(record.values[kCameraGroup]));
    // Cameras outside 1 to the titled camera limit have no title field at all, not an empty one.
    // Read makes the same test.
    if (number >= 1 && number <= m_layout.titledCameraLimit) {
        const std::u16string& title = record.name.title;
        writer.Title({reinterpret_cast<const std::uint16_t*>(title.data()), title.size()}, m_layout.titleSlots,
                     m_layout.characterSetSize);
    }
    if (m_layout.controllableByte)
        writer.Byte(static_cast<BYTE>(record.lastValue));
}

std::size_t CCameraTransferRecords::Read(BYTE code, LONG number, std::span<const std::uint8_t> data,
                                         CCameraRecord& record, BOOL& illegal) const
{
    CStatusRecordReader reader(data);
    CTableFieldReader fields(reader);
    illegal = FALSE;
    DescribeSets(fields, code, number, record);
    // The lockout codes consist of sets alone, so their record ends here.
    if (code != kOther && code != kWhole) {
        illegal = reader.RanShort();
        return reader.GetUsed();
    }

    const std::uint16_t logicalNumber = reader.WordBE();
    LONG& type = record.values[kCameraType];
    // Cleared before the installation byte is looked at, so that a camera that was remote or trunk
    // before does not keep its old bay or monitor.
    type = kLocal;
    record.values[kRemoteID] = 0;
    record.values[kRemoteBay] = 0;
    record.values[kTrunkMonitor] = 0;
    if (m_layout.satelliteMaster) {
        const BYTE installation = reader.Byte();
        switch (installation) {
        case kLocalInstallation:
            break;
        case kTrunkInstallation:
            type = kTrunk;
            record.values[kRemoteBay] = reader.Byte() + 1;
            record.values[kTrunkMonitor] = (m_layout.wideNumbers ? reader.WordBE() : reader.Byte()) + 1;
            break;
        case kRemoteInstallation:
        case kRemoteWithIdInstallation:
            type = kRemote;
            record.values[kRemoteID] = installation == kRemoteWithIdInstallation;
            record.values[kRemoteBay] = reader.Byte() + 1;
            break;
        // What follows an unknown installation cannot be told, so reading stops. Type and remote
        // values are already reset by now, while name and group keep their old contents.
        default:
            illegal = TRUE;
            return reader.GetUsed();
        }
    }
    // The title is read in place, so the string needs its full length first. A camera without a
    // title field is left with blanks.
    record.name.title.assign(m_layout.titleSlots, u' ');
    if (logicalNumber > 0 && type != kTrunk) {
        record.name.block.value = logicalNumber;
        record.values[kCameraGroup] = m_layout.wideNumbers ? reader.WordBE() : reader.Byte();
        if (number >= 1 && number <= m_layout.titledCameraLimit)
            reader.Title({reinterpret_cast<std::uint16_t*>(record.name.title.data()), record.name.title.size()},
                         m_layout.characterSetSize);
        if (m_layout.controllableByte)
            record.lastValue = reader.Byte();
    } else {
        // An unconfigured camera beyond the local ones is a remote one; a trunk camera keeps
        // its installation.
        if (type != kTrunk && number > m_layout.localCameraLimit) {
            // With 64 local cameras, an unconfigured camera 65 becomes a remote one on bay 1,
            // whatever bay was read above.
            type = kRemote;
            record.values[kRemoteBay] = 1;
        }
        record.name.block.value = type == kTrunk ? 0 : kNoLogicalNumber;
        record.values[kCameraGroup] = 0;
    }
    // Data that ran short is noticed only here, after the fields have been stored, so an illegal
    // record has still changed the caller's.
    illegal = reader.RanShort();
    return reader.GetUsed();
}

// Flags beyond the local cameras are neither written nor read.
std::size_t CCameraTransferRecords::VideoLossCameras(std::size_t count) const
{
    return std::min(count, SizeOf(m_layout.localCameraLimit));
}

// Appends behind what out already holds and returns the number of cameras, not of bytes. resize
// adds zero bytes, so only the set flags need a write.
LONG CCameraTransferRecords::WriteVideoLossBits(std::span<const LONG> flags, std::vector<std::uint8_t>& out) const
{
    const std::size_t cameras = VideoLossCameras(flags.size());
    const std::size_t start = out.size();
    out.resize(start + BitSetBytes(static_cast<LONG>(cameras)));
    for (std::size_t k = 0; k < cameras; ++k) {
        // The lowest bit comes first: index 10 is bit 2 of the second byte, 0x04.
        if (flags[k] != 0)
            out[start + k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
    }
    return static_cast<LONG>(cameras);
}

// Data too short for all the cameras changes no flag and counts as used up entirely. Flags past
// the local camera limit keep their values either way.
std::size_t CCameraTransferRecords::ReadVideoLossBits(std::span<const std::uint8_t> data, std::span<LONG> flags,
                                                      BOOL& cutShort) const
{
    const std::size_t cameras = VideoLossCameras(flags.size());
    const std::size_t bytes = BitSetBytes(static_cast<LONG>(cameras));
    cutShort = data.size() < bytes;
    if (cutShort)
        return data.size();
    for (std::size_t k = 0; k < cameras; ++k)
        flags[k] = (data[k / 8] >> (k % 8)) & 1;
    return bytes;
}

}  // namespace corvane::corvhw
