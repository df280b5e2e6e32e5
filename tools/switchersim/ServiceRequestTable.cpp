/*
 * Describes one record layout, enable bytes and then a text area, to the shared record table,
 * whose base constructor gets the blank records and the part list. Transfer is a template that
 * takes a reader or a writer; the overloads of Byte and Area choose the direction, so loading and
 * writing keep one field order.
 */
#include "tools/switchersim/ServiceRequestTable.h"

#include <algorithm>

namespace switchersim {
namespace {

constexpr std::uint8_t kGroup = 0x80;

void Byte(WireReader& wire, std::uint8_t& b)
{
    std::uint32_t value = b;
    wire.Unsigned(value, 1);
    b = static_cast<std::uint8_t>(value);
}

void Byte(WireWriter& wire, const std::uint8_t& b)
{
    wire.Unsigned(b, 1);
}

void Area(WireReader& wire, std::vector<std::uint8_t>& area)
{
    std::uint32_t length = 0;
    wire.Unsigned(length, 1);
    if (wire.Short()) {
        return;
    }
    area.assign(length, 0);
    for (std::uint8_t& b : area) {
        Byte(wire, b);
    }
}

void Area(WireWriter& wire, const std::vector<std::uint8_t>& area)
{
    wire.Unsigned(static_cast<std::uint32_t>(area.size()), 1);
    for (const std::uint8_t b : area) {
        Byte(wire, b);
    }
}

struct ServiceRequestPart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext& context)
    {
        for (auto& b : r.enables) {
            Byte(wire, b);
        }
        Area(wire, r.texts);
        // Zero bytes end texts and are not counted: "ON", 0, "OFF", 0 fills seven bytes but holds
        // five characters.
        const auto characters = static_cast<std::size_t>(
            std::count_if(r.texts.begin(), r.texts.end(), [](std::uint8_t b) { return b != 0; }));
        wire.Check(characters <= context.limits.serviceRequestTextLength);
    }
};

const RecordPart<ServiceRequestRecord> kParts[] = {
    MakePart<ServiceRequestPart, ServiceRequestRecord>(ServiceRequestTable::kCode, kGroup),
};

ServiceRequestRecord BlankRequest(const TableLimits& limits)
{
    ServiceRequestRecord r;
    // Transfer moves as many enable bytes as the record already holds, so the size must be set
    // here.
    r.enables.resize(limits.serviceRequestActionLimit);
    return r;
}

}  // namespace

ServiceRequestTable::ServiceRequestTable(const TableLimits& limits)
    : RecordTable(kDigit, std::vector<ServiceRequestRecord>(limits.serviceRequestLimit, BlankRequest(limits)), kParts,
                  kCode, limits)
{
}

}  // namespace switchersim
