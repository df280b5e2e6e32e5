// CMonitor: one video output of the switcher, a row of the monitor table (CMonitors). It keeps
// the monitor's configuration (default camera, on-screen overlay, monitor group, alarm
// response, arming, lockouts, map icon) and, while the document is on line, passes the
// operators' live requests for the monitor (switching, sequences, locking, alarms, broadcast
// messages) to its twin in the hardware server.
//
// Owned by its table, which holds one reference on it; UI thread only.
#pragma once

#include "corv/tables/BitSet.h"
#include "corv/tables/UserErrorRow.h"

#include "corv/core/model/NamedObject.h"
#include "corv/core/model/TableCollection.h"
#include "corv/core/proxies/HardwareMonitorProxies.h"

#include "platform/mfc/Object.h"

namespace corvane::corv {

struct CSetSizes;
class CMonitor;
class CMonitors;
using CMonitorCollection = CTableCollection<CMonitor, CHardwareMonitorsProxy>;

// AlarmResponseMode: which of its group's alarm monitor sets a monitor belongs to.
inline constexpr LONG kStepResponse = 0;
inline constexpr LONG kReviewResponse = 1;

class CMonitor : public CUserErrorRow<CMonitorCollection, CHardwareMonitorProxy> {
    DECLARE_SERIAL(CMonitor)

public:
    // No table, no document, empty sets.
    CMonitor();
    // Monitor position + 1 of table with the defaults of that number, configured under it.
    CMonitor(CConfigurationDocument* document, CMonitorCollection* table, LONG position);
    // A monitor whose fields are read next.
    CMonitor(CConfigurationDocument* document, CMonitorCollection* table);

    // After the named part: the two sets, then the fields in declaration order.
    // EnableVideoLossResponse is read only from memory images and files of schema 9 on.
    void SerializeData(CArchive& archive, UINT schema) override;
    LONG GetObjectType() override;
    // The capacity's MonitorTitleLength; 0 without a document.
    WORD GetTextLength() const override;
    // On an attached monitor: -1, or a number from 0 to LogicalMonitorNumberLimit that no
    // monitor of the table has.
    BOOL IsLogicalNumberAvailable(LONG n) override;
    // Logical number n with its title ("Monitor n", empty for -1), the default configuration
    // of the row's number and the document's model, and all-clear sets sized to the users
    // and keyboards tables. A configured number joins the table's configured rows.
    void InitializeForLogicalNumber(LONG n) override;

    // Take the bytes (as many as the set has); the row is marked modified when they changed.
    void ReplaceLockedUsers(const BYTE* bytes);
    void ReplaceLockedKeyboards(const BYTE* bytes);
    // Sinks hear ConfigureIcon with the icon identity.
    void FireConfigureIcon();
    // The base part, the title, the configuration and both sets of other; the icon type is
    // emptied and the icon identity kept.
    void CopyFrom(const CMonitor& other);
    // The automatic alarm set-up of configType: group, arming and response mode assigned
    // directly, without marking or notifying.
    void ApplyAutoSetConfiguration(LONG configType);

    // Refits the capacity-derived sets to the tables' rows and the capacity of now, as a new
    // row would have them, keeping the bits below both before's sizes and the new ones; nothing
    // else of the row changes.
    void FitSetsToCapacity(const CSetSizes& before);
    // The table's adjustments to the capacity.
    void TruncateLockedKeyboards(LONG bits) { m_lockedKeyboards.TruncateToBits(bits); }
    void ExtendLockedKeyboards(LONG bits) { m_lockedKeyboards.ExtendToBits(bits); }

    LONG GetDefaultCameraValue() const { return m_nDefaultCamera; }
    SHORT GetOverlayXPositionValue() const { return m_nOverlayXPosition; }
    SHORT GetOverlayYPositionValue() const { return m_nOverlayYPosition; }
    LONG GetMonitorGroupValue() const { return m_nMonitorGroup; }
    LONG GetAlarmResponseModeValue() const { return m_nAlarmResponseMode; }
    BOOL IsArmed() const { return m_bArmed; }
    // Where the switcher model of the row's document puts the overlay of a new monitor.
    SHORT GetDefaultOverlayXPosition() const;
    SHORT GetDefaultOverlayYPosition() const;

    // The stored members act only on a row with a document; puts that break a rule are
    // ignored, except those named below. The texts and sets travel as BSTRs in VARIANTs, so
    // that a null text and the zero bytes of a set arrive as they were sent; the sets take
    // CBitSet's BSTR form.
    VARIANT GetIconTypeDescription();
    // A null or equal text is ignored; a new one redraws the monitor's icon cell on the
    // monitor pages.
    void SetIconTypeDescription(const VARIANT& description);
    // With or without a document; the put marks nothing and tells nobody.
    LONG GetIconIdentity() { return m_nIconIdentity; }
    void SetIconIdentity(LONG identity) { m_nIconIdentity = identity; }
    LPDISPATCH GetVCR() { return nullptr; }
    VARIANT GetLockedUsers();
    void SetLockedUsers(const VARIANT& users);
    VARIANT GetLockedKeyboards();
    void SetLockedKeyboards(const VARIANT& keyboards);
    LONG GetDefaultCamera();
    // Below 1 raises DISP_E_OVERFLOW; above CameraLimit is ignored.
    void SetDefaultCamera(LONG camera);
    BOOL GetOverlayEnableDate();
    void SetOverlayEnableDate(BOOL enable);
    BOOL GetOverlayEnableTitles();
    void SetOverlayEnableTitles(BOOL enable);
    BOOL GetOverlayDisplayStatus();
    void SetOverlayDisplayStatus(BOOL display);
    SHORT GetOverlayBrightness();
    void SetOverlayBrightness(SHORT brightness);
    SHORT GetOverlayXPosition();
    void SetOverlayXPosition(SHORT column);
    SHORT GetOverlayYPosition();
    void SetOverlayYPosition(SHORT row);
    LONG GetMonitorGroup();
    // 0 (none) to MonitorGroupLimit, else DISP_E_OVERFLOW. Sinks hear the change; the group
    // left behind rechecks its arming when the monitor answered its alarms by steps.
    void SetMonitorGroup(LONG group);
    SHORT GetAlarmResponseMode();
    // Step or review; sinks hear the change, and the group rechecks its arming when the
    // monitor leaves its step monitors.
    void SetAlarmResponseMode(SHORT mode);
    BOOL GetArmed();
    // Sinks hear the change; disarming a step monitor makes its group recheck its arming.
    void SetArmed(BOOL armed);
    BOOL GetEnableVideoLossResponse();
    void SetEnableVideoLossResponse(BOOL enable);

    // The live members: on an attached row of an on-line document, the twin's member of the
    // same name with the same arguments, the row held meanwhile; otherwise nothing is sent
    // and gets answer 0.
    CORVANE_MONITOR_LIVE_MEMBERS(CORVANE_LIVE_ROW_MEMBER)
    BSTR GetExtraMessage(LPDISPATCH sink, LONG id);
    void SetExtraMessage(LPDISPATCH sink, LONG id, LPCTSTR message);

protected:
    DECLARE_DISPATCH_MAP()

private:
    // Whether a stored member may act: the row belongs to a document.
    BOOL IsAttached() const { return m_pDocument != nullptr; }
    // The monitor group row of number group in the document's monitor group table, when it
    // has one, rechecks its arming.
    void UpdateGroupArmed(LONG group);
    void ResizeSets();
    // The set's BSTR form, null without a document.
    VARIANT GetSet(const CBitSet& set);
    // Replaces set by the bytes of value (as a BSTR), marking the row modified when they
    // changed.
    void PutSet(CBitSet& set, const VARIANT& value);

    LONG m_nDefaultCamera = 0;
    BOOL m_bOverlayEnableDate = FALSE;
    BOOL m_bOverlayEnableTitles = FALSE;
    BOOL m_bOverlayDisplayStatus = FALSE;
    SHORT m_nOverlayBrightness = 0;
    SHORT m_nOverlayXPosition = 0;
    SHORT m_nOverlayYPosition = 0;
    LONG m_nMonitorGroup = 0;
    LONG m_nAlarmResponseMode = 0;
    BOOL m_bArmed = FALSE;
    BOOL m_bEnableVideoLossResponse = FALSE;
    CBitSet m_lockedUsers;
    CBitSet m_lockedKeyboards;
    CString m_strIconTypeDescription;
    LONG m_nIconIdentity = 0;
};

}  // namespace corvane::corv
