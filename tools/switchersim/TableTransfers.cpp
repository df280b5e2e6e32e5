/*
 * Moves table records between host and simulator, one message at a time. Answer sends each message
 * to Bracket, Download or Upload, and these find the table by its code and leave the records
 * themselves to its Load and Save. The open bracket and the count of blocks since the last bracket
 * message carry over between messages: Bracket sets them, and Download checks the one and advances
 * the other. Uploads need no bracket.
 */
#include "tools/switchersim/TableTransfers.h"

#include "tools/switchersim/SimTable.h"
#include "tools/switchersim/WireFrame.h"

#include <algorithm>
#include <bit>

namespace switchersim {
namespace {

constexpr std::uint8_t kBracketEnd = 0x00;
constexpr std::uint8_t kBracketBegin = 0x01;
constexpr std::size_t kBracketLength = 3;
constexpr std::size_t kTokenLength = 4;
// The record part that ends every upload reply.
constexpr std::uint8_t kUploadEnd = 0x00;
// The general refusal, for cases that have no switcher code of their own.
constexpr std::int32_t kFailure = -1;

// Bit 7 always, with at most one further bit.
bool ValidGroup(std::uint8_t group)
{
    // 0x80 and 0x84 pass; 0x04 lacks bit 7 and 0x86 has two further bits. The cast is needed
    // because the masked value is an int, which std::popcount does not take.
    return (group & 0x80) != 0 && std::popcount(static_cast<unsigned>(group & 0x7F)) <= 1;
}

std::int32_t ResultOf(TransferStatus status)
{
    switch (status) {
    case TransferStatus::Done:
        return 0;
    case TransferStatus::DataMissing:
        return TableTransfers::kPacketDataMissing;
    case TransferStatus::DataTooLong:
        return TableTransfers::kIllegalPacketDataLength;
    case TransferStatus::DataInvalid:
        return TableTransfers::kDataInvalid;
    case TransferStatus::UnknownCode:
    case TransferStatus::BadRange:
        break;
    }
    return kFailure;
}

struct EntryRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// A table of one record sends no numbers: its part is always entry 1.
EntryRange ReadRange(std::span<const std::uint8_t> numbers, std::size_t width)
{
    // Callers have already checked that 2 * width bytes are there, so the reader is not asked
    // whether it ran short. The range is not judged here: a first entry above the last goes on to
    // Load or Save as it came.
    if (width == 0) {
        return {1, 1};
    }
    EntryRange range;
    WireReader reader(numbers);
    reader.Number(range.first, width);
    reader.Number(range.last, width);
    return range;
}

}  // namespace

TableTransfers::TableTransfers(std::vector<StoredTable*> tables, TableFaults& faults)
    : tables_(std::move(tables)), faults_(faults)
{
}

bool TableTransfers::Handles(std::uint8_t messageCode) const
{
    return messageCode == kBracket || messageCode == kDownloadBlock || messageCode == kUploadRequest;
}

std::vector<std::uint8_t> TableTransfers::Answer(std::span<const std::uint8_t> message)
{
    switch (message[0]) {
    case kBracket:
        return Bracket(message);
    case kDownloadBlock:
        return Download(message);
    default:
        return Upload(message);
    }
}

std::vector<std::uint8_t> TableTransfers::Bracket(std::span<const std::uint8_t> message)
{
    if (message.size() != kBracketLength || !ValidGroup(message[2])) {
        return ResultReply(kFailure);
    }
    const std::uint8_t group = message[2];
    if (message[1] == kBracketBegin) {
        openBracket_ = group;  // a host that lost its last transfer begins again
        // Every table is told, not just those with a part in the group; each gets the group to
        // decide by.
        for (StoredTable* table : tables_) {
            table->OnBracketBegin(group);
        }
    } else if (message[1] == kBracketEnd && openBracket_ == group) {
        openBracket_.reset();
    } else {
        // An end for another group, or with no bracket open, lands here and leaves the open
        // bracket and the block count as they were.
        return ResultReply(kFailure);
    }
    blocksSinceBracket_ = 0;
    return ResultReply(0);
}

StoredTable* TableTransfers::TableOf(std::uint8_t tableCode) const
{
    const auto hit = std::find_if(tables_.begin(), tables_.end(),
                                  [&](const StoredTable* t) { return t->GroupOf(tableCode).has_value(); });
    return hit == tables_.end() ? nullptr : *hit;
}

bool TableTransfers::RefuseThisBlock()
{
    // Counting starts at 1, so a refuseBlock of 0 never matches. With refuseBlock 2 the first
    // block passes, the second is refused and clears the fault, and a repeat of it counts as 3 and
    // is loaded. The fault is cleared in the shared TableFaults, so a test must set it again for
    // another refusal.
    if (++blocksSinceBracket_ != faults_.refuseBlock) {
        return false;
    }
    faults_.refuseBlock = 0;
    return true;
}

std::vector<std::uint8_t> TableTransfers::Download(std::span<const std::uint8_t> message)
{
    if (message.size() < 2) {
        return ResultReply(kPacketDataMissing);
    }
    const std::uint8_t code = message[1];
    StoredTable* table = TableOf(code);
    if (!table) {
        return ResultReply(kFailure);
    }
    const std::uint8_t group = *table->GroupOf(code);
    // With no bracket open the optional is empty and differs from every group, so this also
    // refuses a bracketed block sent without a begin.
    if (group != StoredTable::kNoBracket && openBracket_ != group) {
        return ResultReply(kFailure);
    }
    const std::size_t width = table->NumberBytes();
    if (message.size() < 2 + 2 * width) {
        return ResultReply(kPacketDataMissing);
    }
    // Asked only after the checks above, so a block refused by them is not counted. It stands
    // before Load, so the refused block leaves the table unchanged.
    if (RefuseThisBlock()) {
        return ResultReply(faults_.refusalCode);
    }
    const EntryRange range = ReadRange(message.subspan(2, 2 * width), width);
    return ResultReply(ResultOf(table->Load(code, range.first, range.last, message.subspan(2 + 2 * width))));
}

std::vector<std::uint8_t> TableTransfers::Upload(std::span<const std::uint8_t> message)
{
    // Code, token and table code make 6 bytes, with the table code at index 5. The length must
    // then match exactly: 10 bytes for two-byte entry numbers, 6 for a table of one record.
    const std::size_t header = 1 + kTokenLength + 1;
    StoredTable* table = message.size() >= header ? TableOf(message[header - 1]) : nullptr;
    if (!table) {
        return ResultReply(kFailure);
    }
    const std::uint8_t code = message[header - 1];
    const std::size_t width = table->NumberBytes();
    if (message.size() != header + 2 * width) {
        return ResultReply(kFailure);
    }
    const EntryRange range = ReadRange(message.subspan(header), width);
    WireWriter reply;
    for (const std::uint8_t b : message.first(1 + kTokenLength)) {
        reply.Unsigned(b, 1);
    }
    const TransferStatus status = table->Save(code, range.first, range.last, reply);
    // Whatever Save had written by then is dropped with the writer, so the host never sees part of
    // an upload.
    if (status != TransferStatus::Done) {
        return ResultReply(ResultOf(status));
    }
    reply.Unsigned(kUploadEnd, 1);
    // Measured after the end byte is added, so that byte and the echoed code and token count
    // towards the frame.
    if (reply.Bytes().size() > kMaxPayload) {
        return ResultReply(kIllegalPacketDataLength);  // more than one frame carries
    }
    return reply.Take();
}

}  // namespace switchersim
