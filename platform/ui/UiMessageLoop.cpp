#include "platform/ui/UiMessageLoop.h"

#include "platform/mfc/OleLock.h"
#include "platform/mfc/WinApp.h"
#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"
#include "platform/win32/Messages.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

// The idle passes of one run: one OnIdle call each time the loop is about to sleep.
class IdleRunner {
public:
    // level: the loop level of the run's own loop, the only one whose idle time is the
    // application's (a modal dialog's loop inside it is not).
    IdleRunner(CWinApp& app, int level) : m_app(app), m_nLevel(level)
    {
        m_continuation.setSingleShot(true);
        m_continuation.setInterval(0);
    }

    QTimer& Continuation() { return m_continuation; }

    void OnAwake()
    {
        if (m_bContinuing)
            return;
        m_nCount = 0;
        m_bDone = false;
    }

    void OnAboutToBlock()
    {
        m_bContinuing = false;
        if (m_bDone || QThread::currentThread()->loopLevel() != m_nLevel)
            return;
        if (!m_app.OnIdle(m_nCount++)) {
            m_bDone = true;
            return;
        }
        // More idle work: wake the loop at once, but let pending events go first.
        m_bContinuing = true;
        m_continuation.start();
    }

private:
    CWinApp& m_app;
    int m_nLevel;
    QTimer m_continuation;
    LONG m_nCount = 0;
    bool m_bDone = false;
    bool m_bContinuing = false;
};

}  // namespace

void RunUiMessageLoop(CWinApp& app)
{
    QEventLoop loop;
    bool quit = false;

    QSocketNotifier queue(QueueWakeDescriptor(), QSocketNotifier::Read);
    QObject::connect(&queue, &QSocketNotifier::activated, &loop, [&] {
        MSG peeked;
        while (!quit && PeekMessage(&peeked, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!app.PumpMessage()) {
                quit = true;
                queue.setEnabled(false);
                loop.exit();
            }
        }
    });

    std::unique_ptr<QSocketNotifier> automation;
    if (ole::Apartment* apartment = ole::CurrentApartment()) {
        automation = std::make_unique<QSocketNotifier>(apartment->GetEndpoint().Descriptor(), QSocketNotifier::Read);
        QObject::connect(automation.get(), &QSocketNotifier::activated, &loop, [apartment] { apartment->Dispatch(); });
    }

    // A program started by COM that no creator comes for ends as it would with its last object;
    // its class objects are withdrawn first, so that no creator is handed one on the way out.
    QTimer unclaimed;
    unclaimed.setSingleShot(true);
    unclaimed.setTimerType(Qt::PreciseTimer);
    QObject::connect(&unclaimed, &QTimer::timeout, &loop, [] {
        if (!AfxOleGetUserCtrl() && AfxOleCanExitApp() && ole::ClassObjectsUnclaimed()) {
            CoSuspendClassObjects();
            PostQuitMessage(0);
        }
    });
    if (!AfxOleGetUserCtrl())
        unclaimed.start(ole::kUnclaimedServerLifetime);

    IdleRunner idle(app, QThread::currentThread()->loopLevel() + 1);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &loop, [&] { idle.OnAwake(); });
    const auto aboutToBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop,
                                               [&] { idle.OnAboutToBlock(); });

    // The descriptor stays readable while messages wait, so those posted before the loop
    // started are pumped in its first pass.
    loop.exec();
    QObject::disconnect(awake);
    QObject::disconnect(aboutToBlock);
}
