/*
 * Describes how a monitor's record travels, whole or in three parts, and sets up the blank table.
 * The layouts serve loading and saving alike, and the whole record is the three parts run in a
 * row. The base class chooses a layout by its code and writes loaded records back only once the
 * data has been read without error. What a monitor shows or runs is kept in separate states that
 * transfers and digests leave alone.
 */
#include "tools/switchersim/MonitorTable.h"

namespace switchersim {
namespace {

constexpr std::uint8_t kGroupPlain = 0x80;
constexpr std::uint8_t kGroupWithAlarms = 0x82;
constexpr std::uint16_t kFirstVersionWithVideoLoss = 563;
constexpr std::uint16_t kBlank = 0x20;

struct LockoutPart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext&)
    {
        wire.Bits(r.lockedUsers);
        wire.Bits(r.lockedKeyboards);
    }
};

struct AlarmPart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext& context)
    {
        // The group number's width follows the monitor group limit, not the number of monitors, so
        // both ends must agree on that limit.
        wire.Number(r.monitorGroup, NumberWidth(context.limits.monitorGroupLimit));
        wire.Unsigned(r.alarmFlags, 1);
    }
};

struct GeneralPart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext& context)
    {
        const TableLimits& limits = context.limits;
        wire.Unsigned(r.logicalNumber, 2);
        wire.Title(r.title, limits.characterSetSize);
        wire.Number(r.defaultCamera, NumberWidth(limits.cameraLimit));
        wire.Unsigned(r.overlayEnableDate, 1);
        wire.Unsigned(r.overlayEnableTitles, 1);
        wire.Unsigned(r.overlayDisplayStatus, 1);
        wire.Unsigned(r.overlayBrightness, 1);
        wire.Unsigned(r.overlayXPosition, 1);
        wire.Unsigned(r.overlayYPosition, 1);
        // The optional byte comes last, so below version 563 the record just ends one byte earlier
        // and the fields before it keep their places.
        if (limits.specificationVersion >= kFirstVersionWithVideoLoss) {
            wire.Unsigned(r.enableVideoLossResponse, 1);
        }
    }
};

// The order of these calls is the byte order of the whole record; changing it would alter both the
// transfer and the digest.
struct WholePart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext& context)
    {
        LockoutPart::Transfer(wire, r, context);
        AlarmPart::Transfer(wire, r, context);
        GeneralPart::Transfer(wire, r, context);
    }
};

// Parts that carry the alarm fields travel in group 0x82 and the others in 0x80, so the whole
// record goes in 0x82. The table keeps only a span of this array, which therefore has to have
// static storage.
const RecordPart<MonitorRecord> kParts[] = {
    MakePart<LockoutPart, MonitorRecord>(MonitorTable::kLockoutCode, kGroupPlain),
    MakePart<AlarmPart, MonitorRecord>(MonitorTable::kAlarmCode, kGroupWithAlarms),
    MakePart<GeneralPart, MonitorRecord>(MonitorTable::kGeneralCode, kGroupPlain),
    MakePart<WholePart, MonitorRecord>(MonitorTable::kWholeCode, kGroupWithAlarms),
};

// Every monitor starts as a copy of this record, with both lockout sets and the title already at
// the sizes the limits give.
MonitorRecord BlankMonitor(const TableLimits& limits)
{
    MonitorRecord r;
    r.lockedUsers.resize(limits.UserSetSize());
    r.lockedKeyboards.resize(limits.KeyboardSetSize());
    r.title.assign(limits.monitorTitleLength, kBlank);
    return r;
}

}  // namespace

// One state for each record, so At(n) and State(n) speak of the same monitor.
MonitorTable::MonitorTable(const TableLimits& limits)
    : RecordTable(kDigit, std::vector<MonitorRecord>(limits.monitorLimit, BlankMonitor(limits)), kParts, kWholeCode,
                  limits),
      states_(limits.monitorLimit)
{
}

}  // namespace switchersim
