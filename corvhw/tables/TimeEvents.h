// CTimeEvents: the switcher's time event table in the hardware server. It owns one
// CTimeEvent per time event the capacity allows (TimeEventLimit), moves the events'
// configuration to and from the switcher in the record of CTimeEventWire (code 0xAF, group
// 0x84), and copies the table to the mirroring partner after a settled change. Each
// transfer reports on the caller's sink under its own member.
//
// The hardware document creates it when it has a capacity and owns it; site outlives it.
// Main thread only.
#pragma once

#include "corvhw/core/objects/CorvaneTable.h"
#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/core/records/TimeEventWire.h"
#include "corvhw/core/transfers/TableTransferSite.h"
#include "corvhw/core/transfers/WireRecordLayout.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

namespace corvane::corvhw {

class CTimeEvents final : public CCorvaneTable {
public:
    static constexpr BYTE kCode = 0xAF;
    static constexpr BYTE kGroup = 0x84;

    // The events 1..TimeEventLimit of capacity, which sizes the records. Throws the memory
    // exception when the events cannot be had.
    CTimeEvents(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity);

    LONG GetObjectType() override;
    // A download of a record with a date outside the switcher's years or an unknown
    // function code is refused before anything is sent: the sink hears kIllegalData.
    LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    // While the document mirrors: the records from the controller in use to the other one,
    // unless their digests are equal.
    LONG CreateMirrorCopyOperation(LONG entry) override;

    IDeviceSite& GetSite() const { return m_site; }

private:
    using Layout = CWireRecordLayout<CTimeEventWire, CTimeEventRecord>;

    IDeviceSite& m_site;
    CTimeEventWire m_wire;
    Layout m_layout;
    CTableTransferSite m_downloadSite;
    CTableTransferSite m_uploadSite;
};

}  // namespace corvane::corvhw
