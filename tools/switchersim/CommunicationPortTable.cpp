/*
 * Describes how the single port record crosses the wire and hands that description to RecordTable
 * as one part under kCode, without a bracket.
 */
#include "tools/switchersim/CommunicationPortTable.h"

namespace switchersim {
namespace {

struct WholePart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext&)
    {
        // The order and widths of these calls are the layout: 8 bytes a port, so 48 for the six.
        for (auto& port : r.ports) {
            wire.Unsigned(port.baud, 4);
            wire.Unsigned(port.dataBits, 1);
            wire.Unsigned(port.stopBits, 1);
            wire.Unsigned(port.parity, 1);
            wire.Unsigned(port.handshaking, 1);
        }
    }
};

const RecordPart<CommunicationPortRecord> kParts[] = {
    MakePart<WholePart, CommunicationPortRecord>(CommunicationPortTable::kCode, StoredTable::kNoBracket),
};

}  // namespace

CommunicationPortTable::CommunicationPortTable(const TableLimits& limits)
    : RecordTable(kDigit, std::vector<CommunicationPortRecord>(1), kParts, kCode, limits)
{
}

}  // namespace switchersim
