// The grid window against a QTableView over a plain table model, both on the largest table
// (6144 cameras, 20 columns) in a 1280 x 1024 window: building the window, painting a full
// page and scrolling one page down (each painted whole into an image). Run under a real X
// server (DISPLAY set); without one the offscreen platform stands in.
#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridCtrl.h"
#include "corv/gridkit/GridWindowClass.h"
#include "platform/ui/UiApplication.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using corvane::corv::CGridCtrl;
using corvane::corv::CHeaderCell;

constexpr int kRows = 6144;
constexpr int kColumns = 20;
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// The table both views show: one text per cell.
struct Table {
    Table()
    {
        texts.resize(static_cast<size_t>(kRows) * kColumns);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                texts[static_cast<size_t>(row) * kColumns + column] = std::to_string(row + 1) + "." +
                                                                      std::to_string(column + 1);
    }
    const std::string& At(int row, int column) const { return texts[static_cast<size_t>(row) * kColumns + column]; }

    std::vector<std::string> texts;
};

const Table& TheTable()
{
    static const Table table;
    return table;
}

class TableGrid : public CGridCtrl {
public:
    explicit TableGrid(const Table& table) : m_table(table)
    {
        m_nMaxRows = kRows + 1;
        m_nMaxColumns = kColumns + 1;
        SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
        SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    }
    void OnGetCellText(int row, int column, CString& text) override { text = m_table.At(row - 1, column - 1).c_str(); }
    void OnGetFixedCellText(int row, int column, CString& text) override
    {
        text.Empty();
        if (row == 0 && column > 0)
            text.Format("Column %d", column);
        else if (column == 0 && row > 0)
            text.Format("%d", row);
    }

private:
    const Table& m_table;
};

class TableModel : public QAbstractTableModel {
public:
    explicit TableModel(const Table& table) : m_table(table) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QString::fromLatin1(m_table.At(index.row(), index.column()).c_str());
    }

private:
    const Table& m_table;
};

QImage& Canvas()
{
    static QImage image(kWidth, kHeight, QImage::Format_RGB32);
    return image;
}

class HostWnd : public CWnd {
public:
    HostWnd()
    {
        m_widget.resize(kWidth, kHeight);
        Attach(&m_widget, 0);
    }
    ~HostWnd() override { Detach(); }

    QWidget m_widget;
};

void Start()
{
    static const bool started = [] {
        if (std::getenv("DISPLAY") == nullptr)
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
        corvane::corv::RegisterGridWindowClass();
        return true;
    }();
    (void)started;
}

struct GridWindow {
    GridWindow() : grid(TheTable())
    {
        grid.Create(&host, 1001, RECT{0, 0, kWidth, kHeight});
        host.m_widget.show();
        Paint();
    }
    // Rendered into an image, so that every pass paints the whole window whether or not the
    // server has shown it yet.
    void Paint() { host.m_widget.render(&Canvas()); }
    void PageDown()
    {
        if (grid.m_nTopRow + grid.m_nVPageSize >= kRows)
            grid.OnVScroll(corvane::corv::SB_THUMBPOSITION, 1, nullptr);
        grid.OnVScroll(corvane::corv::SB_PAGEDOWN, grid.GetScrollPos(corvane::corv::SB_VERT), nullptr);
        Paint();
    }

    HostWnd host;
    TableGrid grid;
};

struct TableWindow {
    TableWindow() : model(TheTable())
    {
        view.setModel(&model);
        view.resize(kWidth, kHeight);
        view.show();
        Paint();
    }
    void Paint() { view.render(&Canvas()); }
    void PageDown()
    {
        QScrollBar* bar = view.verticalScrollBar();
        if (bar->value() >= bar->maximum())
            bar->setValue(0);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        Paint();
    }

    TableModel model;
    QTableView view;
};

template <typename Window>
void BM_Build(benchmark::State& state)
{
    Start();
    TheTable();
    for (auto _ : state) {
        auto window = std::make_unique<Window>();
        benchmark::DoNotOptimize(window.get());
    }
}

template <typename Window>
void BM_PaintPage(benchmark::State& state)
{
    Start();
    Window window;
    for (auto _ : state)
        window.Paint();
}

template <typename Window>
void BM_ScrollPageDown(benchmark::State& state)
{
    Start();
    Window window;
    for (auto _ : state)
        window.PageDown();
}

void BM_GridMemoryPerRow(benchmark::State& state)
{
    Start();
    GridWindow window;
    for (auto _ : state)
        benchmark::DoNotOptimize(window.grid.m_nTopRow);
    // What the grid keeps that grows with the table: row sizes and hidden rows only, none of
    // which a plain table sets; the page's cells are the same for any number of rows.
    const double rowBytes = static_cast<double>(window.grid.m_pRowHeights->GetCount()) * 2 * sizeof(int) +
                            static_cast<double>(window.grid.m_hiddenRows.size()) * 2 * sizeof(int);
    state.counters["bytes per row"] = rowBytes / kRows;
    state.counters["page cells"] = window.grid.m_nVPageSize * window.grid.m_nHPageSize;
}

BENCHMARK_TEMPLATE(BM_Build, GridWindow)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Build, TableWindow)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PaintPage, GridWindow)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PaintPage, TableWindow)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ScrollPageDown, GridWindow)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ScrollPageDown, TableWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridMemoryPerRow)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndUiApplication();
    return 0;
}
