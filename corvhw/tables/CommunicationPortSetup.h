// CCommunicationPortSetup: the switcher's communication-port set-up in the hardware server:
// the serial settings of its six ports as one record, moved by Download and Upload and
// copied to the mirroring partner after a settled change. The document creates it when it
// has a capacity and owns it; site (the document's) outlives it. Main thread only.
#pragma once

#include "corvhw/tables/SingleRecordTable.h"

namespace corvane::corvhw {

class CCommunicationPortSetup final : public CSingleRecordTable {
public:
    static constexpr BYTE kTableCode = 0x11;

    CCommunicationPortSetup(IObjectDocument* document, IDeviceSite& site);

    LONG GetObjectType() override;

private:
    // The six ports back to back, CCommunicationPortWire's record.
    class CLayout final : public CSingleRecordLayout {
    public:
        CLayout();

        std::size_t GetLargestRecordSize() override;
        void EncodeRecord(CArchiveRecord& record, LONG entry, CRecordWriter& out) override;
        void DecodeRecord(CArchiveRecord& record, LONG entry, CRecordReader& in) override;
    };

    CLayout m_layout;
};

}  // namespace corvane::corvhw
