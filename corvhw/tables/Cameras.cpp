/*
 * The camera table turns client calls and cached camera state into switcher traffic and partner
 * records. Commands go out as CDeviceRequest nodes that come back through ReportCompletion, while
 * the record transfers pick a part (m_videoLoss or m_remoteLockout) and leave the work to the
 * transfer operations of the base. AppendLiveState sends nothing to the switcher: it reads what
 * the CCamera objects have cached and packs it into a block.
 */
#include "corvhw/tables/Cameras.h"

#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/core/records/LiveStateWriter.h"
#include "corvhw/core/records/RecordAppender.h"
#include "corvhw/core/transfers/VideoLossTransferOperations.h"
#include "corvhw/link/requests/RequestOwner.h"

#include "shared/CameraDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/mfc/DispatchMap.h"

namespace corvane::corvhw {

namespace {

// The camera status records of the live state.
enum RecordType : BYTE {
    // These values go into the block as they are, so whoever reads the live state must know the
    // same ones.
    kLockUserRecord = 0x33,
    kAlarmDisplayingVideoRecord = 0x34,
    kVideoLossDetectionCapableRecord = 0x35,
    kVideoLossResponseActiveRecord = 0x36,
    kVideoPresentRecord = 0x37,
    kPositionDataAvailableRecord = 0x3A,
};

// The bracket groups of the whole record and the other data, and of the lock sets.
constexpr BYTE kRecordGroup = 0x81;
constexpr BYTE kLockGroup = 0x80;

// Tells the switcher to apply its video-loss response configuration.
constexpr BYTE kConfigureVideoLossCommand = 0x30;

// A camera change settles for twice the usual time.
constexpr LONG kCameraSettleTimeMs = 2 * CCorvaneConfigurationObject::kChangeSettleTimeMs;

}  // namespace

// The base gets the three layouts it handles itself; the two parts made here each pair a record
// code with their own download and upload DISPIDs, so that completions are told apart. The
// video-loss part is the only one without a bracket group.
CCameras::CCameras(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CDeviceTransferTable(document, site, capacity, {CCameraTransferRecords::kWhole, kRecordGroup},
                           {CCameraTransferRecords::kOther, kRecordGroup},
                           {CCameraTransferRecords::kLockout, kLockGroup}),
      m_remoteLockout(MakePart({CCameraTransferRecords::kRemoteLockout, kLockGroup},
                               CamerasDispid::DownloadRemoteLockout, CamerasDispid::UploadRemoteLockout)),
      m_videoLoss(MakePart({CCameraTransferRecords::kVideoLoss, ITableTransferLayout::kNoBracket},
                           CamerasDispid::DownloadVideoLossResponse, CamerasDispid::UploadVideoLossResponse))
{
}

LONG CCameras::GetObjectType()
{
    return ObjectTypeCode::HardwareCameras;
}

LONG CCameras::GetChangeSettleTime()
{
    // Twice the shared constant, so a change to kChangeSettleTimeMs moves the camera time with it.
    return kCameraSettleTimeMs;
}

CCamera* CCameras::GetCamera(LONG number) const
{
    // The downcast is unchecked and relies on the table holding nothing but CCamera entries. A
    // null item stays null through the cast.
    return static_cast<CCamera*>(GetItem(number));
}

void CCameras::AppendLiveState(CString& block)
{
    const SDeviceNumbers& numbers = GetNumbers();
    CLiveStateWriter writer;
    // Camera numbers start at 1 and end at GetCount() inclusive, which is why GetCamera(n) is used
    // here without a null test.
    for (LONG n = 1; n <= GetCount(); ++n) {
        const LONG lockUser = GetCamera(n)->GetCachedRemoteLockUser();
        // A lock user of 0 or less gets no record. With three cameras whose cached lock users are
        // 0, 7 and 0, one record is written: camera 2, then user 7 in the user number format.
        if (lockUser > 0)
            CRecordAppender(writer.BeginRecord(kLockUserRecord, numbers.camera, n)).Number(numbers.user, lockUser);
    }
    // Writes one flag of all the cameras as a single bit record. The flag is chosen by a pointer
    // to a CCamera getter, so a further flag needs only a record type and one more call below; the
    // comparison with 0 turns any non-zero BOOL into one set bit.
    const auto bits = [&](BYTE type, BOOL (CCamera::*flag)() const) {
        writer.AppendBits(type, numbers.camera, GetCount(), [&](LONG n) { return (GetCamera(n)->*flag)() != 0; });
    };
    bits(kVideoLossDetectionCapableRecord, &CCamera::GetCachedVideoLossDetectionCapable);
    bits(kVideoLossResponseActiveRecord, &CCamera::GetCachedVideoLossResponseActive);
    bits(kVideoPresentRecord, &CCamera::GetCachedVideoPresent);
    bits(kAlarmDisplayingVideoRecord, &CCamera::GetCachedAlarmDisplayingVideo);
    bits(kPositionDataAvailableRecord, &CCamera::GetCachedPositionDataAvailable);
    // block is untouched until this point, so an exception while the records are being gathered
    // leaves the caller's string as it was.
    writer.AppendTo(block);
}

void CCameras::ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status)
{
    // The parameter string describes the one argument that follows id, the status. It has to
    // change together with the arguments passed here.
    NotifySink(GetSinkList(), requester, id, dispid, reinterpret_cast<const BYTE*>(VTS_SCODE), status);
}

void CCameras::ConfigureVideoLossResponse(LPDISPATCH sink, LONG id)
{
    // The array may be local because CDeviceRequest copies the message into its own payload before
    // this method returns.
    const BYTE message[] = {kConfigureVideoLossCommand};
    IRequestOwner& owner = GetSite().GetRequestOwner();
    // The table passes itself as the device, so the outcome arrives in ReportCompletion above
    // under this DISPID. When the table is disabled the request fails instead of being sent.
    SubmitDeviceRequest(new CDeviceRequest(sink, id, owner, *this, CamerasDispid::ConfigureVideoLossResponse, message),
                        owner, IsEnabled());
}

void CCameras::DownloadVideoLossResponse(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    // Two operation types are named, a plain and a mirrored one, and SubmitDownload gets both; the
    // upload below has a single type. The part passes through Prepared first, since its layout
    // depends on the controller and document of the moment.
    SubmitDownload<CVideoLossDownloadOperation, CMirroredVideoLossDownloadOperation>(
        *GetDocument(), Prepared(m_videoLoss), configurationTable, sink, id);
}

void CCameras::UploadVideoLossResponse(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    SubmitUpload<CVideoLossUploadOperation>(*GetDocument(), Prepared(m_videoLoss), configurationTable, sink, id);
}

void CCameras::DownloadRemoteLockout(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    // The lock sets need no operation type of their own: the base's Download and Upload do the
    // whole job once given this part.
    Download(m_remoteLockout, configurationTable, sink, id);
}

void CCameras::UploadRemoteLockout(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    Upload(m_remoteLockout, configurationTable, sink, id);
}

// The VTS list of each entry must match its method's parameters in number, order and type: two
// dispatches and a long are the configuration table, the sink and the id.
// ConfigureVideoLossResponse takes no table and so has one dispatch fewer.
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

}  // namespace corvane::corvhw
