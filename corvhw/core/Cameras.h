// CCameras: the switcher's camera table in the hardware server. It builds one CCamera for
// every camera the capacity allows (CameraLimit) in its item block and owns them for its
// life; the device table base routes the switcher's camera records to them. It tells the
// switcher to apply its video-loss response configuration (ConfigureVideoLossResponse),
// writes the cameras' live state for the partner server (AppendLiveState), and its changes
// settle for twice the usual time. Its transfer records are CCameraTransferRecords.
//
// The table transfer operations are not part of this table yet: every transfer member
// answers its caller's sink with E_FAIL under its own DISPID, and sends nothing.
//
// The document creates it with its capacity and owns it; site outlives it. Main thread only.
#pragma once

#include "corvhw/core/Camera.h"
#include "corvhw/core/DeviceNumbers.h"
#include "corvhw/core/DeviceTable.h"

#include "platform/mfc/String.h"

class CSystemCapacityRecord;
class IDeviceSite;

class CCameras final : public CCorvaneDeviceTable, public IRequestDevice {
public:
    // Throws the memory exception when the cameras cannot be had.
    CCameras(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity);

    LONG GetObjectType() override;
    LONG GetChangeSettleTime() override;
    LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    // Nothing to copy: no controller mirrors this table yet.
    LONG CreateMirrorCopyOperation(LONG entry) override;
    LONG CreateDownloadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateDownloadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;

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
    LONG RefuseTransfer(LPDISPATCH sink, LONG id, DISPID dispid);

    IDeviceSite& m_site;
    SDeviceNumbers m_numbers;
    CReplyWatch m_replyWatch;
};
