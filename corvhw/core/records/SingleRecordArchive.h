// CSingleRecordArchive: the RawData of a table that holds exactly one record (the
// communication-port set-up, the miscellaneous set-up, the command script): the
// configuration server serializes that record alone, without a count, so the set always
// holds one record. Reference counted and main thread only, as every record archive.
#pragma once

#include "corvhw/core/records/RecordArchive.h"

namespace corvane::corvhw {

class CSingleRecordArchive final : public CRecordArchive {
public:
    explicit CSingleRecordArchive(RecordFactory createRecord) : CRecordArchive(createRecord, FALSE) {}

    // Reads and writes nothing; the set holds one record.
    void SerializeHeader(CArchive& ar) override;

protected:
    ~CSingleRecordArchive() override = default;
};

}  // namespace corvane::corvhw
