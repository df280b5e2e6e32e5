#include "tools/switchersim/MiscellaneousSetupTable.h"

#include <algorithm>
#include <iterator>

namespace switchersim {
namespace {

// Switches that only later specification versions have, by their place in the record.
struct VersionGate {
    std::size_t index;
    std::uint16_t since;
};

constexpr VersionGate kGates[] = {
    {0, 408},   // keyboard password login
    {1, 408},   // console password login
    {7, 404},   // camera display control status
    {9, 561},   // physical camera numbers for on-screen remote control
    {11, 404},  // video loss sync override
};

bool Sent(std::size_t index, std::uint16_t version)
{
    const auto* gate = std::find_if(std::begin(kGates), std::end(kGates),
                                    [index](const VersionGate& g) { return g.index == index; });
    return gate == std::end(kGates) || version >= gate->since;
}

struct WholePart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext& context)
    {
        wire.Unsigned(r.dateFormat, 1);
        wire.Unsigned(r.timeFormat, 1);
        wire.Unsigned(r.broadcastDuration, 2);
        for (std::size_t i = 0; i < r.switches.size(); ++i) {
            if (Sent(i, context.limits.specificationVersion)) {
                wire.Unsigned(r.switches[i], 1);
            }
        }
    }
};

const RecordPart<MiscellaneousSetupRecord> kParts[] = {
    MakePart<WholePart, MiscellaneousSetupRecord>(MiscellaneousSetupTable::kCode, StoredTable::kNoBracket),
};

}  // namespace

MiscellaneousSetupTable::MiscellaneousSetupTable(const TableLimits& limits)
    : RecordTable(kDigit, std::vector<MiscellaneousSetupRecord>(1), kParts, kCode, limits)
{
}

}  // namespace switchersim
