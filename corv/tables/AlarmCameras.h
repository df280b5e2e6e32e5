// CAlarmCamera: one camera that an alarm calls up, with the remote-function code sent with it.
// CAlarmCamerasCollection: the alarm cameras of one alarm, in the order the switcher calls them
// up.
//
// The alarm owns its collection and the collection owns its alarm cameras; a client reference
// on either counts on the alarm (and so on its document), so a client that keeps an alarm
// camera keeps its alarm alive.
//
// UI thread only.
#pragma once

#include "corv/tables/CameraRemoteFunction.h"
#include "corv/tables/OwnedUnknown.h"

#include "corv/core/model/Collection.h"

#include <memory>
#include <vector>

class CArchive;

namespace corvane::corv {

class CAlarm;
class CAlarmCamerasCollection;

class CAlarmCamera : public CCameraRemoteFunction {
    DECLARE_DYNAMIC(CAlarmCamera)

public:
    // camera and code as given, unchecked, in collection.
    CAlarmCamera(CConfigurationDocument* document, CAlarmCamerasCollection* collection, LONG camera = 0, LONG code = 0);

    // The collection's IDispatch with a reference; null without a document.
    LPDISPATCH GetParent();
    // Forgets the document: its alarm leaves it.
    void Detach();

protected:
    // Its collection owns it: its last reference does not delete it.
    void OnFinalRelease() override {}

    DECLARE_DISPATCH_MAP()

private:
    // The automation puts: a change marks the owning alarm modified, so that it is saved.
    void PutCamera(LONG camera);
    void PutRemoteFunction(LONG code);

    CAlarmCamerasCollection* m_pCollection;
    COwnedUnknown m_xControllingUnknown;
};

class CAlarmCamerasCollection : public CCollection {
    DECLARE_DYNAMIC(CAlarmCamerasCollection)

public:
    CAlarmCamerasCollection(CConfigurationDocument* document, CAlarm* alarm);

    CCmdTarget* GetAt(LONG index) override;
    LONG GetCount() override;
    // The alarm camera at a 0-based index; null outside the collection.
    CAlarmCamera* GetCameraAt(LONG index) const;
    CAlarm* GetAlarm() const { return m_pAlarm; }
    // The collection's type code while it belongs to a document, else 0.
    LONG GetObjectType();
    // The alarm's IDispatch with a reference; null without a document.
    LPDISPATCH GetParent();

    // Makes count alarm cameras with the defaults of alarm number: the first camera number
    // with the alarm call-up code, the others camera 0 with code 0.
    void Fill(LONG count, LONG number);
    // Sets the camera of the alarm camera at a 0-based index; a change marks the alarm
    // modified. Used by the alarm editor.
    void SetCamera(LONG index, LONG camera);
    // The stored count (32-bit), then each alarm camera. A file appends one alarm camera per
    // stored entry; a memory image rereads the existing ones in place and is refused
    // (CArchiveException*, badIndex) when it holds more than there are. A negative count is
    // refused the same way.
    void Serialize(CArchive& archive, UINT schema);
    // The object's own one-argument Serialize stays in view beside the collection's.
    using CCollection::Serialize;

    // The alarm leaves its document: so do its alarm cameras.
    void DetachCameras();

protected:
    // The alarm owns the collection: its last reference does not delete it.
    void OnFinalRelease() override {}

    DECLARE_DISPATCH_MAP()

private:
    LONG ReadCount(CArchive& archive);

    CAlarm* m_pAlarm;
    std::vector<std::unique_ptr<CAlarmCamera>> m_cameras;
    COwnedUnknown m_xControllingUnknown;
};

}  // namespace corvane::corv
