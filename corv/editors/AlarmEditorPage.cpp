/*
 * Gives the alarm grid pages their shared behaviour: button ids and captions, the table they work
 * on, the transfer and wizard commands, and the remembered tab. Captions are loaded once, in the
 * constructor, while the document is looked up through the host on each call, so without a host or
 * document the table is null and the transfers do nothing. A button's position indexes ids and
 * captions alike. AlarmsOfType stands apart from the class and filters a document's alarms by
 * type.
 */
#include "corv/editors/AlarmEditorPage.h"

#include "corv/editors/AlarmPge.h"
#include "corv/editors/EditorDocument.h"
#include "corv/editors/TableTransfers.h"
#include "corv/tables/Alarms.h"
#include "corv/tables/Capacity.h"

#include "corv/core/model/ConfigurationDocument.h"

#include <array>
#include <mutex>

namespace corvane::corv {

namespace {

enum : UINT {
    IDS_ALARM_PAGE_SAVE = 63836,
    IDS_ALARM_PAGE_PRINT = 63837,
    IDS_ALARM_PAGE_DOWNLOAD = 63838,
    IDS_ALARM_PAGE_UPLOAD = 63839,
    IDS_ALARM_PAGE_HELP = 63841,
    IDS_ALARM_PAGE_WIZARD = 63917,
};

// The count is part of the type, so it has to grow with each new entry; a count above the number
// of entries would pad the table with zeroed ones.
constexpr std::array<AfxStringResource, 11> kAlarmEditorStrings{{
    {IDS_ALARM_NUMBER, "Alarm #"},
    {IDS_ALARM_TYPE, "Type"},
    {IDS_ALARM_NORMAL, "Normal"},
    {IDS_ALARM_SWITCH, "Switch"},
    {IDS_ALARM_CUSTOM, "Custom"},
    {IDS_ALARM_PAGE_SAVE, "Save"},
    {IDS_ALARM_PAGE_PRINT, "Print..."},
    {IDS_ALARM_PAGE_DOWNLOAD, "Download"},
    {IDS_ALARM_PAGE_UPLOAD, "Upload"},
    {IDS_ALARM_PAGE_HELP, "Help"},
    {IDS_ALARM_PAGE_WIZARD, "Wizard..."},
}};

// Runs parallel to kButtonLabels: position 4 is Wizard and 5 is Help in both, so a button added or
// moved here must change there too, along with the bound 6 used below and in GetButtonCount.
constexpr int kButtonIds[6] = {IDC_PAGE_SAVE,   IDC_PAGE_PRINT,  IDC_PAGE_DOWNLOAD,
                               IDC_PAGE_UPLOAD, IDC_PAGE_WIZARD, IDC_PAGE_HELP};
constexpr UINT kButtonLabels[6] = {IDS_ALARM_PAGE_SAVE,   IDS_ALARM_PAGE_PRINT,  IDS_ALARM_PAGE_DOWNLOAD,
                                   IDS_ALARM_PAGE_UPLOAD, IDS_ALARM_PAGE_WIZARD, IDS_ALARM_PAGE_HELP};

}  // namespace

CString AlarmText(UINT id)
{
    // The first request for a text registers the table, so callers need no set-up step, and later
    // requests do not register it again.
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kAlarmEditorStrings); });
    CString text;
    text.LoadString(id);
    return text;
}

std::vector<LONG> AlarmsOfType(CConfigurationDocument& document, SHORT type)
{
    std::vector<LONG> numbers;
    CCapacity* capacity = document.GetCapacity();
    CAlarms* alarms = document.GetAlarms();
    if (capacity == nullptr || alarms == nullptr)
        return numbers;
    // Alarm numbers start at 1 and the limit itself is included. Numbers without an alarm are
    // skipped, so the result is ascending but may have gaps.
    for (LONG n = 1; n <= capacity->GetAlarmLimit(); ++n)
        if (CAlarm* alarm = alarms->GetAt(n); alarm != nullptr && alarm->GetAlarmType() == type)
            numbers.push_back(n);
    return numbers;
}

CAlarmEditorPage::CAlarmEditorPage(UINT dialogId, SHORT wizardPage)
    : CPropPage(dialogId), m_nDialogId(dialogId), m_nWizardPage(wizardPage)
{
    for (int i = 0; i < 6; ++i)
        m_strLabels[i] = AlarmText(kButtonLabels[i]);
}

void CAlarmEditorPage::GetButtonCaption(CString& caption, int index)
{
    caption = index >= 0 && index < 6 ? m_strLabels[index] : CString();
}

int CAlarmEditorPage::GetButtonId(int index)
{
    return index >= 0 && index < 6 ? kButtonIds[index] : 0;
}

int CAlarmEditorPage::GetSheetIndex()
{
    // The pages sit inside the main sheet's Alarm tab.
    return kAlarmPageTab;
}

CConfigurationDocument* CAlarmEditorPage::Document() const
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    return document != nullptr ? &document->GetConfiguration() : nullptr;
}

CCorvaneTable* CAlarmEditorPage::GetTable()
{
    CConfigurationDocument* document = Document();
    return document != nullptr ? document->GetAlarms() : nullptr;
}

void CAlarmEditorPage::DownloadTable()
{
    // The base checked the line and paused the status application.
    if (CConfigurationDocument* document = Document())
        StartAlarmTablesDownload(*document);
}

void CAlarmEditorPage::UploadTable()
{
    if (CConfigurationDocument* document = Document())
        StartAlarmTablesUpload(*document);
}

BOOL CAlarmEditorPage::OnCommand(UINT id)
{
    // The wizard belongs to the editor document, not to the configuration that Document() returns,
    // hence the separate lookup. The command counts as handled even when there is no document.
    if (static_cast<int>(id) == IDC_PAGE_WIZARD) {
        CEditorHost* host = GetHost();
        if (CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr)
            document->ExecuteAlarmGuide(m_nWizardPage);
        return TRUE;
    }
    return CPropPage::OnCommand(id);
}

void CAlarmEditorPage::RememberTab()
{
    CEditorHost* host = GetHost();
    if (host == nullptr || m_pAlarmSheet == nullptr)
        return;
    // A negative index is not stored, so the host keeps the tab it had.
    if (const int index = m_pAlarmSheet->GetPageIndex(this); index >= 0)
        host->SetAlarmSheetIndex(static_cast<SHORT>(index));
}

}  // namespace corvane::corv
