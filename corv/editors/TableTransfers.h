// The transfers that the table pages start for a group of tables at once: the three parameter
// tables of the parameter sheet's pages and the alarm tables of the alarm pages. Each is
// refused with a beep and the not-on-line text in the status bar while the host's document is
// off line; otherwise the tables' transfers start one after the other with no sink, so that
// each table's own transfer handler reports. UI thread only.
#pragma once

namespace corvane::corv {

class CEditorHost;

void DownloadParameterTables(CEditorHost& host);
void UploadParameterTables(CEditorHost& host);
void DownloadAlarmTables(CEditorHost& host);
void UploadAlarmTables(CEditorHost& host);

}  // namespace corvane::corv
