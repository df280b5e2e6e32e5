/*
 * Builds the switcher's cameras in one block, writes their cached state as live-state records and
 * starts the table's transfers. Five transfer parts each join a record layout to one download and
 * one upload, and a part goes through Prepared, which sets the current record layout, before its
 * operation is submitted. ConfigureVideoLossResponse takes another path: a single request to the
 * switcher, whose completion comes back through ReportCompletion.
 */
#include "corvhw/core/Cameras.h"

#include "corvhw/core/DeviceSite.h"
#include "corvhw/core/LiveStateWriter.h"
#include "corvhw/core/PropertyFanOut.h"
#include "corvhw/core/RecordAppender.h"
#include "corvhw/core/VideoLossTransferOperations.h"
#include "corvhw/link/console/SystemCapacityRecord.h"
#include "corvhw/link/requests/RequestOwner.h"

#include "shared/CameraDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/TableDispids.h"

#include "platform/mfc/DispatchMap.h"

namespace {

// The camera status records of the live state.
enum RecordType : BYTE {
    // These type bytes go into the block that AppendLiveState builds, so they are part of its
    // format and are not free to be renumbered. They are not contiguous either: 0x3A follows 0x37.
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

// A part is laid out for the controller in use and the document's SystemVersion each time
// an operation is made: before that no version applies.
constexpr WORD kNoVersion = 0;

// Tells the switcher to apply its video-loss response configuration.
constexpr BYTE kConfigureVideoLossCommand = 0x30;

// A camera change settles for twice the usual time.
constexpr LONG kCameraSettleTimeMs = 2 * CCorvaneConfigurationObject::kChangeSettleTimeMs;

// A zero or negative limit gives an empty table. Without the test, a limit of -1 would become
// 4294967295 in the cast to DWORD.
DWORD CountOf(const CSystemCapacityRecord& capacity)
{
    const LONG limit = capacity.GetValue(SystemCapacityDispid::CameraLimit);
    return limit > 0 ? static_cast<DWORD>(limit) : 0;
}

}  // namespace

// MakePart reads m_site, m_capacity and m_numbers and calls GetCount, so the base and these three
// members must be constructed before the five parts. C++ follows the order of declaration in the
// class, not the order of this list.
CCameras::CCameras(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CCorvaneDeviceTable(document, CountOf(capacity)), m_site(site), m_capacity(capacity),
      m_numbers(SDeviceLimits::Of(capacity)),
      m_whole(MakePart(CCameraTransferRecords::kWhole, kRecordGroup, TableDispid::Download, TableDispid::Upload)),
      m_other(
          MakePart(CCameraTransferRecords::kOther, kRecordGroup, TableDispid::DownloadOther, TableDispid::UploadOther)),
      m_lockout(MakePart(CCameraTransferRecords::kLockout, kLockGroup, TableDispid::DownloadLockout,
                         TableDispid::UploadLockout)),
      m_remoteLockout(MakePart(CCameraTransferRecords::kRemoteLockout, kLockGroup, CamerasDispid::DownloadRemoteLockout,
                               CamerasDispid::UploadRemoteLockout)),
      m_videoLoss(MakePart(CCameraTransferRecords::kVideoLoss, ITableTransferLayout::kNoBracket,
                           CamerasDispid::DownloadVideoLossResponse, CamerasDispid::UploadVideoLossResponse))
{
    EnableAutomation();
    // The cameras are built in place in this block rather than allocated singly, which is why
    // CCamera::OnFinalRelease runs the destructor and frees no memory. Each camera also keeps a
    // reference to m_numbers, so that member must stay where it is while cameras exist.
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

// The cast holds because the constructor fills the table with CCamera objects.
CCamera* CCameras::GetCamera(LONG number) const
{
    return static_cast<CCamera*>(GetItem(number));
}

void CCameras::AppendLiveState(CString& block)
{
    CLiveStateWriter writer;
    for (LONG n = 1; n <= GetCount(); ++n) {
        const LONG lockUser = GetCamera(n)->GetCachedRemoteLockUser();
        // A camera that nobody holds gets no record. If camera 3 of 4 is held by user 7, the loop
        // writes one record, for entry 3, with 7 in the user number format.
        if (lockUser > 0)
            CRecordAppender(writer.BeginRecord(kLockUserRecord, m_numbers.camera, n)).Number(m_numbers.user, lockUser);
    }
    const auto bits = [&](BYTE type, BOOL (CCamera::*flag)() const) {
        // A cached flag may be 255 as well as 0 or 1, and the comparison folds it to one bit:
        // cached values of 1, 0 and 255 go out as set, clear and set.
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
    // VTS_SCODE describes the one argument after it, status. The two must change together.
    NotifySink(GetSinkList(), requester, id, dispid, reinterpret_cast<const BYTE*>(VTS_SCODE), status);
}

void CCameras::ConfigureVideoLossResponse(LPDISPATCH sink, LONG id)
{
    const BYTE message[] = {kConfigureVideoLossCommand};
    IRequestOwner& owner = m_site.GetRequestOwner();
    // The request is created even when the table is detached, so that the refusal comes from the
    // request itself through Fail. After Fail or SendRequest this method does not touch the
    // request again.
    auto* request = new CDeviceRequest(sink, id, owner, *this, CamerasDispid::ConfigureVideoLossResponse, message);
    if (!IsEnabled()) {
        request->Fail();
        return;
    }
    owner.SendRequest(request);
}

// Both versions are read from the site at each call, not kept from construction, so an operation
// gets the layout that fits the versions at the time it is made.
SCameraRecordLayout CCameras::RecordLayout()
{
    return SCameraRecordLayout::Of(m_capacity, m_site.GetSpecificationVersion(), m_site.GetSystemVersion());
}

// The layout made here, with no version, only fills the place until Prepared replaces it. Each
// direction carries its own DISPID; m_lockout, for example, downloads under DownloadLockout and
// uploads under UploadLockout.
CCameras::SPart CCameras::MakePart(CCameraTransferRecords::Code code, BYTE group, DISPID download, DISPID upload)
{
    return {{code, group, m_numbers.camera, SCameraRecordLayout::Of(m_capacity, kNoVersion, kNoVersion)},
            {*this, m_site, GetCount(), download},
            {*this, m_site, GetCount(), upload}};
}

// Changes the part in place and returns that same part, so the layout set here stays until the
// next call. A new transfer member must pass its part through here too, or it would work with the
// layout for no version.
CCameras::SPart& CCameras::Prepared(SPart& part)
{
    part.layout.SetRecordLayout(RecordLayout());
    return part;
}

LONG CCameras::Download(SPart& part, LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    // Both the plain and the mirrored operation type are named here, and the choice between them
    // is left to SubmitDownload.
    return SubmitDownload<CTableDownloadOperation, CMirroredDownloadOperation>(*GetDocument(), Prepared(part),
                                                                               configurationTable, sink, id);
}

LONG CCameras::Upload(SPart& part, LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return SubmitUpload<CTableUploadOperation>(*GetDocument(), Prepared(part), configurationTable, sink, id);
}

LONG CCameras::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Download(m_whole, configurationTable, sink, id);
}

LONG CCameras::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Upload(m_whole, configurationTable, sink, id);
}

// The entry number is ignored: whichever entry is passed, the copy is submitted with the download
// half of the whole-record part.
LONG CCameras::CreateMirrorCopyOperation(LONG)
{
    return SubmitMirrorCopy(*GetDocument(), m_whole.download, Prepared(m_whole).layout);
}

LONG CCameras::CreateDownloadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Download(m_other, configurationTable, sink, id);
}

LONG CCameras::CreateUploadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Upload(m_other, configurationTable, sink, id);
}

LONG CCameras::CreateDownloadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Download(m_lockout, configurationTable, sink, id);
}

LONG CCameras::CreateUploadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Upload(m_lockout, configurationTable, sink, id);
}

void CCameras::DownloadVideoLossResponse(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    // The video-loss flags have operation classes of their own, so this cannot go through
    // Download, which fixes the general table operations.
    SubmitDownload<CVideoLossDownloadOperation, CMirroredVideoLossDownloadOperation>(
        *GetDocument(), Prepared(m_videoLoss), configurationTable, sink, id);
}

void CCameras::UploadVideoLossResponse(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    SubmitUpload<CVideoLossUploadOperation>(*GetDocument(), Prepared(m_videoLoss), configurationTable, sink, id);
}

void CCameras::DownloadRemoteLockout(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    // The LONG that Download returns is dropped, because the dispatch map declares this member as
    // VT_EMPTY.
    Download(m_remoteLockout, configurationTable, sink, id);
}

void CCameras::UploadRemoteLockout(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    Upload(m_remoteLockout, configurationTable, sink, id);
}

// MFC builds the call from the VTS lists without checking them against the C++ signature, so they
// must agree. The transfers take two dispatch pointers and a LONG, while
// ConfigureVideoLossResponse takes one dispatch pointer and a LONG.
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
