// CTimeEventWire: a time event's record as the switcher takes it: the begin and end times
// as packed times, the log-to-printer, interval and days-of-week bytes, the status as 1 or
// 0, the function code, then the operands of that function: monitor, sequence, sequence
// action, camera with its 32-bit receiver command, the message text, the monitor or alarm
// range with its arm byte (numbers in the number formats of their tables).
//
// A packed time is 32 bits, big-endian: year - 1990 in bits 26-20, month in 19-16, day in
// 15-11, hour in 10-6 and minute in 5-0; all 27 bits set is no date. A date travels
// rounded to the nearest minute.
//
// What the switcher would not take as it is sent is refused: a function code it does not
// know, and a date outside the years the packed time holds, which it would read as no
// date, so that the event would silently never run. A plain value; any thread.
#pragma once

#include "corvhw/core/records/RecordWire.h"
#include "corvhw/core/records/TableRecords.h"

#include <optional>
#include <vector>

namespace corvane::corvhw {

class CTimeEventWire {
public:
    static constexpr LONG kHighestFunction = 10;
    // The date the configuration keeps for no date, and its packed time.
    static constexpr DATE kNoDate = 100000.0;
    static constexpr std::uint32_t kNoPackedTime = 0x7FFFFFF;
    static constexpr WORD kFirstYear = 1990;
    static constexpr WORD kLastYear = 2089;

    // The number formats of the tables whose numbers the operands carry.
    struct SFormats {
        CNumberFormat monitor;
        CNumberFormat camera;
        CNumberFormat sequence;
        CNumberFormat alarm;
    };

    // messageLength characters of a character set of characterSetSize.
    CTimeEventWire(const SFormats& formats, std::size_t messageLength, std::size_t characterSetSize);

    // The largest record, that of the function with the most operands.
    std::size_t GetRecordSize() const;
    // Throws std::invalid_argument for a function code above kHighestFunction (or below 0)
    // and for a date that no packed time carries.
    void Encode(const CTimeEventRecord& record, CWireWriter& out) const;
    // The fields the function code carries; the others keep their values. Throws
    // kIllegalData (a thrown HRESULT, long) when the data holds no byte of the record or
    // names a function code above kHighestFunction.
    void Decode(CWireReader& in, CTimeEventRecord& record) const;

    // The packed time of date, kNoPackedTime for no date (kNoDate or later); none for a date
    // outside kFirstYear..kLastYear once rounded.
    static std::optional<std::uint32_t> PackTime(DATE date);
    // The date of a packed time's low 27 bits; kNoDate for no date or fields that name no
    // valid moment.
    static DATE UnpackTime(std::uint32_t packed);

private:
    // An operand that follows the function byte.
    enum class EOperand : BYTE;

    // The operands of function (0 to kHighestFunction), in order.
    static const std::vector<EOperand>& GetOperands(LONG function);
    std::size_t GetMessageSize() const;
    // The record's fields in order, for either direction, and those of one operand.
    template <class Fields, class Record>
    void Describe(Fields& wire, Record& record) const;
    template <class Fields, class Record>
    void DescribeOperand(Fields& wire, EOperand operand, Record& record) const;

    SFormats m_formats;
    std::size_t m_nMessageLength;
    std::size_t m_nCharacterSetSize;
};

}  // namespace corvane::corvhw
