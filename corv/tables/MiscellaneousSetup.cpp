/*
 * Holds the switcher-wide options as one array of LONGs, indexed by MiscellaneousOption position,
 * and lets the layout table drive their defaults, accepted ranges and record format. Automation
 * puts reach SetOption, which filters the value through Accepts and marks the table and its
 * document modified. Saving and loading go from Serialize through Record to Store or Load, which
 * must walk the options in the same order because the record carries no field tags. Values that
 * are loaded or copied from another table do not pass through Accepts.
 */
#include "corv/tables/MiscellaneousSetup.h"

#include "corv/tables/Capacity.h"
#include "corv/tables/LoadedText.h"
#include "corv/tables/TableCopy.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/res/resource.h"

#include "shared/MiscellaneousSetupDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"

#include <limits>

namespace corvane::corv {

// VERSIONABLE_SCHEMA makes MFC hand over the schema of an older object instead of raising a
// bad-schema archive exception.
IMPLEMENT_SERIAL(CMiscellaneousSetup, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

namespace D = MiscellaneousSetupDispid;
namespace O = MiscellaneousOption;

// The miscellaneous set-up's entry in the document's binding table.
constexpr UINT kMiscellaneousSetupBinding = 2;

// IMiscellaneousSetup.
constexpr IID kMiscellaneousSetupInterface{
    0xed4ad902, 0x3541, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};

// Files before this schema hold the date and time formats in 2 bytes.
constexpr UINT kLongFormatSchema = 2;
// The accepted range of the options that take any value.
constexpr LONG kAnyLow = std::numeric_limits<LONG>::min();
// With the full LONG range as bounds, the common comparison in Accepts is true for every value, so
// the flags need no case of their own.
constexpr LONG kAnyHigh = std::numeric_limits<LONG>::max();

// How one option starts, what a put may store in it and how the record holds it. Constructor,
// Accepts, Store and Load all read these rows.
struct OptionLayout {
    // Bytes in the record.
    int width;
    // Also what a newly made table keeps for an option that the file it loads is too old to hold.
    LONG defaultValue;
    // Inclusive, like high; neither is consulted for BroadcastDuration, which Accepts treats
    // separately.
    LONG low;
    // The highest value accepted; BroadcastDuration's comes from the capacity.
    LONG high;
    // The oldest file schema that holds the option; 0: every file.
    UINT readFromSchema;
};

// Row i describes option i, and row order is record order, so a row that moves changes both the
// meaning of stored files and the memory image. A forgotten row would still compile, as a
// zero-filled last element. The widths add up to 24 * 4 + 2 = 98 bytes.
constexpr OptionLayout kLayouts[O::Count] = {
    {4, 0, 0, 2, 0},                   // DateFormat (2 bytes before schema 2)
    {4, 0, 0, 1, 0},                   // TimeFormat (2 bytes before schema 2)
    {2, 10, 0, 0, 0},                  // BroadcastDuration
    {4, FALSE, kAnyLow, kAnyHigh, 7},  // EnableKeyboardPasswordLogin
    {4, FALSE, kAnyLow, kAnyHigh, 7},  // EnableConsolePasswordLogin
    {4, TRUE, kAnyLow, kAnyHigh, 0},   // AdministratorLoginMultiKbds
    {4, TRUE, kAnyLow, kAnyHigh, 0},   // UserLoginDefaultCamera
    {4, FALSE, kAnyLow, kAnyHigh, 0},  // PrimaryKbdsOnPortExpander
    {4, TRUE, kAnyLow, kAnyHigh, 0},   // CameraDisplayLeadingZero
    {4, FALSE, kAnyLow, kAnyHigh, 0},  // CameraDisplayFourDigits
    {4, FALSE, kAnyLow, kAnyHigh, 6},  // CameraDisplayControlStatus
    {4, TRUE, kAnyLow, kAnyHigh, 0},   // PrintLogLimitedFormat
    {4, FALSE, kAnyLow, kAnyHigh, 9},  // UsePhysicalCameraNumberForOSRD
    {4, TRUE, kAnyLow, kAnyHigh, 0},   // EnableVariableSpeedOSRD
    {4, TRUE, kAnyLow, kAnyHigh, 6},   // EnableVideoLossSyncOverride
    {4, FALSE, kAnyLow, kAnyHigh, 0},  // BiphaseCrosspointSet1
    {4, FALSE, kAnyLow, kAnyHigh, 0},  // BiphaseCrosspointSet2
    {4, FALSE, kAnyLow, kAnyHigh, 0},  // BiphaseCrosspointsLogical
    {4, FALSE, kAnyLow, kAnyHigh, 0},  // BiphaseAlarmSet1
    {4, FALSE, kAnyLow, kAnyHigh, 0},  // BiphaseAlarmSet2
    {4, FALSE, kAnyLow, kAnyHigh, 0},  // BiphaseAlarmSet3
    {4, FALSE, kAnyLow, kAnyHigh, 0},  // BiphaseAlarmSet4
    {4, FALSE, kAnyLow, kAnyHigh, 0},  // BiphaseAlarmCrosspoints
    {4, FALSE, kAnyLow, kAnyHigh, 2},  // ExpandConsolePort
    {4, FALSE, kAnyLow, kAnyHigh, 2},  // ExpandPrinterPort
};

// Whether a file of this schema contains an option introduced with readFromSchema. A schema that
// IsGivenSchema rejects counts as older than every gate, whatever its numeric value, so just the
// options with gate 0 are read from it.
bool Holds(UINT schema, UINT readFromSchema)
{
    return readFromSchema == 0 || (IsGivenSchema(schema) && schema >= readFromSchema);
}

// Bytes to read for option. Gated with schema 1, DateFormat and TimeFormat take 2 bytes each; with
// schema 2 or later, or from a memory image (gated FALSE), they take 4. BroadcastDuration takes 2
// in every case, from its layout row.
int StoredWidth(int option, UINT schema, BOOL gated)
{
    const bool format = option == O::DateFormat || option == O::TimeFormat;
    return format && gated && !Holds(schema, kLongFormatSchema) ? 2 : kLayouts[option].width;
}

}  // namespace

CMiscellaneousSetup::CMiscellaneousSetup() : CMiscellaneousSetup(nullptr) {}

CMiscellaneousSetup::CMiscellaneousSetup(CConfigurationDocument* document)
    : CCorvaneTable(document, LoadedText(IDS_MISCELLANEOUS_SETUP))
{
    // Points into this object, so it stays valid exactly as long as the table itself.
    m_pTwinProxy = &m_twinProxy;
    // m_options has no initializer of its own; without this loop its values would be
    // indeterminate. The defaults go in directly, so BroadcastDuration starts at 10 even in a
    // table without a document, where Accepts takes just 0.
    for (int option = 0; option < O::Count; ++option)
        m_options[static_cast<size_t>(option)] = kLayouts[option].defaultValue;
}

// Range check for puts. DateFormat accepts 0, 1 and 2 and refuses 3 or -1.
BOOL CMiscellaneousSetup::Accepts(int option, LONG value) const
{
    if (option != O::BroadcastDuration)
        return value >= kLayouts[option].low && value <= kLayouts[option].high;
    // The limit is looked up at each call, so a put follows the capacity the document has at that
    // moment. Without a document or a capacity the limit is 0.
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    const LONG limit = capacity == nullptr ? 0 : capacity->GetBroadcastDurationLimit();
    return value >= 0 && value <= limit;
}

// An unchanged or refused value returns silently: the caller gets no error and the modified flags
// stay as they were. Flags are compared as numbers, so storing 2 over 1 counts as a change.
void CMiscellaneousSetup::SetOption(int option, LONG value)
{
    if (value == GetOption(option) || !Accepts(option, value))
        return;
    m_options[static_cast<size_t>(option)] = value;
    SetModified(TRUE);
}

LONG CMiscellaneousSetup::GetObjectType()
{
    return ObjectTypeCode::MiscellaneousSetup;
}

// GetIDispatch(TRUE) adds the reference that the caller has to release.
LPDISPATCH CMiscellaneousSetup::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pDocument->GetDocumentTarget().GetIDispatch(TRUE);
}

void CMiscellaneousSetup::SetModified(BOOL modified)
{
    m_bModified = modified;
    // The mark travels upwards only when set. Clearing this table's flag leaves the document's
    // flag alone.
    if (modified && m_pDocument != nullptr)
        m_pDocument->SetDocumentModified(TRUE);
}

// Differs from Upload just in the proxy member handed to the shared transfer helper.
void CMiscellaneousSetup::Download(LPDISPATCH sink, LONG id)
{
    fixed_table::Transfer(*this, m_twinProxy, &CHardwareTableProxy::Download, sink, id);
}

void CMiscellaneousSetup::Upload(LPDISPATCH sink, LONG id)
{
    fixed_table::Transfer(*this, m_twinProxy, &CHardwareTableProxy::Upload, sink, id);
}

LPDISPATCH CMiscellaneousSetup::NewObject()
{
    // A new CCmdTarget starts with a reference count of 1. FALSE passes that reference to the
    // caller without adding another, which nobody would release.
    return (new CMiscellaneousSetup)->GetIDispatch(FALSE);
}

void CMiscellaneousSetup::CopyObject(LPDISPATCH source)
{
    // Must come before the assignment: a source of the wrong class raises here, while the options
    // are still untouched.
    const CMiscellaneousSetup& other = table_copy::SourceOfClass<CMiscellaneousSetup>(source);
    // Takes the option values alone; document, twin proxy and binding remain this table's own.
    m_options = other.m_options;
    SetModified(TRUE);
}

void CMiscellaneousSetup::SerializeData(CArchive& archive, UINT /*schema*/)
{
    Serialize(archive);
}

void CMiscellaneousSetup::Serialize(CArchive& archive)
{
    // The callback works on the archive and schema it is given, not on the outer archive, so
    // Record has to use its own parameters throughout.
    fixed_table::Serialize(*this, archive, m_bModified,
                           [this](CArchive& record, UINT schema) { Record(record, schema); });
}

void CMiscellaneousSetup::Record(CArchive& archive, UINT schema)
{
    // The qualified base call is essential. An unqualified one would reach this class's override,
    // which calls Serialize and so would come back here without end.
    CCorvaneTable::SerializeData(archive, schema);
    // Storing has no schema gates: each record is written whole in the current layout. Loading
    // assigns the options only after Load has returned, so an archive exception halfway leaves the
    // previous ones in place.
    if (archive.IsStoring())
        Store(archive);
    else
        m_options = Load(archive, schema, !fixed_table::IsMemoryImage(archive));
}

void CMiscellaneousSetup::Store(CArchive& archive) const
{
    for (int option = 0; option < O::Count; ++option) {
        const LONG value = GetOption(option);
        // The cast selects CArchive's 2-byte insertion; passing the LONG would write 4 bytes and
        // shift every option after it.
        if (kLayouts[option].width == 2)
            archive << static_cast<SHORT>(value);
        else
            archive << value;
    }
}

// Schema decides how much is consumed. A gated schema 1 record lacks seven options and has short
// formats, so its options take 98 - 7 * 4 - 2 * 2 = 66 bytes; one of schema 8 lacks just
// UsePhysicalCameraNumberForOSRD and takes 94.
CMiscellaneousSetup::Options CMiscellaneousSetup::Load(CArchive& archive, UINT schema, BOOL gated) const
{
    // Starting from the current values is what lets a skipped option keep its value.
    Options options = m_options;
    for (int option = 0; option < O::Count; ++option) {
        // A skipped option must consume no bytes, since the next bytes already belong to the
        // following option.
        if (gated && !Holds(schema, kLayouts[option].readFromSchema))
            continue;
        LONG& value = options[static_cast<size_t>(option)];
        // Read through a SHORT so that exactly 2 bytes are taken; the assignment then widens the
        // value with its sign.
        if (StoredWidth(option, schema, gated) == 2) {
            SHORT stored = 0;
            archive >> stored;
            value = stored;
        } else {
            archive >> value;
        }
    }
    return options;
}

void CMiscellaneousSetup::BindHardware(CHardwareBindingTable& binding, LONG cookie)
{
    // The entry number has to stay in step with the document's binding table, where this table is
    // entry 2.
    fixed_table::BindHardware(*this, binding, kMiscellaneousSetupBinding, cookie);
}

// Both maps chain to CCorvaneTable for whatever they do not list themselves. In the dispatch map
// the first three options travel as VT_I2 and the other 22 as VT_BOOL. The DISPID and both
// template arguments of an entry must name the same option, because the compiler does not notice a
// mismatch.
BEGIN_INTERFACE_MAP(CMiscellaneousSetup, CCorvaneTable)
    DISPATCH_INTERFACE_PART(kMiscellaneousSetupInterface)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(CMiscellaneousSetup, CCorvaneTable)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "DateFormat", D::DateFormat, GetShort<O::DateFormat>,
                        PutShort<O::DateFormat>, VT_I2)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "TimeFormat", D::TimeFormat, GetShort<O::TimeFormat>,
                        PutShort<O::TimeFormat>, VT_I2)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "BroadcastDuration", D::BroadcastDuration, GetShort<O::BroadcastDuration>,
                        PutShort<O::BroadcastDuration>, VT_I2)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "EnableKeyboardPasswordLogin", D::EnableKeyboardPasswordLogin,
                        GetBool<O::EnableKeyboardPasswordLogin>, PutBool<O::EnableKeyboardPasswordLogin>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "EnableConsolePasswordLogin", D::EnableConsolePasswordLogin,
                        GetBool<O::EnableConsolePasswordLogin>, PutBool<O::EnableConsolePasswordLogin>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "AdministratorLoginMultiKbds", D::AdministratorLoginMultiKbds,
                        GetBool<O::AdministratorLoginMultiKbds>, PutBool<O::AdministratorLoginMultiKbds>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "UserLoginDefaultCamera", D::UserLoginDefaultCamera,
                        GetBool<O::UserLoginDefaultCamera>, PutBool<O::UserLoginDefaultCamera>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "PrimaryKbdsOnPortExpander", D::PrimaryKbdsOnPortExpander,
                        GetBool<O::PrimaryKbdsOnPortExpander>, PutBool<O::PrimaryKbdsOnPortExpander>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "CameraDisplayLeadingZero", D::CameraDisplayLeadingZero,
                        GetBool<O::CameraDisplayLeadingZero>, PutBool<O::CameraDisplayLeadingZero>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "CameraDisplayFourDigits", D::CameraDisplayFourDigits,
                        GetBool<O::CameraDisplayFourDigits>, PutBool<O::CameraDisplayFourDigits>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "CameraDisplayControlStatus", D::CameraDisplayControlStatus,
                        GetBool<O::CameraDisplayControlStatus>, PutBool<O::CameraDisplayControlStatus>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "PrintLogLimitedFormat", D::PrintLogLimitedFormat,
                        GetBool<O::PrintLogLimitedFormat>, PutBool<O::PrintLogLimitedFormat>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "UsePhysicalCameraNumberForOSRD", D::UsePhysicalCameraNumberForOSRD,
                        GetBool<O::UsePhysicalCameraNumberForOSRD>, PutBool<O::UsePhysicalCameraNumberForOSRD>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "EnableVariableSpeedOSRD", D::EnableVariableSpeedOSRD,
                        GetBool<O::EnableVariableSpeedOSRD>, PutBool<O::EnableVariableSpeedOSRD>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "EnableVideoLossSyncOverride", D::EnableVideoLossSyncOverride,
                        GetBool<O::EnableVideoLossSyncOverride>, PutBool<O::EnableVideoLossSyncOverride>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "BiphaseCrosspointSet1", D::BiphaseCrosspointSet1,
                        GetBool<O::BiphaseCrosspointSet1>, PutBool<O::BiphaseCrosspointSet1>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "BiphaseCrosspointSet2", D::BiphaseCrosspointSet2,
                        GetBool<O::BiphaseCrosspointSet2>, PutBool<O::BiphaseCrosspointSet2>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "BiphaseCrosspointsLogical", D::BiphaseCrosspointsLogical,
                        GetBool<O::BiphaseCrosspointsLogical>, PutBool<O::BiphaseCrosspointsLogical>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "BiphaseAlarmSet1", D::BiphaseAlarmSet1, GetBool<O::BiphaseAlarmSet1>,
                        PutBool<O::BiphaseAlarmSet1>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "BiphaseAlarmSet2", D::BiphaseAlarmSet2, GetBool<O::BiphaseAlarmSet2>,
                        PutBool<O::BiphaseAlarmSet2>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "BiphaseAlarmSet3", D::BiphaseAlarmSet3, GetBool<O::BiphaseAlarmSet3>,
                        PutBool<O::BiphaseAlarmSet3>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "BiphaseAlarmSet4", D::BiphaseAlarmSet4, GetBool<O::BiphaseAlarmSet4>,
                        PutBool<O::BiphaseAlarmSet4>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "BiphaseAlarmCrosspoints", D::BiphaseAlarmCrosspoints,
                        GetBool<O::BiphaseAlarmCrosspoints>, PutBool<O::BiphaseAlarmCrosspoints>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "ExpandConsolePort", D::ExpandConsolePort, GetBool<O::ExpandConsolePort>,
                        PutBool<O::ExpandConsolePort>, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMiscellaneousSetup, "ExpandPrinterPort", D::ExpandPrinterPort, GetBool<O::ExpandPrinterPort>,
                        PutBool<O::ExpandPrinterPort>, VT_BOOL)
END_DISPATCH_MAP()

}  // namespace corvane::corv
