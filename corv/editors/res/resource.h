// Resource ids of the table editors' dialogs.
#pragma once

#define IDD_FILE_EXISTS_WARNING 110
#define IDD_FILE_OPEN_WARNING 111

#define IDC_CHANGE 1012
#define IDC_USE_OPEN_FILE 1017
#define IDC_LOAD_EXISTING_FILE 1315
#define IDC_SELECT_NEW_NAME 1316

#define IDD_TRANSFER 168
#define IDD_TRANSFER_PROGRESS 183
#define IDD_RESET_REQUIRED 185

// The Transfer dialog's buttons and its check boxes, one per table or group of tables.
#define IDC_TRANSFER_HELP 1227
#define IDC_TRANSFER_ACTION 1228
#define IDC_CAMERA_TABLE 1229
#define IDC_MONITOR_TABLE 1230
#define IDC_ALARM_TABLES 1231
#define IDC_USER_TABLE 1232
#define IDC_SEQUENCE_TABLE 1233
#define IDC_LOCKOUT_TABLES 1237
#define IDC_TIME_EVENT_TABLE 1238
#define IDC_PARAMETER_TABLES 1240
#define IDC_COMMAND_SCRIPT 1307
#define IDC_KEYBOARD_TABLE 1328
#define IDC_CHECK_ALL 1366
#define IDC_AUDIO_GROUP_TABLE 1388
#define IDC_DUOCOM_ACTIONS_TABLE 1389

#define IDS_CHECK_ALL 6
#define IDS_UNCHECK_ALL 7
#define IDS_TRANSFER_DOWNLOAD 63601
#define IDS_TRANSFER_UPLOAD 63602
#define IDS_PRINT_TITLE 63610
#define IDS_PRINT_ACTION 63611
#define IDS_SELECT_TABLE_TO_PRINT 63612

#define IDC_TRANSFER_PROGRESS 1323
#define IDC_TRANSFER_PERCENT 1326
#define IDC_RESET_REQUIRED_TEXT 1334

#define IDD_SETTINGS_CHANGED 202

#define IDC_SETTINGS_CHANGED_TEXT 1359

// The Communication Setup dialogs: the local port alone, with the host PC, and with the
// primary and the back-up controller; the scan for hosts.
#define IDD_HOST_PORT_SETUP 158
#define IDD_PORT_SETUP 193
#define IDD_DUAL_PORT_SETUP 206
#define IDD_NETWORK_SCAN 224

// The local port dialog's settings and buttons.
#define IDC_HANDSHAKING 1353
#define IDC_COMM_PORT 1354
#define IDC_BAUD_RATE 1355
#define IDC_DATA_BITS 1356
#define IDC_STOP_BITS 1357
#define IDC_PARITY 1358
#define IDC_GO_ONLINE 1351
#define IDC_PORT_SETUP_HELP 1352
// Auto-Baud has the same id in all three dialogs (the primary's in the dual one).
#define IDC_AUTO_BAUD 1392

// The host dialogs: the host, the primary controller's settings, the back-up controller's
// (dual dialog only) and the buttons.
#define IDC_CURRENT_HOST 1343
#define IDC_REFRESH_HOST_LIST 1344
#define IDC_PRIMARY_COMM_PORT 1145
#define IDC_PRIMARY_DATA_BITS 1147
#define IDC_PRIMARY_STOP_BITS 1148
#define IDC_PRIMARY_HANDSHAKING 1149
#define IDC_PRIMARY_BAUD_RATE 1150
#define IDC_PRIMARY_PARITY 1103
#define IDC_BACK_UP_COMM_PORT 1146
#define IDC_BACK_UP_BAUD_RATE 1151
#define IDC_BACK_UP_DATA_BITS 1152
#define IDC_BACK_UP_STOP_BITS 1153
#define IDC_BACK_UP_PARITY 1104
#define IDC_BACK_UP_HANDSHAKING 1154
#define IDC_BACK_UP_AUTO_BAUD 1393
#define IDC_HOST_GO_ONLINE 1298
#define IDC_HOST_SETUP_HELP 1348

// The scan dialog's count of PCs found and its status.
#define IDC_PCS_FOUND_COUNT 1406
#define IDC_SCAN_STATUS 1407

// The host combo's item for this computer.
#define IDS_LOCAL_HOST 63772
