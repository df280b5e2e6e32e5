#include "platform/ui/UiApplication.h"

#include "platform/mfc/WinApp.h"
#include "platform/ole/WaitHook.h"
#include "platform/ui/UiMessageLoop.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include <cerrno>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace {

struct FontSubstitute {
    const char* name;
    const char* substitute;
};

// Metric-compatible where one exists, so text laid out in the templates still fits.
constexpr FontSubstitute kFontSubstitutes[] = {
    {"MS Sans Serif", "Liberation Sans"}, {"MS Shell Dlg", "Liberation Sans"}, {"Arial", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},   {"Terminal", "DejaVu Sans Mono"},
};

void MapFonts()
{
    for (const FontSubstitute& font : kFontSubstitutes)
        QFont::insertSubstitution(QString::fromLatin1(font.name), QString::fromLatin1(font.substitute));
}

std::unique_ptr<QApplication>& Application()
{
    static std::unique_ptr<QApplication> application;
    return application;
}

// While this thread waits for another process (its login or profile dialog, a long call), the
// windows are exposed and painted and timers run; user input waits for the loop, and so do the
// loop's own descriptors (the endpoint serves itself, the message queue is pumped by the loop).
void DeliverPaintAndTimers()
{
    if (QApplication::instance() == nullptr || QThread::currentThread() != QApplication::instance()->thread())
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

constexpr int kLayoutDpi = 96;
constexpr int kPointsPerInch = 72;

}  // namespace

void EnsureUiApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    // QApplication keeps references to argc and argv for its whole life.
    // The program's own name names its windows and, without a title of its own, its boxes.
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    Application() = std::make_unique<QApplication>(argc, argv);
    // Qt's raster engine fills large areas on the global pool. Its threads end as soon as they
    // are idle, so that none is still ending when the process exits: one ending then leaves its
    // thread data unfreed.
    QThreadPool::globalInstance()->setExpiryTimeout(0);
    MapFonts();
    AfxSetRunLoop(&RunUiMessageLoop);
    ole::SetWaitHook(&DeliverPaintAndTimers);
}

void EndUiApplication()
{
    if (!Application())
        return;
    CWnd::DestroyRemainingWindows();
    Application().reset();
}

void RepaintWindows()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->repaint();
    }
}

QFont DialogFont(LPCTSTR name, WORD points, WORD weight, BOOL italic)
{
    QFont font(QString::fromLocal8Bit(name));
    font.setPixelSize((points * kLayoutDpi + kPointsPerInch / 2) / kPointsPerInch);
    if (weight != 0)
        font.setWeight(QFont::Weight(weight));
    font.setItalic(italic != FALSE);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    static std::map<std::tuple<QString, int, int, bool>, DialogBaseUnits> cache;
    const auto key = std::make_tuple(font.family(), font.pixelSize(), int(font.weight()), font.italic());
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The cell height with ascent and descent each rounded up, as the templates' own
    // system measured it; Qt's height() rounds them to nearest and comes out a pixel short.
    const QFontMetricsF exact(font);
    const int height = int(std::ceil(exact.ascent())) + int(std::ceil(exact.descent()));
    const DialogBaseUnits units{(letters / 26 + 1) / 2, height};
    cache.emplace(key, units);
    return units;
}
