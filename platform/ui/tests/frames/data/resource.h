// Ids of the frame tests' resources.
#pragma once

#define IDR_MAINFRAME 2
#define IDR_SHEETTYPE 3

#define ID_VIEW_COMMAND 32771
#define ID_DOC_COMMAND 32772
#define ID_APP_COMMAND 32773
#define ID_DISABLED_COMMAND 32774
#define ID_SHARED_COMMAND 32775
#define ID_UNHANDLED_COMMAND 32776
#define ID_THROWING_COMMAND 32777

// A picture of magenta areas, some touching only at their corners.
#define IDB_FILL 300
