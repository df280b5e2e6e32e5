/*
 * Describe lists a time event's fields once, and Encode and Decode run it with a writing or a
 * reading adapter, so both directions keep the same order. The times pass through SPackedTime,
 * which turns the record's raw DATE bits into the 32-bit packed form and back. The function code
 * is checked before it picks the list of operands that follow. GetRecordSize repeats the sizes of
 * those lists, so a change to one needs a look at the other.
 */
#include "corvhw/core/records/TimeEventWire.h"

#include "corvhw/core/records/RecordWireFields.h"

#include "corvhw/link/base/TextConversions.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <vector>

namespace corvane::corvhw {

namespace {

// Two packed times, four bytes and the function code.
constexpr std::size_t kFixedSize = 13;
constexpr std::size_t kCommandSize = 4;
constexpr std::size_t kByteSize = 1;
// A DATE counts days, and a day has 1440 minutes. Added before the seconds are dropped, this
// rounds to the nearest minute: 10:20:30 becomes 10:21, while 10:20:29 stays 10:20.
constexpr DATE kHalfMinute = 1.0 / 2880;
constexpr std::size_t kLargestByteCharacterSet = 256;

constexpr int kYearShift = 20;
constexpr int kMonthShift = 16;
constexpr int kDayShift = 11;
constexpr int kHourShift = 6;
constexpr std::uint32_t kYearMask = 0x7F;
constexpr std::uint32_t kMonthMask = 0x0F;
constexpr std::uint32_t kDayMask = 0x1F;
constexpr std::uint32_t kHourMask = 0x1F;
constexpr std::uint32_t kMinuteMask = 0x3F;

DATE ToDate(ULONGLONG bits)
{
    // The record holds the DATE as its 64-bit pattern, so the bits are reinterpreted; a numeric
    // conversion would give a different date.
    return std::bit_cast<DATE>(bits);
}

ULONGLONG ToBits(DATE date)
{
    return std::bit_cast<ULONGLONG>(date);
}

// A time's DATE bits in the record, its packed time on the wire.
struct SPackedTime {
    static LONG ToWire(ULONGLONG bits)
    {
        const std::optional<std::uint32_t> packed = CTimeEventWire::PackTime(ToDate(bits));
        // No date does not end up here: it has a packed value of its own. Only a date that cannot
        // be packed comes back empty.
        if (!packed)
            throw std::invalid_argument("time event date outside the switcher's years");
        return static_cast<LONG>(*packed);
    }
    static void FromWire(LONG wire, ULONGLONG& bits)
    {
        bits = ToBits(CTimeEventWire::UnpackTime(static_cast<std::uint32_t>(wire)));
    }
};

}  // namespace

enum class CTimeEventWire::EOperand : BYTE {
    Monitor,
    LastMonitor,
    Sequence,
    SequenceAction,
    Camera,  // the camera number, then its 32-bit receiver command
    Message,
    Alarm,
    LastAlarm,
    Arm,
};

const std::vector<CTimeEventWire::EOperand>& CTimeEventWire::GetOperands(LONG function)
{
    using O = EOperand;
    // Indexed by function code without a bounds test, so the caller must have checked the code.
    // The row order is the switcher's numbering; codes 0 and 9 carry no operands.
    static const std::vector<EOperand> operands[] = {
        {},
        {O::Monitor, O::Sequence},
        {O::Monitor, O::SequenceAction},
        {O::Monitor, O::Camera},
        {O::Camera},
        {O::Message},
        {O::Message},
        {O::Monitor, O::LastMonitor, O::Arm},
        {O::Alarm, O::LastAlarm, O::Arm},
        {},
        {O::Message},
    };
    static_assert(std::size(operands) == kHighestFunction + 1);
    return operands[function];
}

CTimeEventWire::CTimeEventWire(const SFormats& formats, std::size_t messageLength, std::size_t characterSetSize)
    : m_formats(formats), m_nMessageLength(messageLength), m_nCharacterSetSize(characterSetSize)
{
}

std::optional<std::uint32_t> CTimeEventWire::PackTime(DATE date)
{
    // The test takes in everything above 99999, so a value just short of kNoDate also counts as no
    // date.
    if (date + 1 > kNoDate)
        return kNoPackedTime;
    SDateFields fields;
    // The years are compared after rounding: 31 December 1989 23:59:40 becomes 1 January 1990 and
    // is accepted, while the same moment in 2089 becomes 2090 and is refused.
    if (!SplitOleDate(date + kHalfMinute, fields) || fields.year < kFirstYear || fields.year > kLastYear)
        return std::nullopt;
    // 15 March 2024 10:30 has year 34 and packs to 0x2237A9E. The year part is at most 99 of the
    // 127 its bits could hold, so no real date can equal kNoPackedTime.
    return static_cast<std::uint32_t>(fields.year - kFirstYear) << kYearShift |
           static_cast<std::uint32_t>(fields.month) << kMonthShift |
           static_cast<std::uint32_t>(fields.day) << kDayShift | static_cast<std::uint32_t>(fields.hour) << kHourShift |
           fields.minute;
}

DATE CTimeEventWire::UnpackTime(std::uint32_t packed)
{
    // kNoPackedTime has all 27 bits set, so it also serves as the mask that drops the five unused
    // high bits.
    packed &= kNoPackedTime;
    if (packed == kNoPackedTime)
        return kNoDate;
    SDateFields fields;
    fields.year = static_cast<WORD>(kFirstYear + (packed >> kYearShift & kYearMask));
    fields.month = static_cast<BYTE>(packed >> kMonthShift & kMonthMask);
    fields.day = static_cast<BYTE>(packed >> kDayShift & kDayMask);
    fields.hour = static_cast<BYTE>(packed >> kHourShift & kHourMask);
    fields.minute = static_cast<BYTE>(packed & kMinuteMask);
    DATE date = kNoDate;
    return MakeOleDate(fields, date) ? date : kNoDate;
}

std::size_t CTimeEventWire::GetMessageSize() const
{
    // Characters of a larger set take 12 bits each, rounded up to whole bytes: 5 characters need 8
    // bytes, 20 need 30.
    return m_nCharacterSetSize <= kLargestByteCharacterSet ? m_nMessageLength : (3 * m_nMessageLength + 1) / 2;
}

std::size_t CTimeEventWire::GetRecordSize() const
{
    const std::size_t monitor = m_formats.monitor.GetWidth();
    const std::size_t camera = m_formats.camera.GetWidth();
    // Only one function's operands travel in a record, so the largest list counts, not the sum.
    // With every number 2 bytes wide and a 5-byte message, monitor, camera and command win with 8,
    // giving 21.
    return kFixedSize + std::max({GetMessageSize(), 2 * m_formats.alarm.GetWidth() + kByteSize, 2 * monitor + kByteSize,
                                  camera + kCommandSize, monitor + camera + kCommandSize, monitor + kByteSize,
                                  m_formats.sequence.GetWidth() + monitor});
}

template <class Fields, class Record>
void CTimeEventWire::Describe(Fields& wire, Record& record) const
{
    wire.Present();
    wire.Long(record.beginTime, SPackedTime{});
    wire.Long(record.endTime, SPackedTime{});
    wire.Byte(record.logToPrinter);
    wire.Byte(record.interval);
    wire.Byte(record.daysOfWeek);
    wire.Switch(record.status);
    wire.Byte(record.function);
    // When reading, record.function has only just been filled from the wire. The check must stay
    // between that and GetOperands, which would otherwise index past its table.
    wire.Check(record.function >= 0 && record.function <= kHighestFunction,
               "time event function the switcher does not know");
    for (const EOperand operand : GetOperands(record.function))
        DescribeOperand(wire, operand, record);
}

template <class Fields, class Record>
void CTimeEventWire::DescribeOperand(Fields& wire, EOperand operand, Record& record) const
{
    switch (operand) {
    case EOperand::Monitor:
        wire.Number(m_formats.monitor, record.monitor);
        return;
    case EOperand::LastMonitor:
        wire.Number(m_formats.monitor, record.lastMonitor);
        return;
    case EOperand::Sequence:
        wire.Number(m_formats.sequence, record.sequence);
        return;
    case EOperand::SequenceAction:
        wire.Byte(record.sequenceAction);
        return;
    case EOperand::Camera:
        wire.Number(m_formats.camera, record.camera.first);
        wire.Long(record.camera.second);
        return;
    case EOperand::Message:
        wire.Title(record.message, m_nMessageLength, m_nCharacterSetSize);
        return;
    case EOperand::Alarm:
        wire.Number(m_formats.alarm, record.alarm);
        return;
    case EOperand::LastAlarm:
        wire.Number(m_formats.alarm, record.lastAlarm);
        return;
    case EOperand::Arm:
        wire.Byte(record.arm);
        return;
    }
}

void CTimeEventWire::Encode(const CTimeEventRecord& record, CWireWriter& out) const
{
    CWireFieldWriter fields(out);
    // A refused date or function code shows up partway through the fields, so do not count on out
    // being unchanged after a throw.
    Describe(fields, record);
}

void CTimeEventWire::Decode(CWireReader& in, CTimeEventRecord& record) const
{
    CWireFieldReader fields(in);
    // Fields go straight into record, the function code before it is checked, so a refused record
    // leaves it partly overwritten.
    Describe(fields, record);
}

}  // namespace corvane::corvhw
