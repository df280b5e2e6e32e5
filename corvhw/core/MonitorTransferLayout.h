// CMonitorTransferLayout: the monitor table's transfers of one code (the whole record, the
// general, lock or alarm part) as the table transfer operations see them: monitor numbers
// in the table's format, records of the configuration's monitor record set written and
// read by CMonitorTransferRecords. A record cut short, or followed by anything but the
// reply's end, is illegal data.
//
// A member of the monitor table; the table sets the record layout of the controller in use
// before each operation it creates. Main thread only.
#pragma once

#include "corvhw/core/MonitorTransferRecords.h"
#include "corvhw/core/TableTransferLayout.h"

class CMonitorTransferLayout final : public ITableTransferLayout {
public:
    CMonitorTransferLayout(CMonitorTransferRecords::Code code, BYTE group, const CNumberFormat& monitor,
                           const SMonitorRecordLayout& layout);

    // The layout the next records are written and read in.
    void SetRecordLayout(const SMonitorRecordLayout& layout) { m_layout = layout; }

    BYTE GetTableCode() override { return m_code; }
    BYTE GetBracketGroup() override { return m_group; }
    const CNumberFormat& GetNumberFormat() override { return m_format; }
    LONG GetTransferObjectCode() override;
    // A set of CMonitorRecord.
    CRecordArchive* CreateRecordArchive() override;
    std::size_t GetLargestRecordSize() override;
    void EncodeRecord(CArchiveRecord& record, LONG entry, CRecordWriter& out) override;
    // Throws kIllegalData (a thrown HRESULT) for a record the data cut short.
    void DecodeRecord(CArchiveRecord& record, LONG entry, CRecordReader& in) override;

private:
    CMonitorTransferRecords Records() const { return CMonitorTransferRecords(m_layout); }

    CMonitorTransferRecords::Code m_code;
    BYTE m_group;
    CNumberFormat m_format;
    SMonitorRecordLayout m_layout;
};
