// DISPIDs of the event sinks: what a sink given to an operation, or advised on an object,
// is invoked with. By the event-sink convention a completion or a change arrives under the
// DISPID of the operation or property itself, so most of these are members of the objects'
// interfaces, named here from their homes.
#pragma once

#include "shared/CameraDispids.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/MonitorDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/SequenceDispids.h"
#include "shared/TableDispids.h"

namespace corvane {

// The requester's sink of the hardware document's GoOnLine: Hardware (id, status, the
// hardware document) when the link is up or lost, then GoOnLine (id, status) once.
namespace GoOnLineSinkDispid {
using HardwareDocumentDispid::GoOnLine;
using ObjectDispid::Hardware;
}  // namespace GoOnLineSinkDispid

// The sink of a table transfer (the transfer event handler's methods): (id, status) under
// the transfer method's DISPID.
namespace TransferSinkDispid {
using CamerasDispid::DownloadRemoteLockout;
using CamerasDispid::UploadRemoteLockout;
using MonitorsDispid::DownloadAlarm;
using MonitorsDispid::UploadAlarm;
using SequencesDispid::DownloadSequence;
using SequencesDispid::UploadSequence;
using TableDispid::Download;
using TableDispid::DownloadLockout;
using TableDispid::DownloadOther;
using TableDispid::Upload;
using TableDispid::UploadLockout;
using TableDispid::UploadOther;
}  // namespace TransferSinkDispid

// Notifications to the sinks advised on a table or a row that are no property's change.
namespace NotificationDispid {
// (id, entry): a table entry changed or was downloaded; entry 0 when more than one did.
inline constexpr DISPID TableEntryChanged = 0x1000280;
// (id): the table changed as a whole.
inline constexpr DISPID NonSpecificPropertyChange = 0x1000880;
// (id, 0, the row's icon identity).
inline constexpr DISPID ConfigureIcon = 0x1000881;
}  // namespace NotificationDispid

// Events the configuration document fires to the sinks advised on it.
namespace ConfigurationDocumentEventDispid {
// (the new path): an embedded document was renamed.
inline constexpr DISPID ChangeServerDocumentName = 0x2001;
// (a text): status-line echoes, the answers of going on line, the off-line notice.
inline constexpr DISPID WriteStatusLine = 0x2002;
// No arguments.
inline constexpr DISPID Freeze = 0x2003;
inline constexpr DISPID Unfreeze = 0x2004;
}  // namespace ConfigurationDocumentEventDispid

}  // namespace corvane
