/*
 * Keeps numbered sequences of monitor and camera steps and answers the messages that load, read
 * back and delete them. Handles must accept a message before Answer gets it, because the methods
 * behind Answer index its leading bytes unchecked. A download builds up in loading_: a header
 * opens it, steps messages fill its slots and an end message moves it into sequences_, so uploads
 * and digests see finished sequences only. Uploads and digests share the same writers and read an
 * absent number as a blank sequence.
 */
#include "tools/switchersim/SequenceTable.h"

#include "tools/switchersim/RecordTable.h"
#include "tools/switchersim/SimTable.h"
#include "tools/switchersim/TableTransfers.h"
#include "tools/switchersim/WireFields.h"

#include <algorithm>

namespace switchersim {
namespace {

constexpr std::uint8_t kDownload = 0xF8;
constexpr std::uint8_t kUpload = 0xF9;
constexpr std::uint8_t kHeaderBegin = 0x01;
constexpr std::uint8_t kHeaderEnd = 0x00;
constexpr std::uint8_t kUploadEnd = 0x00;
constexpr std::uint8_t kRemoteFunctionFlag = 0x80;
constexpr std::size_t kTokenLength = 4;
constexpr std::size_t kIndexWidth = 2;
constexpr std::size_t kCountWidth = 2;
constexpr std::int32_t kFailure = -1;
constexpr std::uint8_t kBlank = 0x20;

// The value 0x51 is both kHeader and kDeleteAll; position tells them apart. Ask this only of the
// code byte inside a download or upload, not of a message's first byte.
bool IsSequenceCode(std::uint8_t code)
{
    return code == SequenceTable::kHeader || code == SequenceTable::kSteps;
}

}  // namespace

SequenceTable::SequenceTable(const TableLimits& limits)
    : limits_(limits), sequenceWidth_(NumberWidth(limits.sequenceLimit)),
      monitorWidth_(NumberWidth(limits.monitorLimit)), cameraWidth_(NumberWidth(limits.cameraLimit))
{
}

bool SequenceTable::Handles(std::span<const std::uint8_t> message)
{
    if (message.empty()) {
        return false;
    }
    switch (message[0]) {
    case kDeleteOne:
        return true;
    case kDeleteAll:
        // Only a lone byte is a delete of all; a longer message starting with 0x51 is not claimed.
        // A delete of one is claimed at any length, and Delete checks its form.
        return message.size() == 1;
    case kDownload:
        return message.size() > 1 && IsSequenceCode(message[1]);
    case kUpload:
        // The token stands between the upload byte and the code, so the code is at index 5 and the
        // message needs at least six bytes.
        return message.size() > 1 + kTokenLength && IsSequenceCode(message[1 + kTokenLength]);
    default:
        return false;
    }
}

std::vector<std::uint8_t> SequenceTable::Answer(std::span<const std::uint8_t> message)
{
    switch (message[0]) {
    case kDownload:
        return Download(message);
    case kUpload:
        return Upload(message);
    default:
        return Delete(message);
    }
}

const SequenceTable::Sequence* SequenceTable::Find(std::uint32_t n) const
{
    const auto hit = sequences_.find(n);
    return hit == sequences_.end() ? nullptr : &hit->second;
}

std::vector<std::uint8_t> SequenceTable::KeptSet() const
{
    std::vector<std::uint8_t> set((limits_.sequenceLimit + 7) / 8);
    for (const auto& [n, sequence] : sequences_) {
        // Stored numbers passed InRange, so n - 1 cannot wrap. With a limit of 100 the set has 13
        // bytes, and sequence 10 sets bit 1 of byte 1.
        set[(n - 1) / 8] |= static_cast<std::uint8_t>(1u << ((n - 1) % 8));
    }
    return set;
}

std::vector<std::uint8_t> SequenceTable::Delete(std::span<const std::uint8_t> message)
{
    if (message[0] == kDeleteAll) {
        sequences_.clear();
        return ResultReply(0);
    }
    WireReader reader(message.subspan(1));
    std::uint32_t n = 0;
    reader.Number(n, sequenceWidth_);
    if (reader.Short() || !reader.AtEnd() || !InRange(n)) {
        return ResultReply(kFailure);
    }
    // Erasing a number that is not kept still answers 0. A load in progress is untouched by either
    // delete, so its end message can still store the sequence afterwards.
    sequences_.erase(n);
    return ResultReply(0);
}

std::vector<std::uint8_t> SequenceTable::Download(std::span<const std::uint8_t> message)
{
    WireReader reader(message.subspan(2));
    std::uint32_t n = 0;
    reader.Number(n, sequenceWidth_);
    if (reader.Short() || !InRange(n)) {
        return ResultReply(TableTransfers::kPacketDataMissing);
    }
    // The number was read in full, so this offset lies within the message; fields may be empty,
    // which the loaders check for.
    const auto fields = message.subspan(2 + sequenceWidth_);
    return message[1] == kHeader ? LoadHeader(n, fields) : LoadSteps(n, fields);
}

std::vector<std::uint8_t> SequenceTable::LoadHeader(std::uint32_t n, std::span<const std::uint8_t> fields)
{
    // A single zero byte ends the load. It must name the number the header opened, and without an
    // open load it fails.
    if (fields.size() == 1 && fields[0] == kHeaderEnd) {
        if (!loading_ || loading_->first != n) {
            return ResultReply(kFailure);
        }
        sequences_[n] = std::move(loading_->second);
        // The optional would otherwise still hold the moved-from sequence, and a repeated end
        // would store that over the good one.
        loading_.reset();
        return ResultReply(0);
    }
    if (fields.empty() || fields[0] != kHeaderBegin) {
        return ResultReply(kFailure);
    }
    const std::size_t setSize = MonitorSetSize();
    // Begin byte, title, Relative, count and monitor set. A title length of 20 and 100 monitors
    // give 1 + 20 + 1 + 2 + 13 = 37 bytes. The exact match below is what lets the fixed offsets
    // after it go without further length checks.
    const std::size_t size = 1 + limits_.sequenceTitleLength + 1 + kCountWidth + setSize;
    if (fields.size() != size) {
        return ResultReply(fields.size() < size ? TableTransfers::kPacketDataMissing
                                                : TableTransfers::kIllegalPacketDataLength);
    }
    Sequence sequence;
    sequence.title.assign(fields.begin() + 1, fields.begin() + 1 + limits_.sequenceTitleLength);
    WireReader reader(fields.subspan(1 + limits_.sequenceTitleLength));
    std::uint32_t relative = 0;
    std::uint32_t count = 0;
    reader.Unsigned(relative, 1);
    reader.Unsigned(count, kCountWidth);
    // Checked before the resize, so the count sent cannot allocate more steps than the limit.
    if (count > limits_.sequenceStepTotalLimit) {
        return ResultReply(TableTransfers::kDataInvalid);
    }
    sequence.relative = static_cast<std::uint8_t>(relative);
    sequence.monitorSet.assign(fields.end() - static_cast<std::ptrdiff_t>(setSize), fields.end());
    sequence.steps.resize(count);
    // One load is open at a time: a new header discards an unfinished one, whatever its number.
    // Its steps start zeroed, and steps messages may fill them in any order.
    loading_.emplace(n, std::move(sequence));
    return ResultReply(0);
}

std::vector<std::uint8_t> SequenceTable::LoadSteps(std::uint32_t n, std::span<const std::uint8_t> fields)
{
    WireReader reader(fields);
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    reader.Number(first, kIndexWidth);
    reader.Number(last, kIndexWidth);
    if (reader.Short()) {
        return ResultReply(TableTransfers::kPacketDataMissing);
    }
    // These bounds keep the allocation and the copy below inside the step count the header
    // declared, and first >= 1 keeps first - 1 from wrapping.
    if (!loading_ || loading_->first != n || first < 1 || first > last || last > loading_->second.steps.size()) {
        return ResultReply(kFailure);
    }
    // Steps are parsed into a separate vector, so a message refused for its length leaves the load
    // unchanged. Steps 3 to 5 make three entries, copied to indices 2 to 4.
    std::vector<Step> steps(last - first + 1);
    for (Step& step : steps) {
        reader.Number(step.monitor, monitorWidth_);
        reader.Number(step.camera, cameraWidth_);
        std::uint32_t flags = 0;
        reader.Unsigned(flags, 1);
        step.flags = static_cast<std::uint8_t>(flags);
        // A step's length depends on its own flags, so the message length can only be judged once
        // all steps have been read.
        if ((step.flags & kRemoteFunctionFlag) != 0) {
            reader.Unsigned(step.remoteFunction, 4);
        }
    }
    if (reader.Short()) {
        return ResultReply(TableTransfers::kPacketDataMissing);
    }
    if (!reader.AtEnd()) {
        return ResultReply(TableTransfers::kIllegalPacketDataLength);
    }
    std::copy(steps.begin(), steps.end(), loading_->second.steps.begin() + (first - 1));
    return ResultReply(0);
}

std::vector<std::uint8_t> SequenceTable::Upload(std::span<const std::uint8_t> message)
{
    const std::size_t header = 1 + kTokenLength + 1;
    WireReader reader(message.subspan(header));
    std::uint32_t n = 0;
    reader.Number(n, sequenceWidth_);
    if (reader.Short() || !InRange(n)) {
        return ResultReply(kFailure);
    }
    // A number not kept reads as blank: its header reply has a blank title and zero steps, while a
    // steps request fails because last exceeds zero.
    const Sequence& sequence = Kept(n);
    WireWriter writer;
    // The reply repeats the upload byte and the four token bytes; the code byte after them is not
    // repeated.
    for (std::size_t i = 0; i < kTokenLength + 1; ++i) {
        writer.Unsigned(message[i], 1);
    }
    if (message[header - 1] == kHeader) {
        if (!reader.AtEnd()) {
            return ResultReply(kFailure);
        }
        WriteHeader(sequence, writer);
    } else {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        reader.Number(first, kIndexWidth);
        reader.Number(last, kIndexWidth);
        if (reader.Short() || !reader.AtEnd() || first < 1 || first > last || last > sequence.steps.size()) {
            return ResultReply(kFailure);
        }
        for (std::uint32_t i = first; i <= last; ++i) {
            WriteStep(sequence.steps[i - 1], writer);
        }
    }
    writer.Unsigned(kUploadEnd, 1);
    return writer.Take();
}

std::uint32_t SequenceTable::Digest() const
{
    WireWriter all;
    for (std::uint32_t n = 1; n <= limits_.sequenceLimit; ++n) {
        // The number goes in before its content, so moving a sequence from 2 to 3 changes the
        // bytes digested. The digest of a single sequence leaves the number out, so equal content
        // under two numbers digests alike.
        all.Unsigned(n, 4);
        WriteContent(n, all);
    }
    return DigestOf(all.Bytes());
}

std::optional<std::uint32_t> SequenceTable::Digest(std::uint32_t n) const
{
    if (!InRange(n)) {
        return std::nullopt;
    }
    WireWriter content;
    WriteContent(n, content);
    return DigestOf(content.Bytes());
}

const SequenceTable::Sequence& SequenceTable::Kept(std::uint32_t n) const
{
    // Static, because a reference to it is returned.
    static const Sequence kNone;
    const Sequence* kept = Find(n);
    return kept != nullptr ? *kept : kNone;
}

void SequenceTable::WriteHeader(const Sequence& sequence, WireWriter& out) const
{
    for (std::size_t i = 0; i < limits_.sequenceTitleLength; ++i) {
        // Padding to the full title length gives the fixed width and makes a missing title equal
        // to one of blanks. WriteContent pads the monitor set with zeros for the same reason.
        out.Unsigned(i < sequence.title.size() ? sequence.title[i] : kBlank, 1);
    }
    out.Unsigned(sequence.relative, 1);
    out.Unsigned(static_cast<std::uint32_t>(sequence.steps.size()), kCountWidth);
}

void SequenceTable::WriteStep(const Step& step, WireWriter& out) const
{
    out.Number(step.monitor, monitorWidth_);
    out.Number(step.camera, cameraWidth_);
    out.Unsigned(step.flags, 1);
    if ((step.flags & kRemoteFunctionFlag) != 0) {
        out.Unsigned(step.remoteFunction, 4);
    }
}

void SequenceTable::WriteContent(std::uint32_t n, WireWriter& out) const
{
    const Sequence& sequence = Kept(n);
    WriteHeader(sequence, out);
    const std::size_t setSize = MonitorSetSize();
    for (std::size_t i = 0; i < setSize; ++i) {
        out.Unsigned(i < sequence.monitorSet.size() ? sequence.monitorSet[i] : 0, 1);
    }
    for (const Step& step : sequence.steps) {
        WriteStep(step, out);
    }
}

}  // namespace switchersim
