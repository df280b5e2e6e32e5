/*
 * Describes how an alarm record is laid out on the wire and supplies the blank records the table
 * starts with. One Transfer template serves both directions: a reader fills the record and a
 * writer sends it, so the two layouts cannot drift apart.
 */
#include "tools/switchersim/AlarmTable.h"

#include <algorithm>

namespace switchersim {
namespace {

constexpr std::uint8_t kGroup = 0x82;
constexpr std::uint16_t kBlank = 0x20;

void Byte(WireReader& wire, std::uint8_t& b)
{
    // The reader's Unsigned fills a 32-bit variable, so the byte goes through a wider copy.
    std::uint32_t value = b;
    wire.Unsigned(value, 1);
    b = static_cast<std::uint8_t>(value);
}

void Byte(WireWriter& wire, const std::uint8_t& b)
{
    wire.Unsigned(b, 1);
}

struct AlarmPart {
    template <typename Wire, typename Cameras>
    static void TransferCameras(Wire& wire, Cameras& cameras, std::size_t count, const TableLimits& limits)
    {
        for (std::size_t i = 0; i < count; ++i) {
            auto& c = cameras[i];
            wire.Number(c.camera, NumberWidth(limits.cameraLimit));
            // When reading, the camera number has just arrived, so it decides whether a command
            // follows.
            if (c.camera != 0) {
                wire.Unsigned(c.command, 4);
            }
        }
    }

    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext& context)
    {
        const TableLimits& limits = context.limits;
        wire.Unsigned(r.typeByte, 1);
        // The mask drops the enable flag: 0x81 is an enabled alarm of type 1, a switch alarm.
        const std::uint32_t type = r.typeByte & AlarmTable::kTypeMask;
        if (type == AlarmTable::kCustom) {
            for (auto& b : r.actions) {
                Byte(wire, b);
            }
            return;
        }
        // Types other than normal carry one camera whatever the limit; type 3 carries nothing
        // after it.
        TransferCameras(wire, r.cameras, type == AlarmTable::kNormal ? limits.alarmCameraLimit : 1, limits);
        if (type == AlarmTable::kNormal) {
            wire.Title(r.title, limits.characterSetSize);
            wire.Bits(r.armAlarm);
        } else if (type == AlarmTable::kSwitch) {
            wire.Bits(r.armSwitch);
        }
    }
};

const RecordPart<AlarmRecord> kParts[] = {
    MakePart<AlarmPart, AlarmRecord>(AlarmTable::kRecordCode, kGroup),
};

AlarmRecord BlankAlarm(const TableLimits& limits)
{
    AlarmRecord r;
    // At least one entry, because a switch alarm transfers cameras[0] even if the limit is 0.
    r.cameras.resize(std::max<std::uint32_t>(limits.alarmCameraLimit, 1));
    r.title.assign(limits.alarmTitleLength, kBlank);
    r.armAlarm.resize(limits.MonitorGroupSetSize());
    r.armSwitch.resize(limits.MonitorGroupSetSize());
    r.actions.resize(limits.alarmActionLength + 2);
    return r;
}

}  // namespace

AlarmTable::AlarmTable(const TableLimits& limits)
    : RecordTable(kDigit, std::vector<AlarmRecord>(limits.alarmLimit, BlankAlarm(limits)), kParts, kRecordCode, limits),
      states_(limits.alarmLimit)
{
}

}  // namespace switchersim
