// CAlarmEditorPage: the base of the alarm sheet's grid pages (Type, Switch, Custom): their six
// buttons (Save, Print..., Download, Upload, Wizard..., Help), the alarm tables they transfer
// together, the wizard page each opens, and the tab index each leaves with the view. The
// texts the alarm pages share are here too. UI thread only.
#pragma once

#include "corv/gridkit/PropPage.h"

#include <vector>

namespace corvane::corv {

class CAlarm;
class CAlarmSht;
class CConfigurationDocument;

// The alarm types, as the alarm stores them.
inline constexpr SHORT kNormalAlarm = 0;
inline constexpr SHORT kSwitchAlarm = 1;
inline constexpr SHORT kCustomAlarm = 2;

enum : UINT {
    IDS_ALARM_NUMBER = 63000,
    IDS_ALARM_TYPE = 63001,
    IDS_ALARM_NORMAL = 63003,
    IDS_ALARM_SWITCH = 63004,
    IDS_ALARM_CUSTOM = 63005,
};

// An alarm editor text by its id.
CString AlarmText(UINT id);

// The numbers of document's alarms, up to the capacity's AlarmLimit, whose type is type; none
// without a capacity or an alarm table.
std::vector<LONG> AlarmsOfType(CConfigurationDocument& document, SHORT type);

class CAlarmEditorPage : public CPropPage {
public:
    // wizardPage: where the alarm set-up wizard opens from this page.
    CAlarmEditorPage(UINT dialogId, SHORT wizardPage);

    BOOL HasOwnButtonCaptions() override { return TRUE; }
    void GetButtonCaption(CString& caption, int index) override;
    int GetButtonCount() override { return 6; }
    int GetButtonId(int index) override;
    UINT GetDialogId() override { return m_nDialogId; }
    int GetSheetIndex() override;
    CCorvaneTable* GetTable() override;
    void DownloadTable() override;
    void UploadTable() override;

    void SetAlarmSheet(CAlarmSht* sheet) { m_pAlarmSheet = sheet; }
    CAlarmSht* GetAlarmSheet() const { return m_pAlarmSheet; }

protected:
    BOOL OnCommand(UINT id) override;
    CConfigurationDocument* Document() const;
    // The page's tab in its alarm sheet is where a rebuilt alarm page opens.
    void RememberTab();

private:
    UINT m_nDialogId;
    SHORT m_nWizardPage;
    CString m_strLabels[6];
    CAlarmSht* m_pAlarmSheet = nullptr;
};

}  // namespace corvane::corv
