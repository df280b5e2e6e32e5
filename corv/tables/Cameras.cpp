/*
 * Implements the table that owns the camera rows: creating and copying tables, finding free
 * logical numbers and passing whole-table transfers to the hardware twin. It also keeps the rows'
 * keyboard sets in step with the capacity, in two separate steps: SetCameraCount only shortens
 * them and ResizeKeyboardSets only lengthens them. Both read the limit from the document's
 * capacity at the time of the call, so the capacity must hold its new values first.
 */
#include "corv/tables/Cameras.h"

#include "corv/core/model/ExternalHold.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/LoadedText.h"
#include "corv/tables/TableCopy.h"

#include "corv/res/resource.h"

#include "shared/CameraDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/TableDispids.h"

#include "platform/mfc/Exceptions.h"

#include <algorithm>
#include <iterator>

namespace corvane::corv {

IMPLEMENT_SERIAL(CCameras, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// The most cameras a stored camera table may hold: the largest camera limit of any model.
LONG StoredCameraLimit()
{
    // Bound as a reference to the array, which keeps its size, so std::begin and std::end can work
    // on it; a pointer would not compile there.
    const LONG(&defaults)[kSystemModelCount] = kCapacityMembers[CapacityIndex::CameraLimit].defaults;
    return *std::max_element(std::begin(defaults), std::end(defaults));
}

}  // namespace

CCameras::CCameras() : CCameras(nullptr) {}

CCameras::CCameras(CConfigurationDocument* document)
    : CDeviceTable(document, LoadedText(IDS_CAMERA_TABLE), StoredCameraLimit())
{
    // Cameras added when the document takes over the switcher's capacity start unassigned.
    m_bConstructed = TRUE;
}

LONG CCameras::GetObjectType()
{
    return ObjectTypeCode::Cameras;
}

LPDISPATCH CCameras::NewObject()
{
    // FALSE means that no reference is added: the caller receives the one the new object starts
    // with, and the table goes away when that is released.
    return (new CCameras)->GetIDispatch(FALSE);
}

void CCameras::CopyObject(LPDISPATCH source)
{
    table_copy::CopySharedRows(*this, table_copy::SourceOfClass<CCameras>(source));
}

void CCameras::DownloadVideoLossResponse(LPDISPATCH sink, LONG id)
{
    // The four transfers here differ only in the proxy member they name; TransferThroughTwin does
    // the rest.
    TransferThroughTwin(&CHardwareCamerasProxy::DownloadVideoLossResponse, sink, id);
}

void CCameras::UploadVideoLossResponse(LPDISPATCH sink, LONG id)
{
    TransferThroughTwin(&CHardwareCamerasProxy::UploadVideoLossResponse, sink, id);
}

void CCameras::DownloadRemoteLockout(LPDISPATCH sink, LONG id)
{
    TransferThroughTwin(&CHardwareCamerasProxy::DownloadRemoteLockout, sink, id);
}

void CCameras::UploadRemoteLockout(LPDISPATCH sink, LONG id)
{
    TransferThroughTwin(&CHardwareCamerasProxy::UploadRemoteLockout, sink, id);
}

void CCameras::ConfigureVideoLossResponse(LPDISPATCH sink, LONG id)
{
    // Off line, or without a document, the request ends here and this method sends nothing to
    // sink.
    if (m_pDocument == nullptr || !m_pDocument->IsOnLine())
        return;
    // Lives until the end of the scope, so the hold is in place before the twin is called and
    // lasts until that call returns.
    CExternalHold hold(*this);
    m_twinProxy.ConfigureVideoLossResponse(sink, id);
}

LONG CCameras::KeyboardLimit() const
{
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    // The 0 given without a capacity is harmless to the sets: neither truncating nor extending to
    // 0 bits changes them.
    return capacity == nullptr ? 0 : capacity->GetKeyboardLimit();
}

void CCameras::SetCameraCount(SHORT count)
{
    // Resizing goes first, so the loop visits just the rows the table has afterwards.
    ResizeArray(count);
    const LONG keyboards = KeyboardLimit();
    for (CCamera* camera : m_rows)
        camera->TruncateKeyboardSets(keyboards);
}

void CCameras::ResizeKeyboardSets()
{
    const LONG keyboards = KeyboardLimit();
    for (CCamera* camera : m_rows)
        camera->ExtendKeyboardSets(keyboards);
}

void CCameras::ResizeArray(LONG count)
{
    Resize(count);
}

// Searches upwards from 1 and stops at the first number without a row: with 1 and 2 taken and a
// limit of 100 it gives 3. Without a capacity the limit is 0 and so is the result.
LONG CCameras::FindFreeLogicalNumber()
{
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    const LONG limit = capacity == nullptr ? 0 : capacity->GetLogicalCameraNumberLimit();
    LONG n = 1;
    while (n < limit && PhysicalNumber(n) != 0)
        ++n;
    return n < limit ? n : limit;
}

// Each entry takes a sink and an id, hence the same VTS list throughout; it must change together
// with a handler's parameters. Ids not listed are looked up in the map of CCorvaneCollectionTable.
BEGIN_DISPATCH_MAP(CCameras, CCorvaneCollectionTable)
    DISP_FUNCTION_ID(CCameras, "DownloadOther", TableDispid::DownloadOther, DownloadOther, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCameras, "UploadOther", TableDispid::UploadOther, UploadOther, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCameras, "DownloadLockout", TableDispid::DownloadLockout, DownloadLockout, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCameras, "UploadLockout", TableDispid::UploadLockout, UploadLockout, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCameras, "ConfigureVideoLossResponse", CamerasDispid::ConfigureVideoLossResponse,
                     ConfigureVideoLossResponse, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCameras, "DownloadVideoLossResponse", CamerasDispid::DownloadVideoLossResponse,
                     DownloadVideoLossResponse, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCameras, "UploadVideoLossResponse", CamerasDispid::UploadVideoLossResponse,
                     UploadVideoLossResponse, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCameras, "DownloadRemoteLockout", CamerasDispid::DownloadRemoteLockout, DownloadRemoteLockout,
                     VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCameras, "UploadRemoteLockout", CamerasDispid::UploadRemoteLockout, UploadRemoteLockout, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corv
