// CMiscellaneousSetup: the switcher's miscellaneous set-up in the hardware server: date and
// time formats, the broadcast duration and the feature switches as one record, moved by
// Download and Upload and copied to the mirroring partner after a settled change. The
// record is laid out for the specification version of the controller in use at the moment
// each record is written or read. The document creates it when it has a capacity and owns
// it; site (the document's) outlives it. Main thread only.
#pragma once

#include "corvhw/tables/SingleRecordTable.h"

namespace corvane::corvhw {

class CMiscellaneousSetup final : public CSingleRecordTable {
public:
    static constexpr BYTE kTableCode = 0x12;

    CMiscellaneousSetup(IObjectDocument* document, IDeviceSite& site);

    LONG GetObjectType() override;

private:
    // CMiscellaneousSetupWire's record for the site's specification version.
    class CLayout final : public CSingleRecordLayout {
    public:
        explicit CLayout(IDeviceSite& site);

        // The record at the controller's version.
        std::size_t GetLargestRecordSize() override;
        void EncodeRecord(CArchiveRecord& record, LONG entry, CRecordWriter& out) override;
        void DecodeRecord(CArchiveRecord& record, LONG entry, CRecordReader& in) override;

    private:
        IDeviceSite& m_site;
    };

    CLayout m_layout;
};

}  // namespace corvane::corvhw
