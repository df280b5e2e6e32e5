// CUserTransferLayout: the user record as it travels to and from the switcher (code 0x77,
// group 0x88) in the layout of CUserWire: the name and password in the capacity's fixed
// lengths, the default logon camera in the camera number format. Main thread only.
#pragma once

#include "corvhw/core/records/UserWire.h"
#include "corvhw/core/transfers/TableTransferLayout.h"

namespace corvane::corvhw {

class CUserTransferLayout final : public ITableTransferLayout {
public:
    static constexpr BYTE kCode = 0x77;
    static constexpr BYTE kGroup = 0x88;

    // format: the user numbers' format, which outlives the layout; cameraFormat: how camera
    // numbers travel.
    CUserTransferLayout(const CNumberFormat& format, std::size_t nameLength, std::size_t passwordLength,
                        const CNumberFormat& cameraFormat);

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
    CUserWire m_wire;
};

}  // namespace corvane::corvhw
