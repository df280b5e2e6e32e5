// CDeviceTransferLayout: a device table's transfers of one code as the table transfer
// operations see them: entry numbers in the table's format, records of the configuration's
// record set written and read by the table's record codec in the record layout set last.
// A record the codec reads as illegal is illegal data.
//
// Traits says what differs between the device tables:
//   Records, Record, RecordLayout  the record codec, its record and its layout;
//   kObjectCode                    the code the record set is read and written under;
//   Write, Read                    the codec's calls for the record of one entry.
//
// A member of its table; the table sets the record layout of the controller in use before
// each operation it creates. Main thread only.
#pragma once

#include "corvhw/core/transfers/TableTransferLayout.h"

#include "shared/StatusCodes.h"

#include <memory>
#include <vector>

namespace corvane::corvhw {

template <class Traits>
class CDeviceTransferLayout final : public ITableTransferLayout {
public:
    using Codec = typename Traits::Records;
    using Record = typename Traits::Record;
    using SRecordLayout = typename Traits::RecordLayout;

    CDeviceTransferLayout(typename Codec::Code code, BYTE group, const CNumberFormat& numbers,
                          const SRecordLayout& layout)
        : m_code(code), m_group(group), m_format(numbers), m_layout(layout)
    {
    }

    // The layout the next records are written and read in.
    void SetRecordLayout(const SRecordLayout& layout) { m_layout = layout; }

    BYTE GetTableCode() override { return m_code; }
    BYTE GetBracketGroup() override { return m_group; }
    const CNumberFormat& GetNumberFormat() override { return m_format; }
    LONG GetTransferObjectCode() override { return Traits::kObjectCode; }
    // A set of Record.
    CRecordArchive* CreateRecordArchive() override { return new CRecordArchive(&CreateRecord, TRUE); }
    std::size_t GetLargestRecordSize() override { return Records().GetLargestRecord(m_code); }
    void EncodeRecord(CArchiveRecord& record, LONG entry, CRecordWriter& out) override
    {
        std::vector<std::uint8_t> bytes;
        Traits::Write(Records(), m_code, entry, static_cast<Record&>(record), bytes);
        out.PutBytes(bytes);
    }
    // Throws kIllegalData (a thrown HRESULT) for an illegal record.
    void DecodeRecord(CArchiveRecord& record, LONG entry, CRecordReader& in) override
    {
        BOOL illegal = FALSE;
        in.Skip(Traits::Read(Records(), m_code, entry, in.GetRest(), static_cast<Record&>(record), illegal));
        if (illegal)
            throw kIllegalData;
    }

    // The records in the layout set last.
    Codec Records() const { return Codec(m_layout); }

private:
    static std::unique_ptr<CArchiveRecord> CreateRecord() { return std::make_unique<Record>(); }

    typename Codec::Code m_code;
    BYTE m_group;
    CNumberFormat m_format;
    SRecordLayout m_layout;
};

}  // namespace corvane::corvhw
