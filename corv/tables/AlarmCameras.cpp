/*
 * Keeps the ordered cameras of one alarm as automation objects and carries them to and from files
 * and memory images. Clients count entries from 1, the code itself from 0. A put or the editor's
 * setter marks the alarm modified only when the stored value really changed. Loading a file
 * appends entries, while a memory image overwrites those already there, so the collection must be
 * empty before a file load and filled before an image is read.
 */
#include "corv/tables/AlarmCameras.h"

#include "corv/tables/Alarm.h"

#include "corv/core/model/TableCollection.h"

#include "shared/CameraRemoteFunctionDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"

namespace corvane::corv {

IMPLEMENT_DYNAMIC(CAlarmCamera, CCameraRemoteFunction)
IMPLEMENT_DYNAMIC(CAlarmCamerasCollection, CCmdTarget)

namespace {

// The remote-function code with which an alarm calls up its first camera.
constexpr LONG kAlarmCallUpCode = 0x7000510;

}  // namespace

CAlarmCamera::CAlarmCamera(CConfigurationDocument* document, CAlarmCamerasCollection* collection, LONG camera,
                           LONG code)
    : CCameraRemoteFunction(document, camera, code), m_pCollection(collection), m_xControllingUnknown(this, collection)
{
    // Client references go through the controlling unknown, made with the collection as owner.
    // Without this line they would count on the entry alone and not keep the alarm alive.
    m_pOuterUnknown = &m_xControllingUnknown;
}

LPDISPATCH CAlarmCamera::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pCollection->GetIDispatch(TRUE);
}

void CAlarmCamera::Detach()
{
    m_pDocument = nullptr;
}

void CAlarmCamera::PutCamera(LONG camera)
{
    // The setter's result tells whether the number changed, so putting the same camera again
    // leaves the alarm unmodified.
    if (SetCamera(camera))
        m_pCollection->GetAlarm()->SetModified(TRUE);
}

void CAlarmCamera::PutRemoteFunction(LONG code)
{
    if (SetRemoteFunction(code))
        m_pCollection->GetAlarm()->SetModified(TRUE);
}

BEGIN_DISPATCH_MAP(CAlarmCamera, CCameraRemoteFunction)
    DISP_PROPERTY_EX_ID(CAlarmCamera, "Camera", CameraRemoteFunctionDispid::Camera, GetCamera, PutCamera, VT_I4)
    DISP_PROPERTY_EX_ID(CAlarmCamera, "RemoteFunction", CameraRemoteFunctionDispid::RemoteFunction, GetRemoteFunction,
                        PutRemoteFunction, VT_I4)
    DISP_PROPERTY_EX_ID(CAlarmCamera, "Parent", ObjectDispid::Parent, GetParent, SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

CAlarmCamerasCollection::CAlarmCamerasCollection(CConfigurationDocument* document, CAlarm* alarm)
    : CCollection(document), m_pAlarm(alarm), m_xControllingUnknown(this, alarm)
{
    m_pOuterUnknown = &m_xControllingUnknown;
}

CCmdTarget* CAlarmCamerasCollection::GetAt(LONG index)
{
    // Client index 1 is the first entry. Index 0 becomes -1, which GetCameraAt answers with null.
    return GetCameraAt(index - 1);
}

LONG CAlarmCamerasCollection::GetCount()
{
    return static_cast<LONG>(m_cameras.size());
}

CAlarmCamera* CAlarmCamerasCollection::GetCameraAt(LONG index) const
{
    if (index < 0 || index >= static_cast<LONG>(m_cameras.size()))
        return nullptr;
    return m_cameras[static_cast<size_t>(index)].get();
}

LONG CAlarmCamerasCollection::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : static_cast<LONG>(ObjectTypeCode::AlarmCameras);
}

LPDISPATCH CAlarmCamerasCollection::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pAlarm->GetIDispatch(TRUE);
}

void CAlarmCamerasCollection::Fill(LONG count, LONG number)
{
    // count must not be negative: the cast would turn it into a huge size and reserve would throw.
    // The entries are appended, so the collection should be empty. Fill(3, 7) gives camera 7 with
    // the call-up code, then two entries with camera 0 and code 0.
    m_cameras.reserve(static_cast<size_t>(count));
    for (LONG i = 0; i < count; ++i) {
        if (i == 0)
            m_cameras.push_back(std::make_unique<CAlarmCamera>(m_pDocument, this, number, kAlarmCallUpCode));
        else
            m_cameras.push_back(std::make_unique<CAlarmCamera>(m_pDocument, this));
    }
}

void CAlarmCamerasCollection::SetCamera(LONG index, LONG camera)
{
    CAlarmCamera* alarmCamera = GetCameraAt(index);
    if (alarmCamera != nullptr && alarmCamera->SetCamera(camera))
        m_pAlarm->SetModified(TRUE);
}

LONG CAlarmCamerasCollection::ReadCount(CArchive& archive)
{
    LONG count = 0;
    archive >> count;
    // The image limit protects the in-place loop of Serialize, which indexes the existing entries
    // without a check. An image with fewer entries passes: 2 stored for 4 existing rereads the
    // first two and leaves the others as they are.
    if (count < 0 || (table_collection::IsMemoryImage(archive) && count > GetCount()))
        AfxThrowArchiveException(CArchiveException::badIndex, archive.m_strFileName);
    return count;
}

void CAlarmCamerasCollection::Serialize(CArchive& archive, UINT schema)
{
    if (archive.IsStoring()) {
        archive << GetCount();
        for (const auto& camera : m_cameras)
            camera->SerializeData(archive, schema);
        return;
    }
    const LONG count = ReadCount(archive);
    if (table_collection::IsMemoryImage(archive)) {
        for (LONG i = 0; i < count; ++i)
            m_cameras[static_cast<size_t>(i)]->SerializeData(archive, schema);
        return;
    }
    for (LONG i = 0; i < count; ++i) {
        // The entry joins the collection before its fields are read, so it stays there if the read
        // throws. The vector holds pointers, so growing it does not move entries whose address a
        // controlling unknown or a client already has.
        m_cameras.push_back(std::make_unique<CAlarmCamera>(m_pDocument, this));
        m_cameras.back()->SerializeData(archive, schema);
    }
}

void CAlarmCamerasCollection::DetachCameras()
{
    // The entries are kept, only cut off from the document, so one that a client still holds
    // remains a valid object whose Parent is null.
    m_pDocument = nullptr;
    for (const auto& camera : m_cameras)
        camera->Detach();
}

BEGIN_DISPATCH_MAP(CAlarmCamerasCollection, CCollection)
    DISP_PROPERTY_EX_ID(CAlarmCamerasCollection, "ObjectType", ObjectDispid::ObjectType, GetObjectType, SetNotSupported,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CAlarmCamerasCollection, "Parent", ObjectDispid::Parent, GetParent, SetNotSupported,
                        VT_DISPATCH)
END_DISPATCH_MAP()

}  // namespace corvane::corv
