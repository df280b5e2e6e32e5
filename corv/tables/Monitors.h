// CMonitors: the monitor table of the configuration document, one CMonitor per video output
// of the switcher, with the transfers of the monitor data to and from the switcher through
// the table's twin and the adjustments the document makes when the capacity or the model
// changes.
//
// Held by its document (or, from NewObject, by the client); UI thread only.
#pragma once

#include "corv/tables/DeviceTable.h"
#include "corv/tables/Monitor.h"

namespace corvane::corv {

class CMonitors : public CDeviceTable<CMonitor, CHardwareMonitorsProxy> {
    DECLARE_SERIAL(CMonitors)

public:
    // A detached table without rows.
    CMonitors();
    // The monitor table of document with rows monitors.
    CMonitors(CConfigurationDocument* document, LONG monitors);

    LONG GetObjectType() override;
    // On a document of system model 5, whose monitors take logical numbers of their own, the
    // rows that Grow adds from then on start unassigned (the template's m_bConstructed, which
    // stays set); then the template's SetSize.
    void SetSize(LONG n) override;
    LPDISPATCH NewObject() override;
    // Every row takes CMonitor::CopyFrom of the source's row at its position, over the rows
    // both have, and joins or leaves the configured rows by its new logical number; the table
    // is then modified. A source that is not a monitor table of this program raises E_INVALIDARG
    // and changes nothing.
    void CopyObject(LPDISPATCH source) override;

    // The monitor table's further transfers: each a TransferThroughTwin of the twin's member of
    // the same name.
    void DownloadAlarm(LPDISPATCH sink, LONG id);
    void UploadAlarm(LPDISPATCH sink, LONG id);

    // CMonitor::ApplyAutoSetConfiguration on every row in order.
    void ApplyAutoSetConfiguration(LONG configType);
    // Monitors whose default camera is beyond CameraLimit get camera 1 (through the put);
    // every keyboard set is cut to KeyboardLimit bits.
    void LimitToCapacity();
    // Every keyboard set grows to KeyboardLimit bits.
    void ResizeKeyboardSets();
    // When a monitor's overlay lies beyond xLimit or yLimit, the operator is told once and
    // every monitor's overlay is put to (xLimit, yLimit), or to the model's own position on
    // the model that has one, under the puts' own limits; then the main window is repainted
    // and the views update.
    void CheckOverlayPositions(SHORT xLimit, SHORT yLimit);

protected:
    DECLARE_DISPATCH_MAP()

private:
    LONG KeyboardLimit() const;
};

}  // namespace corvane::corv
