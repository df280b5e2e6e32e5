#include "corv/editors/TableTransfers.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/editors/EditorDocument.h"
#include "corv/gridkit/PropPage.h"
#include "corv/tables/Alarms.h"
#include "corv/tables/CommunicationPortSetup.h"
#include "corv/tables/MiscellaneousSetup.h"
#include "corv/tables/MonitorGroups.h"
#include "corv/tables/Monitors.h"

#include "platform/ui/MessageBox.h"

namespace corvane::corv {

namespace {

// The host's document when it is on line; else the operator hears and reads why not.
CConfigurationDocument* OnLineDocument(CEditorHost& host)
{
    CEditorDocument* document = host.GetEditorDocument();
    if (document != nullptr && host.IsOnLine())
        return &document->GetConfiguration();
    MessageBeep(MB_OK);
    CString text;
    text.LoadString(IDS_PAGE_NOT_ON_LINE);
    host.SetStatusText(text);
    return nullptr;
}

}  // namespace

// The communication-port set-up's download carries its object type as the id, by which its
// transfer handler knows to offer the switcher's reset.
void DownloadParameterTables(CEditorHost& host)
{
    if (CConfigurationDocument* document = OnLineDocument(host)) {
        document->GetMiscellaneousSetup()->Download(nullptr, 0);
        CCommunicationPortSetup& port = *document->GetCommunicationPortSetup();
        port.Download(nullptr, port.GetObjectType());
    }
}

void UploadParameterTables(CEditorHost& host)
{
    if (CConfigurationDocument* document = OnLineDocument(host)) {
        document->GetMiscellaneousSetup()->Upload(nullptr, 0);
        CCommunicationPortSetup& port = *document->GetCommunicationPortSetup();
        port.Upload(nullptr, port.GetObjectType());
    }
}

void DownloadAlarmTables(CEditorHost& host)
{
    if (CConfigurationDocument* document = OnLineDocument(host)) {
        document->GetAlarms()->Download(nullptr, 0);
        document->GetMonitors()->DownloadAlarm(nullptr, 0);
        document->GetMonitorGroups()->Download(nullptr, 0);
    }
}

void UploadAlarmTables(CEditorHost& host)
{
    if (CConfigurationDocument* document = OnLineDocument(host)) {
        document->GetAlarms()->Upload(nullptr, 0);
        document->GetMonitors()->UploadAlarm(nullptr, 0);
        document->GetMonitorGroups()->Upload(nullptr, 0);
    }
}

}  // namespace corvane::corv
