// CAlarm: one alarm input of the switcher: the cameras it calls up, the monitor groups that
// respond to it and the monitors it arms, the command texts run when it activates and
// deactivates, the operator's instruction file and its map icon. On line it passes the live
// alarm state to its twin. It also answers the per-user queries of the alarm displays: which
// monitors show the alarm to a user, and a packed description of it for that user.
//
// The row owns its alarm cameras and its two monitor sets; the table owns the row.
//
// UI thread only.
#pragma once

#include "corv/tables/AlarmCameras.h"
#include "corv/tables/BitSet.h"
#include "corv/tables/TableRow.h"

#include "corv/core/model/NamedObject.h"
#include "corv/core/model/TableCollection.h"
#include "corv/core/model/TextBstr.h"
#include "corv/core/proxies/HardwareAlarmProxies.h"

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

namespace corvane::corv {

struct CSetSizes;
class CAlarm;
class CAlarms;
using CAlarmCollection = CTableCollection<CAlarm, CHardwareAlarmsProxy>;

class CAlarm : public CTableRow<CNamedObject, CAlarmCollection> {
    DECLARE_SERIAL(CAlarm)

public:
    // Made by its class record: no document, no table, empty sets and no alarm cameras.
    CAlarm();
    // Alarm position + 1 of table with its defaults; its alarm cameras are made unless the
    // document is being loaded, when they come from the file.
    CAlarm(CConfigurationDocument* document, CAlarmCollection* table, LONG position);
    // An alarm whose fields, alarm cameras included, are read next. It makes no default alarm
    // cameras, even when the table is read on its own: the stored ones are appended, and would
    // follow the defaults.
    CAlarm(CConfigurationDocument* document, CAlarmCollection* table);

    // The alarm's type code while it belongs to a document, else 0.
    LONG GetObjectType() override;
    // The capacity's AlarmTitleLength; 0 without a document or capacity.
    WORD GetTextLength() const override;
    // Only the alarm's own number, and kUnconfigured.
    BOOL IsLogicalNumberAvailable(LONG n) override;
    void UpdateConfiguredList(BOOL insert) override;
    // The defaults of logical number n: the title "Alarm<number>" (empty for kUnconfigured),
    // type 0, title and action disabled, every configured monitor group responding and no
    // monitor armed. The alarm cameras, texts and icon stay.
    void InitializeForLogicalNumber(LONG n) override;
    // Refits the capacity-derived sets to the tables' rows and the capacity of now, as a new
    // row would have them, keeping the bits below both before's sizes and the new ones; nothing
    // else of the row changes.
    void FitSetsToCapacity(const CSetSizes& before);
    // The named part, the alarm cameras, ArmAlarm, ArmSwitch, InstructionPath,
    // ActivationAction, DeactivationAction, AlarmType, EnableTitle, EnableAction. A file older
    // than schema 6 numbers its alarms by their rows.
    void SerializeData(CArchive& archive, UINT schema) override;
    // The alarm cameras leave the document with the alarm.
    void Detach() override;

    // Makes text (at most kInstructionPathLength characters) the instruction path and marks
    // the alarm modified: TRUE. A longer text changes nothing: FALSE. Detached rows too (they
    // mark nothing).
    BOOL SetInstructionText(const CString& text);
    // Copies bytes (at least the set's length) into the set; a change marks the alarm modified.
    void ReplaceArmAlarm(const BYTE* bytes);
    void ReplaceArmSwitch(const BYTE* bytes);
    // Asks the advised clients to open the icon configuration of the alarm's icon.
    void FireConfigureIcon();
    // Monitor groups 1 and 2 respond to the alarm for configType 0, only group 1 otherwise.
    void ApplyAutoSetConfiguration(SHORT configType);
    // Takes other's numbers, client storage, title, type, flags, texts and sets, and the
    // cameras and codes of the alarm cameras both have; empties the icon type. The alarm
    // cameras, the instruction path and the icon identity stay.
    void CopyFrom(const CAlarm& other);

    CAlarmCamerasCollection& GetAlarmCameraCollection() { return m_alarmCameras; }
    const CBitSet& GetArmAlarmSet() const { return m_armAlarm; }
    const CBitSet& GetArmSwitchSet() const { return m_armSwitch; }
    const CString& GetInstructionPathText() const { return m_strInstructionPath; }

    // The automation members.
    // The icon type travels as a BSTR in a VARIANT, so that a null text arrives as sent; a
    // null or equal text is ignored, a new one redraws the alarm's icon cell.
    VARIANT GetIconTypeDescription();
    void SetIconTypeDescription(const VARIANT& description);
    LONG GetIconIdentity() const { return m_nIconIdentity; }
    void SetIconIdentity(LONG identity) { m_nIconIdentity = identity; }
    BSTR GetInstructionPath();
    SHORT GetAlarmType() const { return static_cast<SHORT>(m_nAlarmType); }
    void SetAlarmType(SHORT type);
    LPDISPATCH GetAlarmCameras();
    BOOL GetEnableTitle() const { return m_bEnableTitle; }
    void SetEnableTitle(BOOL enable);
    BOOL GetEnableAction() const { return m_bEnableAction; }
    void SetEnableAction(BOOL enable);
    BSTR GetActivationAction();
    void SetActivationAction(LPCTSTR text);
    // SetActivationAction from automation.
    void PutActivationAction(BSTR text) { SetActivationAction(TextFromBstr(text)); }
    BSTR GetDeactivationAction();
    void SetDeactivationAction(LPCTSTR text);
    // SetDeactivationAction from automation.
    void PutDeactivationAction(BSTR text) { SetDeactivationAction(TextFromBstr(text)); }
    VARIANT GetArmAlarm();
    void SetArmAlarm(const VARIANT& value);
    VARIANT GetArmSwitch();
    void SetArmSwitch(const VARIANT& value);
    BSTR GetUserAlarmMonitors(LONG user);
    BSTR GetUserAlarmData(LONG user);

    // Live, through the twin: FALSE and nothing sent unless attached and on line.
    BOOL GetActive(LPDISPATCH sink, LONG id);
    void SetActive(LPDISPATCH sink, LONG id, BOOL active);
    BOOL GetDisplayingVideo();
    void ResetAlarm(LPDISPATCH sink, LONG id);

    // The longest instruction path.
    static constexpr int kInstructionPathLength = 260;

protected:
    DECLARE_DISPATCH_MAP()

private:
    // The monitors that show the alarm to user (0: to anyone): the armed monitors of the
    // armed groups that respond to it, less those that lock user out; one bit per monitor row.
    void UserAlarmMonitorSet(LONG user, CBitSet& set);
    // The parts of UserAlarmData: the alarm cameras (count, then each camera's entry, a lone
    // 0 for none) and the user alarm monitors (16-bit count, then each monitor's entry).
    void WriteCameraEntries(CArchive& archive);
    void WriteMonitorEntries(CArchive& archive, LONG user);
    // Whether both texts together fit the capacity's combined command length.
    BOOL ActionsFit(const CString& activation, const CString& deactivation);
    // Stores value into set when it changes it, and marks the alarm modified.
    void PutSet(CBitSet& set, const VARIANT& value);
    VARIANT SetAsVariant(const CBitSet& set);

    CHardwareAlarmProxy m_twinProxy;
    LONG m_nAlarmType = 0;
    CAlarmCamerasCollection m_alarmCameras;
    CString m_strInstructionPath;
    BOOL m_bEnableTitle = FALSE;
    BOOL m_bEnableAction = FALSE;
    CString m_strActivationAction;
    CString m_strDeactivationAction;
    CBitSet m_armAlarm;
    CBitSet m_armSwitch;
    CString m_strIconTypeDescription;
    LONG m_nIconIdentity = 0;
};

}  // namespace corvane::corv
