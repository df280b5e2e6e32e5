#include "corvhw/core/records/CommunicationPortWire.h"

namespace corvane::corvhw {

void CCommunicationPortWire::Encode(const CCommunicationPortRecord& record, CWireWriter& out)
{
    for (const SSlot& port : record.slots) {
        out.PutLong(port.first);
        out.PutByte(port.second);
        out.PutByte(port.third);
        out.PutByte(port.fourth);
        out.PutByte(port.fifth);
    }
}

void CCommunicationPortWire::Decode(CWireReader& in, CCommunicationPortRecord& record)
{
    for (SSlot& port : record.slots) {
        port.first = in.GetLong();
        port.second = static_cast<SHORT>(in.GetByte());
        port.third = static_cast<SHORT>(in.GetByte());
        port.fourth = in.GetByte();
        port.fifth = in.GetByte();
    }
}

}  // namespace corvane::corvhw
