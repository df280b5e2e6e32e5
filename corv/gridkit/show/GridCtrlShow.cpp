// Shows a grid window over a table in memory, for driving by hand or with xdotool under a
// real X server. The host plays the frame: Ctrl+C, Ctrl+X, Ctrl+V and Delete are its Edit
// accelerators. With a path as the first argument the table's cells are written there, one
// "row column text" line each, after every change. The grid is an icon grid: row r shows
// device r, which has a logical number unless r is a multiple of 5.
//   corv_gridkit_show [table file]
//   corv_gridkit_show --drop-target <file>: a window titled "Drop" that takes a drop of
//     device icons and writes their bytes to the file in hexadecimal, one line a drop.
#include "../tests/window/MemoryGrid.h"
#include "corv/gridkit/DeviceIconData.h"
#include "corv/gridkit/GridWindowClass.h"
#include "corv/gridkit/IconGridCtrl.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Document.h"
#include "platform/ui/MimeData.h"
#include "platform/ui/UiApplication.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QShortcut>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using corvane::corv::CIconGridCtrl;
using corvane::corv::test::HostWnd;
using corvane::corv::test::MemoryGridOf;

class ShownGrid : public MemoryGridOf<CIconGridCtrl> {
public:
    ShownGrid(int rows, int columns, std::string dumpPath)
        : MemoryGridOf(rows, columns), m_dumpPath(std::move(dumpPath))
    {
        m_document.SetPathName("/sites/show.cvn", FALSE);
    }

    CDocument* GetIconDocument() override { return &m_document; }
    void GetIconClsid(CString& clsid) override { clsid = "{3381177C-310D-11CE-8F82-080009723BFC}"; }
    void GetIconCaption(int row, CString& caption) override { caption.Format("Device %d", row); }
    LONG GetIconPhysicalNumber(int row) override { return row; }
    LONG GetIconLogicalNumber(LONG physical) override { return physical % 5 == 0 ? 0 : physical + 100; }

    void OnCellChange(int row, int column, const CString& text) override
    {
        MemoryGridOf::OnCellChange(row, column, text);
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
    CDocument m_document;
    std::string m_dumpPath;
};

// Takes drops of device icons and writes each drop's bytes as a line of hexadecimal.
class DropTarget : public QWidget {
public:
    explicit DropTarget(std::string path) : m_path(std::move(path))
    {
        setWindowTitle("Drop");
        setAcceptDrops(true);
        resize(200, 150);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasFormat(Format()))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        const QByteArray bytes = event->mimeData()->data(Format());
        event->acceptProposedAction();
        if (FILE* file = std::fopen(m_path.c_str(), "a")) {
            std::fprintf(file, "%s\n", bytes.toHex().constData());
            std::fclose(file);
        }
    }

private:
    static QString Format() { return MimeTypeOf(RegisterClipboardFormat(corvane::corv::kDeviceIconFormatName)); }

    std::string m_path;
};

}  // namespace

int main(int argc, char** argv)
{
    EnsureUiApplication();
    if (argc > 2 && std::strcmp(argv[1], "--drop-target") == 0) {
        int result = 0;
        {
            DropTarget target(argv[2]);
            target.show();
            result = QApplication::exec();
        }
        EndUiApplication();
        return result;
    }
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
