#include "corvhw/core/Cameras.h"

#include "corvhw/core/DeviceSite.h"
#include "corvhw/core/LiveStateWriter.h"
#include "corvhw/core/PropertyFanOut.h"
#include "corvhw/core/RecordAppender.h"
#include "corvhw/link/console/SystemCapacityRecord.h"
#include "corvhw/link/requests/RequestOwner.h"

#include "shared/CameraDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/TableDispids.h"

#include "platform/mfc/DispatchMap.h"

namespace {

// The camera status records of the live state.
enum RecordType : BYTE {
    kLockUserRecord = 0x33,
    kAlarmDisplayingVideoRecord = 0x34,
    kVideoLossDetectionCapableRecord = 0x35,
    kVideoLossResponseActiveRecord = 0x36,
    kVideoPresentRecord = 0x37,
    kPositionDataAvailableRecord = 0x3A,
};

// Tells the switcher to apply its video-loss response configuration.
constexpr BYTE kConfigureVideoLossCommand = 0x30;

// A camera change settles for twice the usual time.
constexpr LONG kCameraSettleTimeMs = 2 * CCorvaneConfigurationObject::kChangeSettleTimeMs;

DWORD CountOf(const CSystemCapacityRecord& capacity)
{
    const LONG limit = capacity.GetValue(SystemCapacityDispid::CameraLimit);
    return limit > 0 ? static_cast<DWORD>(limit) : 0;
}

}  // namespace

CCameras::CCameras(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CCorvaneDeviceTable(document, CountOf(capacity)), m_site(site), m_numbers(SDeviceLimits::Of(capacity))
{
    EnableAutomation();
    CMessageBuffer& block = CreateItemBlock(sizeof(CCamera));
    for (LONG number = 1; number <= GetCount(); ++number)
        SetItem(number, new (block.Allocate(sizeof(CCamera))) CCamera(document, this, number, site, m_numbers));
}

LONG CCameras::GetObjectType()
{
    return ObjectTypeCode::HardwareCameras;
}

LONG CCameras::GetChangeSettleTime()
{
    return kCameraSettleTimeMs;
}

CCamera* CCameras::GetCamera(LONG number) const
{
    return static_cast<CCamera*>(GetItem(number));
}

void CCameras::AppendLiveState(CString& block)
{
    CLiveStateWriter writer;
    for (LONG n = 1; n <= GetCount(); ++n) {
        const LONG lockUser = GetCamera(n)->GetCachedRemoteLockUser();
        if (lockUser > 0)
            CRecordAppender(writer.BeginRecord(kLockUserRecord, m_numbers.camera, n)).Number(m_numbers.user, lockUser);
    }
    const auto bits = [&](BYTE type, BOOL (CCamera::*flag)() const) {
        writer.AppendBits(type, m_numbers.camera, GetCount(), [&](LONG n) { return (GetCamera(n)->*flag)() != 0; });
    };
    bits(kVideoLossDetectionCapableRecord, &CCamera::GetCachedVideoLossDetectionCapable);
    bits(kVideoLossResponseActiveRecord, &CCamera::GetCachedVideoLossResponseActive);
    bits(kVideoPresentRecord, &CCamera::GetCachedVideoPresent);
    bits(kAlarmDisplayingVideoRecord, &CCamera::GetCachedAlarmDisplayingVideo);
    bits(kPositionDataAvailableRecord, &CCamera::GetCachedPositionDataAvailable);
    writer.AppendTo(block);
}

void CCameras::ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status)
{
    NotifySink(GetSinkList(), requester, id, dispid, reinterpret_cast<const BYTE*>(VTS_SCODE), status);
}

void CCameras::ConfigureVideoLossResponse(LPDISPATCH sink, LONG id)
{
    const BYTE message[] = {kConfigureVideoLossCommand};
    IRequestOwner& owner = m_site.GetRequestOwner();
    auto* request = new CDeviceRequest(sink, id, owner, *this, CamerasDispid::ConfigureVideoLossResponse, message);
    if (!IsEnabled()) {
        request->Fail();
        return;
    }
    owner.SendRequest(request);
}

LONG CCameras::RefuseTransfer(LPDISPATCH sink, LONG id, DISPID dispid)
{
    ReportCompletion(sink, id, dispid, E_FAIL);
    return 0;
}

LONG CCameras::CreateDownloadOperation(LPDISPATCH, LPDISPATCH sink, LONG id)
{
    return RefuseTransfer(sink, id, TableDispid::Download);
}

LONG CCameras::CreateUploadOperation(LPDISPATCH, LPDISPATCH sink, LONG id)
{
    return RefuseTransfer(sink, id, TableDispid::Upload);
}

LONG CCameras::CreateMirrorCopyOperation(LONG)
{
    return 0;
}

LONG CCameras::CreateDownloadOtherOperation(LPDISPATCH, LPDISPATCH sink, LONG id)
{
    return RefuseTransfer(sink, id, TableDispid::DownloadOther);
}

LONG CCameras::CreateUploadOtherOperation(LPDISPATCH, LPDISPATCH sink, LONG id)
{
    return RefuseTransfer(sink, id, TableDispid::UploadOther);
}

LONG CCameras::CreateDownloadLockoutOperation(LPDISPATCH, LPDISPATCH sink, LONG id)
{
    return RefuseTransfer(sink, id, TableDispid::DownloadLockout);
}

LONG CCameras::CreateUploadLockoutOperation(LPDISPATCH, LPDISPATCH sink, LONG id)
{
    return RefuseTransfer(sink, id, TableDispid::UploadLockout);
}

void CCameras::DownloadVideoLossResponse(LPDISPATCH, LPDISPATCH sink, LONG id)
{
    RefuseTransfer(sink, id, CamerasDispid::DownloadVideoLossResponse);
}

void CCameras::UploadVideoLossResponse(LPDISPATCH, LPDISPATCH sink, LONG id)
{
    RefuseTransfer(sink, id, CamerasDispid::UploadVideoLossResponse);
}

void CCameras::DownloadRemoteLockout(LPDISPATCH, LPDISPATCH sink, LONG id)
{
    RefuseTransfer(sink, id, CamerasDispid::DownloadRemoteLockout);
}

void CCameras::UploadRemoteLockout(LPDISPATCH, LPDISPATCH sink, LONG id)
{
    RefuseTransfer(sink, id, CamerasDispid::UploadRemoteLockout);
}

BEGIN_DISPATCH_MAP(CCameras, CCorvaneDeviceTable)
    DISP_FUNCTION_ID(CCameras, "ConfigureVideoLossResponse", CamerasDispid::ConfigureVideoLossResponse,
                     ConfigureVideoLossResponse, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCameras, "DownloadVideoLossResponse", CamerasDispid::DownloadVideoLossResponse,
                     DownloadVideoLossResponse, VT_EMPTY, VTS_DISPATCH VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCameras, "UploadVideoLossResponse", CamerasDispid::UploadVideoLossResponse,
                     UploadVideoLossResponse, VT_EMPTY, VTS_DISPATCH VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCameras, "DownloadRemoteLockout", CamerasDispid::DownloadRemoteLockout, DownloadRemoteLockout,
                     VT_EMPTY, VTS_DISPATCH VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCameras, "UploadRemoteLockout", CamerasDispid::UploadRemoteLockout, UploadRemoteLockout, VT_EMPTY,
                     VTS_DISPATCH VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()
