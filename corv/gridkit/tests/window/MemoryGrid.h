// A grid window over a table in memory: row 0 and column 0 are headers, column 2 holds
// drop-down lists (items "A" to "J"), the other columns edit cells. For the window's tests
// and the program that shows it under a real X server.
#pragma once

#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridCtrl.h"
#include "corv/gridkit/GridWindowClass.h"
#include "platform/ui/UiApplication.h"

#include <QWidget>

#include <cstdlib>
#include <map>
#include <utility>

namespace corvane::corv::test {

template <typename Base>
class MemoryGridOf : public Base {
public:
    MemoryGridOf(int rows, int columns)
    {
        this->m_nMaxRows = rows;
        this->m_nMaxColumns = columns;
        this->SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
        this->SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
        for (int column = 1; column < columns; ++column)
            this->SetColumnClass(column, column == 2 ? RUNTIME_CLASS(CDropDownListCell) : RUNTIME_CLASS(CEditCell));
    }

    void OnGetCellText(int row, int column, CString& text) override
    {
        const auto found = m_texts.find({row, column});
        text = found == m_texts.end() ? CString() : found->second;
    }
    void OnGetFixedCellText(int row, int column, CString& text) override
    {
        if (row == 0 && column > 0)
            text.Format("Column %d", column);
        else if (column == 0 && row > 0)
            text.Format("%d", row);
    }
    void OnCellChange(int row, int column, const CString& text) override { m_texts[{row, column}] = text; }

    CString Text(int row, int column)
    {
        CString text;
        OnGetCellText(row, column, text);
        return text;
    }
    void Fill(int rows, int columns)
    {
        for (int row = 1; row <= rows; ++row)
            for (int column = 1; column <= columns; ++column)
                m_texts[{row, column}].Format("%d.%d", row, column);
    }

    std::map<std::pair<int, int>, CString> m_texts;
};

using MemoryGrid = MemoryGridOf<CGridCtrl>;

// For the tests: grid windows on offscreen windows, unless the environment names another
// platform.
inline void StartOffscreenGridWindows()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureUiApplication();
    RegisterGridWindowClass();
}

// A top-level window for a grid to be the child of.
class HostWnd : public CWnd {
public:
    HostWnd()
    {
        m_widget.resize(600, 400);
        Attach(&m_widget, 0);
    }
    ~HostWnd() override { Detach(); }

    QWidget m_widget;
};

}  // namespace corvane::corv::test
