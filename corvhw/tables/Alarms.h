// CAlarms: the switcher's alarm table in the hardware server. It owns one CAlarm per alarm
// the capacity allows (AlarmLimit), resets every alarm on request (ResetAllAlarms), moves
// the alarms' configuration to and from the switcher (CAlarmTransferLayout), copies the
// table to the mirroring partner after a settled change, and writes the alarms' live state
// for the partner server.
//
// The hardware document creates it when it has a capacity and owns it. Main thread only.
#pragma once

#include "corvhw/core/objects/CorvaneTable.h"
#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/core/transfers/DeviceTransfers.h"
#include "corvhw/link/console/SystemCapacityRecord.h"
#include "corvhw/tables/AlarmTransferLayout.h"
#include "corvhw/tables/DeviceRequest.h"

#include "platform/mfc/String.h"

namespace corvane::corvhw {

class CAlarm;

class CAlarms final : public CCorvaneTable, public IRequestDevice {
public:
    // The alarms 1..AlarmLimit of capacity, which sizes the records; site (the document's)
    // outlives the table. Throws the memory exception when the alarms cannot be had.
    CAlarms(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity);

    LONG GetObjectType() override;
    // Appends to block the Active and DisplayingVideo states as bit ranges, in the host's
    // message form.
    void AppendLiveState(CString& block);

    // A download of action texts the switcher cannot take is refused before anything is
    // sent: the sink hears kIllegalData.
    LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    // While the document mirrors: the records from the controller in use to the other one,
    // unless their digests are equal.
    LONG CreateMirrorCopyOperation(LONG entry) override;
    // ResetAllAlarms ended: its requester alone hears status.
    void ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status) override;
    CReplyWatch& GetReplyWatch() override { return m_replyWatch; }

    IDeviceSite& GetSite() const { return m_site; }

    // Sizes of the record layout.
    const CNumberFormat& GetCameraNumberFormat() const { return m_cameraFormat; }
    std::size_t GetAlarmCameraLimit() const { return m_nAlarmCameraLimit; }
    std::size_t GetTitleLength() const { return m_nTitleLength; }
    LONG GetCharacterSetSize() const { return m_nCharacterSetSize; }
    // L: the longest the two action texts may be together.
    std::size_t GetActionLength() const { return m_nActionLength; }
    // The room for a bit set: one bit per monitor group.
    std::size_t GetArmSetSize() const { return m_nArmSetSize; }

protected:
    void ResetAllAlarms(LPDISPATCH sink, LONG id);

    DECLARE_DISPATCH_MAP()

private:
    IDeviceSite& m_site;
    CReplyWatch m_replyWatch;
    CNumberFormat m_cameraFormat;
    std::size_t m_nAlarmCameraLimit;
    std::size_t m_nTitleLength;
    LONG m_nCharacterSetSize;
    std::size_t m_nActionLength;
    std::size_t m_nArmSetSize;
    STransferPart<CAlarmTransferLayout> m_transfers;
};

}  // namespace corvane::corvhw
