/*
 * Lays out a time event on the wire and builds the blank events the table starts with. One
 * template walks the fields for reading and writing alike: first the fixed fields with the
 * function code, then the operands which that code selects. The base table receives this layout
 * through `kParts`.
 */
#include "tools/switchersim/TimeEventTable.h"

namespace switchersim {
namespace {

constexpr std::uint8_t kGroup = 0x84;
constexpr std::uint16_t kBlank = 0x20;

enum : std::uint32_t {
    kMonitorSequence = 1,
    kMonitorSequenceAction = 2,
    kMonitorCamera = 3,
    kCamera = 4,
    kMessage = 5,
    kOtherMessage = 6,
    kMonitorRange = 7,
    kAlarmRange = 8,
    kLastMessage = 10,
};

struct TimeEventPart {
    template <typename Wire, typename Record>
    static void Operands(Wire& wire, Record& r, const TableLimits& limits)
    {
        // Widths follow the configured table sizes, not the number sent: with a camera limit of
        // 300, camera 5 still takes two bytes.
        const std::size_t monitorWidth = NumberWidth(limits.monitorLimit);
        const std::size_t cameraWidth = NumberWidth(limits.cameraLimit);
        const std::size_t alarmWidth = NumberWidth(limits.alarmLimit);
        // Only the operands of the record's function are moved; a read leaves the others as they
        // were.
        switch (r.function) {
        case kMonitorSequence:
            wire.Number(r.monitor, monitorWidth);
            wire.Number(r.sequence, NumberWidth(limits.sequenceLimit));
            break;
        case kMonitorSequenceAction:
            wire.Number(r.monitor, monitorWidth);
            wire.Unsigned(r.sequenceAction, 1);
            break;
        case kMonitorCamera:
            wire.Number(r.monitor, monitorWidth);
            wire.Number(r.camera, cameraWidth);
            wire.Unsigned(r.command, 4);
            break;
        case kCamera:
            wire.Number(r.camera, cameraWidth);
            wire.Unsigned(r.command, 4);
            break;
        case kMessage:
        case kOtherMessage:
        case kLastMessage:
            wire.Title(r.message, limits.characterSetSize);
            break;
        case kMonitorRange:
            wire.Number(r.monitor, monitorWidth);
            wire.Number(r.lastMonitor, monitorWidth);
            wire.Unsigned(r.arm, 1);
            break;
        case kAlarmRange:
            wire.Number(r.alarm, alarmWidth);
            wire.Number(r.lastAlarm, alarmWidth);
            wire.Unsigned(r.arm, 1);
            break;
        // Codes 0 and 9 have no operands. Codes above 10 also end here, after `Transfer` has
        // marked the data invalid.
        default:
            break;
        }
    }

    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext& context)
    {
        wire.Unsigned(r.beginTime, 4);
        wire.Unsigned(r.endTime, 4);
        wire.Unsigned(r.logToPrinter, 1);
        wire.Unsigned(r.interval, 1);
        wire.Unsigned(r.daysOfWeek, 1);
        wire.Unsigned(r.status, 1);
        // Must come before `Operands`: a reader fills the function here, and the switch there
        // depends on it.
        wire.Unsigned(r.function, 1);
        wire.Check(r.status <= 1 && r.function <= TimeEventTable::kHighestFunction);
        Operands(wire, r, context.limits);
    }
};

const RecordPart<TimeEventRecord> kParts[] = {
    MakePart<TimeEventPart, TimeEventRecord>(TimeEventTable::kCode, kGroup),
};

TimeEventRecord BlankEvent(const TableLimits& limits)
{
    TimeEventRecord r;
    // The length set here is also the wire length, since `Title` moves as many characters as the
    // vector has slots and never resizes it.
    r.message.assign(limits.timeEventMessageLength, kBlank);
    return r;
}

}  // namespace

// The run counters get the same size as the event list, so event n uses index n - 1 in
// `executions_`.
TimeEventTable::TimeEventTable(const TableLimits& limits)
    : RecordTable(kDigit, std::vector<TimeEventRecord>(limits.timeEventLimit, BlankEvent(limits)), kParts, kCode,
                  limits),
      executions_(limits.timeEventLimit)
{
}

}  // namespace switchersim
