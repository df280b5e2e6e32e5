// The record codecs written on CWireWriter and CWireReader, used where a transfer step
// writes its records with CRecordWriter and reads them with CRecordReader. Any thread.
#pragma once

#include "corvhw/core/records/RecordWire.h"
#include "corvhw/core/records/TransferRecordCodec.h"

#include <functional>

namespace corvane::corvhw {

// The bytes that encode writes, appended to out (which throws std::length_error, having
// written nothing, when they do not fit).
void WriteThroughWire(CRecordWriter& out, const std::function<void(CWireWriter&)>& encode);
// decode reads from what is left of in; in then moves past every byte it used.
void ReadThroughWire(CRecordReader& in, const std::function<void(CWireReader&)>& decode);

}  // namespace corvane::corvhw
