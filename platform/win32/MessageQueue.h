// A thread's message queue: posted messages, the quit request and the thread's timers.
//
// Retrieval order is Windows': posted messages first (oldest first), then WM_QUIT (whatever
// the filter), then a WM_TIMER of a due timer. WM_TIMER is made when it is retrieved, so a timer never has more
// than one pending, however long the thread was busy. The queue's wake descriptor is
// readable while a message is posted or a timer is due.
#pragma once

#include "platform/win32/Messages.h"
#include "platform/win32/Wait.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace win32 {

struct MessageFilter {
    HWND hwnd = nullptr;  // null: every message of the thread; (HWND)-1: thread messages only
    UINT min = 0;         // min == max == 0: every message
    UINT max = 0;

    bool Matches(const MSG& msg) const;
    bool Admits(UINT message) const;
};

class MessageQueue {
public:
    using Clock = std::chrono::steady_clock;

    MessageQueue();  // throws std::system_error when the descriptors cannot be made
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;
    ~MessageQueue();

    // The queue of the thread with that id, or null when it has none (yet, or any more).
    static std::shared_ptr<MessageQueue> OfThread(DWORD threadId);
    // The calling thread's queue, made on first use.
    static MessageQueue& Current();

    void Post(const MSG& msg);
    void PostQuit(int exitCode);
    // The first message that the filter admits; removed when remove is set. False when none.
    bool Peek(MSG& msg, const MessageFilter& filter, bool remove);

    // A new timer (id 0 or not one of ours) or the reset of an existing one; its id.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc);
    bool KillTimer(UINT_PTR id);
    // True when id is a timer of this queue with that procedure.
    bool IsTimerProc(UINT_PTR id, TIMERPROC proc);

    int WakeDescriptor() const { return m_epoll; }

private:
    struct Timer {
        UINT_PTR id;
        UINT elapse;
        TIMERPROC proc;
        Clock::time_point due;
    };

    bool PeekLocked(MSG& msg, const MessageFilter& filter, bool remove);
    // A message that the filter admits and that the wake mask asks for is there.
    bool HasMessageLocked(const MessageFilter& filter, DWORD wakeMask);
    // Milliseconds until the next timer falls due; INFINITE without timers.
    DWORD UntilNextTimerLocked() const;
    Timer* DueTimer(const MessageFilter& filter);
    void UpdateWake();  // with the lock held, after every change

    DWORD m_threadId;
    std::mutex m_lock;
    std::atomic<std::uint32_t> m_changes{0};
    std::deque<MSG> m_posted;
    bool m_quit = false;
    int m_quitCode = 0;
    std::vector<Timer> m_timers;
    UINT_PTR m_nextTimerId = 1;
    int m_event = -1;  // eventfd: readable while a message is posted
    int m_timer = -1;  // timerfd: readable while a timer is due
    int m_epoll = -1;  // readable when either is
    bool m_eventSignalled = false;

    friend class QueueWaitable;
};

// The queue as one more object of a wait: ready while it holds a message for the filter.
class QueueWaitable : public Waitable {
public:
    QueueWaitable(MessageQueue& queue, const MessageFilter& filter, DWORD wakeMask)
        : m_queue(queue), m_filter(filter), m_wakeMask(wakeMask)
    {
    }
    void Lock() override { m_queue.m_lock.lock(); }
    void Unlock() override { m_queue.m_lock.unlock(); }
    std::atomic<std::uint32_t>& ChangeWord() override { return m_queue.m_changes; }
    bool IsReady(std::uint32_t) override { return m_queue.HasMessageLocked(m_filter, m_wakeMask); }
    bool Take(std::uint32_t) override { return false; }
    DWORD MaxSleep() override;

private:
    MessageQueue& m_queue;
    MessageFilter m_filter;
    DWORD m_wakeMask;
};

}  // namespace win32
