#include "corvhw/core/records/TimeEventWire.h"

#include "corvhw/link/base/TextConversions.h"

#include "shared/StatusCodes.h"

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
    return std::bit_cast<DATE>(bits);
}

ULONGLONG ToBits(DATE date)
{
    return std::bit_cast<ULONGLONG>(date);
}

void PutTime(CWireWriter& out, ULONGLONG bits)
{
    const std::optional<std::uint32_t> packed = CTimeEventWire::PackTime(ToDate(bits));
    if (!packed)
        throw std::invalid_argument("time event date outside the switcher's years");
    out.PutLong(static_cast<LONG>(*packed));
}

ULONGLONG GetTime(CWireReader& in)
{
    return ToBits(CTimeEventWire::UnpackTime(static_cast<std::uint32_t>(in.GetLong())));
}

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
    if (date + 1 > kNoDate)
        return kNoPackedTime;
    SDateFields fields;
    if (!SplitOleDate(date + kHalfMinute, fields) || fields.year < kFirstYear || fields.year > kLastYear)
        return std::nullopt;
    return static_cast<std::uint32_t>(fields.year - kFirstYear) << kYearShift |
           static_cast<std::uint32_t>(fields.month) << kMonthShift |
           static_cast<std::uint32_t>(fields.day) << kDayShift | static_cast<std::uint32_t>(fields.hour) << kHourShift |
           fields.minute;
}

DATE CTimeEventWire::UnpackTime(std::uint32_t packed)
{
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
    return m_nCharacterSetSize <= kLargestByteCharacterSet ? m_nMessageLength : (3 * m_nMessageLength + 1) / 2;
}

std::size_t CTimeEventWire::GetRecordSize() const
{
    const std::size_t monitor = m_formats.monitor.GetWidth();
    const std::size_t camera = m_formats.camera.GetWidth();
    return kFixedSize + std::max({GetMessageSize(), 2 * m_formats.alarm.GetWidth() + kByteSize, 2 * monitor + kByteSize,
                                  camera + kCommandSize, monitor + camera + kCommandSize, monitor + kByteSize,
                                  m_formats.sequence.GetWidth() + monitor});
}

void CTimeEventWire::Encode(const CTimeEventRecord& record, CWireWriter& out) const
{
    if (record.function < 0 || record.function > kHighestFunction)
        throw std::invalid_argument("time event function the switcher does not know");
    PutTime(out, record.beginTime);
    PutTime(out, record.endTime);
    out.PutByte(record.logToPrinter);
    out.PutByte(record.interval);
    out.PutByte(record.daysOfWeek);
    out.PutByte(record.status != 0 ? 1 : 0);
    out.PutByte(record.function);
    for (const EOperand operand : GetOperands(record.function))
        PutOperand(operand, record, out);
}

void CTimeEventWire::PutOperand(EOperand operand, const CTimeEventRecord& record, CWireWriter& out) const
{
    switch (operand) {
    case EOperand::Monitor:
        out.PutNumber(m_formats.monitor, record.monitor);
        return;
    case EOperand::LastMonitor:
        out.PutNumber(m_formats.monitor, record.lastMonitor);
        return;
    case EOperand::Sequence:
        out.PutNumber(m_formats.sequence, record.sequence);
        return;
    case EOperand::SequenceAction:
        out.PutByte(record.sequenceAction);
        return;
    case EOperand::Camera:
        out.PutNumber(m_formats.camera, record.camera.first);
        out.PutLong(record.camera.second);
        return;
    case EOperand::Message:
        out.PutTitle(record.message, m_nMessageLength, m_nCharacterSetSize);
        return;
    case EOperand::Alarm:
        out.PutNumber(m_formats.alarm, record.alarm);
        return;
    case EOperand::LastAlarm:
        out.PutNumber(m_formats.alarm, record.lastAlarm);
        return;
    case EOperand::Arm:
        out.PutByte(record.arm);
        return;
    }
}

void CTimeEventWire::Decode(CWireReader& in, CTimeEventRecord& record) const
{
    if (in.GetRest().empty())
        throw static_cast<HRESULT>(kIllegalData);
    record.beginTime = GetTime(in);
    record.endTime = GetTime(in);
    record.logToPrinter = in.GetByte();
    record.interval = in.GetByte();
    record.daysOfWeek = static_cast<SHORT>(in.GetByte());
    record.status = in.GetByte();
    record.function = in.GetByte();
    if (record.function > kHighestFunction)
        throw static_cast<HRESULT>(kIllegalData);
    for (const EOperand operand : GetOperands(record.function))
        GetOperand(operand, in, record);
}

void CTimeEventWire::GetOperand(EOperand operand, CWireReader& in, CTimeEventRecord& record) const
{
    switch (operand) {
    case EOperand::Monitor:
        record.monitor = in.GetNumber(m_formats.monitor);
        return;
    case EOperand::LastMonitor:
        record.lastMonitor = in.GetNumber(m_formats.monitor);
        return;
    case EOperand::Sequence:
        record.sequence = in.GetNumber(m_formats.sequence);
        return;
    case EOperand::SequenceAction:
        record.sequenceAction = in.GetByte();
        return;
    case EOperand::Camera:
        record.camera.first = in.GetNumber(m_formats.camera);
        record.camera.second = in.GetLong();
        return;
    case EOperand::Message:
        in.GetTitle(record.message, m_nMessageLength, m_nCharacterSetSize);
        return;
    case EOperand::Alarm:
        record.alarm = in.GetNumber(m_formats.alarm);
        return;
    case EOperand::LastAlarm:
        record.lastAlarm = in.GetNumber(m_formats.alarm);
        return;
    case EOperand::Arm:
        record.arm = in.GetByte();
        return;
    }
}

}  // namespace corvane::corvhw
