// Work that other threads hand to a thread which serves something in rounds (a simulated
// switcher on its line, say). What the serving thread serves stays its own; a caller's work
// runs there between two rounds while the caller waits. The lock guards only the hand-over,
// so the serving thread holds nothing while it waits for its line, and a caller is never
// starved by a thread that takes a lock again as soon as it let it go.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

class RoundTasks {
public:
    // Any thread but the serving one: waits until `work` has run on the serving thread; what
    // it threw is thrown here.
    void Run(std::function<void()> work)
    {
        Task task;
        task.work = std::move(work);
        std::unique_lock<std::mutex> lock(m_lock);
        m_tasks.push_back(&task);
        m_ran.wait(lock, [&] { return task.done; });
        if (task.error)
            std::rethrow_exception(task.error);
    }

    // The serving thread, between two rounds: runs what was handed over, in order.
    void RunHandedOver()
    {
        std::vector<Task*> tasks;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            tasks.swap(m_tasks);
        }
        if (tasks.empty())
            return;
        for (Task* task : tasks) {
            try {
                task->work();
            } catch (...) {
                task->error = std::current_exception();
            }
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            for (Task* task : tasks)
                task->done = true;
        }
        m_ran.notify_all();
    }

private:
    struct Task {
        std::function<void()> work;
        std::exception_ptr error;
        bool done = false;
    };

    std::mutex m_lock;
    std::condition_variable m_ran;
    std::vector<Task*> m_tasks;
};
