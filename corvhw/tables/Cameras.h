// CCameras: the switcher's camera table in the hardware server. It builds one CCamera for
// every camera the capacity allows (CameraLimit) in its item block and owns them for its
// life; the device table base routes the switcher's camera records to them. It tells the
// switcher to apply its video-loss response configuration (ConfigureVideoLossResponse),
// writes the cameras' live state for the partner server (AppendLiveState), and its changes
// settle for twice the usual time. It moves its records to and from the switcher in five
// forms: the whole record (0x3F), the other data (0x38) and the lock sets (0x31) as every
// device transfer table does, the remote-function lock sets (0x32) and the video-loss
// response flags (0x34), each laid out for the controller in use and the document's
// SystemVersion when its operation is made. Each member reports under its own DISPID.
//
// The document creates it with its capacity and owns it; site outlives it. Main thread only.
#pragma once

#include "corvhw/core/transfers/CameraTransferLayout.h"
#include "corvhw/tables/Camera.h"
#include "corvhw/tables/DeviceTransferTable.h"

#include "shared/SystemCapacityDispids.h"

#include "platform/mfc/String.h"

namespace corvane::corvhw {

// The camera table's side of CDeviceTransferTable: its records are laid out for the
// controller's specification version and the document's SystemVersion.
struct SCameraTableTraits {
    using Entry = CCamera;
    using Layout = CCameraTransferLayout;
    using Code = CCameraTransferRecords::Code;
    static constexpr DISPID kLimit = SystemCapacityDispid::CameraLimit;
    static const CNumberFormat& EntryNumbers(const SDeviceNumbers& numbers) { return numbers.camera; }
    static SCameraRecordLayout RecordLayout(const CSystemCapacityRecord& capacity, WORD specificationVersion,
                                            WORD systemVersion)
    {
        return SCameraRecordLayout::Of(capacity, specificationVersion, systemVersion);
    }
};

class CCameras final : public CDeviceTransferTable<SCameraTableTraits>, public IRequestDevice {
public:
    // Throws the memory exception when the cameras cannot be had.
    CCameras(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity);

    LONG GetObjectType() override;
    LONG GetChangeSettleTime() override;

    // Appends to block the remote lock of each locked camera, then the video-loss detection,
    // video-loss response, video present, alarm video and position data flags of all
    // cameras, one bit each.
    void AppendLiveState(CString& block);

    // The completion of ConfigureVideoLossResponse: requester alone hears (id, status).
    void ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status) override;
    CReplyWatch& GetReplyWatch() override { return m_replyWatch; }

    // Camera number; null outside 1..Count.
    CCamera* GetCamera(LONG number) const;

protected:
    void ConfigureVideoLossResponse(LPDISPATCH sink, LONG id);
    // The transfers of the video-loss response flags and of the remote-function lock sets.
    void DownloadVideoLossResponse(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);
    void UploadVideoLossResponse(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);
    void DownloadRemoteLockout(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);
    void UploadRemoteLockout(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);

    DECLARE_DISPATCH_MAP()

private:
    CReplyWatch m_replyWatch;
    SPart m_remoteLockout;
    SPart m_videoLoss;
};

}  // namespace corvane::corvhw
