/*
 * Keeps one queue per thread and turns its state into messages on demand. A thread's first call to
 * Current makes its queue and registers it by thread id, which is how other threads reach it
 * through OfThread. Posting, quitting and timer changes alter the state under the queue's lock and
 * then call UpdateWake, which brings the descriptors in line and notifies waiters. Peek reads the
 * same state back as messages, while QueueWaitable lets a wait test it without removing anything.
 * The registry lock and a queue's own lock are not held together here.
 */
#include "platform/win32/MessageQueue.h"

#include "platform/win32/Thread.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>
#include <unordered_map>

namespace win32 {
namespace {

constexpr UINT kMinimumElapse = 10;  // USER_TIMER_MINIMUM
constexpr UINT kMaximumElapse = 0x7FFFFFFF;

struct QueueRegistry {
    // Guards the map. Its entries are weak, so being registered does not keep a queue alive after
    // its thread drops it.
    std::mutex lock;
    std::unordered_map<DWORD, std::weak_ptr<MessageQueue>> queues;
};

QueueRegistry& Registry()
{
    // Built in static storage and never destroyed, so a queue that goes during process exit can
    // still lock the registry in its destructor.
    alignas(QueueRegistry) static unsigned char storage[sizeof(QueueRegistry)];
    static QueueRegistry* registry = ::new (storage) QueueRegistry;  // outlives every queue
    return *registry;
}

int CheckedDescriptor(int fd, const char* what)
{
    if (fd < 0)
        throw std::system_error(errno, std::system_category(), what);
    return fd;
}

}  // namespace

bool MessageFilter::Admits(UINT message) const
{
    // Both bounds are inclusive. Only 0 and 0 together mean no limit: min 5 with max 0 admits
    // nothing.
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

bool MessageFilter::Matches(const MSG& msg) const
{
    if (!Admits(msg.message))
        return false;
    if (hwnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
        return msg.hwnd == nullptr;
    return hwnd == nullptr || msg.hwnd == hwnd;
}

MessageQueue::MessageQueue() : m_threadId(static_cast<DWORD>(gettid()))
{
    m_event = CheckedDescriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "eventfd");
    m_timer = CheckedDescriptor(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK), "timerfd_create");
    m_epoll = CheckedDescriptor(epoll_create1(EPOLL_CLOEXEC), "epoll_create1");
    for (int fd : {m_event, m_timer}) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
    }
}

MessageQueue::~MessageQueue()
{
    {
        QueueRegistry& registry = Registry();
        std::lock_guard lock(registry.lock);
        // The system may reuse a thread id, so the entry can already belong to a newer thread's
        // queue. This queue's own weak pointer has expired by the time its destructor runs; a live
        // entry is someone else's and stays.
        auto it = registry.queues.find(m_threadId);
        if (it != registry.queues.end() && it->second.expired())
            registry.queues.erase(it);
    }
    close(m_epoll);
    close(m_timer);
    close(m_event);
}

std::shared_ptr<MessageQueue> MessageQueue::OfThread(DWORD threadId)
{
    QueueRegistry& registry = Registry();
    std::lock_guard lock(registry.lock);
    auto it = registry.queues.find(threadId);
    // The strong reference lets the caller go on using the queue even if its thread ends
    // meanwhile. A queue already being destroyed gives null.
    return it == registry.queues.end() ? nullptr : it->second.lock();
}

MessageQueue& MessageQueue::Current()
{
    std::shared_ptr<MessageQueue>& slot = CurrentThread().Queue();
    if (!slot) {
        slot = std::make_shared<MessageQueue>();
        QueueRegistry& registry = Registry();
        std::lock_guard lock(registry.lock);
        registry.queues[slot->m_threadId] = slot;
    }
    return *slot;
}

void MessageQueue::Post(const MSG& msg)
{
    std::lock_guard lock(m_lock);
    m_posted.push_back(msg);
    UpdateWake();
}

void MessageQueue::PostQuit(int exitCode)
{
    std::lock_guard lock(m_lock);
    // A flag, not a queued message: two calls before retrieval yield one WM_QUIT, carrying the
    // later exit code.
    m_quit = true;
    m_quitCode = exitCode;
    UpdateWake();
}

bool MessageQueue::Peek(MSG& msg, const MessageFilter& filter, bool remove)
{
    std::lock_guard lock(m_lock);
    return PeekLocked(msg, filter, remove);
}

bool MessageQueue::PeekLocked(MSG& msg, const MessageFilter& filter, bool remove)
{
    auto posted = std::find_if(m_posted.begin(), m_posted.end(), [&](const MSG& m) { return filter.Matches(m); });
    if (posted != m_posted.end()) {
        msg = *posted;
        if (remove) {
            m_posted.erase(posted);
            UpdateWake();
        }
        return true;
    }
    if (m_quit) {  // whatever the filter, as on Windows
        msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, GetTickCount(), {}};
        if (remove) {
            m_quit = false;
            UpdateWake();
        }
        return true;
    }
    if (Timer* timer = DueTimer(filter)) {
        // The timer's id and procedure travel in wParam and lParam, where DispatchMessage looks
        // for them.
        msg = MSG{nullptr, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc), GetTickCount(), {}};
        if (remove) {
            // Counted from retrieval, not from the missed due time: a 100 ms timer due at 1000 but
            // fetched at 1350 is next due at 1450, and the ticks between are dropped. Without
            // remove it stays due and is found again.
            timer->due = Clock::now() + std::chrono::milliseconds(timer->elapse);
            UpdateWake();
        }
        return true;
    }
    return false;
}

bool MessageQueue::HasMessageLocked(const MessageFilter& filter, DWORD wakeMask)
{
    if ((wakeMask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) != 0) {
        // Ignores the filter just as PeekLocked does, so a wait ends for a quit that the next Peek
        // will return.
        if (m_quit)
            return true;
        if (std::any_of(m_posted.begin(), m_posted.end(), [&](const MSG& m) { return filter.Matches(m); }))
            return true;
    }
    return (wakeMask & QS_TIMER) != 0 && DueTimer(filter) != nullptr;
}

MessageQueue::Timer* MessageQueue::DueTimer(const MessageFilter& filter)
{
    // Timers here have no window, so a filter for a particular window excludes them; null and
    // (HWND)-1 let them through.
    if (!filter.Admits(WM_TIMER) || (filter.hwnd && filter.hwnd != reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))))
        return nullptr;
    const Clock::time_point now = Clock::now();
    Timer* due = nullptr;
    for (Timer& timer : m_timers) {
        if (timer.due <= now && (!due || timer.due < due->due))
            due = &timer;
    }
    return due;
}

DWORD MessageQueue::UntilNextTimerLocked() const
{
    if (m_timers.empty())
        return INFINITE;
    const auto next = std::min_element(m_timers.begin(), m_timers.end(),
                                       [](const Timer& a, const Timer& b) { return a.due < b.due; });
    // Rounded up so that a sleeper does not wake just before the timer is due: 0.3 ms left gives
    // 1, not 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next->due - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<DWORD>(left);
}

UINT_PTR MessageQueue::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    // An elapse of 0 becomes 10 ms. The upper bound also keeps the remaining time clear of
    // INFINITE.
    elapse = std::clamp(elapse, kMinimumElapse, kMaximumElapse);
    std::lock_guard lock(m_lock);
    const Clock::time_point due = Clock::now() + std::chrono::milliseconds(elapse);
    auto existing = std::find_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.id == id; });
    if (id != 0 && existing != m_timers.end()) {
        *existing = Timer{id, elapse, proc, due};
    } else {
        // An id that names no existing timer is not adopted: on a fresh queue, SetTimer with id 7
        // returns 1. The search skips 0, which stands for "no id", and ids still in use after the
        // counter wraps.
        while (m_nextTimerId == 0 ||
               std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.id == m_nextTimerId; }))
            ++m_nextTimerId;
        id = m_nextTimerId++;
        m_timers.push_back(Timer{id, elapse, proc, due});
    }
    UpdateWake();
    return id;
}

bool MessageQueue::KillTimer(UINT_PTR id)
{
    std::lock_guard lock(m_lock);
    auto it = std::find_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.id == id; });
    if (it == m_timers.end())
        return false;
    m_timers.erase(it);
    UpdateWake();
    return true;
}

bool MessageQueue::IsTimerProc(UINT_PTR id, TIMERPROC proc)
{
    std::lock_guard lock(m_lock);
    return std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.id == id && t.proc == proc; });
}

// Makes the descriptors match the queue. The eventfd counter is kept at 0 or 1: a write raises it
// when a message or quit appears, and a read clears it when the last one goes. m_eventSignalled
// remembers which, sparing a system call when nothing changed; if the call fails it keeps its old
// value, so the next update tries again.
void MessageQueue::UpdateWake()
{
    const bool wanted = m_quit || !m_posted.empty();
    if (wanted != m_eventSignalled) {
        std::uint64_t value = 1;
        const ssize_t done = wanted ? write(m_event, &value, sizeof value) : read(m_event, &value, sizeof value);
        m_eventSignalled = done == sizeof value ? wanted : m_eventSignalled;
    }
    // Re-arming also clears an expiry that was already read as a WM_TIMER.
    itimerspec next{};
    // Without timers the zeroed time disarms the descriptor.
    if (!m_timers.empty()) {
        const auto earliest = std::min_element(m_timers.begin(), m_timers.end(),
                                               [](const Timer& a, const Timer& b) { return a.due < b.due; });
        // steady_clock counts on CLOCK_MONOTONIC here, so its time serves as the absolute expiry:
        // 12.25 s becomes 12 s and 250000000 ns. A time already past expires at once, keeping the
        // descriptor readable while a timer is due.
        const auto since = earliest->due.time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
        next.it_value.tv_sec = seconds.count();
        next.it_value.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count();
        if (next.it_value.tv_sec == 0 && next.it_value.tv_nsec == 0)
            next.it_value.tv_nsec = 1;  // zero would disarm
    }
    timerfd_settime(m_timer, TFD_TIMER_ABSTIME, &next, nullptr);
    NotifyChange(m_changes, false);
}

DWORD QueueWaitable::MaxSleep()
{
    // A timer falling due changes no queue state and so calls no UpdateWake. A wait interested in
    // timers must therefore limit its sleep to the next due time. The queue's lock must be held,
    // as m_timers is read.
    return (m_wakeMask & QS_TIMER) != 0 && m_filter.Admits(WM_TIMER) ? m_queue.UntilNextTimerLocked() : INFINITE;
}

}  // namespace win32
