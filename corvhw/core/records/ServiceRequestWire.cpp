/*
 * One description of the record serves both directions. Encode and Decode each wrap their stream
 * in a field object and pass it to Describe, which names the fields in wire order, so a change of
 * layout there reaches both.
 */
#include "corvhw/core/records/ServiceRequestWire.h"

#include "corvhw/core/records/RecordWireFields.h"

#include <algorithm>
#include <vector>

namespace corvane::corvhw {

namespace {

// The activation and deactivation texts of the record's first count actions, in order.
template <class Record>
auto TextsOf(Record& record, std::size_t count)
{
    // The pointer type follows the record: pointers to const for Encode, writable ones for Decode.
    // front() is not evaluated inside decltype, so an empty actions is fine.
    std::vector<decltype(&record.actions.front().activationAction)> texts;
    for (std::size_t i = 0; i < count; ++i) {
        texts.push_back(&record.actions[i].activationAction);
        texts.push_back(&record.actions[i].deactivationAction);
    }
    return texts;
}

}  // namespace

CServiceRequestWire::CServiceRequestWire(std::size_t actionLimit, std::size_t textLimit)
    : m_nActionLimit(actionLimit), m_nTextLimit(textLimit)
{
}

std::size_t CServiceRequestWire::GetRecordSize() const
{
    return m_nTextLimit + 3 * m_nActionLimit;
}

template <class Fields, class Record>
void CServiceRequestWire::Describe(Fields& wire, Record& record) const
{
    wire.Present();
    const std::size_t count = std::min(record.actions.size(), m_nActionLimit);
    for (std::size_t i = 0; i < m_nActionLimit; ++i) {
        // Every slot up to the limit is visited: with a limit of 4 and 2 actions, two Byte calls,
        // two Unused calls and four texts.
        if (i < count)
            wire.Byte(record.actions[i].enableAction);
        else
            wire.Unused();
    }
    wire.TextArea(TextsOf(record, count), m_nTextLimit);
}

void CServiceRequestWire::Encode(const CServiceRequestRecord& record, CWireWriter& out) const
{
    CWireFieldWriter fields(out);
    Describe(fields, record);
}

void CServiceRequestWire::Decode(CWireReader& in, CServiceRequestRecord& record) const
{
    CWireFieldReader fields(in);
    Describe(fields, record);
}

}  // namespace corvane::corvhw
