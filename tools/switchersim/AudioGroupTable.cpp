/*
 * Gives the audio group table its single wire layout and its blank records, leaving the transfers
 * themselves to RecordTable. The same Transfer template reads and writes, so its order of fields
 * is the wire order.
 */
#include "tools/switchersim/AudioGroupTable.h"

namespace switchersim {
namespace {

constexpr std::uint8_t kGroup = 0x80;
constexpr std::uint16_t kBlank = 0x20;

struct WholePart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext& context)
    {
        wire.Unsigned(r.logicalNumber, 2);
        wire.Title(r.title, context.limits.characterSetSize);
        wire.Bits(r.cameras);
    }
};

const RecordPart<AudioGroupRecord> kParts[] = {
    MakePart<WholePart, AudioGroupRecord>(AudioGroupTable::kCode, kGroup),
};

AudioGroupRecord BlankGroup(const TableLimits& limits)
{
    AudioGroupRecord r;
    // Title and camera set get their sizes from the limits here; Transfer passes no length for
    // either.
    r.title.assign(limits.audioGroupTitleLength, kBlank);
    r.cameras.resize(limits.AudioGroupSetSize());
    return r;
}

}  // namespace

AudioGroupTable::AudioGroupTable(const TableLimits& limits)
    : RecordTable(kDigit, std::vector<AudioGroupRecord>(limits.audioGroupLimit, BlankGroup(limits)), kParts, kCode,
                  limits)
{
}

}  // namespace switchersim
