// Resource ids of the grid kit's dialogs.
#pragma once

#define IDD_SPECIAL_CHARACTER 176

// The special character dialog: Help, the title as text, then the code boxes of characters 1
// to 24 (IDC_SPECIAL_CODE_FIRST + position).
#define IDC_SPECIAL_HELP 1272
#define IDC_SPECIAL_TEXT 1273
#define IDC_SPECIAL_CODE_FIRST 1274
#define IDC_SPECIAL_CODE_LAST 1297

#define IDS_IDLE_PROMPT 57345
#define IDS_SPECIAL_CHARACTER_RANGE 63607
