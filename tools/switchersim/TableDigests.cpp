/*
 * Answers digest requests by computing from the live tables at the moment of asking; nothing is
 * cached or changed. Answer checks the length, has Requested pick the digest by code, and echoes
 * the request in front of the value. CopyRun is a separate entry for kSequenceCopyRun, which
 * Handles does not accept, so the caller must route that code itself.
 */
#include "tools/switchersim/TableDigests.h"

#include "tools/switchersim/SimTable.h"

#include <algorithm>

namespace switchersim {
namespace {

// The token is not interpreted, only echoed, so that the host can match the answer to its request.
constexpr std::size_t kTokenLength = 4;

}  // namespace

TableDigests::TableDigests(std::vector<const StoredTable*> tables, const SequenceTable& sequences)
    : tables_(std::move(tables)), sequences_(sequences)
{
}

bool TableDigests::Handles(std::uint8_t messageCode) const
{
    return messageCode == kConfigurationDigest || messageCode == kTableDigest || messageCode == kSequenceDigest;
}

std::uint32_t TableDigests::Configuration() const
{
    std::uint32_t digest = kDigestStart;
    for (const StoredTable* table : tables_) {
        WireWriter entry;
        entry.Unsigned(table->Digit(), 1);
        entry.Unsigned(table->Digest(), 4);
        // Each table adds five bytes, its digit and its digest, and the digest so far is the start
        // for the next, so the order of tables_ can change the result. The sequences are not
        // folded in.
        digest = DigestOf(entry.Bytes(), digest);
    }
    return digest;
}

std::optional<std::uint32_t> TableDigests::OfTable(std::uint8_t tableByte) const
{
    // Only the high nibble counts: 0x35 and 0x30 both ask for digit 3. Sequences are tested apart
    // because they are not among tables_.
    if (tableByte >> 4 == SequenceTable::kDigestSelector >> 4) {
        return sequences_.Digest();
    }
    const auto hit = std::find_if(tables_.begin(), tables_.end(),
                                  [&](const StoredTable* t) { return t->Digit() == tableByte >> 4; });
    if (hit == tables_.end()) {
        return std::nullopt;
    }
    return (*hit)->Digest();
}

std::optional<std::uint32_t> TableDigests::Requested(std::uint8_t code, std::span<const std::uint8_t> fields) const
{
    switch (code) {
    case kConfigurationDigest:
        return fields.empty() ? std::optional(Configuration()) : std::nullopt;
    case kTableDigest:
        return fields.size() == 1 ? OfTable(fields[0]) : std::nullopt;
    default: {
        WireReader reader(fields);
        std::uint32_t n = 0;
        reader.Number(n, sequences_.NumberBytes());
        // Left-over bytes refuse the request as a short number does, and a sequence without a
        // digest also ends as none.
        return reader.Short() || !reader.AtEnd() ? std::nullopt : sequences_.Digest(n);
    }
    }
}

std::optional<std::vector<std::uint8_t>> TableDigests::CopyRun(std::span<const std::uint8_t> message) const
{
    if (message.size() != 1 + kTokenLength) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> reply = {kStatusRecord};
    reply.insert(reply.end(), message.begin(), message.end());
    const std::vector<std::uint8_t> kept = sequences_.KeptSet();
    reply.insert(reply.end(), kept.begin(), kept.end());
    return reply;
}

std::vector<std::uint8_t> TableDigests::Answer(std::span<const std::uint8_t> message) const
{
    // More than four bytes means at least code and token, which keeps the subspan within the
    // message. A configuration request of 5 bytes leaves no fields and gets 10 bytes back: the
    // route code, the 5 echoed and a 4-byte digest.
    const std::optional<std::uint32_t> digest = message.size() > kTokenLength
                                                    ? Requested(message[0], message.subspan(1 + kTokenLength))
                                                    : std::nullopt;
    if (!digest) {
        return ResultReply(-1);
    }
    std::vector<std::uint8_t> reply = {kStatusRecord};
    reply.insert(reply.end(), message.begin(), message.end());
    WireWriter value;
    value.Unsigned(*digest, 4);
    reply.insert(reply.end(), value.Bytes().begin(), value.Bytes().end());
    return reply;
}

}  // namespace switchersim
