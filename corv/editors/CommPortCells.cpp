/*
 * Converts between the switcher's serial port settings and the text of a grid in which each row is
 * a port, column 0 its label and the other columns its settings. CommPortContextOf gathers the
 * model and the capacity flags, which decide the rows shown and the baud rates offered. An entry
 * for baud, stop bits, data bits or parity is checked against the same list that CommPortListItems
 * gives the cell, so a list and its store cannot disagree. A store changes the port setup at once
 * or refuses, and hands back the message to show. Every text comes from one string table,
 * registered before the first load.
 */
#include "corv/editors/CommPortCells.h"

#include "corv/tables/Capacity.h"
#include "corv/tables/CommunicationPortSetup.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <span>

namespace corvane::corv {

namespace {

// Ids written as a base plus an offset must stay consecutive and in this order, because
// LoadedRange and the parity text compute them. The rate, stop bit and data bit texts must stay
// plain decimal numbers: they are compared with what the user enters, and the rates are also
// parsed back into numbers.
constexpr std::array<AfxStringResource, 38> kCommPortStrings{{
    {IDS_COMM_BAUD, "Baud"},
    {IDS_COMM_STOP_BITS, "Stop Bits"},
    {IDS_COMM_DATA_BITS, "Data Bits"},
    {IDS_COMM_PARITY, "Parity"},
    {IDS_COMM_HANDSHAKE, "Handshake"},
    {IDS_COMM_CONSOLE, "Console"},
    {IDS_COMM_PRINTER, "Printer"},
    {IDS_COMM_ALARM, "Alarm"},
    {IDS_COMM_COM1, "Com1"},
    {IDS_COMM_COM2, "Com2"},
    {IDS_COMM_KEYBOARD, "Keyboard"},
    {IDS_COMM_CONTROLLER, "Controller"},
    {IDS_BAUD_1200, "1200"},
    {IDS_BAUD_1200 + 1, "2400"},
    {IDS_BAUD_1200 + 2, "4800"},
    {IDS_BAUD_1200 + 3, "9600"},
    {IDS_BAUD_1200 + 4, "19200"},
    {IDS_BAUD_38400, "38400"},
    {IDS_BAUD_57600, "57600"},
    {IDS_BAUD_115200, "115200"},
    {IDS_BAUD_125000, "125000"},
    {IDS_STOP_BITS_1, "1"},
    {IDS_STOP_BITS_1 + 1, "2"},
    {IDS_DATA_BITS_7, "7"},
    {IDS_DATA_BITS_7 + 1, "8"},
    {IDS_PARITY_NONE, "None"},
    {IDS_PARITY_NONE + 1, "Odd"},
    {IDS_PARITY_NONE + 2, "Even"},
    {IDS_BAUD_MODIFIED, "Baud Rate modified successfully"},
    {IDS_STOP_BITS_MODIFIED, "Stop Bits modified successfully"},
    {IDS_DATA_BITS_MODIFIED, "Data Bits modified successfully"},
    {IDS_PARITY_MODIFIED, "Parity modified successfully"},
    {IDS_HANDSHAKE_MODIFIED, "Handshake modified successfully"},
    {IDS_INVALID_BAUD, "Invalid Baud Rate specified for port"},
    {IDS_INVALID_STOP_BITS, "Invalid Stop Bits specified for port"},
    {IDS_INVALID_DATA_BITS, "Invalid Data Bits specified for port"},
    {IDS_INVALID_PARITY, "Invalid Parity specified for port"},
    {IDS_INVALID_HANDSHAKE, "Invalid Handshake specified for port"},
}};

// Registers the table first, so that a text can be loaded whichever function of this unit is
// called first.
CString Loaded(UINT id)
{
    RegisterCommPortStrings();
    CString text;
    text.LoadString(id);
    return text;
}

// When a rate is in a row's list.
enum class Offer { Always, With115200, With57600 };

// One entry of a rate list; the id's text is both what the list shows and what is parsed on a
// store.
struct Rate {
    UINT id;
    Offer offer;
};

// The console, printer and alarm ports' rates, in list order.
constexpr Rate kSerialRates[] = {
    {IDS_BAUD_1200, Offer::Always},     {IDS_BAUD_1200 + 1, Offer::Always},   {IDS_BAUD_1200 + 2, Offer::Always},
    {IDS_BAUD_1200 + 3, Offer::Always}, {IDS_BAUD_1200 + 4, Offer::Always},   {IDS_BAUD_38400, Offer::With115200},
    {IDS_BAUD_57600, Offer::With57600}, {IDS_BAUD_115200, Offer::With115200},
};
// The two general ports' rates: 125000 takes the place of 38400, 57600 and 115200, and nothing
// here depends on model or capacity.
constexpr Rate kComRates[] = {
    {IDS_BAUD_1200, Offer::Always},     {IDS_BAUD_1200 + 1, Offer::Always}, {IDS_BAUD_1200 + 2, Offer::Always},
    {IDS_BAUD_1200 + 3, Offer::Always}, {IDS_BAUD_1200 + 4, Offer::Always}, {IDS_BAUD_125000, Offer::Always},
};
constexpr Rate kKeyboardRates[] = {{IDS_BAUD_1200 + 3, Offer::Always}, {IDS_BAUD_1200 + 4, Offer::Always}};

// The switcher models whose port of the row runs no 57600 baud.
constexpr SHORT kConsoleWithout57600[] = {7, 8};
// Applies to the alarm row as well, since Offers uses the other list for the console row alone. On
// model 6 the console therefore offers 57600 while printer and alarm do not.
constexpr SHORT kPrinterWithout57600[] = {1, 6, 7, 8};

// The model on which CommPortHeaderText labels the console and printer rows differently.
constexpr SHORT kModel6900 = 5;

// Indexed by row - 1, so the order must follow the row constants.
constexpr UINT kRowLabels[] = {IDS_COMM_CONSOLE, IDS_COMM_PRINTER, IDS_COMM_ALARM,
                               IDS_COMM_COM1,    IDS_COMM_COM2,    IDS_COMM_KEYBOARD};
// Indexed by column - 1, baud first.
constexpr UINT kColumnHeaders[] = {IDS_COMM_BAUD, IDS_COMM_STOP_BITS, IDS_COMM_DATA_BITS, IDS_COMM_PARITY,
                                   IDS_COMM_HANDSHAKE};

bool IsRow(int row)
{
    return row >= kConsoleRow && row <= kKeyboardRow;
}

// The console, printer and alarm ports have all five settings; the others a rate only.
bool HasFullSettings(int row)
{
    return row >= kConsoleRow && row <= kAlarmRow;
}

// Any row that is not a serial or general port gets the keyboard's rates, so callers check IsRow
// first.
std::span<const Rate> RatesOf(int row)
{
    if (HasFullSettings(row))
        return kSerialRates;
    if (row == kComm1Row || row == kComm2Row)
        return kComRates;
    return kKeyboardRates;
}

// The row matters only for 57600; 38400 and 115200 hang together on one capacity flag.
bool Offers(const CommPortContext& context, int row, Offer offer)
{
    switch (offer) {
    case Offer::Always:
        return true;
    case Offer::With115200:
        return context.baud115200 != FALSE;
    case Offer::With57600: {
        // The arrays differ in length, so one arm is made a span explicitly to give both arms a
        // common type.
        const std::span<const SHORT> without = row == kConsoleRow ? std::span<const SHORT>(kConsoleWithout57600)
                                                                  : kPrinterWithout57600;
        return std::find(without.begin(), without.end(), context.model) == without.end();
    }
    }
    return false;
}

// Needs count consecutive ids from first: IDS_PARITY_NONE with 3 gives None, Odd, Even.
std::vector<CString> LoadedRange(UINT first, int count)
{
    std::vector<CString> items;
    for (int i = 0; i < count; ++i)
        items.push_back(Loaded(first + UINT(i)));
    return items;
}

CString Decimal(long value)
{
    CString text;
    text.Format("%ld", value);
    return text;
}

// The position of text among the cell's list items, -1 when it is none of them.
int ItemIndex(const CommPortContext& context, int row, int column, const CString& text)
{
    // The match is exact: "09600" is not found although it names the same number as "9600".
    const std::vector<CString> items = CommPortListItems(context, row, column);
    const auto found = std::find(items.begin(), items.end(), text);
    return found == items.end() ? -1 : int(found - items.begin());
}

CommPortStore Stored(UINT message)
{
    return {message, false};
}

CommPortStore Refused(UINT message)
{
    return {message, true};
}

}  // namespace

// May be called repeatedly and from several threads; the table is registered once.
void RegisterCommPortStrings()
{
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kCommPortStrings); });
}

CommPortContext CommPortContextOf(SHORT model, const CCapacity& capacity)
{
    // Filled by position, so the order must match the fields of CommPortContext.
    return {model,
            capacity.GetPrinterPortAvailable(),
            capacity.GetAlarmPortAvailable(),
            capacity.GetComm1PortAvailable(),
            capacity.GetComm2PortAvailable(),
            capacity.GetBaud115200Supported()};
}

// Null for anything but a port row, including header row 0. The port remains part of setup; the
// caller does not own it.
CCommunicationPort* CommPortOfRow(CCommunicationPortSetup& setup, int row)
{
    switch (row) {
    case kConsoleRow:
        return &setup.GetConsolePort();
    case kPrinterRow:
        return &setup.GetPrinterPort();
    case kAlarmRow:
        return &setup.GetAlarmPort();
    case kComm1Row:
        return &setup.GetComm1Port();
    case kComm2Row:
        return &setup.GetComm2Port();
    case kKeyboardRow:
        return &setup.GetKeyboardPort();
    default:
        return nullptr;
    }
}

// The console and keyboard rows depend on no capacity flag and always show.
bool CommPortRowShown(const CommPortContext& context, int row)
{
    switch (row) {
    case kPrinterRow:
        return context.printerPort != FALSE;
    case kAlarmRow:
        return context.alarmPort != FALSE;
    case kComm1Row:
        return context.comm1Port != FALSE;
    case kComm2Row:
        return context.comm2Port != FALSE;
    default:
        return IsRow(row);
    }
}

// Row 0 holds the column headers and column 0 the row labels; the corner and all other cells give
// an empty text.
CString CommPortHeaderText(int row, int column, SHORT model)
{
    if (row == 0 && column >= kBaudColumn && column <= kHandshakeColumn)
        return Loaded(kColumnHeaders[column - 1]);
    if (column != 0 || !IsRow(row))
        return CString();
    // Only the labels shift on this model: the rows still address the console and printer ports.
    if (model == kModel6900 && row == kConsoleRow)
        return Loaded(IDS_COMM_CONTROLLER);
    if (model == kModel6900 && row == kPrinterRow)
        return Loaded(IDS_COMM_CONSOLE);
    return Loaded(kRowLabels[row - 1]);
}

// Leaves text as it came in where the row has no such setting, so the caller decides what such a
// cell shows.
void CommPortCellText(CCommunicationPortSetup& setup, int row, int column, CString& text)
{
    CCommunicationPort* port = CommPortOfRow(setup, row);
    if (port == nullptr)
        return;
    switch (column) {
    case 0:
        text = Loaded(kRowLabels[row - 1]);
        break;
    case kBaudColumn:
        text = Decimal(port->GetBaud());
        break;
    case kStopBitsColumn:
        if (HasFullSettings(row))
            text = Decimal(port->GetStopBits());
        break;
    case kDataBitsColumn:
        if (HasFullSettings(row))
            text = Decimal(port->GetDataBits());
        break;
    case kParityColumn:
        // The range check keeps the computed id from running into a neighbouring string.
        if (HasFullSettings(row) && port->GetParity() >= no_parity && port->GetParity() <= even_parity)
            text = Loaded(IDS_PARITY_NONE + UINT(port->GetParity()));
        break;
    case kHandshakeColumn:
        // "1" and "0" are the very texts StoreCommPortText takes back; a port without handshake
        // gives a blank.
        text = HasFullSettings(row) ? (port->GetHandshaking() ? "1" : "0") : " ";
        break;
    default:
        break;
    }
}

// With model 7 and no 115200 support, the console's baud list ends at 19200. Handshake has no
// list, so its cell gives an empty one.
std::vector<CString> CommPortListItems(const CommPortContext& context, int row, int column)
{
    if (!IsRow(row))
        return {};
    if (column == kBaudColumn) {
        std::vector<CString> items;
        for (const Rate& rate : RatesOf(row))
            if (Offers(context, row, rate.offer))
                items.push_back(Loaded(rate.id));
        return items;
    }
    if (!HasFullSettings(row))
        return {};
    switch (column) {
    case kStopBitsColumn:
        return LoadedRange(IDS_STOP_BITS_1, 2);
    case kDataBitsColumn:
        return LoadedRange(IDS_DATA_BITS_7, 2);
    case kParityColumn:
        return LoadedRange(IDS_PARITY_NONE, 3);
    default:
        return {};
    }
}

// Empty text, as from a clear, resets the setting to its default without a message; a refused text
// leaves the port unchanged.
CommPortStore StoreCommPortText(CCommunicationPortSetup& setup, const CommPortContext& context, int row, int column,
                                const CString& text)
{
    CCommunicationPort* port = CommPortOfRow(setup, row);
    if (port == nullptr)
        return {};
    // Always -1 for handshake, whose case does not use it.
    const int index = ItemIndex(context, row, column, text);
    switch (column) {
    case kBaudColumn:
        if (text.IsEmpty()) {
            // 9600 is in all three rate lists, so this default suits every row.
            port->SetBaud(9600);
            return {};
        }
        if (index < 0)
            return Refused(IDS_INVALID_BAUD);
        // The text equals a list item here, so it is known to be a number.
        port->SetBaud(std::atol(text.GetString()));
        return Stored(IDS_BAUD_MODIFIED);
    case kStopBitsColumn:
        // The general and keyboard ports show no stop bits, data bits, parity or handshake: a
        // paste, fill or clear that reaches those cells must not change what nobody sees.
        if (!HasFullSettings(row))
            return {};
        if (text.IsEmpty()) {
            port->SetStopBits(1);
            return {};
        }
        if (index < 0)
            return Refused(IDS_INVALID_STOP_BITS);
        // List positions start at 0: "2" is at index 1 and stores 2.
        port->SetStopBits(SHORT(index + 1));
        return Stored(IDS_STOP_BITS_MODIFIED);
    case kDataBitsColumn:
        if (!HasFullSettings(row))
            return {};
        if (text.IsEmpty()) {
            port->SetDataBits(8);
            return {};
        }
        if (index < 0)
            return Refused(IDS_INVALID_DATA_BITS);
        // "7" is at index 0 and "8" at index 1, hence the offset of 7.
        port->SetDataBits(SHORT(index + 7));
        return Stored(IDS_DATA_BITS_MODIFIED);
    case kParityColumn:
        if (!HasFullSettings(row))
            return {};
        if (text.IsEmpty()) {
            port->SetParity(no_parity);
            return {};
        }
        if (index < 0)
            return Refused(IDS_INVALID_PARITY);
        // The list position is itself the parity value, "Odd" storing 1; CommPortCellText relies
        // on the same order.
        port->SetParity(SHORT(index));
        return Stored(IDS_PARITY_MODIFIED);
    case kHandshakeColumn:
        if (!HasFullSettings(row))
            return {};
        if (text.IsEmpty()) {
            port->SetHandshaking(FALSE);
            return {};
        }
        if (text != "1" && text != "0")
            return Refused(IDS_INVALID_HANDSHAKE);
        port->SetHandshaking(text == "1");
        return Stored(IDS_HANDSHAKE_MODIFIED);
    default:
        return {};
    }
}

}  // namespace corvane::corv
