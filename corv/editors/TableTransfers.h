// The transfers of a group of tables at once: the parameter tables (the communication-port
// set-up and the miscellaneous set-up with its options), the alarm tables and the lockout
// tables. Each table's transfer starts with no sink, so that its own transfer handler reports,
// and the group's transfers start one after the other without waiting.
//
// The Start... functions only start the transfers, for the Transfer dialog's rows; the
// Download... and Upload... functions are the table pages' commands: they are refused with a
// beep and the not-on-line text in the status bar while the host's document is off line, and
// the parameter and lockout tables move only after the operator agreed to their warning. UI
// thread only.
#pragma once

namespace corvane::corv {

class CConfigurationDocument;
class CEditorHost;

// The miscellaneous set-up, then the communication-port set-up, whose transfers carry its
// object type as their id: by it the download's handler knows to offer the switcher's reset.
void StartParameterTablesDownload(CConfigurationDocument& document);
void StartParameterTablesUpload(CConfigurationDocument& document);
// The alarms, the monitors' alarm data, the monitor groups.
void StartAlarmTablesDownload(CConfigurationDocument& document);
void StartAlarmTablesUpload(CConfigurationDocument& document);
// The cameras' remote lockouts, then the lockouts of the cameras, monitors and keyboards.
void StartLockoutTablesDownload(CConfigurationDocument& document);
void StartLockoutTablesUpload(CConfigurationDocument& document);

void DownloadParameterTables(CEditorHost& host);
void UploadParameterTables(CEditorHost& host);
void DownloadAlarmTables(CEditorHost& host);
void UploadAlarmTables(CEditorHost& host);
void DownloadLockoutTables(CEditorHost& host);
void UploadLockoutTables(CEditorHost& host);

}  // namespace corvane::corv
