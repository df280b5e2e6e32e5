// CMonitorGroup: a group of monitors that respond together to alarms: armed or not, with
// its capture and dwell times, relay response and the keyboards that respond to it.
// CMonitorGroups: the table of groups. Which monitors belong to a group is kept by the
// monitors (their MonitorGroup); the group computes its monitor sets from the document's
// monitor table on request. A monitor set holds bit m - 1 for monitor m.
//
// The table holds one reference on each group; UI thread only.
#pragma once

#include "corv/tables/BitSet.h"
#include "corv/tables/TableRow.h"

#include "corv/core/model/NumberedObject.h"
#include "corv/core/model/TableCollection.h"
#include "corv/core/proxies/HardwarePlainTableProxies.h"

#include "platform/mfc/Object.h"

#include <vector>

namespace corvane::corv {

struct CSetSizes;
class CMonitor;
class CMonitorGroup;
class CMonitorGroups;
using CMonitorGroupCollection = CTableCollection<CMonitorGroup, CHardwareMonitorGroupsProxy>;

class CMonitorGroup : public CTableRow<CNumberedObject, CMonitorGroupCollection> {
    DECLARE_SERIAL(CMonitorGroup)

public:
    // No table, no document, an empty keyboard set.
    CMonitorGroup();
    // Group position + 1 of table with its defaults, configured under its number.
    CMonitorGroup(CConfigurationDocument* document, CMonitorGroupCollection* table, LONG position);
    // A group whose fields are read next.
    CMonitorGroup(CConfigurationDocument* document, CMonitorGroupCollection* table);

    // After the numbered part: the keyboard set, GroupArmed, AlarmCaptureTime,
    // UserAcknowledgePermitted, AlarmVideoDwellTime, RelayResponse; the same for every schema.
    void SerializeData(CArchive& archive, UINT schema) override;
    LONG GetObjectType() override;
    // On an attached group, only its own number and -1.
    BOOL IsLogicalNumberAvailable(LONG n) override;
    // Logical number n with the defaults of a new group: armed, every configured keyboard
    // responding. A configured number joins the table's configured rows.
    void InitializeForLogicalNumber(LONG n) override;

    // The monitor sets over MonitorLimit monitors ((MonitorLimit - 1) / 8 + 1 bytes) from the
    // document's monitor table: the monitors of this group; of them those answering alarms
    // by steps (Mode0) or by review (Mode1); and the armed ones among each.
    std::vector<BYTE> GetMonitorBits();
    std::vector<BYTE> GetMonitorBitsMode0();
    std::vector<BYTE> GetMonitorBitsMode1();
    std::vector<BYTE> GetArmedMonitorBits();
    std::vector<BYTE> GetArmedMonitorBitsMode0();
    std::vector<BYTE> GetArmedMonitorBitsMode1();
    // An armed group none of whose armed monitors answers by steps disarms (the GroupArmed put).
    void UpdateGroupArmed();
    // Takes the bytes (as many as the set has); the group is marked modified when they changed.
    void ReplaceRespondingKeyboards(const BYTE* bytes);
    // The automatic alarm set-up of configType, assigned directly without marking or notifying.
    void ApplyAutoSetConfiguration(LONG configType);
    // The base part and every field of other.
    void CopyFrom(const CMonitorGroup& other);

    // Refits the capacity-derived sets to the tables' rows and the capacity of now, as a new
    // row would have them, keeping the bits below both before's sizes and the new ones; nothing
    // else of the row changes.
    void FitSetsToCapacity(const CSetSizes& before);
    // The table's adjustments to the capacity.
    void TruncateRespondingKeyboards(LONG bits) { m_respondingKeyboards.TruncateToBits(bits); }
    void ExtendRespondingKeyboards(LONG bits) { m_respondingKeyboards.ExtendToBits(bits); }

    // The stored members act only on a group with a document (gets answer 0 or null without
    // one); puts that break a rule are ignored. The sets travel as BSTRs in VARIANTs, so
    // that their zero bytes arrive, in CBitSet's BSTR form.
    BOOL GetGroupArmed();
    // Arming needs an armed monitor of the group that answers by steps; disarming needs an
    // armed group. Sinks hear the change.
    void SetGroupArmed(BOOL armed);
    VARIANT GetReviewMonitorSet();
    VARIANT GetMonitorSet();
    VARIANT GetStepMonitorSet();
    VARIANT GetArmedMonitorSet();
    VARIANT GetArmedStepMonitorSet();
    VARIANT GetArmedReviewMonitorSet();
    SHORT GetAlarmCaptureTime();
    void SetAlarmCaptureTime(SHORT time);
    BOOL GetUserAcknowledgePermitted();
    void SetUserAcknowledgePermitted(BOOL permitted);
    VARIANT GetRespondingKeyboards();
    void SetRespondingKeyboards(const VARIANT& keyboards);
    SHORT GetAlarmVideoDwellTime();
    void SetAlarmVideoDwellTime(SHORT time);
    SHORT GetRelayResponse();
    void SetRelayResponse(SHORT response);

protected:
    DECLARE_DISPATCH_MAP()

private:
    BOOL IsAttached() const { return m_pDocument != nullptr; }
    // The set of the monitors of this group for which wanted answers TRUE.
    template <class Wanted>
    std::vector<BYTE> MonitorBits(Wanted&& wanted);
    // The set's bytes as a BSTR, null without a document.
    VARIANT SetVariant(const std::vector<BYTE>& bits);
    // The keyboards table's configured-items mask as the responding keyboards.
    void RespondAllKeyboards();
    // Makes set the keyboards table's configured-items mask.
    void CopyKeyboardMask(CBitSet& set);

    CHardwareObjectProxy m_twinProxy;
    BOOL m_bGroupArmed = FALSE;
    SHORT m_nAlarmCaptureTime = 0;
    BOOL m_bUserAcknowledgePermitted = FALSE;
    CBitSet m_respondingKeyboards;
    SHORT m_nAlarmVideoDwellTime = 0;
    LONG m_nRelayResponse = 0;
};

class CMonitorGroups : public CMonitorGroupCollection {
    DECLARE_SERIAL(CMonitorGroups)

public:
    // A detached table without rows.
    CMonitorGroups();
    // The monitor group table of document with rows groups.
    CMonitorGroups(CConfigurationDocument* document, LONG groups);

    LONG GetObjectType() override;
    LPDISPATCH NewObject() override;
    // Every group takes CMonitorGroup::CopyFrom of the source's group at its position, over
    // the groups both have, and joins or leaves the configured rows by its new logical
    // number; the table is then modified. A source that is not a monitor group table of this program
    // raises E_INVALIDARG and changes nothing.
    void CopyObject(LPDISPATCH source) override;

    // CMonitorGroup::ApplyAutoSetConfiguration on every group in order.
    void ApplyAutoSetConfiguration(LONG configType);
    // Every keyboard set is cut to KeyboardLimit bits.
    void LimitToCapacity();
    // Every keyboard set grows to KeyboardLimit bits.
    void ResizeKeyboardSets();

private:
    LONG KeyboardLimit() const;
};

}  // namespace corvane::corv
