// CParamGrid: the Comm Port page's grid, one row per serial port of the switcher (console,
// printer, alarm, Com1, Com2, keyboard) and a column per setting (baud, stop bits, data bits,
// parity, handshake). It reads and writes the document's communication-port set-up on every
// paint and edit (CommPortCells.h) and keeps nothing itself; rows of ports the capacity lacks
// are hidden. Its list cells each fill their own list, and CDisabledCheckBox draws the
// handshake of the ports that have none. UI thread only.
#pragma once

#include "corv/editors/CommPortCells.h"
#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridCtrl.h"

namespace corvane::corv {

class CCommunicationPortSetup;
class CEditorHost;

class CParamGrid : public CGridCtrl {
public:
    explicit CParamGrid(CEditorHost* host);

    // The cell classes of the header row, the row labels and every setting.
    void ResetLayout() override;
    // The document's stored widths and heights, the rows of the capacity's ports, then the
    // row-drag layer's binding.
    void InitGrid() override;
    // The default widths, once per document.
    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    // Stores through the port's setters; a refusal beeps and tells why in the status bar.
    void OnCellChange(int row, int column, const CString& text) override;
    // No row drags: the engine's own press.
    void GridOnLButtonDown(UINT flags, int x, int y) override;

    // The port of row, null outside rows 1 to 6 and without a document.
    CCommunicationPort* GetPort(int row);
    // The items of the list of the cell at row, column as they stand for the document now.
    std::vector<CString> ListItems(int row, int column);

private:
    CCommunicationPortSetup* GetSetup();
    CommPortContext Context();

    CEditorHost* m_pHost;
};

// The drop-down list cells of the grid. Each fills its in-place list with its own values when
// the list opens; m_strItem holds the item being added.
#define CORVANE_COMM_PORT_LIST_CELL(name)                                                                              \
    class name : public CDropDownListCell {                                                                            \
        DECLARE_DYNCREATE(name)                                                                                        \
                                                                                                                       \
    public:                                                                                                            \
        void CreateEditor(CGridEngine& parent) override;                                                               \
                                                                                                                       \
        CString m_strItem;                                                                                             \
    };

CORVANE_COMM_PORT_LIST_CELL(CConsoleBaudCombo)
CORVANE_COMM_PORT_LIST_CELL(CPrinterBaudCombo)
CORVANE_COMM_PORT_LIST_CELL(CAlarmBaudCombo)
CORVANE_COMM_PORT_LIST_CELL(CComBaudCombo)
CORVANE_COMM_PORT_LIST_CELL(CKeyboardBaudCombo)
CORVANE_COMM_PORT_LIST_CELL(CStopBitsCombo)
CORVANE_COMM_PORT_LIST_CELL(CDataBitsCombo)
CORVANE_COMM_PORT_LIST_CELL(CParityCombo)

#undef CORVANE_COMM_PORT_LIST_CELL

// The handshake box of a port without handshaking: an empty sunken square, never ticked.
class CDisabledCheckBox : public CCheckBoxCell {
    DECLARE_DYNCREATE(CDisabledCheckBox)

public:
    void Draw(CGridDC& dc, int row, int column, const RECT& cell, const RECT& text) override;
};

}  // namespace corvane::corv
