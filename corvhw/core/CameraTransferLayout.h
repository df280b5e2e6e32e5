// CCameraTransferLayout: the camera table's transfers of one code (the whole record, the
// other data, the lock sets, the remote-function lock sets or the video-loss flags) as the
// table transfer operations see them: camera numbers in the table's format, records of the
// configuration's camera record set written and read by CCameraTransferRecords. A record
// cut short, or one whose installation byte names no installation, is illegal data.
//
// A member of the camera table; the table sets the record layout of the controller in use
// and of the document's SystemVersion before each operation it creates. Main thread only.
#pragma once

#include "corvhw/core/CameraTransferRecords.h"
#include "corvhw/core/TableTransferLayout.h"

class CCameraTransferLayout final : public ITableTransferLayout {
public:
    CCameraTransferLayout(CCameraTransferRecords::Code code, BYTE group, const CNumberFormat& camera,
                          const SCameraRecordLayout& layout);

    // The layout the next records are written and read in.
    void SetRecordLayout(const SCameraRecordLayout& layout) { m_layout = layout; }

    BYTE GetTableCode() override { return m_code; }
    BYTE GetBracketGroup() override { return m_group; }
    const CNumberFormat& GetNumberFormat() override { return m_format; }
    LONG GetTransferObjectCode() override;
    // A set of CCameraRecord.
    CRecordArchive* CreateRecordArchive() override;
    std::size_t GetLargestRecordSize() override;
    void EncodeRecord(CArchiveRecord& record, LONG entry, CRecordWriter& out) override;
    // Throws kIllegalData (a thrown HRESULT) for an illegal record.
    void DecodeRecord(CArchiveRecord& record, LONG entry, CRecordReader& in) override;

    // The records in the layout set last.
    CCameraTransferRecords Records() const { return CCameraTransferRecords(m_layout); }

private:
    CCameraTransferRecords::Code m_code;
    BYTE m_group;
    CNumberFormat m_format;
    SCameraRecordLayout m_layout;
};
