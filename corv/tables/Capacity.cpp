/*
 * Keeps every limit and feature as a LONG in one array, walked in step with the constant member
 * table that says how each value is typed, loaded and merged. The array starts from the model's
 * default row, is overwritten by loading, and is merged in place with the switcher's values while
 * on line. Merging can reach beyond the array, into the document's keyboard titles and port rates.
 * The two counts work on a limited copy and change nothing.
 */
#include "corv/tables/Capacity.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/ExternalHold.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"

#include "platform/mfc/Archive.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace corvane::corv {

// VERSIONABLE_SCHEMA lets the archive hand over objects of older schemas instead of rejecting
// them, which Load depends on.
IMPLEMENT_SERIAL(CCapacity, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

namespace I = CapacityIndex;

// A two-controller configuration read from a file older than this schema never offers the
// expand-console port, whatever the file holds.
constexpr UINT kExpandConsoleSchema = 10;
constexpr SHORT kDualControllerModel = 5;
constexpr SHORT kCompactModel = 6;

// A member with readFromSchema 0 is read whatever the schema. PrinterPortAvailable, with 9, is
// read from schema 9 on but not from 8, nor when IsGivenSchema turns the schema down.
bool Carries(UINT schema, const CapacityMember& member)
{
    return member.readFromSchema == 0 || (IsGivenSchema(schema) && schema >= member.readFromSchema);
}

LONG ModelDefault(int index, SHORT model)
{
    // A model outside 0 to 8 gets 0 for each value rather than an index past the default row.
    if (model < 0 || model >= kSystemModelCount)
        return 0;
    return kCapacityMembers[index].defaults[model];
}

CCapacity::Values ModelValues(SHORT model)
{
    CCapacity::Values values{};
    for (int index = 0; index < kCapacityValueCount; ++index)
        values[static_cast<size_t>(index)] = ModelDefault(index, model);
    return values;
}

// What a standard model lacks of the features and limits its default row offers.
struct ModelLimit {
    int index;
    LONG value;
};

constexpr ModelLimit kStandardModelLimits[] = {
    {I::KeyboardTitleLength, 0},
    {I::CameraDisplayControlStatusAvailable, FALSE},
    {I::EnableVideoLossSyncOverrideAvailable, FALSE},
    {I::EnableKeyboardPasswordLoginAvailable, FALSE},
    {I::EnableConsolePasswordLoginAvailable, FALSE},
    {I::TrunkMonitorLimit, 64},
    {I::AudioGroupLimit, 0},
    {I::LogicalAudioGroupNumberLimit, 0},
    {I::AudioGroupTitleLength, 0},
    {I::AudioGroupCameraLimit, 0},
    {I::ServiceRequestLimit, 0},
    {I::ServiceRequestActionLimit, 0},
    {I::ServiceRequestActionCombinedLengthLimit, 0},
};

constexpr ModelLimit kCompactModelLimits[] = {
    {I::MonitorOverlayXPositionLimit, 4},
    {I::MonitorOverlayYPositionLimit, 10},
};

// Overwrites rather than caps: TrunkMonitorLimit becomes 64 even where the value was lower.
void Apply(CCapacity::Values& values, std::span<const ModelLimit> limits)
{
    for (const ModelLimit& limit : limits)
        values[static_cast<size_t>(limit.index)] = limit.value;
}

void LimitToModel(CCapacity::Values& values, SHORT model)
{
    if (model == 0)
        return;
    Apply(values, kStandardModelLimits);
    // The compact model takes both lists. They share no index, so their order does not matter.
    if (model == kCompactModel)
        Apply(values, kCompactModelLimits);
}

LONG ReadHardware(CHardwareCapacityProxy& hardware, const CapacityMember& member)
{
    return hardware.GetValue(SystemCapacityMembers::Of(member.dispid));
}

// The members that the go-on-line check lets the switcher lack.
constexpr int kDeviceMembers[] = {
    I::CameraLimit,
    I::KeyboardLimit,
    I::CameraDisplayControlStatusAvailable,
    I::EnableVideoLossSyncOverrideAvailable,
    I::KeyboardTitleLength,
    I::Baud115200Supported,
    I::ControllerTemperatureSupported,
};

// The models that read their capacity from the switcher.
constexpr SHORT kSwitcherCapacityModels[] = {2, 4, kDualControllerModel};

bool ReadsSwitcherCapacity(SHORT model)
{
    return std::find(std::begin(kSwitcherCapacityModels), std::end(kSwitcherCapacityModels), model) !=
           std::end(kSwitcherCapacityModels);
}

// The rates a switcher without 115200 baud cannot run, and what replaces them.
struct BaudStep {
    LONG from;
    LONG to;
};

// No replacement rate is itself a rate to be replaced, so a port drops one step at most.
constexpr BaudStep kSlowerBauds[] = {{38400, 19200}, {115200, 57600}};

constexpr CommunicationPortRole kFastPorts[] = {
    CommunicationPortRole::Console,
    CommunicationPortRole::Printer,
    CommunicationPortRole::Alarm,
};

}  // namespace

// The base reaches the twin through m_pTwinProxy, so both constructors point it at this object's
// own proxy.
CCapacity::CCapacity() : CNoRawDataCorvaneObject(nullptr)
{
    m_pTwinProxy = &m_proxy;
}

// The document must not be null and must already know its system model, because the initializer
// reads it. A later model change does not alter these values.
CCapacity::CCapacity(CConfigurationDocument* document)
    : CNoRawDataCorvaneObject(document), m_values(ModelValues(document->GetSystemModel()))
{
    m_pTwinProxy = &m_proxy;
}

CCapacity::~CCapacity()
{
    m_proxy.GetHandle().Release();
}

SHORT CCapacity::DocumentModel() const
{
    return m_pDocument == nullptr ? 0 : m_pDocument->GetSystemModel();
}

void CCapacity::SerializeData(CArchive& archive, UINT schema)
{
    if (archive.IsStoring())
        Store(archive);
    else
        Load(archive, schema);
}

// Load has to read the same order and widths: I2 values take two bytes, BOOL and I4 values four.
void CCapacity::Store(CArchive& archive) const
{
    for (int index = 0; index < kCapacityValueCount; ++index) {
        const LONG value = m_values[static_cast<size_t>(index)];
        if (kCapacityMembers[index].type == CapacityType::I2)
            archive << static_cast<SHORT>(value);
        else
            archive << value;
    }
}

void CCapacity::Load(CArchive& archive, UINT schema)
{
    const SHORT model = DocumentModel();
    for (int index = 0; index < kCapacityValueCount; ++index) {
        const CapacityMember& member = kCapacityMembers[index];
        LONG& value = m_values[static_cast<size_t>(index)];
        // A value the file lacks takes up no bytes in it, so reading one anyway would shift all
        // that follow. From a schema 8 file, PrinterPortAvailable becomes TRUE, AudioGroupLimit
        // takes the model's default, and UsePhysicalCameraNumberForOSRDAvailable stays as it was.
        if (Carries(schema, member)) {
            if (member.type == CapacityType::I2) {
                SHORT stored = 0;
                archive >> stored;
                value = stored;
            } else {
                archive >> value;
            }
        } else if (member.olderFile == OlderFile::SetTrue) {
            value = TRUE;
        } else if (member.olderFile == OlderFile::ModelDefault) {
            value = ModelDefault(index, model);
        }
    }
    // Must follow the loop, since files of schema 2 to 9 carry this value and the loop has just
    // stored it.
    if (model == kDualControllerModel && IsGivenSchema(schema) && schema < kExpandConsoleSchema)
        m_values[I::ExpandConsolePortAvailable] = FALSE;
}

void CCapacity::ApplyModelLimits(SHORT model)
{
    LimitToModel(m_values, model);
}

BOOL CCapacity::UpdateFromHardware()
{
    CExternalHold hold(*this);
    BOOL changed = FALSE;
    // Members are merged one by one in place, so an error from the proxy leaves the earlier ones
    // already merged.
    for (int index = 0; index < kCapacityValueCount; ++index) {
        const CapacityMember& member = kCapacityMembers[index];
        if (member.rule == HardwareRule::None)
            continue;
        if (Merge(index, ReadHardware(m_proxy, member)))
            changed = TRUE;
    }
    return changed;
}

// TRUE does not prove that the value changed, because a longer keyboard title length also answers
// TRUE. The keyboard title and baud rules need a document.
BOOL CCapacity::Merge(int index, LONG hardware)
{
    LONG& value = m_values[static_cast<size_t>(index)];
    switch (kCapacityMembers[index].rule) {
    case HardwareRule::None:
        return FALSE;
    case HardwareRule::Raise:
        // With 64 here, a switcher's 128 is taken, while 32 leaves 64 and reports no change.
        if (hardware <= value)
            return FALSE;
        value = hardware;
        return TRUE;
    case HardwareRule::Enable:
        // An option already on stays on even when the switcher lacks it, and a nonzero answer is
        // stored as TRUE, not as the number received.
        if (value != FALSE || hardware == 0)
            return FALSE;
        value = TRUE;
        return TRUE;
    case HardwareRule::Replace:
        if (hardware == value)
            return FALSE;
        value = hardware;
        return TRUE;
    case HardwareRule::KeyboardTitle:
        if (hardware == value)
            return FALSE;
        // A longer switcher length is reported but not taken: the titles already fit.
        if (hardware < value) {
            // Stored before the cut, so the capacity already answers the shorter length while the
            // document shortens its titles.
            value = hardware;
            m_pDocument->CutKeyboardTitles(static_cast<SHORT>(hardware));
        }
        return TRUE;
    case HardwareRule::Baud115200:
        if (hardware == value)
            return FALSE;
        // Only a loss of support, TRUE here and 0 in the switcher, slows the ports. Gaining it
        // leaves their rates alone.
        if (value > hardware)
            SlowDownFastPorts();
        value = hardware;
        return TRUE;
    }
    return FALSE;
}

void CCapacity::SlowDownFastPorts()
{
    // A port at 115200 goes to 57600 and one at 38400 to 19200; other rates stay.
    for (CommunicationPortRole port : kFastPorts) {
        const LONG baud = m_pDocument->GetPortBaud(port);
        for (const BaudStep& step : kSlowerBauds) {
            if (baud == step.from)
                m_pDocument->SetPortBaud(port, step.to);
        }
    }
}

CCapacity::Values CCapacity::LimitedValues(CConfigurationDocument& document)
{
    const CCapacity* capacity = document.GetCapacity();
    // Without a capacity the copy starts as zeros, yet a model other than 0 still gets its fixed
    // limits, such as 64 trunk monitors.
    Values values = capacity == nullptr ? Values{} : capacity->m_values;
    LimitToModel(values, document.GetSystemModel());
    return values;
}

// Covers the whole record, including members that merging skips. Equal values do not count, only
// larger ones.
int CCapacity::CountLimitsAboveHardware(CConfigurationDocument& document, CHardwareCapacityProxy& hardware)
{
    const Values values = LimitedValues(document);
    int count = 0;
    for (int index = 0; index < kCapacityValueCount; ++index) {
        if (values[static_cast<size_t>(index)] > ReadHardware(hardware, kCapacityMembers[index]))
            ++count;
    }
    return count;
}

int CCapacity::CountDeviceLimitsAboveHardware(CConfigurationDocument& document, CHardwareCapacityProxy& hardware)
{
    // Other models, such as the compact one, answer 0 without a single read from the switcher.
    if (!ReadsSwitcherCapacity(document.GetSystemModel()))
        return 0;
    const Values values = LimitedValues(document);
    int count = 0;
    for (int index : kDeviceMembers) {
        if (values[static_cast<size_t>(index)] > ReadHardware(hardware, kCapacityMembers[index]))
            ++count;
    }
    return count;
}

LONG CCapacity::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : ObjectTypeCode::Capacity;
}

LPDISPATCH CCapacity::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pDocument->GetDocumentTarget().GetIDispatch(TRUE);
}

namespace D = SystemCapacityDispid;

// Lets a client that asks for the capacity's own interface identifier, not just IDispatch, reach
// the same dispatch interface.
BEGIN_INTERFACE_MAP(CCapacity, CNoRawDataCorvaneObject)
    DISPATCH_INTERFACE_PART(kCapacityInterface)
END_INTERFACE_MAP()

// Every capacity value as a read-only property, in record order.
BEGIN_DISPATCH_MAP(CCapacity, CNoRawDataCorvaneObject)
#define CORVANE_CAPACITY_PROPERTY(name, ...)                                                                           \
    DISP_PROPERTY_EX_ID(CCapacity, #name, D::name, Get##name, SetNotSupported, SystemCapacityMembers::Of(D::name).type)
    CORVANE_CONFIGURATION_CAPACITY_RECORD(CORVANE_CAPACITY_PROPERTY)
#undef CORVANE_CAPACITY_PROPERTY
END_DISPATCH_MAP()

}  // namespace corvane::corv
