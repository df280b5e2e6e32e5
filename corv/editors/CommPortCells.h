// The Comm Port grid's cells over the document's communication-port set-up, apart from any
// window: which rows show, what each cell reads, which values a cell's list offers and what a
// typed, picked or pasted text stores. The grid, its list cells and the printed table all
// answer from here, so that a list and the store behind it never disagree. UI thread only.
#pragma once

#include "platform/mfc/String.h"

#include <vector>

namespace corvane::corv {

class CCapacity;
class CCommunicationPort;
class CCommunicationPortSetup;

// The grid's rows after the header row, one per port, and its columns after the row labels.
enum CommPortRow : int { kConsoleRow = 1, kPrinterRow, kAlarmRow, kComm1Row, kComm2Row, kKeyboardRow };
enum CommPortColumn : int { kBaudColumn = 1, kStopBitsColumn, kDataBitsColumn, kParityColumn, kHandshakeColumn };
// Both counts include the header row and the row-label column.
inline constexpr int kCommPortRowCount = 7;
inline constexpr int kCommPortColumnCount = 6;

// Headers, row labels, list items and the stores' messages.
inline constexpr UINT IDS_COMM_BAUD = 62070;
inline constexpr UINT IDS_COMM_STOP_BITS = 62071;
inline constexpr UINT IDS_COMM_DATA_BITS = 62072;
inline constexpr UINT IDS_COMM_PARITY = 62073;
inline constexpr UINT IDS_COMM_HANDSHAKE = 62074;
inline constexpr UINT IDS_COMM_CONSOLE = 62075;
inline constexpr UINT IDS_COMM_PRINTER = 62076;
inline constexpr UINT IDS_COMM_ALARM = 62077;
inline constexpr UINT IDS_COMM_COM1 = 62078;
inline constexpr UINT IDS_COMM_COM2 = 62079;
inline constexpr UINT IDS_COMM_KEYBOARD = 62080;
inline constexpr UINT IDS_COMM_CONTROLLER = 62237;
inline constexpr UINT IDS_BAUD_1200 = 62081;  // to 62085 "19200"
inline constexpr UINT IDS_BAUD_38400 = 63926;
inline constexpr UINT IDS_BAUD_57600 = 62122;
inline constexpr UINT IDS_BAUD_115200 = 63927;
inline constexpr UINT IDS_BAUD_125000 = 62086;
inline constexpr UINT IDS_STOP_BITS_1 = 62088;  // and 62089 "2"
inline constexpr UINT IDS_DATA_BITS_7 = 62090;  // and 62091 "8"
inline constexpr UINT IDS_PARITY_NONE = 62092;  // 62093 "Odd", 62094 "Even"
inline constexpr UINT IDS_BAUD_MODIFIED = 62095;
inline constexpr UINT IDS_STOP_BITS_MODIFIED = 62096;
inline constexpr UINT IDS_DATA_BITS_MODIFIED = 62097;
inline constexpr UINT IDS_PARITY_MODIFIED = 62098;
inline constexpr UINT IDS_HANDSHAKE_MODIFIED = 62099;
inline constexpr UINT IDS_INVALID_BAUD = 62113;
inline constexpr UINT IDS_INVALID_STOP_BITS = 62134;
inline constexpr UINT IDS_INVALID_DATA_BITS = 62135;
inline constexpr UINT IDS_INVALID_PARITY = 62136;
inline constexpr UINT IDS_INVALID_HANDSHAKE = 62137;

// The texts above, registered once for the process.
void RegisterCommPortStrings();

// What the rows and the lists depend on of the document.
struct CommPortContext {
    SHORT model = 0;
    BOOL printerPort = FALSE;
    BOOL alarmPort = FALSE;
    BOOL comm1Port = FALSE;
    BOOL comm2Port = FALSE;
    BOOL baud115200 = FALSE;
};
CommPortContext CommPortContextOf(SHORT model, const CCapacity& capacity);

// The port of row, null outside rows 1 to 6.
CCommunicationPort* CommPortOfRow(CCommunicationPortSetup& setup, int row);
// Rows 2 to 5 show only while the capacity has their port.
bool CommPortRowShown(const CommPortContext& context, int row);

// The header row's column headers and the row labels as the grid shows them, with the model
// 6900's names for its first two ports; empty elsewhere.
CString CommPortHeaderText(int row, int column, SHORT model);
// A data cell's text from its port; cells that show no value leave text as it is.
void CommPortCellText(CCommunicationPortSetup& setup, int row, int column, CString& text);
// The items of the cell's in-place list in their order; empty for a cell without a list.
std::vector<CString> CommPortListItems(const CommPortContext& context, int row, int column);

// What a store did: the status text to show (0: none) and whether it was refused, which the
// grid answers with a beep.
struct CommPortStore {
    UINT message = 0;
    bool refused = false;

    friend bool operator==(const CommPortStore&, const CommPortStore&) = default;
};
// Stores text into the port of row: an empty text sets the column's default silently, a text
// of the cell's list (the handshake: "1" or "0") sets its value; any other text is refused
// and changes nothing. Cells that show no value take nothing.
CommPortStore StoreCommPortText(CCommunicationPortSetup& setup, const CommPortContext& context, int row, int column,
                                const CString& text);

}  // namespace corvane::corv
