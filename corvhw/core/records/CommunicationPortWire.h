// CCommunicationPortWire: the communication-port set-up's record as the switcher takes it:
// the six ports back to back, each its baud rate (4 bytes, big-endian), then data bits,
// stop bits, parity and handshaking in one byte each (their low bytes). Plain functions;
// any thread.
#pragma once

#include "corvhw/core/records/RecordWire.h"
#include "corvhw/core/records/TableRecords.h"

namespace corvane::corvhw {

class CCommunicationPortWire {
public:
    static constexpr std::size_t kRecordSize = 48;

    static void Encode(const CCommunicationPortRecord& record, CWireWriter& out);
    // A port cut short reads its baud rate as -1 and each missing byte as 0xFF.
    static void Decode(CWireReader& in, CCommunicationPortRecord& record);

private:
    // The record's fields in order, for either direction.
    template <class Fields, class Record>
    static void Describe(Fields& wire, Record& record);
};

}  // namespace corvane::corvhw
