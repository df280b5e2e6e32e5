// The Comm Port grid's cells: what each text stores or why it is refused, the rates each port's
// list offers by model and capacity (and that the store takes exactly those), the texts the
// cells and headers show, and which rows the capacity shows.
#include "corv/editors/CommPortCells.h"

#include "corv/tables/CommunicationPortSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace corvane::corv {

namespace {

// Checks the cells of the Comm Port grid through free functions, without a grid object. A text
// goes into StoreCommPortText, then its result and the port's stored value are read back; lists,
// headers and cell texts are compared with tables of literals. Preset gives the store and text
// tests the same known port values, so a refused text can be told from one that was written. A
// sweep over models and rates ties the lists to the stores, so a rate changed in one of them alone
// fails. The two contexts here differ only in their last flag.
constexpr CommPortContext kFast{1, TRUE, TRUE, TRUE, TRUE, TRUE};
constexpr CommPortContext kSlow{1, TRUE, TRUE, TRUE, TRUE, FALSE};

// Starts from kFast so that the port flags stay on and just the model and the 115200 flag vary
// between cases.
CommPortContext OnModel(SHORT model, BOOL baud115200)
{
    CommPortContext context = kFast;
    context.model = model;
    context.baud115200 = baud115200;
    return context;
}

// What the cell's column stores, as a number.
LONG ValueOf(CCommunicationPort& port, int column)
{
    // The five editable columns are told apart here, with handshake as the default branch. A new
    // column needs its own case, or its checks would read the handshake value.
    switch (column) {
    case kBaudColumn:
        return port.GetBaud();
    case kStopBitsColumn:
        return port.GetStopBits();
    case kDataBitsColumn:
        return port.GetDataBits();
    case kParityColumn:
        return port.GetParity();
    default:
        return port.GetHandshaking();
    }
}

// Every port starts from values that no store below sets silently.
void Preset(CCommunicationPortSetup& setup)
{
    // Relies on the row constants running without gaps from the console to the keyboard, and on
    // CommPortOfRow giving a port for each of them, since its result is dereferenced unchecked.
    for (int row = kConsoleRow; row <= kKeyboardRow; ++row) {
        CCommunicationPort& port = *CommPortOfRow(setup, row);
        // The setter takes 2400 even for the keyboard, whose list holds just 9600 and 19200. An
        // emptied rate stores 9600, so 2400 afterwards means that nothing was written.
        port.SetBaud(2400);
        port.SetStopBits(2);
        port.SetDataBits(7);
        port.SetParity(odd_parity);
        port.SetHandshaking(TRUE);
    }
}

// One typed text and its outcome. The entries are filled by position, so a field added in the
// middle shifts the values of the whole table.
struct StoreCase {
    const char* name;
    CommPortContext context;
    // Picks the port, and with it the rates on offer: "4800" is refused on the keyboard row,
    // although the console's list has it.
    int row;
    int column;
    const char* text;
    LONG value;  // the column's value afterwards
    // The message to show, then whether the text was refused. Where a case leaves the second value
    // out, the store is expected not to be refused.
    CommPortStore result;
};

// No message and no refusal. Two outcomes share it: an emptied cell that took its default, and a
// cell that shows nothing and kept its value. Only the expected value tells them apart.
constexpr CommPortStore kSilent{};

// An accepted text ends at the typed value, a refused one at the value from Preset, an emptied
// cell at the column's default. So "3" as stop bits leaves 2, while "" gives 1. HandshakeOn types
// "1" over a handshake that is already on, so there just the message proves the store.
const StoreCase kStoreCases[] = {
    // Baud: each row's list, the model's and the capacity's limits.
    {"ConsoleTakesAListedRate", kFast, kConsoleRow, kBaudColumn, "9600", 9600, {IDS_BAUD_MODIFIED, false}},
    {"EmptiedRateIs9600", kFast, kConsoleRow, kBaudColumn, "", 9600, kSilent},
    {"EmptiedKeyboardRateIs9600", kFast, kKeyboardRow, kBaudColumn, "", 9600, kSilent},
    {"ConsoleTakes115200WithTheCapacity", kFast, kConsoleRow, kBaudColumn, "115200", 115200, {IDS_BAUD_MODIFIED}},
    {"ConsoleRefuses38400Without115200", kSlow, kConsoleRow, kBaudColumn, "38400", 2400, {IDS_INVALID_BAUD, true}},
    {"AlarmRefuses115200Without115200", kSlow, kAlarmRow, kBaudColumn, "115200", 2400, {IDS_INVALID_BAUD, true}},
    {"ConsoleTakes57600OnModel1", OnModel(1, FALSE), kConsoleRow, kBaudColumn, "57600", 57600, {IDS_BAUD_MODIFIED}},
    {"ConsoleRefuses57600OnModel7",
     OnModel(7, TRUE),
     kConsoleRow,
     kBaudColumn,
     "57600",
     2400,
     {IDS_INVALID_BAUD, true}},
    {"ConsoleRefuses57600OnModel8",
     OnModel(8, TRUE),
     kConsoleRow,
     kBaudColumn,
     "57600",
     2400,
     {IDS_INVALID_BAUD, true}},
    {"PrinterRefuses57600OnModel1",
     OnModel(1, TRUE),
     kPrinterRow,
     kBaudColumn,
     "57600",
     2400,
     {IDS_INVALID_BAUD, true}},
    {"PrinterRefuses57600OnModel6",
     OnModel(6, TRUE),
     kPrinterRow,
     kBaudColumn,
     "57600",
     2400,
     {IDS_INVALID_BAUD, true}},
    {"PrinterTakes57600OnModel2", OnModel(2, FALSE), kPrinterRow, kBaudColumn, "57600", 57600, {IDS_BAUD_MODIFIED}},
    {"Com1Refuses57600", kFast, kComm1Row, kBaudColumn, "57600", 2400, {IDS_INVALID_BAUD, true}},
    {"Com1Refuses38400", kFast, kComm1Row, kBaudColumn, "38400", 2400, {IDS_INVALID_BAUD, true}},
    {"Com2Takes125000", kFast, kComm2Row, kBaudColumn, "125000", 125000, {IDS_BAUD_MODIFIED}},
    {"ConsoleRefuses125000", kFast, kConsoleRow, kBaudColumn, "125000", 2400, {IDS_INVALID_BAUD, true}},
    {"KeyboardTakes19200", kFast, kKeyboardRow, kBaudColumn, "19200", 19200, {IDS_BAUD_MODIFIED}},
    {"KeyboardRefuses4800", kFast, kKeyboardRow, kBaudColumn, "4800", 2400, {IDS_INVALID_BAUD, true}},
    {"RateThatIsNoNumber", kFast, kPrinterRow, kBaudColumn, "fast", 2400, {IDS_INVALID_BAUD, true}},
    // Stop bits, data bits, parity: a text outside the list is refused, not reported stored.
    {"StopBits1", kFast, kPrinterRow, kStopBitsColumn, "1", 1, {IDS_STOP_BITS_MODIFIED}},
    {"EmptiedStopBitsIs1", kFast, kPrinterRow, kStopBitsColumn, "", 1, kSilent},
    {"StopBits3", kFast, kPrinterRow, kStopBitsColumn, "3", 2, {IDS_INVALID_STOP_BITS, true}},
    {"DataBits8", kFast, kAlarmRow, kDataBitsColumn, "8", 8, {IDS_DATA_BITS_MODIFIED}},
    {"EmptiedDataBitsIs8", kFast, kAlarmRow, kDataBitsColumn, "", 8, kSilent},
    {"DataBits9", kFast, kAlarmRow, kDataBitsColumn, "9", 7, {IDS_INVALID_DATA_BITS, true}},
    {"ParityEven", kFast, kConsoleRow, kParityColumn, "Even", even_parity, {IDS_PARITY_MODIFIED}},
    {"ParityNone", kFast, kConsoleRow, kParityColumn, "None", no_parity, {IDS_PARITY_MODIFIED}},
    {"EmptiedParityIsNone", kFast, kConsoleRow, kParityColumn, "", no_parity, kSilent},
    {"ParityMark", kFast, kConsoleRow, kParityColumn, "Mark", odd_parity, {IDS_INVALID_PARITY, true}},
    // Handshake: "1" and "0" only.
    {"HandshakeOff", kFast, kConsoleRow, kHandshakeColumn, "0", FALSE, {IDS_HANDSHAKE_MODIFIED}},
    {"HandshakeOn", kFast, kAlarmRow, kHandshakeColumn, "1", TRUE, {IDS_HANDSHAKE_MODIFIED}},
    {"EmptiedHandshakeIsOff", kFast, kConsoleRow, kHandshakeColumn, "", FALSE, kSilent},
    {"HandshakeYes", kFast, kConsoleRow, kHandshakeColumn, "yes", TRUE, {IDS_INVALID_HANDSHAKE, true}},
    // The ports that show only a rate take nothing into the cells that show nothing.
    {"Com1StopBitsStayHidden", kFast, kComm1Row, kStopBitsColumn, "1", 2, kSilent},
    {"KeyboardDataBitsStayHidden", kFast, kKeyboardRow, kDataBitsColumn, "8", 7, kSilent},
    {"Com2ParityStaysHidden", kFast, kComm2Row, kParityColumn, "None", odd_parity, kSilent},
    {"KeyboardHandshakeStaysHidden", kFast, kKeyboardRow, kHandshakeColumn, "0", TRUE, kSilent},
    {"ClearedCom1HandshakeStaysHidden", kFast, kComm1Row, kHandshakeColumn, "", TRUE, kSilent},
};

// Adds no state of its own; it binds the parameter type, so that each table entry runs as a
// separate test.
class CommPortStoreTest : public ::testing::TestWithParam<StoreCase> {};

// Checks the result and the stored value separately, so a store that reports a refusal but writes
// anyway fails on the second check.
TEST_P(CommPortStoreTest, StoresOrRefuses)
{
    const StoreCase& c = GetParam();
    CCommunicationPortSetup setup;
    // Has to come before the store, because the expected values of refused and silent cases are
    // the preset ones.
    Preset(setup);
    EXPECT_EQ(StoreCommPortText(setup, c.context, c.row, c.column, c.text), c.result);
    EXPECT_EQ(ValueOf(*CommPortOfRow(setup, c.row), c.column), c.value);
    // Nothing reaches another port.
    CCommunicationPortSetup untouched;
    // A second setup with the same preset serves as the expected state of the other ports, so the
    // table need not list their values.
    Preset(untouched);
    for (int row = kConsoleRow; row <= kKeyboardRow; ++row) {
        if (row == c.row)
            continue;
        // Compares the column the case typed into, which is where a store aimed at the wrong port
        // would show.
        EXPECT_EQ(ValueOf(*CommPortOfRow(setup, row), c.column), ValueOf(*CommPortOfRow(untouched, row), c.column))
            << row;
    }
}

// The case's name becomes the last part of the test's name. GoogleTest wants these names unique
// and made of letters, digits and underscores, so a new entry cannot have spaces or dashes in its
// name.
INSTANTIATE_TEST_SUITE_P(Cells, CommPortStoreTest, ::testing::ValuesIn(kStoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Copies the characters into standard strings, so the lists compare element by element, failures
// print readably, and the result outlives the temporary list passed in.
std::vector<std::string> Texts(const std::vector<CString>& items)
{
    std::vector<std::string> texts;
    for (const CString& item : items)
        texts.emplace_back(item.GetString());
    return texts;
}

// The list expected for one cell under one context. The vector member is why the table below is
// const and not constexpr.
struct ListCase {
    const char* name;
    CommPortContext context;
    int row;
    int column;
    // Order counts, since whole vectors are compared. An empty vector means that the cell offers
    // no list.
    std::vector<std::string> items;
};

// Two limits act independently on the rates. Without the 115200 flag the console loses 38400 and
// 115200 but keeps 57600; on model 7 with the flag it loses 57600 and keeps the other two.
// Handshake has no list, although its cell takes "0" and "1".
const ListCase kListCases[] = {
    {"ConsoleFast",
     kFast,
     kConsoleRow,
     kBaudColumn,
     {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}},
    {"ConsoleSlow", kSlow, kConsoleRow, kBaudColumn, {"1200", "2400", "4800", "9600", "19200", "57600"}},
    {"ConsoleModel7",
     OnModel(7, TRUE),
     kConsoleRow,
     kBaudColumn,
     {"1200", "2400", "4800", "9600", "19200", "38400", "115200"}},
    {"PrinterModel1",
     OnModel(1, TRUE),
     kPrinterRow,
     kBaudColumn,
     {"1200", "2400", "4800", "9600", "19200", "38400", "115200"}},
    {"PrinterModel2", OnModel(2, FALSE), kPrinterRow, kBaudColumn, {"1200", "2400", "4800", "9600", "19200", "57600"}},
    {"AlarmModel6", OnModel(6, FALSE), kAlarmRow, kBaudColumn, {"1200", "2400", "4800", "9600", "19200"}},
    {"Com1", kFast, kComm1Row, kBaudColumn, {"1200", "2400", "4800", "9600", "19200", "125000"}},
    {"Com2", kSlow, kComm2Row, kBaudColumn, {"1200", "2400", "4800", "9600", "19200", "125000"}},
    {"Keyboard", kFast, kKeyboardRow, kBaudColumn, {"9600", "19200"}},
    {"StopBits", kFast, kAlarmRow, kStopBitsColumn, {"1", "2"}},
    {"DataBits", kFast, kConsoleRow, kDataBitsColumn, {"7", "8"}},
    {"Parity", kFast, kPrinterRow, kParityColumn, {"None", "Odd", "Even"}},
    {"Com1HasNoStopBits", kFast, kComm1Row, kStopBitsColumn, {}},
    {"HandshakeHasNoList", kFast, kConsoleRow, kHandshakeColumn, {}},
};

class CommPortListTest : public ::testing::TestWithParam<ListCase> {};

// Needs no setup object, because the list depends on the context, row and column and not on what a
// port has stored.
TEST_P(CommPortListTest, OffersItsValuesInOrder)
{
    const ListCase& c = GetParam();
    EXPECT_EQ(Texts(CommPortListItems(c.context, c.row, c.column)), c.items);
}

INSTANTIATE_TEST_SUITE_P(Cells, CommPortListTest, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// On every model, with and without 115200 baud, a port stores exactly the rates its list offers.
TEST(CommPortRates, TheStoreTakesExactlyTheListedRates)
{
    // Holds each rate that occurs in the expected lists above. A rate new to the product must be
    // added here too, or the sweep does not try it.
    const char* const rates[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "125000"};
    for (SHORT model = 1; model <= 8; ++model) {
        for (BOOL fast : {FALSE, TRUE}) {
            const CommPortContext context = OnModel(model, fast);
            for (int row = kConsoleRow; row <= kKeyboardRow; ++row) {
                // Read once per row, as the list stays the same while the rates are tried.
                const std::vector<std::string> listed = Texts(CommPortListItems(context, row, kBaudColumn));
                for (const char* rate : rates) {
                    // A fresh setup for each rate, so a rate stored earlier in the loop cannot
                    // affect the next result.
                    CCommunicationPortSetup setup;
                    // The list holds std::string, so the search compares characters and not
                    // pointers.
                    const bool offered = std::find(listed.begin(), listed.end(), rate) != listed.end();
                    const CommPortStore result = StoreCommPortText(setup, context, row, kBaudColumn, rate);
                    // Fails in both directions. On the keyboard row "4800" is not listed and must
                    // be refused; "19200" is listed and must be taken.
                    EXPECT_EQ(!result.refused, offered)
                        << "model " << model << " fast " << fast << " row " << row << " rate " << rate;
                }
            }
        }
    }
}

// One position asked twice, for its header and for its cell. They can differ: on model 5 the
// console row is headed "Controller", while the cell's own text stays "Console".
struct TextCase {
    const char* name;
    SHORT model;
    int row;
    int column;
    const char* header;  // the grid's header or row label
    const char* cell;    // the cell's own text
};

// The ports as Preset leaves them.
const TextCase kTextCases[] = {
    {"ConsoleLabel", 1, kConsoleRow, 0, "Console", "Console"},
    {"Model6900CallsTheConsoleController", 5, kConsoleRow, 0, "Controller", "Console"},
    {"Model6900CallsThePrinterConsole", 5, kPrinterRow, 0, "Console", "Printer"},
    {"Model6900KeepsTheAlarmName", 5, kAlarmRow, 0, "Alarm", "Alarm"},
    {"KeyboardLabel", 2, kKeyboardRow, 0, "Keyboard", "Keyboard"},
    {"BaudHeader", 1, 0, kBaudColumn, "Baud", "unchanged"},
    {"HandshakeHeader", 1, 0, kHandshakeColumn, "Handshake", "unchanged"},
    {"Baud", 1, kComm1Row, kBaudColumn, "", "2400"},
    {"StopBits", 1, kPrinterRow, kStopBitsColumn, "", "2"},
    {"DataBits", 1, kAlarmRow, kDataBitsColumn, "", "7"},
    {"Parity", 1, kConsoleRow, kParityColumn, "", "Odd"},
    {"Handshake", 1, kConsoleRow, kHandshakeColumn, "", "1"},
    {"Com1StopBitsShowNothing", 1, kComm1Row, kStopBitsColumn, "", "unchanged"},
    {"KeyboardParityShowsNothing", 1, kKeyboardRow, kParityColumn, "", "unchanged"},
    {"Com2HandshakeIsBlank", 1, kComm2Row, kHandshakeColumn, "", " "},
    {"KeyboardHandshakeIsBlank", 1, kKeyboardRow, kHandshakeColumn, "", " "},
    {"PastTheLastRow", 1, kCommPortRowCount, kBaudColumn, "", "unchanged"},
};

class CommPortTextTest : public ::testing::TestWithParam<TextCase> {};

// Presets the ports first, since the expected cells, such as "2400" and "Odd", are the preset
// values as text.
TEST_P(CommPortTextTest, ShowsThePortsValues)
{
    const TextCase& c = GetParam();
    CCommunicationPortSetup setup;
    Preset(setup);
    // The model goes into the header call but not into the cell call, so the renaming on model 5
    // can show in the header alone.
    EXPECT_STREQ(CommPortHeaderText(c.row, c.column, c.model).GetString(), c.header);
    // A marker that tells a cell left alone from one written as blank: the stop bits of COM1 keep
    // this word, while the handshake of COM2 becomes a single space.
    CString text = "unchanged";
    CommPortCellText(setup, c.row, c.column, text);
    EXPECT_STREQ(text.GetString(), c.cell);
}

INSTANTIATE_TEST_SUITE_P(Cells, CommPortTextTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommPortCells, RowsOfPortsTheCapacityLacksAreNotShown)
{
    // The four flags after the model belong to rows 2 to 5 in order, so on, off, on, off hides
    // rows 3 and 5.
    const CommPortContext noAlarm{1, TRUE, FALSE, TRUE, FALSE, TRUE};
    // Indexed by row number. Row 0 is the header and the last entry stands for the row past the
    // end; neither counts as a port to show.
    const bool expected[] = {false, true, true, false, true, false, true, false};
    // Runs one past the last row on purpose. The array has eight entries, so another port row
    // needs another entry here.
    for (int row = 0; row <= kCommPortRowCount; ++row)
        EXPECT_EQ(CommPortRowShown(noAlarm, row), expected[row]) << row;
    // With the port flags off, the console and keyboard rows must still be shown, as they do not
    // depend on a flag.
    const CommPortContext none{};
    EXPECT_TRUE(CommPortRowShown(none, kConsoleRow));
    EXPECT_TRUE(CommPortRowShown(none, kKeyboardRow));
    EXPECT_FALSE(CommPortRowShown(none, kPrinterRow));
}

}  // namespace

}  // namespace corvane::corv
