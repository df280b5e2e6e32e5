/*
 * Lays out a monitor group's record for both directions and builds the table of blank groups. The
 * single part serves the transfers and the digest alike.
 */
#include "tools/switchersim/MonitorGroupTable.h"

namespace switchersim {
namespace {

constexpr std::uint8_t kGroup = 0x82;

struct WholePart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext&)
    {
        wire.Unsigned(r.flags, 1);
        // Only bits 7, 6 and 0 may be set: 0x81 leaves 0 under the mask and passes, while 0x02
        // stays 0x02 and fails.
        wire.Check((r.flags & ~MonitorGroupTable::kFlagBits) == 0);
        wire.Unsigned(r.alarmCaptureTime, 2);
        wire.Bits(r.respondingKeyboards);
        wire.Unsigned(r.alarmVideoDwellTime, 1);
    }
};

const RecordPart<MonitorGroupRecord> kParts[] = {
    MakePart<WholePart, MonitorGroupRecord>(MonitorGroupTable::kCode, kGroup),
};

MonitorGroupRecord BlankGroup(const TableLimits& limits)
{
    MonitorGroupRecord r;
    // Sized up front, because the layout passes no length with the set.
    r.respondingKeyboards.resize(limits.KeyboardSetSize());
    return r;
}

}  // namespace

MonitorGroupTable::MonitorGroupTable(const TableLimits& limits)
    : RecordTable(kDigit, std::vector<MonitorGroupRecord>(limits.monitorGroupLimit, BlankGroup(limits)), kParts, kCode,
                  limits)
{
}

}  // namespace switchersim
