/*
 * Starts the downloads and uploads of several configuration tables as one operator command. A
 * command first obtains the host's on-line document, for the parameter and lockout tables also
 * puts a modal warning before the operator, and then hands the document to the matching Start
 * function. A null document on that path ends the command with nothing started. The Start
 * functions make no on-line check and ask nothing, so code that calls them directly has to settle
 * both first.
 */
#include "corv/editors/TableTransfers.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/editors/EditorDocument.h"
#include "corv/editors/TransferWarningDialogs.h"
#include "corv/gridkit/PropPage.h"
#include "corv/tables/Alarms.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/CommunicationPortSetup.h"
#include "corv/tables/Keyboards.h"
#include "corv/tables/MiscellaneousSetup.h"
#include "corv/tables/MonitorGroups.h"
#include "corv/tables/Monitors.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/MessageBox.h"

namespace corvane::corv {

namespace {

// The host's document when it is on line; else the operator hears and reads why not.
CConfigurationDocument* OnLineDocument(CEditorHost& host)
{
    CEditorDocument* document = host.GetEditorDocument();
    // The null test comes first because the host may have no document; both cases end in the same
    // refusal below.
    if (document != nullptr && host.IsOnLine())
        return &document->GetConfiguration();
    MessageBeep(MB_OK);
    CString text;
    text.LoadString(IDS_PAGE_NOT_ON_LINE);
    host.SetStatusText(text);
    return nullptr;
}

// The host's on-line document once the operator agreed to the Warning.
template <class Warning>
CConfigurationDocument* AgreedDocument(CEditorHost& host, CTransferWarningDlg::Mode mode)
{
    // The on-line test runs before the dialog is built, so an operator who is off line is not
    // asked to confirm a transfer that can't start.
    CConfigurationDocument* document = OnLineDocument(host);
    if (document == nullptr)
        return nullptr;
    // Warning has to be a dialog class that can be built from a mode and a parent window. A result
    // other than IDOK becomes null, which the callers treat as a refusal.
    Warning warning(mode, AfxGetMainWnd());
    return warning.DoModal() == IDOK ? document : nullptr;
}

}  // namespace

// The document must hold both tables, since the pointers it returns are used without a test.
void StartParameterTablesDownload(CConfigurationDocument& document)
{
    document.GetMiscellaneousSetup()->Download(nullptr, 0);
    CCommunicationPortSetup& port = *document.GetCommunicationPortSetup();
    port.Download(nullptr, port.GetObjectType());
}

void StartParameterTablesUpload(CConfigurationDocument& document)
{
    document.GetMiscellaneousSetup()->Upload(nullptr, 0);
    CCommunicationPortSetup& port = *document.GetCommunicationPortSetup();
    port.Upload(nullptr, port.GetObjectType());
}

void StartAlarmTablesDownload(CConfigurationDocument& document)
{
    document.GetAlarms()->Download(nullptr, 0);
    document.GetMonitors()->DownloadAlarm(nullptr, 0);
    document.GetMonitorGroups()->Download(nullptr, 0);
}

void StartAlarmTablesUpload(CConfigurationDocument& document)
{
    document.GetAlarms()->Upload(nullptr, 0);
    document.GetMonitors()->UploadAlarm(nullptr, 0);
    document.GetMonitorGroups()->Upload(nullptr, 0);
}

// Four transfers come from three tables, as the cameras start two. The upload starts them in the
// same order.
void StartLockoutTablesDownload(CConfigurationDocument& document)
{
    document.GetCameras()->DownloadRemoteLockout(nullptr, 0);
    document.GetCameras()->DownloadLockout(nullptr, 0);
    document.GetMonitors()->DownloadLockout(nullptr, 0);
    document.GetKeyboards()->DownloadLockout(nullptr, 0);
}

void StartLockoutTablesUpload(CConfigurationDocument& document)
{
    document.GetCameras()->UploadRemoteLockout(nullptr, 0);
    document.GetCameras()->UploadLockout(nullptr, 0);
    document.GetMonitors()->UploadLockout(nullptr, 0);
    document.GetKeyboards()->UploadLockout(nullptr, 0);
}

void DownloadParameterTables(CEditorHost& host)
{
    if (CConfigurationDocument* document = AgreedDocument<CParameterTransferDlg>(host, CTransferWarningDlg::kDownload))
        StartParameterTablesDownload(*document);
}

void UploadParameterTables(CEditorHost& host)
{
    if (CConfigurationDocument* document = AgreedDocument<CParameterTransferDlg>(host, CTransferWarningDlg::kUpload))
        StartParameterTablesUpload(*document);
}

void DownloadAlarmTables(CEditorHost& host)
{
    // No dialog stands in between here: being on line is enough for the alarm tables to start.
    if (CConfigurationDocument* document = OnLineDocument(host))
        StartAlarmTablesDownload(*document);
}

void UploadAlarmTables(CEditorHost& host)
{
    if (CConfigurationDocument* document = OnLineDocument(host))
        StartAlarmTablesUpload(*document);
}

void DownloadLockoutTables(CEditorHost& host)
{
    if (CConfigurationDocument* document = AgreedDocument<CLockoutWarningDlg>(host, CTransferWarningDlg::kDownload))
        StartLockoutTablesDownload(*document);
}

void UploadLockoutTables(CEditorHost& host)
{
    if (CConfigurationDocument* document = AgreedDocument<CLockoutWarningDlg>(host, CTransferWarningDlg::kUpload))
        StartLockoutTablesUpload(*document);
}

}  // namespace corvane::corv
