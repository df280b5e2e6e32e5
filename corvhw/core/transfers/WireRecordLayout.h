// CWireRecordLayout: the transfer layout of a table whose records one wire codec writes and
// reads whole (CTimeEventWire, CServiceRequestWire): the table's codes, its entry numbers'
// format, and the codec's record for every entry. The table owns the layout, the format and
// the codec, which outlive the operations that use the layout.
//
// CCheckedWireDownload: a download, plain or mirrored, that refuses before its first step a
// record set holding a record the layout refuses (its CheckRecords; the alarm layout has one
// too), so that the switcher is sent nothing of it.
//
// Main thread only.
#pragma once

#include "corvhw/core/records/RecordWire.h"
#include "corvhw/core/transfers/TableTransferLayout.h"
#include "corvhw/core/transfers/TableTransferOperations.h"

#include "shared/StatusCodes.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace corvane::corvhw {

template <class Wire, class Record>
class CWireRecordLayout final : public ITableTransferLayout {
public:
    struct SCodes {
        BYTE table;
        BYTE group;
        LONG transferObject;
    };

    CWireRecordLayout(const SCodes& codes, const CNumberFormat& format, const Wire& wire)
        : m_codes(codes), m_format(format), m_wire(wire)
    {
    }

    BYTE GetTableCode() override { return m_codes.table; }
    BYTE GetBracketGroup() override { return m_codes.group; }
    const CNumberFormat& GetNumberFormat() override { return m_format; }
    LONG GetTransferObjectCode() override { return m_codes.transferObject; }
    CRecordArchive* CreateRecordArchive() override { return new CRecordArchive(&CreateRecord, TRUE); }
    std::size_t GetLargestRecordSize() override { return m_wire.GetRecordSize(); }

    // Throws what the codec throws for a record the switcher would not take.
    void EncodeRecord(CArchiveRecord& record, LONG, CRecordWriter& out) override
    {
        std::vector<std::uint8_t> bytes;
        CWireWriter writer(bytes);
        m_wire.Encode(static_cast<const Record&>(record), writer);
        out.PutBytes(bytes);
    }
    void DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in) override
    {
        CWireReader reader(in.GetRest());
        m_wire.Decode(reader, static_cast<Record&>(record));
        in.Skip(in.GetRemaining() - reader.GetRest().size());
    }

    // S_OK when the codec takes every record of records, else kIllegalData.
    HRESULT CheckRecords(CRecordArchive& records) const
    {
        std::vector<std::uint8_t> bytes;
        for (LONG index = 0; index < records.GetRecordCount(); ++index) {
            bytes.clear();
            CWireWriter writer(bytes);
            try {
                m_wire.Encode(static_cast<const Record&>(records.GetRecord(static_cast<std::size_t>(index))), writer);
            } catch (const std::invalid_argument&) {
                return kIllegalData;
            }
        }
        return S_OK;
    }

private:
    static std::unique_ptr<CArchiveRecord> CreateRecord() { return std::make_unique<Record>(); }

    SCodes m_codes;
    const CNumberFormat& m_format;
    const Wire& m_wire;
};

template <class Download, class Layout>
class CCheckedWireDownload final : public Download {
public:
    // As Download's; layout outlives the operation.
    CCheckedWireDownload(ITransferTable& table, Layout& layout, IDispatch* configurationTable, IDispatch* sink, LONG id)
        : Download(table, layout, configurationTable, sink, id), m_layout(layout)
    {
    }

    // The record set as Download reads it, then kIllegalData for a record the codec refuses.
    HRESULT Prepare() override
    {
        const HRESULT status = Download::Prepare();
        return FAILED(status) ? status : m_layout.CheckRecords(this->GetRecords());
    }

private:
    const Layout& m_layout;
};

}  // namespace corvane::corvhw
