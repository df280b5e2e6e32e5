// The camera page's grid against a QTableView over a plain table model, both on the largest
// camera table (6144 cameras) in a 1280 x 1024 window: opening it (window made, table bound,
// first page painted), pasting a title into every camera and undoing that paste (each ending
// with a painted page). The view's paste and undo set the same cells through the model. Run
// under a real X server (DISPLAY set); without one the offscreen platform stands in.
#include "corv/editors/CameraEditor.h"
#include "corv/editors/tests/TableEditorFixture.h"
#include "corv/gridkit/GridWindowClass.h"
#include "platform/ui/UiApplication.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QImage>
#include <QTableView>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using corvane::corv::CCamGrid;
using corvane::corv::editors_test::CEditorTables;
using corvane::corv::editors_test::CStatusHost;
namespace CapacityIndex = corvane::corv::CapacityIndex;

constexpr int kCameras = 6144;
constexpr int kColumns = 9;
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// The titles pasted: one line per camera.
const std::string& PastedTitles()
{
    // Built on the first call and shared by both sides; the longest line, "Gate 6144", has 9
    // characters and fits the title length of 16 set in LargestTables.
    static const std::string text = [] {
        std::string lines;
        for (int n = 1; n <= kCameras; ++n)
            lines += "Gate " + std::to_string(n) + "\r\n";
        return lines;
    }();
    return text;
}

// Cuts the pasted text at each "\r\n": the first line ends at 6 and the next starts at 8. The last
// line must end with "\r\n" too; otherwise end would be npos, end + 2 would wrap to 1, and the
// loop would start over from there without end.
std::vector<QString> TitleLines()
{
    std::vector<QString> titles;
    const std::string& text = PastedTitles();
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        titles.push_back(QString::fromLatin1(text.substr(at, end - at).c_str()));
        at = end + 2;
    }
    return titles;
}

// One image for both sides, so that they paint into the same size and format and no pass after the
// first pays for allocating it.
QImage& Canvas()
{
    static QImage image(kWidth, kHeight, QImage::Format_RGB32);
    return image;
}

void Start()
{
    // The initializer of the static runs once, however many cases call Start.
    static const bool started = [] {
        // Has to come before the application is made, since Qt picks its platform plugin then. The
        // final 0 keeps a QT_QPA_PLATFORM that the user has already set.
        if (std::getenv("DISPLAY") == nullptr)
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
        corvane::corv::RegisterGridWindowClass();
        return true;
    }();
    (void)started;
}

class HostWnd : public CWnd {
public:
    HostWnd()
    {
        m_widget.resize(kWidth, kHeight);
        Attach(&m_widget, 0);
    }
    // This body runs before m_widget is destroyed, so the CWnd lets go of the widget while it
    // still exists.
    ~HostWnd() override { Detach(); }

    QWidget m_widget;
};

// The camera grid with the pasted titles as its clipboard.
class BenchCamGrid : public CCamGrid {
public:
    using CCamGrid::CCamGrid;

    // Together with ReadClipboardText this keeps the desktop's clipboard, and whatever it holds,
    // out of the measurement.
    BOOL IsClipboardTextAvailable() override { return TRUE; }

protected:
    BOOL ReadClipboardText(std::string& text) override
    {
        text = PastedTitles();
        return TRUE;
    }
};

CEditorTables& LargestTables()
{
    static CEditorTables tables(3, {{CapacityIndex::CameraLimit, kCameras},
                                    {CapacityIndex::LocalCameraLimit, kCameras},
                                    {CapacityIndex::LogicalCameraNumberLimit, 99999},
                                    {CapacityIndex::CameraTitleLength, 16},
                                    {CapacityIndex::SatelliteMaster, 1}});
    return tables;
}

struct CameraPage {
    // Does everything that counts as opening, up to the first painted page, so that BM_Open only
    // has to construct the object.
    CameraPage() : grid(&host)
    {
        grid.BindTo(&LargestTables().document, nullptr);
        grid.Create(&window, 1023, RECT{0, 0, kWidth, kHeight});
        window.m_widget.show();
        Paint();
    }
    // render draws at once instead of queuing a paint event, so the page is complete when this
    // returns.
    void Paint() { window.m_widget.render(&Canvas()); }
    void Paste()
    {
        // Drops what an earlier pass selected, then selects the title column from row 1 to row
        // 6144, one cell for each clipboard line.
        grid.ClearSelectedRects();
        grid.Select(corvane::corv::kCameraTitleColumn, 1, corvane::corv::kCameraTitleColumn, kCameras, 1,
                    corvane::corv::kCameraTitleColumn, -1, FALSE);
        grid.OnEditPaste();
        Paint();
    }
    void Undo()
    {
        grid.OnEditUndo();
        Paint();
    }
    int Pasted()
    {
        int count = 0;
        // Grid rows count from 1 here, while the rows of CameraModel count from 0.
        for (int row = 1; row <= kCameras; ++row)
            count += grid.CameraOf(row)->GetText().Left(5) == "Gate " ? 1 : 0;
        return count;
    }

    // The order matters: grid takes the address of host in its constructor and is created inside
    // window, so it is declared last and destroyed first.
    CStatusHost host;
    HostWnd window;
    BenchCamGrid grid;
};

// The camera table's texts as a plain model.
class CameraModel : public QAbstractTableModel {
public:
    // One flat array, row after row: 6144 * 9 = 55296 texts. The loop fills columns 0 to 3; the
    // others stay empty.
    CameraModel() : m_texts(static_cast<size_t>(kCameras) * kColumns)
    {
        for (int row = 0; row < kCameras; ++row) {
            At(row, 0) = QString::number(row + 1);
            At(row, 1) = QString::number(10 * (row + 1));
            At(row, 2) = QStringLiteral("Camera %1").arg(row + 1);
            At(row, 3) = QStringLiteral("Local");
        }
    }
    // A table has no child rows, so a valid parent gets 0, here and in columnCount.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kCameras; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return m_texts[static_cast<size_t>(index.row()) * kColumns + index.column()];
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        At(index.row(), index.column()) = value.toString();
        // The view learns of a new text through this signal; a paste sends one for each cell, 6144
        // in all, and their handling is part of the measured time.
        emit dataChanged(index, index, {role});
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }

private:
    // Row 1, column 2 is element 1 * 9 + 2 = 11, which starts as "Camera 2". The indices are not
    // checked.
    QString& At(int row, int column) { return m_texts[static_cast<size_t>(row) * kColumns + column]; }

    std::vector<QString> m_texts;
};

// Offers the same Paste, Undo and Pasted as CameraPage and also paints in its constructor, which
// lets the benchmark templates take either type.
struct TableWindow {
    TableWindow()
    {
        view.setModel(&model);
        view.resize(kWidth, kHeight);
        view.show();
        Paint();
    }
    void Paint() { view.render(&Canvas()); }
    // As the grid: the clipboard's lines into the cells, each cell's old text kept for undo.
    void Paste()
    {
        const std::vector<QString> titles = TitleLines();
        // Without this a second paste would append behind the first one's texts, and saved[row]
        // would no longer belong to the latest paste.
        saved.clear();
        for (int row = 0; row < kCameras; ++row) {
            const QModelIndex index = model.index(row, 2);
            saved.push_back(model.data(index, Qt::EditRole).toString());
            model.setData(index, titles[static_cast<size_t>(row)], Qt::EditRole);
        }
        Paint();
    }
    // Needs a Paste before it, since saved is empty until then. Each cell swaps its text with
    // saved: after one undo the first cell reads "Camera 1" and saved[0] holds "Gate 1"; the next
    // undo turns that round.
    void Undo()
    {
        for (int row = 0; row < kCameras; ++row) {
            const QModelIndex index = model.index(row, 2);
            QString current = model.data(index, Qt::EditRole).toString();
            model.setData(index, saved[static_cast<size_t>(row)], Qt::EditRole);
            saved[static_cast<size_t>(row)] = std::move(current);
        }
        Paint();
    }
    int Pasted()
    {
        int count = 0;
        for (int row = 0; row < kCameras; ++row)
            count += model.data(model.index(row, 2), Qt::EditRole).toString().startsWith("Gate ") ? 1 : 0;
        return count;
    }

    // The view does not own its model, so model is declared first and outlives it.
    CameraModel model;
    QTableView view;
    std::vector<QString> saved;
};

template <typename Window>
void BM_Open(benchmark::State& state)
{
    Start();
    // Builds the shared tables ahead of the loop, so that the first timed pass does not pay for
    // them.
    LargestTables();
    for (auto _ : state) {
        // The window is destroyed at the end of each pass, so the time covers closing it as well
        // as opening it.
        auto window = std::make_unique<Window>();
        benchmark::DoNotOptimize(window.get());
    }
}

template <typename Window>
void BM_PasteTitles(benchmark::State& state)
{
    Start();
    // Opened once outside the loop, which leaves only the pastes and their painting in the time.
    Window window;
    for (auto _ : state)
        window.Paste();
    // Reads 6144 when the titles reached every camera; a smaller number means that the time
    // belongs to an incomplete paste.
    state.counters["cells pasted"] = window.Pasted();
}

template <typename Window>
void BM_UndoPaste(benchmark::State& state)
{
    Start();
    Window window;
    // Gives the first undo something to take back, without being timed.
    window.Paste();
    // Each undo undoes the last one again, so every pass puts back all the titles.
    for (auto _ : state)
        window.Undo();
}

BENCHMARK_TEMPLATE(BM_Open, CameraPage)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Open, TableWindow)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PasteTitles, CameraPage)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PasteTitles, TableWindow)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_UndoPaste, CameraPage)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_UndoPaste, TableWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The reason for a main of its own instead of BENCHMARK_MAIN: the application ends after the
    // last case, when the windows, all local to their cases, are gone.
    EndUiApplication();
    return 0;
}
