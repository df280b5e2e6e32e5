// Resource ids of the configuration server. Plain #defines so that corv.rc can include this
// header as well as C++ code.
#pragma once

#include "platform/mfc/CommandIds.h"

// Menus, accelerators and document strings.
#define IDR_MAINFRAME 2
#define IDR_CORVTYPE 3

// Dialogs.
#define IDD_ABOUTBOX 100
#define IDD_SYSTEM_MODEL 106
#define IDD_OUT_OF_MEMORY 180

// Controls of the System Model Selection dialog.
#define IDC_MODEL_6500 1001
#define IDC_MODEL_6600 1003
#define IDC_MODEL_6800 1007
#define IDC_MODEL_6900 1008
#define IDC_MODEL_6300 1009
#define IDC_MODEL_6200 1010
#define IDC_MODEL_6100 1011
// The About dialog's link.
#define IDC_ABOUT_LINK 1405

// Commands of the configuration server's own.
#define ID_FILE_USER_PROFILE 32788
#define ID_ONLINE_GO_OFF_LINE 32836

// Strings. The texts of the status codes have the ids that shared/StatusCodes.cpp gives them.
#define IDS_DUOCOM_ACTIONS_TABLE 48
#define IDP_OLE_INIT_FAILED 101
#define IDS_MEMORY_ALLOCATION_ERROR 4097
#define IDS_HARDWARE_DOC_CREATION_FAILED 4099
#define IDS_FILE_IO_EXCEPTION 4100
#define IDS_SUSPEND_STATUS_APPLICATION 8200
#define IDS_UPLOAD_NOT_SUCCESSFUL 32789
#define IDS_DOWNLOADING 32791
#define IDS_DOWNLOAD_SUCCESSFUL 32792
#define IDS_DOWNLOAD_NOT_SUCCESSFUL 32793
#define IDS_UPLOADING 32794
#define IDS_UPLOAD_SUCCESSFUL 32795
#define IDS_CONFIG_FILE_FILTER 63753
#define IDS_CONFIG_FILE_EXTENSION 63754
#define IDS_OPEN_TITLE 63755
#define IDS_CORVANE_ONLINE 63777
#define IDS_ONLINE_ATTEMPT_FAILED 63778
#define IDS_KEYBOARD_TABLE 63848
#define IDS_KEYBOARD_TITLE_PREFIX 63851
#define IDS_USER_NAME_PREFIX 63856
#define IDS_USER_TABLE 63857
#define IDS_NO_LOGIN_SERVER 63858
#define IDS_INVALID_ACCESS_LEVEL 63860
#define IDS_NO_LOGIN_SERVER_REGISTERED 63861
#define IDS_NO_LONGER_EXISTS 63862
#define IDS_NO_VIEWS 63865
#define IDS_HARDWARE_DOCUMENT_CREATION_FAILED 63866
#define IDS_FILE_OPEN_ELSEWHERE 63870
#define IDS_SAVE_FAILED 63871
