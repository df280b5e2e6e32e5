// CArchiveRecord: one record of a table's record set in the configuration server's RawData,
// with its own serializer. SerializeRecordSet: a set of records nested inside a record (the
// steps of a sequence, say), a long count and then the records, with no count check of its
// own. Main thread only.
#pragma once

#include "platform/mfc/Archive.h"

#include <vector>

namespace corvane::corvhw {

class CArchiveRecord {
public:
    CArchiveRecord() = default;
    CArchiveRecord(const CArchiveRecord&) = delete;
    CArchiveRecord& operator=(const CArchiveRecord&) = delete;
    virtual ~CArchiveRecord() = default;

    // Reads or writes the record in the layout of record version version (3 to 16).
    virtual void Serialize(CArchive& ar, WORD version) = 0;
};

// Loading: a count that leaves fewer than minimumBytes per record in the data throws
// CArchiveException* (endOfFile) before any record is made. serialize (archive, version,
// record) reads or writes one record.
template <class Record, class Serialize>
void SerializeRecordSet(CArchive& ar, WORD version, std::vector<Record>& records, ULONGLONG minimumBytes,
                        Serialize&& serialize)
{
    auto count = static_cast<DWORD>(records.size());
    if (ar.IsStoring()) {
        ar << count;
    } else {
        ar >> count;
        ar.CheckRemaining(count, minimumBytes);
        records.assign(count, Record{});
    }
    for (Record& record : records)
        serialize(ar, version, record);
}

}  // namespace corvane::corvhw
