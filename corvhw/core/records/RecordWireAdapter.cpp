/*
 * Bridges wire codecs to record buffers: encoding is gathered in full before one PutBytes, and
 * decoding works on a view of the rest.
 */
#include "corvhw/core/records/RecordWireAdapter.h"

#include <vector>

namespace corvane::corvhw {

void WriteThroughWire(CRecordWriter& out, const std::function<void(CWireWriter&)>& encode)
{
    std::vector<std::uint8_t> bytes;
    CWireWriter wire(bytes);
    encode(wire);
    out.PutBytes(bytes);
}

void ReadThroughWire(CRecordReader& in, const std::function<void(CWireReader&)>& decode)
{
    const auto rest = in.GetRest();
    CWireReader wire(rest);
    decode(wire);
    // Reached only when decode returns; if it throws, in stays put.
    in.Skip(rest.size() - wire.GetRest().size());
}

}  // namespace corvane::corvhw
