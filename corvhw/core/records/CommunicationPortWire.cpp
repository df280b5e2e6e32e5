/*
 * Converts the port slots to and from wire bytes through one field list, Describe, which Encode
 * runs with a writer and Decode with a reader, so the two directions cannot differ in order.
 */
#include "corvhw/core/records/CommunicationPortWire.h"
#include "corvhw/core/records/RecordWireFields.h"

namespace corvane::corvhw {

template <class Fields, class Record>
void CCommunicationPortWire::Describe(Fields& wire, Record& record)
{
    for (auto& port : record.slots) {
        // A slot takes 4 + 1 + 1 + 1 + 1 = 8 bytes, so six slots fill the 48 of kRecordSize.
        wire.Long(port.first);
        wire.Byte(port.second);
        wire.Byte(port.third);
        wire.Byte(port.fourth);
        wire.Byte(port.fifth);
    }
}

void CCommunicationPortWire::Encode(const CCommunicationPortRecord& record, CWireWriter& out)
{
    CWireFieldWriter fields(out);
    Describe(fields, record);
}

void CCommunicationPortWire::Decode(CWireReader& in, CCommunicationPortRecord& record)
{
    CWireFieldReader fields(in);
    Describe(fields, record);
}

}  // namespace corvane::corvhw
