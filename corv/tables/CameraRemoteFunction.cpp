/*
 * Keeps a camera number and a remote-function code as one automation pair and reads it from
 * archives of either code width. The setters store only a real change and report it, and leave it
 * to the caller to act on that. Only the camera is held to a range; the code may take any value.
 */
#include "corv/tables/CameraRemoteFunction.h"

#include "corv/tables/Capacity.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/CorvaneObject.h"

#include "shared/CameraRemoteFunctionDispids.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/MemFile.h"

namespace corvane::corv {

IMPLEMENT_DYNAMIC(CCameraRemoteFunction, CCmdTarget)

namespace {

// Files of older schemas hold the code in 16 bits.
constexpr UINT kLongCodeSchema = 3;

bool HoldsLongCode(CArchive& archive, UINT schema)
{
    // A memory archive is recognised by the class of its file and settles the matter before the
    // schema is looked at.
    if (archive.GetFile()->IsKindOf(RUNTIME_CLASS(CMemFile)))
        return true;
    return IsGivenSchema(schema) && schema >= kLongCodeSchema;
}

}  // namespace

CCameraRemoteFunction::CCameraRemoteFunction(CConfigurationDocument* document) : CCorvDocCmdTarget(document) {}

CCameraRemoteFunction::CCameraRemoteFunction(CConfigurationDocument* document, LONG camera, LONG code)
    : CCorvDocCmdTarget(document), m_nCamera(camera), m_nRemoteFunction(code)
{
}

void CCameraRemoteFunction::SerializeData(CArchive& archive, UINT schema)
{
    if (archive.IsStoring()) {
        archive << m_nCamera << m_nRemoteFunction;
        return;
    }
    archive >> m_nCamera;
    if (HoldsLongCode(archive, schema)) {
        archive >> m_nRemoteFunction;
        return;
    }
    WORD code = 0;
    archive >> code;
    // Replaces the low half only: a code of 0x00030001 that reads 0x0010 becomes 0x00030010. A
    // freshly made pair with code 0 simply gets the 16-bit value.
    m_nRemoteFunction = static_cast<LONG>((static_cast<DWORD>(m_nRemoteFunction) & 0xFFFF0000u) | code);
}

LONG CCameraRemoteFunction::CameraLimit() const
{
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    // Without a capacity the limit is 0, so SetCamera then accepts nothing but camera 0.
    return capacity == nullptr ? 0 : capacity->GetCameraLimit();
}

BOOL CCameraRemoteFunction::SetCamera(LONG camera)
{
    if (camera == m_nCamera || camera < 0 || camera > CameraLimit())
        return FALSE;
    m_nCamera = camera;
    return TRUE;
}

BOOL CCameraRemoteFunction::SetRemoteFunction(LONG code)
{
    if (code == m_nRemoteFunction)
        return FALSE;
    m_nRemoteFunction = code;
    return TRUE;
}

void CCameraRemoteFunction::CopyFrom(const CCameraRemoteFunction& other)
{
    m_nCamera = other.m_nCamera;
    m_nRemoteFunction = other.m_nRemoteFunction;
}

BEGIN_DISPATCH_MAP(CCameraRemoteFunction, CCorvDocCmdTarget)
    DISP_PROPERTY_EX_ID(CCameraRemoteFunction, "Camera", CameraRemoteFunctionDispid::Camera, GetCamera, PutCamera,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CCameraRemoteFunction, "RemoteFunction", CameraRemoteFunctionDispid::RemoteFunction,
                        GetRemoteFunction, PutRemoteFunction, VT_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corv
