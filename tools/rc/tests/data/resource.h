// Ids of the end-to-end fixture, shared by Sample.rc and the test.
#define IDR_SAMPLE 128
#define IDD_NOTICE 202
#define IDC_NOTICE_TEXT 1359
#define IDC_CHOICE 1330
#define IDS_OPEN 63755
#define IDB_ENABLED 219
#define IDC_SAMPLE 28008
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_GO_ONLINE 32787
