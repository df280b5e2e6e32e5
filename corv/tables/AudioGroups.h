// CAudioGroup: a set of cameras tied to one audio channel of the switcher, with a title and a
// logical number. CAudioGroups: the table. Groups have no twins in the hardware server; the
// table has one. Audio groups entered the configuration file with schema 9.
//
// UI thread only.
#pragma once

#include "corv/tables/BitSet.h"
#include "corv/tables/TableRow.h"

#include "corv/core/model/HardwareObjectProxy.h"
#include "corv/core/model/NamedObject.h"
#include "corv/core/model/TableCollection.h"
#include "corv/core/proxies/HardwarePlainTableProxies.h"

#include "platform/ole/Guid.h"

namespace corvane::corv {

struct CSetSizes;
class CAudioGroups;
class CAudioGroup;
using CAudioGroupCollection = CTableCollection<CAudioGroup, CHardwareAudioGroupsProxy>;

// The dispinterfaces IAudioGroups and IAudioGroup.
inline constexpr IID kAudioGroupsInterface{
    0x1774a851, 0xfed9, 0x11d1, {0xac, 0xf2, 0x00, 0x60, 0xb0, 0x3d, 0x84, 0x6d}};
inline constexpr IID kAudioGroupInterface{0x1774a853, 0xfed9, 0x11d1, {0xac, 0xf2, 0x00, 0x60, 0xb0, 0x3d, 0x84, 0x6d}};

class CAudioGroup : public CTableRow<CNamedObject, CAudioGroupCollection> {
    DECLARE_DYNCREATE(CAudioGroup)

public:
    // Made by its class record: no document, no table, number 1, no cameras.
    CAudioGroup();
    // Group position + 1 of table with the defaults of that logical number.
    CAudioGroup(CConfigurationDocument* document, CAudioGroupCollection* table, LONG position);
    // Group 1 with an empty title and camera set, whose fields are read next.
    CAudioGroup(CConfigurationDocument* document, CAudioGroupCollection* table);

    LONG GetObjectType() override;
    // The capacity's AudioGroupTitleLength; 0 without a document.
    WORD GetTextLength() const override;
    // 1 to the capacity's LogicalAudioGroupNumberLimit.
    BOOL IsLogicalNumberAvailable(LONG n) override;
    // Titles the group string IDS_AUDIO_GROUP_TITLE followed by n, gives it logical number n
    // and an empty set of AudioGroupCameraLimit cameras, and puts it into the configured rows.
    void InitializeForLogicalNumber(LONG n) override;
    // Refits the capacity-derived sets to the tables' rows and the capacity of now, as a new
    // row would have them, keeping the bits below both before's sizes and the new ones; nothing
    // else of the row changes.
    void FitSetsToCapacity(const CSetSizes& before);

    // The camera set as a BSTR of one character per byte (a VARIANT, so that the zero bytes
    // travel too); a null BSTR without a document.
    VARIANT GetCameras();
    // Copies the low bytes of the characters of a BSTR (any other value is converted to one)
    // into the set, as many as it has, zeros past the string's end; only with a document; a
    // change marks the group modified.
    void SetCameras(const VARIANT& cameras);
    const CBitSet& GetCameraSet() const { return m_cameras; }

    // The named part and the camera set; a table stream older than schema 9 holds nothing.
    void SerializeData(CArchive& archive, UINT schema) override;
    // Takes the numbers, client storage and both titles of source; the camera set stays.
    void CopyFrom(const CAudioGroup& source);

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    CHardwareObjectProxy m_twinProxy;
    CBitSet m_cameras;
};

class CAudioGroups : public CAudioGroupCollection {
    DECLARE_SERIAL(CAudioGroups)

public:
    // A detached table without rows.
    CAudioGroups();
    // The audio groups table of document with rows groups.
    CAudioGroups(CConfigurationDocument* document, LONG groups);

    LONG GetObjectType() override;
    LPDISPATCH NewObject() override;
    // source must be another audio groups table of this process with at least as many rows,
    // else E_INVALIDARG and nothing changes. Each group takes over the one at its position;
    // the table is then modified.
    void CopyObject(LPDISPATCH source) override;

protected:
    DECLARE_INTERFACE_MAP()
};

}  // namespace corvane::corv
