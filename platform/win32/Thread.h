// Thread objects and the per-thread record of the layer. Every thread that calls into the
// layer gets a record (created on first use, destroyed when the thread ends); the record's
// end frees the mutexes the thread still owns (abandoned), drops its message queue, and
// signals the thread's object, so that a wait on the thread's handle returns.
#pragma once

#include "platform/win32/Kernel.h"
#include "platform/win32/SyncObjects.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace win32 {

class MessageQueue;

class ThreadObject : public SyncObject {
public:
    // A thread that CreateThread starts; it runs start(parameter) after Started().
    ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, bool suspended);
    // The calling thread, which the layer did not start.
    ThreadObject();

    DWORD Id() const;
    // On the new thread: records its id and lets CreateThread return, then waits while
    // suspended.
    void Started();
    // In CreateThread: until the new thread has its id.
    void WaitStarted();
    DWORD Run();
    // Previous suspend count.
    DWORD Resume();

    void SetPriority(int priority);
    int Priority() const;

    void SetExitCode(DWORD code);
    // STILL_ACTIVE until the thread has ended.
    DWORD ExitCode();
    void MarkEnded();

    bool IsReady(std::uint32_t mark) override;
    bool Take(std::uint32_t mark) override;

private:
    LPTHREAD_START_ROUTINE m_start = nullptr;
    LPVOID m_parameter = nullptr;
    mutable std::mutex m_startLock;
    std::condition_variable m_startChanged;
    DWORD m_id = 0;
    DWORD m_suspendCount = 0;
    int m_priority = THREAD_PRIORITY_NORMAL;
    std::atomic<DWORD> m_exitCode{0};
};

class ThreadRecord {
public:
    ThreadRecord() = default;
    ThreadRecord(const ThreadRecord&) = delete;
    ThreadRecord& operator=(const ThreadRecord&) = delete;
    ~ThreadRecord();

    // The calling thread's object (created on first use for threads the layer did not start).
    std::shared_ptr<ThreadObject> Self();
    void Adopt(std::shared_ptr<ThreadObject> self);

    void AddOwnedMutex(std::shared_ptr<MutexObject> mutex);
    void RemoveOwnedMutex(const MutexObject* mutex);

    // The thread's message queue slot, filled on the first queue call.
    std::shared_ptr<MessageQueue>& Queue() { return m_queue; }

private:
    std::shared_ptr<ThreadObject> m_self;
    std::vector<std::shared_ptr<MutexObject>> m_ownedMutexes;
    std::shared_ptr<MessageQueue> m_queue;
};

// The calling thread's record.
ThreadRecord& CurrentThread();

}  // namespace win32
