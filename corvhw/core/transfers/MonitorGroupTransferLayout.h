// CMonitorGroupTransferLayout: the monitor group record as it travels to and from the
// switcher (code 0x8F, group 0x82) in the layout of CMonitorGroupWire, with the responding
// keyboards sized by the capacity's keyboard limit. Main thread only.
#pragma once

#include "corvhw/core/records/MonitorGroupWire.h"
#include "corvhw/core/transfers/TableTransferLayout.h"

namespace corvane::corvhw {

class CMonitorGroupTransferLayout final : public ITableTransferLayout {
public:
    static constexpr BYTE kCode = 0x8F;
    static constexpr BYTE kGroup = 0x82;

    // format: the monitor group numbers' format, which outlives the layout.
    CMonitorGroupTransferLayout(const CNumberFormat& format, std::size_t keyboardLimit);

    BYTE GetTableCode() override { return kCode; }
    BYTE GetBracketGroup() override { return kGroup; }
    const CNumberFormat& GetNumberFormat() override { return m_format; }
    LONG GetTransferObjectCode() override;
    CRecordArchive* CreateRecordArchive() override;
    std::size_t GetLargestRecordSize() override { return m_wire.GetRecordSize(); }
    void EncodeRecord(CArchiveRecord& record, LONG entry, CRecordWriter& out) override;
    // A record cut short uses up the rest of in.
    void DecodeRecord(CArchiveRecord& record, LONG entry, CRecordReader& in) override;

private:
    const CNumberFormat& m_format;
    CMonitorGroupWire m_wire;
};

}  // namespace corvane::corvhw
