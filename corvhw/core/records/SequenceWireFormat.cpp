/*
 * Turns sequence records into the switcher's messages and its replies back into records. A
 * download is made of HeaderMessage, one StepsMessage for each run of steps and EndMessage, with
 * LastStepOfMessage choosing where a run ends. An upload pairs HeaderRequest with ReadHeaderReply
 * and StepsRequest with ReadStepsReply. The header reply has to be read first, because it sizes
 * the steps that ReadStepsReply fills.
 */
#include "corvhw/core/records/SequenceWireFormat.h"

#include "corvhw/link/wire/BigEndian.h"
#include "shared/StatusCodes.h"

#include "platform/win32/Errors.h"

#include <algorithm>
#include <stdexcept>

namespace corvane::corvhw {

namespace {

constexpr std::size_t kRemoteFunctionSize = 4;
constexpr std::size_t kStepCountSize = 2;
constexpr BYTE kTitleFiller = 0x20;

// The next count bytes of the reply; throws kIllegalData when fewer are left.
std::span<const std::uint8_t> Take(std::span<const std::uint8_t> reply, std::size_t& position, std::size_t count)
{
    // position grows only after this test, so it never passes the reply's end and the subtraction
    // cannot wrap.
    if (reply.size() - position < count)
        throw kIllegalData;
    const auto field = reply.subspan(position, count);
    position += count;
    return field;
}

// A step index: n - 1, 16-bit big-endian.
void PutStepIndex(CSequenceWireFormat::Bytes& out, std::size_t n)
{
    const std::size_t at = out.size();
    out.resize(at + CSequenceWireFormat::kStepIndexWidth);
    // n must be at least 1, or the subtraction wraps. Step 1 travels as 00 00 and step 300 as 01
    // 2B.
    StoreBigEndian(std::span(out).subspan(at), static_cast<std::uint32_t>(n - 1));
}

BOOL IsClosed(std::span<const std::uint8_t> reply, std::size_t position)
{
    // The count of bytes left is tested first, so reply[position] exists when it is read. Surplus
    // bytes fail just as a missing end does.
    return reply.size() - position == 1 && reply[position] == CSequenceWireFormat::kReplyEnd;
}

}  // namespace

CSequenceWireFormat::CSequenceWireFormat(const SSequenceLimits& limits)
    : m_limits(limits), m_sequenceFormat(CNumberFormat::FromCount(limits.sequenceLimit)),
      m_monitorFormat(CNumberFormat::FromCount(limits.monitorLimit)),
      m_cameraFormat(CNumberFormat::FromCount(limits.cameraLimit))
{
}

void CSequenceWireFormat::PutNumber(Bytes& out, const CNumberFormat& format, LONG n) const
{
    const std::size_t at = out.size();
    // The vector grows before the span is taken, since resize may move its storage and leave an
    // earlier span dangling.
    out.resize(at + format.GetWidth());
    format.Encode(std::span(out).subspan(at), n);
}

CSequenceWireFormat::Bytes CSequenceWireFormat::DeleteMessage(LONG sequence) const
{
    Bytes out{kDeleteOneCode};
    PutNumber(out, m_sequenceFormat, sequence);
    return out;
}

CSequenceWireFormat::Bytes CSequenceWireFormat::HeaderMessage(const CSequenceRecord& record) const
{
    Bytes out{kDownloadCode, kHeaderCode};
    PutNumber(out, m_sequenceFormat, record.number.number);
    out.push_back(kHeaderBegin);
    const CString& title = record.title;
    const std::size_t titleStart = out.size();
    // The field is filled with spaces first, so a short title needs no padding step and a long one
    // is cut. With a titleLength of 8, "LOBBY" is followed by three 0x20.
    out.resize(titleStart + m_limits.titleLength, kTitleFiller);
    const LPCTSTR characters = title.GetString();
    for (std::size_t i = 0; i < m_limits.titleLength && i < static_cast<std::size_t>(title.GetLength()); ++i) {
        // A NUL inside the title ends it early, and the rest of the field stays filler.
        if (characters[i] == '\0')
            break;
        out[titleStart + i] = static_cast<std::uint8_t>(characters[i]);
    }
    out.push_back(static_cast<std::uint8_t>(record.relative));
    const std::size_t countAt = out.size();
    out.resize(countAt + kStepCountSize);
    StoreBigEndian(std::span(out).subspan(countAt), static_cast<std::uint32_t>(record.steps.size()));
    const Bytes set = MonitorSet(record);
    out.insert(out.end(), set.begin(), set.end());
    return out;
}

CSequenceWireFormat::Bytes CSequenceWireFormat::MonitorSet(const CSequenceRecord& record) const
{
    // One bit per monitor, rounded up to whole bytes: 20 monitors take 3 bytes.
    const std::size_t length = (m_limits.monitorLimit + 7) / 8;
    Bytes out(length);
    for (const SSequenceStep& step : record.steps) {
        const LONG monitor = step.monitor;
        // Steps whose monitor lies outside 1..monitorLimit add nothing to the set; the test also
        // keeps the index below inside out.
        if (monitor < 1 || static_cast<DWORD>(monitor) > m_limits.monitorLimit)
            continue;
        const std::size_t bit = static_cast<std::size_t>(monitor - 1);
        // The last byte holds monitors 1 to 8, with monitor 1 as its lowest bit. In a 3-byte set,
        // monitor 10 is bit 9 and sets 0x02 in out[1]. A monitor used by several steps just sets
        // its bit again.
        out[length - 1 - bit / 8] |= static_cast<std::uint8_t>(1U << (bit % 8));
    }
    return out;
}

std::size_t CSequenceWireFormat::LastStepIn(std::size_t first, std::size_t count, std::size_t size,
                                            std::size_t used) const
{
    // When used reaches size the room is 0 instead of a wrapped value. One step is still granted
    // below, so a caller going from run to run always moves on.
    const std::size_t room = used < size ? size - used : 0;
    // Each step is counted at its largest size, so shorter steps only leave bytes over. With size
    // 100, used 7 and a largest step of 7 bytes, 93 / 7 gives 13 steps, and first 1 ends at 13 or
    // at count if that is smaller. first must not lie past count.
    return first + std::min(count - first + 1, std::max<std::size_t>(1, room / GetLargestStepSize())) - 1;
}

std::size_t CSequenceWireFormat::LastStepOfMessage(std::size_t first, std::size_t count, std::size_t size) const
{
    // A sequence goes in at least four messages, as every table goes in at least four blocks.
    const std::size_t most = std::max<std::size_t>(1, count / kFewestMessages);
    // With 40 steps a message carries at most 10, however large size is; with fewer than 8 steps,
    // each travels alone.
    return std::min(LastStepIn(first, count, size, GetStepsHeaderSize()), first + most - 1);
}

std::size_t CSequenceWireFormat::LastStepOfReply(std::size_t first, std::size_t count, std::size_t size) const
{
    // Six bytes of the reply are set aside, and the quarter rule of LastStepOfMessage does not
    // apply.
    return LastStepIn(first, count, size, 1 + kTokenSize + 1);
}

BYTE CSequenceWireFormat::EncodeDwellTime(SHORT dwellTime) const
{
    // With a limit of 60, -5 is coded as 65 and decoded as 60 - 65 = -5. A positive 61 is refused
    // because it would come back as -1. The sum is taken in LONG, so that even the lowest SHORT
    // cannot overflow before the test.
    const LONG coded = dwellTime < 0 ? m_limits.dwellTimeLimit - dwellTime : dwellTime;
    if (coded > kDwellTimeMask || (dwellTime >= 0 && dwellTime > m_limits.dwellTimeLimit))
        throw std::out_of_range("sequence step dwell time");
    return static_cast<BYTE>(coded);
}

SHORT CSequenceWireFormat::DecodeDwellTime(BYTE value) const
{
    // The mask drops the remote function flag, so ReadStepsReply can pass the whole flags byte.
    const LONG coded = value & kDwellTimeMask;
    return static_cast<SHORT>(coded > m_limits.dwellTimeLimit ? m_limits.dwellTimeLimit - coded : coded);
}

void CSequenceWireFormat::PutStep(Bytes& out, const SSequenceStep& step) const
{
    const LONG remoteFunction = step.camera.second;
    PutNumber(out, m_monitorFormat, step.monitor);
    PutNumber(out, m_cameraFormat, step.camera.first);
    BYTE flags = EncodeDwellTime(step.dwellTime);
    // The dwell time leaves the top bit free, and that bit tells the reader whether four more
    // bytes follow. A zero remote function is therefore sent by leaving the field out.
    if (remoteFunction != 0)
        flags |= kRemoteFunctionFlag;
    out.push_back(flags);
    if (remoteFunction == 0)
        return;
    const std::size_t at = out.size();
    out.resize(at + kRemoteFunctionSize);
    StoreBigEndian(std::span(out).subspan(at), static_cast<std::uint32_t>(remoteFunction));
}

CSequenceWireFormat::Bytes CSequenceWireFormat::StepsMessage(const CSequenceRecord& record, std::size_t first,
                                                             std::size_t last) const
{
    if (first < 1 || first > last || last > record.steps.size())
        throw std::out_of_range("sequence steps");
    Bytes out{kDownloadCode, kStepsCode};
    PutNumber(out, m_sequenceFormat, record.number.number);
    PutStepIndex(out, first);
    PutStepIndex(out, last);
    for (std::size_t step = first; step <= last; ++step)
        PutStep(out, record.steps[step - 1]);
    return out;
}

CSequenceWireFormat::Bytes CSequenceWireFormat::CopiedHeaderMessage(const CSequenceRecord& record,
                                                                    std::span<const std::uint8_t> header) const
{
    Bytes out{kDownloadCode, kHeaderCode};
    PutNumber(out, m_sequenceFormat, record.number.number);
    out.push_back(kHeaderBegin);
    // The copied bytes already hold title, Relative and step count, so only the monitor set is
    // built here, at the width this object's monitorLimit gives.
    out.insert(out.end(), header.begin(), header.end());
    const Bytes set = MonitorSet(record);
    out.insert(out.end(), set.begin(), set.end());
    return out;
}

CSequenceWireFormat::Bytes CSequenceWireFormat::CopiedStepsMessage(LONG sequence, std::size_t first, std::size_t last,
                                                                   std::span<const std::uint8_t> steps) const
{
    Bytes out{kDownloadCode, kStepsCode};
    PutNumber(out, m_sequenceFormat, sequence);
    PutStepIndex(out, first);
    PutStepIndex(out, last);
    // The steps go through undecoded, so they fit only when their source used the same monitor and
    // camera widths and the same dwell time limit.
    out.insert(out.end(), steps.begin(), steps.end());
    return out;
}

CSequenceWireFormat::Bytes CSequenceWireFormat::EndMessage(LONG sequence) const
{
    Bytes out{kDownloadCode, kHeaderCode};
    PutNumber(out, m_sequenceFormat, sequence);
    // The codes are those of the header message; only this byte, 0x00 instead of kHeaderBegin,
    // marks the end.
    out.push_back(kHeaderEnd);
    return out;
}

CSequenceWireFormat::Bytes CSequenceWireFormat::HeaderRequest(std::uint32_t token, LONG sequence) const
{
    // The parentheses matter: braces would make a one-byte vector holding 5 instead of five bytes.
    Bytes out(1 + kTokenSize);
    out[0] = kUploadCode;
    StoreBigEndian(std::span(out).subspan(1), token);
    out.push_back(kHeaderCode);
    PutNumber(out, m_sequenceFormat, sequence);
    return out;
}

CSequenceWireFormat::Bytes CSequenceWireFormat::StepsRequest(std::uint32_t token, LONG sequence, std::size_t first,
                                                             std::size_t last) const
{
    Bytes out(1 + kTokenSize);
    out[0] = kUploadCode;
    StoreBigEndian(std::span(out).subspan(1), token);
    out.push_back(kStepsCode);
    PutNumber(out, m_sequenceFormat, sequence);
    PutStepIndex(out, first);
    PutStepIndex(out, last);
    return out;
}

HRESULT CSequenceWireFormat::ReadHeaderReply(std::span<const std::uint8_t> reply, CSequenceRecord& record) const
{
    try {
        std::size_t position = 0;
        // The reply must begin at the title, so the caller removes whatever comes before it.
        const auto title = Take(reply, position, m_limits.titleLength);
        const auto end = std::find(title.begin(), title.end(), 0);
        const BYTE relative = Take(reply, position, 1)[0];
        const std::uint32_t count = LoadBigEndian(Take(reply, position, kStepCountSize));
        // All checks come before the first write to record, so a refused reply leaves it
        // unchanged.
        if (!IsClosed(reply, position))
            return kIllegalData;
        if (count > static_cast<std::uint32_t>(std::max<LONG>(m_limits.stepTotalLimit, 0)))
            return E_FAIL;
        record.title = CString(reinterpret_cast<LPCTSTR>(title.data()), static_cast<int>(end - title.begin()));
        record.relative = relative;
        // The former steps are discarded. The new ones hold only defaults and their numbers until
        // ReadStepsReply fills them.
        record.steps.assign(count, SSequenceStep{});
        for (std::size_t i = 0; i < record.steps.size(); ++i)
            record.steps[i].number = static_cast<LONG>(i + 1);
        return S_OK;
    } catch (HRESULT code) {
        // Take reports a short reply by throwing an HRESULT, which becomes the return value here.
        // Exceptions of other types, such as std::bad_alloc, pass through to the caller.
        return code;
    }
}

HRESULT CSequenceWireFormat::ReadStepsReply(std::span<const std::uint8_t> reply, CSequenceRecord& record,
                                            std::size_t first, std::size_t last) const
{
    if (first < 1 || first > last || last > record.steps.size())
        return E_FAIL;
    try {
        std::size_t position = 0;
        // Steps are gathered here and copied into record only once the whole reply has proved well
        // formed, so a bad reply cannot leave a run half replaced.
        std::vector<SSequenceStep> steps;
        for (std::size_t index = first; index <= last; ++index) {
            SSequenceStep step;
            step.number = static_cast<LONG>(index);
            m_monitorFormat.Decode(Take(reply, position, m_monitorFormat.GetWidth()), step.monitor);
            m_cameraFormat.Decode(Take(reply, position, m_cameraFormat.GetWidth()), step.camera.first);
            const BYTE flags = Take(reply, position, 1)[0];
            step.dwellTime = DecodeDwellTime(flags);
            // Without the flag no bytes are taken and the remote function keeps the value of a
            // fresh SSequenceStep.
            if (flags & kRemoteFunctionFlag)
                step.camera.second = static_cast<LONG>(LoadBigEndian(Take(reply, position, kRemoteFunctionSize)));
            steps.push_back(step);
        }
        if (!IsClosed(reply, position))
            return kIllegalData;
        std::copy(steps.begin(), steps.end(), record.steps.begin() + static_cast<std::ptrdiff_t>(first - 1));
        return S_OK;
    } catch (HRESULT code) {
        return code;
    }
}

}  // namespace corvane::corvhw
