/*
 * Holds the audio groups, each a titled, numbered set of cameras kept as one bit per camera, and
 * the table that owns them. The capacity of the document gives the size of the sets, the title
 * length and the range of logical numbers, so a new capacity calls for FitSetsToCapacity. A group
 * made by position gets its defaults at once, whereas one made for loading waits for SerializeData
 * to fill it.
 */
#include "corv/tables/AudioGroups.h"

#include "corv/tables/Capacity.h"
#include "corv/tables/LoadedText.h"
#include "corv/tables/RowHelpers.h"
#include "corv/tables/TableCopy.h"

#include "corv/res/resource.h"

#include "shared/AudioGroupDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/mfc/Exceptions.h"

#include <algorithm>

namespace corvane::corv {

IMPLEMENT_DYNCREATE(CAudioGroup, CCmdTarget)
IMPLEMENT_SERIAL(CAudioGroups, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// The most groups a stored table may hold: the largest AudioGroupLimit of any model.
constexpr LONG kStoredGroupLimit = 256;
// The schema from which the table stream holds the groups.
constexpr UINT kAudioGroupSchema = 9;

}  // namespace

CAudioGroup::CAudioGroup() : CAudioGroup(nullptr, nullptr) {}

CAudioGroup::CAudioGroup(CConfigurationDocument* document, CAudioGroupCollection* table, LONG position)
    : CAudioGroup(document, table)
{
    // Positions count from 0 and numbers from 1: position 4 becomes group 5, with logical number 5
    // as its default.
    m_nNumber = position + 1;
    InitializeForLogicalNumber(m_nNumber);
}

CAudioGroup::CAudioGroup(CConfigurationDocument* document, CAudioGroupCollection* table) : CTableRow(document, table, 0)
{
    // The base reaches the proxy through this pointer. It points into the same object, so it is
    // valid as long as the row is.
    m_pTwinProxy = &m_twinProxy;
}

LONG CAudioGroup::GetObjectType()
{
    return ObjectTypeCode::AudioGroup;
}

WORD CAudioGroup::GetTextLength() const
{
    return static_cast<WORD>(CapacityLimit(m_pDocument, &CCapacity::GetAudioGroupTitleLength));
}

BOOL CAudioGroup::IsLogicalNumberAvailable(LONG n)
{
    // Without a capacity no number is available, not even the group's own.
    CCapacity* capacity = CapacityOf(m_pDocument);
    return capacity != nullptr && n >= 1 && n <= capacity->GetLogicalAudioGroupNumberLimit();
}

void CAudioGroup::InitializeForLogicalNumber(LONG n)
{
    SetText(NumberedTitle(IDS_AUDIO_GROUP_TITLE, n));
    m_nLogicalNumber = n;
    const LONG cameras = CapacityLimit(m_pDocument, &CCapacity::GetAudioGroupCameraLimit);
    // Rounds up to whole bytes: 20 cameras need (20 + 7) / 8 = 3 bytes, 16 need 2, and a missing
    // capacity gives 0.
    m_cameras.Resize(static_cast<SHORT>((cameras + 7) / 8));
    // A numbered group is configured: the table's configured rows, and the count its image and
    // stream carry, must hold it as a reload of either would.
    UpdateConfiguredList(TRUE);
}

void CAudioGroup::FitSetsToCapacity(const CSetSizes& before)
{
    const LONG cameras = CapacityLimit(m_pDocument, &CCapacity::GetAudioGroupCameraLimit);
    // The smaller limit bounds the bits that are kept. Going from 40 cameras to 20 leaves 3 bytes,
    // of which only the first 20 bits are carried over; going from 20 to 40 keeps the same 20 in 5
    // bytes.
    m_cameras.Refit(CBitSet(static_cast<SHORT>((cameras + 7) / 8)), std::min(before.audioGroupCameras, cameras));
}

VARIANT CAudioGroup::GetCameras()
{
    return BitSetVariant(m_pDocument == nullptr ? nullptr : &m_cameras);
}

void CAudioGroup::SetCameras(const VARIANT& cameras)
{
    // The document is tested first, so a detached group's set is not even touched.
    if (m_pDocument != nullptr && PutBitSetVariant(m_cameras, cameras))
        SetModified(TRUE);
}

void CAudioGroup::SerializeData(CArchive& archive, UINT schema)
{
    // An older file has no bytes for the group, and reading would consume those of whatever
    // follows. Schema 8 therefore returns with the group as constructed, and 9 reads on. Memory
    // images and storing skip this test and always carry the group.
    if (archive.IsLoading() && !table_collection::IsMemoryImage(archive) &&
        !(IsGivenSchema(schema) && schema >= kAudioGroupSchema))
        return;
    CNamedObject::SerializeData(archive, schema);
    m_cameras.Serialize(archive, schema);
}

void CAudioGroup::CopyFrom(const CAudioGroup& source)
{
    CNumberedObject::CopyFrom(source);
    // The VARIANT belongs to this method and must be cleared after the put, or its text would
    // leak.
    VARIANT wide = source.GetWideTitle();
    SetWideTitle(wide);
    VariantClear(&wide);
    // Assigned last and straight to the field, so the title ends as the source's whatever the wide
    // put did to it.
    m_strText = source.GetText();
}

BEGIN_DISPATCH_MAP(CAudioGroup, CNamedObject)
    DISP_PROPERTY_EX_ID(CAudioGroup, "Cameras", AudioGroupDispid::Cameras, GetCameras, SetCameras, VT_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CAudioGroup, CNamedObject)
    DISPATCH_INTERFACE_PART(kAudioGroupInterface)
END_INTERFACE_MAP()

CAudioGroups::CAudioGroups() : CAudioGroups(nullptr, 0) {}

CAudioGroups::CAudioGroups(CConfigurationDocument* document, LONG groups)
    : CAudioGroupCollection(document, LoadedText(IDS_AUDIO_GROUPS_TABLE), kStoredGroupLimit)
{
    SetSize(groups);
    m_bConstructed = TRUE;
}

LONG CAudioGroups::GetObjectType()
{
    return ObjectTypeCode::AudioGroups;
}

LPDISPATCH CAudioGroups::NewObject()
{
    return (new CAudioGroups)->GetIDispatch(FALSE);
}

void CAudioGroups::CopyObject(LPDISPATCH source)
{
    // The source is checked while the arguments are evaluated, so an unsuitable one raises its
    // error before any row is copied.
    table_copy::CopySharedRows(*this, table_copy::SourceCovering(*this, source));
}

BEGIN_INTERFACE_MAP(CAudioGroups, CAudioGroupCollection)
    DISPATCH_INTERFACE_PART(kAudioGroupsInterface)
END_INTERFACE_MAP()

}  // namespace corvane::corv
