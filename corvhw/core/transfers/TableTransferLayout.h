// ITableTransferLayout: what a table's download and upload operations need to know of the
// table beyond its count: its table code and bracket group, how its entry numbers travel,
// and how one record of the configuration's record set is laid out for the switcher. Each
// hardware table implements it next to ITransferTable; the operations hold no reference
// of their own on it (their reference on the table keeps it). Main thread only.
#pragma once

#include "corvhw/core/records/NumberFormat.h"
#include "corvhw/core/records/RecordArchive.h"
#include "corvhw/core/records/TransferRecordCodec.h"

#include <cstddef>

namespace corvane::corvhw {

class ITableTransferLayout {
public:
    // A group byte for the tables that send no brackets.
    static constexpr BYTE kNoBracket = 0x00;

    // C: the code of the download block and the upload request.
    virtual BYTE GetTableCode() = 0;
    // G (bit 7 set), or kNoBracket.
    virtual BYTE GetBracketGroup() = 0;
    // The entry numbers' format; the default format (no width) for a single-record table,
    // whose messages carry no entry numbers.
    virtual const CNumberFormat& GetNumberFormat() = 0;
    // The 0x19T0000 code the record set is read and written under.
    virtual LONG GetTransferObjectCode() = 0;
    // An empty record set of the table's kind (one reference, the caller's).
    virtual CRecordArchive* CreateRecordArchive() = 0;
    // The most bytes one record takes in the switcher's layout.
    virtual std::size_t GetLargestRecordSize() = 0;
    // Writes the record of entry (1-based) in the switcher's layout; at most
    // GetLargestRecordSize bytes.
    virtual void EncodeRecord(CArchiveRecord& record, LONG entry, CRecordWriter& out) = 0;
    // Reads the record of entry from in, fields cut short taking their fillers.
    virtual void DecodeRecord(CArchiveRecord& record, LONG entry, CRecordReader& in) = 0;

protected:
    ~ITableTransferLayout() = default;
};

}  // namespace corvane::corvhw
