// Resource ids of the table editors' dialogs.
#pragma once

#define IDD_FILE_EXISTS_WARNING 110
#define IDD_FILE_OPEN_WARNING 111

#define IDC_CHANGE 1012
#define IDC_USE_OPEN_FILE 1017
#define IDC_LOAD_EXISTING_FILE 1315
#define IDC_SELECT_NEW_NAME 1316
