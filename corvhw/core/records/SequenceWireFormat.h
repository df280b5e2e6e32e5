// CSequenceWireFormat: how sequences travel to and from the switcher. A sequence goes down as
// a header (title, Relative, step count and the set of monitors its steps use), steps
// messages of consecutive steps and an end; it comes up as a header reply and steps replies,
// each closed by exactly one 0x00. Sequence numbers use the table's number format, monitors
// and cameras theirs, and the step indices of steps messages a fixed two-byte format.
//
// A step's dwell time takes 7 bits: a negative time d travels as DwellTimeLimit - d, and a
// received value above the limit comes back as the limit minus that value. A time that
// would not come back as itself is refused rather than cut.
//
// A plain value built from the capacity; any thread.
#pragma once

#include "corvhw/core/records/NumberFormat.h"
#include "corvhw/core/records/TableRecords.h"

#include <cstdint>
#include <span>
#include <vector>

namespace corvane::corvhw {

struct SSequenceLimits {
    DWORD sequenceLimit = 0;
    DWORD monitorLimit = 0;
    DWORD cameraLimit = 0;
    std::size_t titleLength = 0;
    LONG dwellTimeLimit = 0;
    LONG stepTotalLimit = 0;
};

class CSequenceWireFormat {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr BYTE kDeleteOneCode = 0x50;
    static constexpr BYTE kDeleteAllCode = 0x51;
    static constexpr BYTE kDownloadCode = 0xF8;
    static constexpr BYTE kUploadCode = 0xF9;
    static constexpr BYTE kHeaderCode = 0x51;
    static constexpr BYTE kStepsCode = 0x52;
    static constexpr BYTE kHeaderBegin = 0x01;
    static constexpr BYTE kHeaderEnd = 0x00;
    static constexpr BYTE kReplyEnd = 0x00;
    static constexpr BYTE kRemoteFunctionFlag = 0x80;
    static constexpr BYTE kDwellTimeMask = 0x7F;
    static constexpr std::size_t kStepIndexWidth = 2;
    static constexpr std::size_t kTokenSize = 4;

    explicit CSequenceWireFormat(const SSequenceLimits& limits);

    // 0x50, n.
    Bytes DeleteMessage(LONG sequence) const;
    // 0x51 alone.
    static Bytes DeleteAllMessage() { return {kDeleteAllCode}; }
    // 0xF8, 0x51, n, 0x01, title, Relative, step count, monitor set.
    Bytes HeaderMessage(const CSequenceRecord& record) const;
    // 0xF8, 0x52, n, first, last, the steps first..last (1-based, within the record). Throws
    // std::out_of_range for a dwell time that would not come back as itself.
    Bytes StepsMessage(const CSequenceRecord& record, std::size_t first, std::size_t last) const;
    // The same messages of a sequence read from another controller: header (title, Relative
    // and step count) and steps as that controller's replies carried them, without their
    // closing 0x00; the monitor set from record's steps.
    Bytes CopiedHeaderMessage(const CSequenceRecord& record, std::span<const std::uint8_t> header) const;
    Bytes CopiedStepsMessage(LONG sequence, std::size_t first, std::size_t last,
                             std::span<const std::uint8_t> steps) const;
    // 0xF8, 0x51, n, 0x00.
    Bytes EndMessage(LONG sequence) const;
    // 0xF9, token, 0x51, n.
    Bytes HeaderRequest(std::uint32_t token, LONG sequence) const;
    // 0xF9, token, 0x52, n, first, last.
    Bytes StepsRequest(std::uint32_t token, LONG sequence, std::size_t first, std::size_t last) const;

    // The most bytes one step takes.
    std::size_t GetLargestStepSize() const { return m_monitorFormat.GetWidth() + m_cameraFormat.GetWidth() + 5; }
    // The bytes of a steps message (or request) before its steps.
    std::size_t GetStepsHeaderSize() const { return 2 + m_sequenceFormat.GetWidth() + 2 * kStepIndexWidth; }
    // The last of the steps first..count that one steps message of size bytes carries (at
    // most a quarter of count), or one upload reply of size bytes (its token and closing 0x00
    // with them): at least first.
    std::size_t LastStepOfMessage(std::size_t first, std::size_t count, std::size_t size) const;
    std::size_t LastStepOfReply(std::size_t first, std::size_t count, std::size_t size) const;
    // The set of the monitors record's steps use, as the header carries it.
    Bytes MonitorSet(const CSequenceRecord& record) const;

    // A header reply into record's title, Relative and steps (sized to the count, each with
    // its step number). S_OK; kIllegalData when the reply runs short or is not closed by
    // exactly one 0x00; E_FAIL for a count above StepTotalLimit.
    HRESULT ReadHeaderReply(std::span<const std::uint8_t> reply, CSequenceRecord& record) const;
    // A steps reply of steps first..last (1-based) into record. S_OK; E_FAIL for steps the
    // record lacks; kIllegalData as for the header.
    HRESULT ReadStepsReply(std::span<const std::uint8_t> reply, CSequenceRecord& record, std::size_t first,
                           std::size_t last) const;

    const CNumberFormat& GetSequenceFormat() const { return m_sequenceFormat; }
    const SSequenceLimits& GetLimits() const { return m_limits; }

    // The 7-bit form of a dwell time; throws std::out_of_range as StepsMessage does.
    BYTE EncodeDwellTime(SHORT dwellTime) const;
    SHORT DecodeDwellTime(BYTE value) const;

private:
    static constexpr std::size_t kFewestMessages = 4;

    void PutNumber(Bytes& out, const CNumberFormat& format, LONG n) const;
    void PutStep(Bytes& out, const SSequenceStep& step) const;
    std::size_t LastStepIn(std::size_t first, std::size_t count, std::size_t size, std::size_t used) const;

    SSequenceLimits m_limits;
    CNumberFormat m_sequenceFormat;
    CNumberFormat m_monitorFormat;
    CNumberFormat m_cameraFormat;
};

}  // namespace corvane::corvhw
