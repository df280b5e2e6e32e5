// Shows a grid window over a table in memory, for driving by hand or with xdotool under a
// real X server. The host plays the frame: Ctrl+C, Ctrl+X, Ctrl+V and Delete are its Edit
// accelerators. With a path as the first argument the table's cells are written there, one
// "row column text" line each, after every change.
#include "../tests/window/MemoryGrid.h"
#include "corv/gridkit/GridWindowClass.h"
#include "platform/ui/UiApplication.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

using corvane::corv::test::MemoryGrid;

class ShownGrid : public MemoryGrid {
public:
    ShownGrid(int rows, int columns, std::string dumpPath) : MemoryGrid(rows, columns), m_dumpPath(std::move(dumpPath))
    {
    }

    void OnCellChange(int row, int column, const CString& text) override
    {
        MemoryGrid::OnCellChange(row, column, text);
        Dump();
    }

    void Dump()
    {
        if (m_dumpPath.empty())
            return;
        const std::string temporary = m_dumpPath + ".new";
        if (FILE* file = std::fopen(temporary.c_str(), "w")) {
            for (const auto& [cell, text] : m_texts)
                std::fprintf(file, "%d %d %s\n", cell.first, cell.second, static_cast<LPCTSTR>(text));
            std::fclose(file);
            std::rename(temporary.c_str(), m_dumpPath.c_str());
        }
    }

private:
    std::string m_dumpPath;
};

class HostWnd : public CWnd {
public:
    HostWnd() { Attach(&m_widget, 0); }
    ~HostWnd() override { Detach(); }

    QWidget m_widget;
};

}  // namespace

int main(int argc, char** argv)
{
    EnsureUiApplication();
    if (!corvane::corv::RegisterGridWindowClass())
        return 1;
    int result = 0;
    {
        HostWnd host;
        host.m_widget.setWindowTitle("Grid");
        host.m_widget.resize(800, 600);
        ShownGrid grid(100, 6, argc > 1 ? argv[1] : "");
        grid.Fill(99, 5);
        grid.Dump();
        if (!grid.Create(&host, 1001, RECT{10, 10, 790, 550}))
            return 1;
        auto* next = new QLineEdit(&host.m_widget);
        next->setObjectName("next");
        next->setGeometry(10, 560, 200, 24);
        const struct {
            QKeySequence keys;
            void (ShownGrid::*command)();
        } accelerators[] = {
            {QKeySequence(Qt::CTRL | Qt::Key_C), &ShownGrid::OnCmdEditCopy},
            {QKeySequence(Qt::CTRL | Qt::Key_X), &ShownGrid::OnCmdEditCut},
            {QKeySequence(Qt::CTRL | Qt::Key_V), &ShownGrid::OnCmdEditPaste},
            {QKeySequence(Qt::Key_Delete), &ShownGrid::OnCmdEditClear},
        };
        for (const auto& accelerator : accelerators) {
            auto* shortcut = new QShortcut(accelerator.keys, &host.m_widget);
            QObject::connect(shortcut, &QShortcut::activated, shortcut,
                             [&grid, command = accelerator.command] { (grid.*command)(); });
        }
        host.m_widget.show();
        grid.SetFocus();
        result = QApplication::exec();
    }
    EndUiApplication();
    return result;
}
