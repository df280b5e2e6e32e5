/*
 * Keeps the monitor rows in step with the document around them. The table decides when an
 * adjustment is due and which limits apply; the rows' own methods then make the change under their
 * own rules. Capacity limits are read through the document at each call, and a table without a
 * document gets 0 for them. Alarm transfers go to the twin through the base template.
 */
#include "corv/tables/Monitors.h"

#include "corv/tables/LoadedText.h"
#include "corv/tables/RowHelpers.h"
#include "corv/tables/TableCopy.h"

#include "corv/res/resource.h"

#include "shared/MonitorDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/TableDispids.h"

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

#include <algorithm>

namespace corvane::corv {

IMPLEMENT_SERIAL(CMonitors, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// The most monitors a stored monitor table may hold: the largest MonitorLimit of any model.
constexpr LONG kStoredMonitorLimit = 512;
// The model whose monitors get their logical numbers from the operator, and the model whose
// overlays have a fixed place.
constexpr SHORT kUnassignedMonitorsModel = 5;
constexpr SHORT kFixedOverlayModel = 6;
constexpr SHORT kFixedOverlayColumn = 4;
constexpr SHORT kFixedOverlayRow = 10;

}  // namespace

CMonitors::CMonitors() : CMonitors(nullptr, 0) {}

CMonitors::CMonitors(CConfigurationDocument* document, LONG monitors)
    : CDeviceTable(document, LoadedText(IDS_MONITOR_TABLE), kStoredMonitorLimit)
{
    // m_bConstructed stays clear: set, it makes grown rows start unassigned, which only
    // SetSize on model 5 asks for.
    SetSize(monitors);
}

LONG CMonitors::GetObjectType()
{
    return ObjectTypeCode::Monitors;
}

void CMonitors::SetSize(LONG n)
{
    // The flag has to be set before the template's SetSize runs, because rows are grown inside
    // that call. The null test is needed since the constructor comes through here for detached
    // tables too.
    if (m_pDocument != nullptr && m_pDocument->GetSystemModel() == kUnassignedMonitorsModel)
        m_bConstructed = TRUE;
    CMonitorCollection::SetSize(n);
}

LPDISPATCH CMonitors::NewObject()
{
    // A new object starts with one reference and FALSE adds none, so the caller receives exactly
    // that one and ends the table's life by releasing it.
    return (new CMonitors)->GetIDispatch(FALSE);
}

void CMonitors::CopyObject(LPDISPATCH source)
{
    // The source is checked while the argument is evaluated, so a wrong source raises before any
    // row is touched.
    table_copy::CopySharedRowsPlacing(*this, table_copy::SourceOfClass<CMonitors>(source));
}

void CMonitors::DownloadAlarm(LPDISPATCH sink, LONG id)
{
    TransferThroughTwin(&CHardwareMonitorsProxy::DownloadAlarm, sink, id);
}

void CMonitors::UploadAlarm(LPDISPATCH sink, LONG id)
{
    TransferThroughTwin(&CHardwareMonitorsProxy::UploadAlarm, sink, id);
}

void CMonitors::ApplyAutoSetConfiguration(LONG configType)
{
    for (CMonitor* monitor : m_rows)
        monitor->ApplyAutoSetConfiguration(configType);
}

LONG CMonitors::KeyboardLimit() const
{
    return CapacityLimit(m_pDocument, &CCapacity::GetKeyboardLimit);
}

void CMonitors::LimitToCapacity()
{
    const LONG cameraLimit = CapacityLimit(m_pDocument, &CCapacity::GetCameraLimit);
    // A camera equal to the limit stays: with a limit of 64, camera 64 is kept and 65 is put to 1.
    // Without a capacity the limit is 0, so every camera number above 0 counts as beyond it.
    for (CMonitor* monitor : m_rows)
        if (monitor->GetDefaultCameraValue() > cameraLimit)
            monitor->SetDefaultCamera(1);
    const LONG keyboardLimit = KeyboardLimit();
    for (CMonitor* monitor : m_rows)
        monitor->TruncateLockedKeyboards(keyboardLimit);
}

void CMonitors::ResizeKeyboardSets()
{
    const LONG keyboardLimit = KeyboardLimit();
    for (CMonitor* monitor : m_rows)
        monitor->ExtendLockedKeyboards(keyboardLimit);
}

void CMonitors::CheckOverlayPositions(SHORT xLimit, SHORT yLimit)
{
    const BOOL fixed = m_pDocument != nullptr && m_pDocument->GetSystemModel() == kFixedOverlayModel;
    const SHORT column = fixed ? kFixedOverlayColumn : xLimit;
    const SHORT row = fixed ? kFixedOverlayRow : yLimit;
    // The test uses the limits passed in even on the model with a fixed place, which replaces only
    // the target. With limits 20 and 12, a single monitor at column 21 sends every monitor towards
    // (20, 12), or towards (4, 10) on that model; column 20 is still within the limit.
    const bool beyond = std::any_of(m_rows.begin(), m_rows.end(), [xLimit, yLimit](const CMonitor* monitor) {
        return monitor->GetOverlayXPositionValue() > xLimit || monitor->GetOverlayYPositionValue() > yLimit;
    });
    if (!beyond)
        return;
    AfxMessageBox(IDS_OVERLAY_POSITIONS_ADJUSTED, MB_OK | MB_ICONEXCLAMATION);
    for (CMonitor* monitor : m_rows) {
        monitor->SetOverlayXPosition(column);
        monitor->SetOverlayYPosition(row);
    }
    // Repainting comes after the puts so that it shows the new positions. Either the main window
    // or the document may be absent.
    if (CWnd* mainWindow = AfxGetMainWnd())
        mainWindow->Invalidate();
    if (m_pDocument != nullptr)
        m_pDocument->UpdateAllViews();
}

// clang-format off
BEGIN_DISPATCH_MAP(CMonitors, CMonitorCollection)
    DISP_FUNCTION_ID(CMonitors, "DownloadOther", TableDispid::DownloadOther, DownloadOther, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CMonitors, "UploadOther", TableDispid::UploadOther, UploadOther, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CMonitors, "DownloadLockout", TableDispid::DownloadLockout, DownloadLockout, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CMonitors, "UploadLockout", TableDispid::UploadLockout, UploadLockout, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CMonitors, "DownloadAlarm", MonitorsDispid::DownloadAlarm, DownloadAlarm, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CMonitors, "UploadAlarm", MonitorsDispid::UploadAlarm, UploadAlarm, VT_EMPTY, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()
// clang-format on

}  // namespace corvane::corv
