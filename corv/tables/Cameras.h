// CCamera: one video input of the switcher, a row of the camera table: its installation
// (local, remote through a remote bay, trunk through a monitor output), camera group,
// lockouts of users and keyboards, video-loss response, controllability and map icon. While
// the document is on line it passes live requests (remote functions, remote lock, positions)
// to its twin in the hardware server.
//
// CCameras: the camera table, one row per video input, with the transfers of the camera data
// to and from the switcher through the table's twin.
//
// The document owns its camera table; the table holds its rows. A row taken out of the table
// (a smaller camera count) may stay alive for a client: it then answers without a document
// and never touches its former table. UI thread only.
#pragma once

#include "corv/tables/BitSet.h"
#include "corv/tables/DeviceTable.h"
#include "corv/tables/TableRow.h"

#include "corv/core/model/NamedObject.h"
#include "corv/core/model/TableCollection.h"
#include "corv/core/proxies/HardwareCameraProxies.h"

#include "platform/mfc/String.h"

namespace corvane::corv {

struct CSetSizes;
class CCameras;
class CCamera;
using CCameraCollection = CTableCollection<CCamera, CHardwareCamerasProxy>;

// How a camera reaches the switcher.
enum class CameraInstallation : SHORT { Local = 0, Remote = 1, Trunk = 2 };

class CCamera : public CTableRow<CNamedObject, CCameraCollection> {
    DECLARE_SERIAL(CCamera)

public:
    // Made by its runtime class: no document, no table, empty sets and title, every field 0.
    CCamera();
    // Camera position + 1 of table with its defaults: logical number = its number while that
    // is within the capacity's LocalCameraLimit, else unassigned.
    CCamera(CConfigurationDocument* document, CCameraCollection* table, LONG position);
    // A camera whose fields are read next: empty sets and title, every field 0.
    CCamera(CConfigurationDocument* document, CCameraCollection* table);

    // The camera's type code while it belongs to a document, else 0.
    LONG GetObjectType() override;
    // The capacity's CameraTitleLength; 0 without a document or capacity.
    WORD GetTextLength() const override;
    // kUnconfigured always; otherwise, while attached, a number from 0 to the capacity's
    // LogicalCameraNumberLimit that no camera of the table has.
    BOOL IsLogicalNumberAvailable(LONG n) override;
    // Puts the camera into (insert) or takes it out of the table's configured rows; nothing
    // without a document.
    void UpdateConfiguredList(BOOL insert) override;
    // New clear lockout sets sized to the users and keyboard tables, the installation that
    // the number gives (remote above LocalCameraLimit), the title "Camera n" (empty for
    // kUnconfigured, which also leaves the configured rows to the caller), every other field
    // its default. A numbered camera joins the configured rows.
    void InitializeForLogicalNumber(LONG n) override;

    // The named part, then the four sets and the seven 32-bit fields. IsControllable is read
    // only from memory images and from files of schema 6 on; older files leave it as it is.
    void SerializeData(CArchive& archive, UINT schema) override;

    // The automation members. Gets answer 0 (null) and puts do nothing while the camera has
    // no document, except IconIdentity. A put that breaks a rule is ignored without an error,
    // except a CameraType outside 0 to 2 (DISP_E_OVERFLOW).
    //
    // The sets as BSTRs of one character per byte; a put stores what differs. Anything but a
    // BSTR is converted first (DISP_E_TYPEMISMATCH when it cannot be).
    VARIANT GetLockedUsers() { return SetAsBstr(m_lockedUsers); }
    void SetLockedUsers(const VARIANT& value) { PutSet(m_lockedUsers, value); }
    VARIANT GetLockedKeyboards() { return SetAsBstr(m_lockedKeyboards); }
    void SetLockedKeyboards(const VARIANT& value) { PutSet(m_lockedKeyboards, value); }
    VARIANT GetRemoteFunctionLockedKeyboards() { return SetAsBstr(m_remoteFunctionLockedKeyboards); }
    void SetRemoteFunctionLockedKeyboards(const VARIANT& value) { PutSet(m_remoteFunctionLockedKeyboards, value); }
    VARIANT GetRemoteFunctionLockedUsers() { return SetAsBstr(m_remoteFunctionLockedUsers); }
    void SetRemoteFunctionLockedUsers(const VARIANT& value) { PutSet(m_remoteFunctionLockedUsers, value); }
    // A BSTR. A null value (a null BSTR, VT_NULL, VT_EMPTY) or an equal text is ignored; a
    // new one is stored and the views showing the camera page redraw the camera's icon cell.
    VARIANT GetIconTypeDescription();
    void SetIconTypeDescription(const VARIANT& value);
    // Works without a document too; stored without marking anything or telling anyone.
    LONG GetIconIdentity() const { return m_nIconIdentity; }
    void SetIconIdentity(LONG identity) { m_nIconIdentity = identity; }
    // Changing the installation adjusts the bay, trunk monitor, logical number and title
    // that go with it; the sinks hear the new type.
    SHORT GetCameraType();
    void SetCameraType(SHORT type);
    BOOL GetRemoteID();
    void SetRemoteID(BOOL remoteId);
    // Taken by a remote or trunk camera, from 1 to the capacity's RemoteBayLimit.
    LONG GetRemoteBay();
    void SetRemoteBay(LONG bay);
    // Taken by a trunk camera, from 1 to the capacity's TrunkMonitorLimit.
    LONG GetTrunkMonitor();
    void SetTrunkMonitor(LONG monitor);
    // From 0 to the capacity's CameraGroupLimit.
    LONG GetCameraGroup();
    void SetCameraGroup(LONG group);
    // The sinks hear the new value.
    BOOL GetEnableVideoLossResponse();
    void SetEnableVideoLossResponse(BOOL enable);
    BOOL GetIsControllable();
    void SetIsControllable(BOOL controllable);

    // The live members: while the document is on line they call the twin's member of the same
    // name with the same arguments and answer what it answers (its errors go to the caller);
    // otherwise nothing is sent and gets answer 0. Completions reach sink from the hardware
    // server under the member's DISPID.
    CORVANE_CAMERA_LIVE_MEMBERS(CORVANE_LIVE_ROW_MEMBER)
    void PerformRemoteFunction(LONG user, SHORT osrd, LPDISPATCH sink, LONG id);
    void PerformExtendedRemoteFunction(LONG user, LONG action, SHORT duration, LPDISPATCH sink, LONG id);
    void SetAbsolutePosition(LONG user, LONG pan, LONG tilt, LONG lens, LPDISPATCH sink, LONG id);
    void GetAbsolutePosition(LPDISPATCH sink, LONG id);
    void BeginRepetitivePositionUpdates(LONG mode, LPDISPATCH sink, LONG id);
    void EndRepetitivePositionUpdates(LPDISPATCH sink, LONG id);
    void GetDeviceInfo(LPDISPATCH sink, LONG id);

    // The editors' replacements of a whole set: bytes holds at least the set's length; the
    // camera is marked modified when the set changed.
    void ReplaceLockedUsers(const BYTE* bytes) { ReplaceSet(m_lockedUsers, bytes); }
    void ReplaceLockedKeyboards(const BYTE* bytes) { ReplaceSet(m_lockedKeyboards, bytes); }
    void ReplaceRemoteFunctionLockedKeyboards(const BYTE* bytes) { ReplaceSet(m_remoteFunctionLockedKeyboards, bytes); }
    void ReplaceRemoteFunctionLockedUsers(const BYTE* bytes) { ReplaceSet(m_remoteFunctionLockedUsers, bytes); }
    // Asks the sinks advised on the camera to open their icon configuration for its
    // IconIdentity.
    void FireConfigureIcon();
    // Takes the number, logical number, client storage, title, sets and the seven fields of
    // other (the camera joins or leaves the configured rows with its new logical number);
    // the icon type description becomes empty, the icon identity stays.
    void CopyFrom(const CCamera& other);

    // Refits the capacity-derived sets to the tables' rows and the capacity of now, as a new
    // row would have them, keeping the bits below both before's sizes and the new ones; nothing
    // else of the row changes.
    void FitSetsToCapacity(const CSetSizes& before);
    // The two keyboard sets, cut to or grown to bits bits.
    void TruncateKeyboardSets(LONG bits);
    void ExtendKeyboardSets(LONG bits);

    const CBitSet& GetLockedUsersSet() const { return m_lockedUsers; }
    const CBitSet& GetLockedKeyboardsSet() const { return m_lockedKeyboards; }
    const CBitSet& GetRemoteFunctionLockedKeyboardsSet() const { return m_remoteFunctionLockedKeyboards; }
    const CBitSet& GetRemoteFunctionLockedUsersSet() const { return m_remoteFunctionLockedUsers; }

protected:
    DECLARE_DISPATCH_MAP()

private:
    VARIANT SetAsBstr(const CBitSet& set) const;
    void PutSet(CBitSet& set, const VARIANT& value);
    void ReplaceSet(CBitSet& set, const BYTE* bytes);
    // Stores value into field when the camera is attached, accepts it and it differs; TRUE
    // when it did (the camera is then marked modified).
    BOOL Store(LONG& field, LONG value, bool accepted);
    // The logical number the camera type put gives, keeping the configured rows in step.
    void TakeLogicalNumber(LONG n);
    // "Camera " and n.
    void SetNumberedTitle(LONG n);
    CCapacity* Capacity() const;

    CHardwareCameraProxy m_twinProxy;
    CBitSet m_lockedUsers;
    CBitSet m_lockedKeyboards;
    CBitSet m_remoteFunctionLockedKeyboards;
    CBitSet m_remoteFunctionLockedUsers;
    LONG m_nCameraType = 0;
    LONG m_bRemoteID = FALSE;
    LONG m_nRemoteBay = 0;
    LONG m_nTrunkMonitor = 0;
    LONG m_nCameraGroup = 0;
    LONG m_bEnableVideoLossResponse = FALSE;
    LONG m_bIsControllable = FALSE;
    CString m_strIconTypeDescription;
    LONG m_nIconIdentity = 0;
};

class CCameras : public CDeviceTable<CCamera, CHardwareCamerasProxy> {
    DECLARE_SERIAL(CCameras)

public:
    // A detached table without rows (NewObject's).
    CCameras();
    // The camera table of document, without rows until the document sizes it.
    explicit CCameras(CConfigurationDocument* document);

    LONG GetObjectType() override;
    // A new detached camera table, with a reference.
    LPDISPATCH NewObject() override;
    // Each camera takes CCamera::CopyFrom of the camera at its position in source, over the
    // cameras both tables have, and the table is marked modified. A source that is not a
    // camera table of this program raises E_INVALIDARG and changes nothing.
    void CopyObject(LPDISPATCH source) override;

    // The camera table's further transfers: each a TransferThroughTwin of the twin's member of
    // the same name.
    void DownloadVideoLossResponse(LPDISPATCH sink, LONG id);
    void UploadVideoLossResponse(LPDISPATCH sink, LONG id);
    void DownloadRemoteLockout(LPDISPATCH sink, LONG id);
    void UploadRemoteLockout(LPDISPATCH sink, LONG id);
    // On line: the twin applies the switcher's video-loss response configuration and answers
    // sink, which is passed as it is (no default sink, the view stays as it is). Off line
    // nothing happens.
    void ConfigureVideoLossResponse(LPDISPATCH sink, LONG id);

    // Resizes to count cameras, then cuts every camera's keyboard sets to the capacity's
    // KeyboardLimit.
    void SetCameraCount(SHORT count);
    // Grows every camera's keyboard sets to the capacity's KeyboardLimit.
    void ResizeKeyboardSets();
    // Keeps the cameras below count, detaches the others (dropping their sinks) and creates
    // the missing ones with the defaults of their numbers.
    void ResizeArray(LONG count);
    // The lowest logical number from 1 that no camera has; the capacity's
    // LogicalCameraNumberLimit when every lower one is taken.
    LONG FindFreeLogicalNumber();

protected:
    DECLARE_DISPATCH_MAP()

private:
    LONG KeyboardLimit() const;
};

}  // namespace corvane::corv
