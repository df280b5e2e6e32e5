#include "tools/switchersim/TableDigests.h"

#include "tools/switchersim/SimTable.h"

#include <algorithm>

namespace switchersim {
namespace {

constexpr std::size_t kTokenLength = 4;

}  // namespace

TableDigests::TableDigests(std::vector<const StoredTable*> tables) : tables_(std::move(tables)) {}

bool TableDigests::Handles(std::uint8_t messageCode) const
{
    return messageCode == kConfigurationDigest || messageCode == kTableDigest;
}

std::uint32_t TableDigests::Configuration() const
{
    std::uint32_t digest = kDigestStart;
    for (const StoredTable* table : tables_) {
        WireWriter entry;
        entry.Unsigned(table->Digit(), 1);
        entry.Unsigned(table->Digest(), 4);
        digest = DigestOf(entry.Bytes(), digest);
    }
    return digest;
}

std::optional<std::uint32_t> TableDigests::OfTable(std::uint8_t tableByte) const
{
    const auto hit = std::find_if(tables_.begin(), tables_.end(),
                                  [&](const StoredTable* t) { return t->Digit() == tableByte >> 4; });
    if (hit == tables_.end()) {
        return std::nullopt;
    }
    return (*hit)->Digest();
}

std::vector<std::uint8_t> TableDigests::Answer(std::span<const std::uint8_t> message) const
{
    const bool ofTable = message[0] == kTableDigest;
    if (message.size() != 1 + kTokenLength + (ofTable ? 1 : 0)) {
        return ResultReply(-1);
    }
    const std::optional<std::uint32_t> digest = ofTable ? OfTable(message.back()) : Configuration();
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
