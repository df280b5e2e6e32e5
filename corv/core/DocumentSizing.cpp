/*
 * Keeps a document's model number, its two capacity objects and the sizes of its tables in step. A
 * model change stores the number, builds new capacities from it, and then sizes the tables from
 * the working capacity, so the order is fixed. Tables are either sized afresh or resized with
 * their rows kept, and in the second case the sets inside the rows are refitted afterwards. When a
 * switcher is involved, its limits are written into the working capacity and the tables are grown
 * or cut to match.
 */
#include "corv/core/DocumentSizing.h"

#include "corv/core/CorvDoc.h"
#include "corv/core/model/EventFiring.h"
#include "corv/res/resource.h"
#include "corv/tables/RowHelpers.h"

#include "platform/mfc/Exceptions.h"

#include <functional>
#include <new>

namespace corvane::corv {

namespace {

// The model whose printer port talks with handshaking.
constexpr LONG kHandshakingPrinterModel = 5;

// The serial speeds a new document of a model starts with; models not listed (0) keep the
// settings' own defaults.
struct ModelBaudRates {
    LONG model;
    LONG onLine;
    LONG backUp;  // 0: the back-up controller keeps its own
};

// Model 5 sets both controllers to 115200, while model 2 sets the on-line speed to 115200 and
// leaves the back-up controller alone. Model 0 has no entry, so nothing is set for it.
constexpr ModelBaudRates kModelBaudRates[] = {
    {1, 19200, 0},       {2, 115200, 0}, {3, 19200, 0}, {4, 115200, 0},
    {5, 115200, 115200}, {6, 19200, 0},  {7, 19200, 0}, {8, 19200, 0},
};

}  // namespace

void CDocumentSizing::SetDefaultBaudRates()
{
    for (const ModelBaudRates& rates : kModelBaudRates) {
        if (rates.model != m_nSystemModel)
            continue;
        m_document.GetOnLineSetup().SetBaud(rates.onLine);
        if (rates.backUp != 0)
            m_document.GetBackUpController().SetBaud(rates.backUp);
        return;
    }
}

void CDocumentSizing::SetModel(LONG model)
{
    m_nSystemModel = model;
    // Must follow the assignment, since the new model capacity is limited by the stored model
    // number.
    ReplaceModelCapacity();
}

void CDocumentSizing::ReplaceCapacity()
{
    // The new object is built before Reset lets go of the old one, so an allocation that throws
    // leaves the old capacity in place.
    m_capacity.Reset(new CCapacity(&m_document));
}

void CDocumentSizing::ReplaceModelCapacity()
{
    m_modelCapacity.Reset(new CCapacity(&m_document));
    m_modelCapacity->ApplyModelLimits(static_cast<SHORT>(m_nSystemModel));
}

// Sizes the tables with SetSize, where ResizeTablesKeepingRows uses Resize, and resets the script
// instead of resizing it. It reads the working capacity, which must already be that of the current
// model.
void CDocumentSizing::ResizeTablesToCapacity()
{
    const CCapacity& capacity = *m_capacity;
    m_document.GetUsers()->SetSize(capacity.GetUserLimit());
    m_document.GetKeyboards()->SetSize(capacity.GetKeyboardLimit());
    m_document.GetCameras()->SetSize(capacity.GetCameraLimit());
    m_document.GetMonitors()->SetSize(capacity.GetMonitorLimit());
    m_document.GetMonitorGroups()->SetSize(capacity.GetMonitorGroupLimit());
    m_document.GetAlarms()->SetSize(capacity.GetAlarmLimit());
    m_document.GetAlarms()->ApplyAutoSetConfiguration(0);
    m_document.GetSequences()->SetSize(capacity.GetSequenceLimit());
    m_document.GetTimeEvents()->SetSize(capacity.GetTimeEventLimit());
    m_document.GetAudioGroups()->SetSize(capacity.GetAudioGroupLimit());
    m_document.GetServiceRequests()->SetSize(capacity.GetServiceRequestLimit());
    m_document.GetScript()->ResetScript();
    // Handshaking is only turned on here; for other models the printer port's setting is left as
    // it is.
    if (m_nSystemModel == kHandshakingPrinterModel)
        m_document.GetCommunicationPortSetup()->GetPrinterPort().SetHandshaking(TRUE);
}

// The working capacity is already the new one here, so the old script length and the old set sizes
// have to come from the caller. The row sets are refitted last, once every table has its new size,
// because the sets in one table's rows depend on the sizes of other tables.
void CDocumentSizing::ResizeTablesKeepingRows(LONG oldScriptLength, const CSetSizes& before)
{
    const CCapacity& capacity = *m_capacity;
    m_document.GetUsers()->Resize(capacity.GetUserLimit());
    m_document.GetKeyboards()->Resize(capacity.GetKeyboardLimit());
    m_document.GetCameras()->SetCameraCount(static_cast<SHORT>(capacity.GetCameraLimit()));
    m_document.GetMonitors()->Resize(capacity.GetMonitorLimit());
    m_document.GetMonitorGroups()->Resize(capacity.GetMonitorGroupLimit());
    m_document.GetAlarms()->Resize(capacity.GetAlarmLimit());
    m_document.GetSequences()->Resize(capacity.GetSequenceLimit());
    m_document.GetTimeEvents()->Resize(capacity.GetTimeEventLimit());
    m_document.GetAudioGroups()->Resize(capacity.GetAudioGroupLimit());
    m_document.GetServiceRequests()->Resize(capacity.GetServiceRequestLimit());
    m_document.GetScript()->ResizeScript(oldScriptLength, capacity.GetQSLScriptDataLengthLimit());
    FitRowSetsToCapacity(before);
}

// Covers the six tables whose rows hold such sets; users, sequences, time events and service
// requests are resized without a refit.
void CDocumentSizing::FitRowSetsToCapacity(const CSetSizes& before)
{
    m_document.GetKeyboards()->FitRowSets(before);
    m_document.GetCameras()->FitRowSets(before);
    m_document.GetMonitors()->FitRowSets(before);
    m_document.GetMonitorGroups()->FitRowSets(before);
    m_document.GetAlarms()->FitRowSets(before);
    m_document.GetAudioGroups()->FitRowSets(before);
}

void CDocumentSizing::SetSystemModel(SHORT model)
{
    // An on-line document, the model already chosen and numbers outside 0 to 8 are ignored without
    // an error. Choosing the current model again therefore leaves the tables and their rows
    // untouched.
    if (m_document.IsOnLine() || model == m_nSystemModel || model < 0 || model > kHighestModel)
        return;
    // Both must be read before the capacity is replaced below, as the old sizes are gone
    // afterwards.
    const LONG oldScriptLength = m_capacity->GetQSLScriptDataLengthLimit();
    const CSetSizes before = SetSizesOf(&m_document);
    m_nSystemModel = model;
    try {
        ReplaceCapacity();
        ReplaceModelCapacity();
        ResizeTablesKeepingRows(oldScriptLength, before);
    } catch (CMemoryException* e) {
        // MFC throws this exception by pointer, so the handler must free it, and must do so before
        // the next call, which leaves by throwing.
        e->Delete();
        FailSystemModelForMemory();
    } catch (const std::bad_alloc&) {
        FailSystemModelForMemory();
    }
    m_document.UpdateMonitorFlags();
    // Reached only when the change succeeded, since the failure path never returns. Model 0 means
    // no system, so clients are sent a null capacity instead of an object.
    FireSystemCapacityChange(m_document.GetAdviseList(), model == 0 ? nullptr : m_capacity->GetIDispatch(FALSE));
    m_document.UpdateAllViews();
}

void CDocumentSizing::FailSystemModelForMemory()
{
    SetModel(0);
    // Clients hear of the loss before the exception leaves, with the same null capacity that
    // choosing model 0 sends.
    FireSystemCapacityChange(m_document.GetAdviseList(), nullptr);
    // The automation error's code is the number of its text.
    AfxThrowOleDispatchException(IDS_MEMORY_ALLOCATION_ERROR, IDS_MEMORY_ALLOCATION_ERROR);
}

// Returns TRUE when a table's limit, the hardware update of the capacity or the script's growth
// changed something.
BOOL CDocumentSizing::AdoptHardwareCapacity(CHardwareCapacityProxy& hardware)
{
    CCapacity& capacity = *m_capacity;
    // Each table grows to the switcher's size when that is larger; the capacity takes the
    // size the table has then.
    const struct {
        int index;
        std::function<LONG(LONG)> grow;
        // Which limit to ask the switcher for; the loop calls it through this member pointer, so
        // each row pairs a table with its own limit.
        LONG (CHardwareCapacityProxy::*limit)();
    } tables[] = {
        {CapacityIndex::CameraLimit, [this](LONG n) { return m_document.GetCameras()->Grow(n); },
         &CHardwareCapacityProxy::GetCameraLimit},
        {CapacityIndex::MonitorLimit, [this](LONG n) { return m_document.GetMonitors()->Grow(n); },
         &CHardwareCapacityProxy::GetMonitorLimit},
        {CapacityIndex::SequenceLimit, [this](LONG n) { return m_document.GetSequences()->Grow(n); },
         &CHardwareCapacityProxy::GetSequenceLimit},
        {CapacityIndex::KeyboardLimit, [this](LONG n) { return m_document.GetKeyboards()->Grow(n); },
         &CHardwareCapacityProxy::GetKeyboardLimit},
        {CapacityIndex::UserLimit, [this](LONG n) { return m_document.GetUsers()->Grow(n); },
         &CHardwareCapacityProxy::GetUserLimit},
        {CapacityIndex::MonitorGroupLimit, [this](LONG n) { return m_document.GetMonitorGroups()->Grow(n); },
         &CHardwareCapacityProxy::GetMonitorGroupLimit},
        {CapacityIndex::AlarmLimit, [this](LONG n) { return m_document.GetAlarms()->Grow(n); },
         &CHardwareCapacityProxy::GetAlarmLimit},
        {CapacityIndex::TimeEventLimit, [this](LONG n) { return m_document.GetTimeEvents()->Grow(n); },
         &CHardwareCapacityProxy::GetTimeEventLimit},
        {CapacityIndex::AudioGroupLimit, [this](LONG n) { return m_document.GetAudioGroups()->Grow(n); },
         &CHardwareCapacityProxy::GetAudioGroupLimit},
        {CapacityIndex::ServiceRequestLimit, [this](LONG n) { return m_document.GetServiceRequests()->Grow(n); },
         &CHardwareCapacityProxy::GetServiceRequestLimit},
    };
    BOOL changed = FALSE;
    BOOL keyboardsGrew = FALSE;
    // Taken before the loop, which overwrites the keyboard limit in the capacity.
    const LONG keyboardsBefore = capacity.GetKeyboardLimit();
    for (const auto& table : tables) {
        // With 64 cameras in the document and 128 in the switcher, the table grows to 128 and the
        // capacity follows. With 32 in the switcher the table stays at 64, equal to the capacity,
        // and the entry is skipped.
        const LONG count = table.grow((hardware.*table.limit)());
        if (count == capacity.GetValue(table.index))
            continue;
        capacity.SetValue(table.index, count);
        changed = TRUE;
        keyboardsGrew = keyboardsGrew || (table.index == CapacityIndex::KeyboardLimit && count > keyboardsBefore);
    }
    const SHORT yLimit = hardware.GetMonitorOverlayYPositionLimit();
    // Overlay limits go the other way from the table sizes: the switcher's are taken when its Y
    // limit is smaller. Y alone decides, and X is taken along with it; positions already set are
    // then checked against both.
    if (yLimit < capacity.GetMonitorOverlayYPositionLimit()) {
        const SHORT xLimit = hardware.GetMonitorOverlayXPositionLimit();
        capacity.SetValue(CapacityIndex::MonitorOverlayXPositionLimit, xLimit);
        capacity.SetValue(CapacityIndex::MonitorOverlayYPositionLimit, yLimit);
        m_document.GetMonitors()->CheckOverlayPositions(xLimit, yLimit);
    }
    // The call stands to the left of the || so that it runs even when changed is already TRUE; the
    // other way round it would be skipped. The same holds for the script below.
    changed = capacity.UpdateFromHardware() || changed;
    changed = m_document.GetScript()->GrowToHardwareLimit() || changed;
    // Waits for the end of the loop, because the monitor groups grow after the keyboards and must
    // have their final size too.
    if (keyboardsGrew) {
        m_document.GetCameras()->ResizeKeyboardSets();
        m_document.GetMonitors()->ResizeKeyboardSets();
        m_document.GetMonitorGroups()->ResizeKeyboardSets();
    }
    return changed;
}

// Takes the switcher's camera and keyboard limits as they are, smaller ones included, where
// AdoptHardwareCapacity only lets tables grow. The capacity and the two tables change first, and
// then the tables that refer to cameras or keyboards are cut to the new limits. Sequence steps
// above the camera limit are removed, while the users' default logon cameras are clamped. The
// result is TRUE in every case.
BOOL CDocumentSizing::ApplyHardwareCameraAndKeyboardLimits(CHardwareCapacityProxy& hardware)
{
    const LONG cameras = hardware.GetCameraLimit();
    const LONG keyboards = hardware.GetKeyboardLimit();
    m_capacity->SetValue(CapacityIndex::CameraLimit, cameras);
    m_capacity->SetValue(CapacityIndex::KeyboardLimit, keyboards);
    m_document.GetCameras()->SetCameraCount(static_cast<SHORT>(cameras));
    m_document.GetKeyboards()->Resize(keyboards);
    m_document.GetMonitors()->LimitToCapacity();
    m_document.GetMonitorGroups()->LimitToCapacity();
    m_document.GetAlarms()->LimitAlarmCameras();
    m_document.GetUsers()->ClampDefaultLogonCameras();
    m_document.GetSequences()->RemoveStepsAboveCameraLimit();
    return TRUE;
}

}  // namespace corvane::corv
