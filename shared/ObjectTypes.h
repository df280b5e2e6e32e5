// Object type codes, which every object answers as ObjectType: 0x19T1000 for a table,
// 0x19T9000 for a row of table digit T, and the codes of the objects that are neither.
// A transfer's caller may give its table's code as the transfer's id, so that the sink can
// tell that table's report apart.
#pragma once

#include "platform/win32/Types.h"

namespace corvane {

namespace ObjectTypeCode {
// The configuration server's application object and its documents collection.
inline constexpr LONG Application = 0x1100000;
inline constexpr LONG Documents = 0x1200000;
// The configuration document.
inline constexpr LONG ConfigurationDocument = 0x1800000;
inline constexpr LONG HardwareDocument = 0x1801000;
// The configuration document's tables and rows.
inline constexpr LONG CommunicationPortSetup = 0x1910000;
inline constexpr LONG CommunicationPort = 0x1918000;
inline constexpr LONG MiscellaneousSetup = 0x1920000;
inline constexpr LONG Cameras = 0x1930000;
inline constexpr LONG Camera = 0x1938000;
inline constexpr LONG Monitors = 0x1940000;
inline constexpr LONG Monitor = 0x1948000;
inline constexpr LONG Sequences = 0x1950000;
inline constexpr LONG Sequence = 0x1958000;
inline constexpr LONG SequenceSteps = 0x195C000;
inline constexpr LONG SequenceStep = 0x195E000;
inline constexpr LONG Keyboards = 0x1960000;
inline constexpr LONG Keyboard = 0x1968000;
inline constexpr LONG Users = 0x1970000;
inline constexpr LONG User = 0x1978000;
inline constexpr LONG MonitorGroups = 0x1980000;
inline constexpr LONG MonitorGroup = 0x1988000;
inline constexpr LONG Alarms = 0x1990000;
inline constexpr LONG Alarm = 0x1998000;
inline constexpr LONG AlarmCameras = 0x199C000;
inline constexpr LONG TimeEvents = 0x19A0000;
inline constexpr LONG TimeEvent = 0x19A8000;
inline constexpr LONG Script = 0x19B0000;
inline constexpr LONG AudioGroups = 0x19C0000;
inline constexpr LONG AudioGroup = 0x19C8000;
inline constexpr LONG ServiceRequests = 0x19D0000;
// A service request and its collection of actions.
inline constexpr LONG ServiceRequest = 0x19D8000;
inline constexpr LONG ServiceRequestAction = 0x19DE000;
inline constexpr LONG BackUpController = 0x1B10000;
inline constexpr LONG DiagnosticInformation = 0x1B21000;
// The configuration server's capacity object and the hardware server's.
inline constexpr LONG Capacity = 0x1A00000;
inline constexpr LONG HardwareCapacity = 0x1A01000;
// A controller of the hardware server (the back-up one; the document is its own primary).
inline constexpr LONG HardwareController = 0x1B11000;
// The hardware server's device tables and their entries.
inline constexpr LONG HardwareCameras = 0x1931000;
inline constexpr LONG HardwareCamera = 0x1939000;
inline constexpr LONG HardwareMonitors = 0x1941000;
inline constexpr LONG HardwareMonitor = 0x1949000;
inline constexpr LONG HardwareKeyboards = 0x1961000;
inline constexpr LONG HardwareKeyboard = 0x1969000;
inline constexpr LONG HardwareAlarms = 0x1991000;
inline constexpr LONG HardwareAlarm = 0x1999000;
// The hardware server's sequence table, which has no entry objects.
inline constexpr LONG HardwareSequences = 0x1951000;
// The hardware server's monitor group and user tables, which have no entry objects.
inline constexpr LONG HardwareMonitorGroups = 0x1981000;
inline constexpr LONG HardwareUsers = 0x1971000;
// The hardware server's set-ups and audio group table, which have no entry objects.
inline constexpr LONG HardwareCommunicationPortSetup = 0x1911000;
inline constexpr LONG HardwareMiscellaneousSetup = 0x1921000;
inline constexpr LONG HardwareAudioGroups = 0x19C1000;
// The hardware server's command script, which has no entry objects.
inline constexpr LONG HardwareScript = 0x19B1000;
// The hardware server's time event table and its entries.
inline constexpr LONG HardwareTimeEvents = 0x19A1000;
inline constexpr LONG HardwareTimeEvent = 0x19A9000;
// The hardware server's service request table, which has no entry objects.
inline constexpr LONG HardwareServiceRequests = 0x19D1000;
}  // namespace ObjectTypeCode

}  // namespace corvane
