// Server services whose main thread is the test's thread: handles registered from any thread
// are served while the test calls WaitWithDispatch (or ServeUntil).
#pragma once

#include "corvhw/link/base/ServerServices.h"

#include "platform/win32/Kernel.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace corvane::corvhw {

class CDispatchingServices final : public IServerServices {
public:
    // Installs itself as the server services and the destructor clears them, so keep one instance
    // at a time and let it outlive the code that uses it.
    CDispatchingServices() { SetServerServices(this); }
    ~CDispatchingServices() { SetServerServices(nullptr); }

    BOOL WaitWithDispatch(DWORD ms) override
    {
        std::vector<SEntry> entries;
        {
            std::lock_guard lock(m_mutex);
            // Works on a copy, because a callback may register or remove a wait and m_mutex is not
            // recursive.
            entries = m_entries;
        }
        std::vector<HANDLE> handles;
        for (const SEntry& entry : entries)
            handles.push_back(entry.handle);
        // WaitForMultipleObjects fails at once for zero handles; the sleep keeps the caller's pace
        // instead.
        if (handles.empty()) {
            Sleep(ms);
            return TRUE;
        }
        const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, ms);
        // Serves at most one handle per call. With two handles, results 0 and 1 pass, while
        // WAIT_TIMEOUT (258) does not. The entry is looked up again since it may have been removed
        // during the wait.
        if (result < WAIT_OBJECT_0 + handles.size() && IsRegistered(entries[result - WAIT_OBJECT_0].id))
            entries[result - WAIT_OBJECT_0].callback(entries[result - WAIT_OBJECT_0].context);
        return TRUE;
    }
    void LockServer() override { ++locks; }
    void UnlockServer() override { --locks; }
    LONG GetLockCount() override { return locks; }
    std::unique_ptr<IMainThreadRegistration> RegisterMainThreadWait(HANDLE handle, MainThreadCallback callback,
                                                                    LPVOID context) override
    {
        std::lock_guard lock(m_mutex);
        // Ids start at 1 and are not reused, unlike handle values, which Windows may give out
        // again after a close.
        const int id = ++m_nextId;
        m_entries.push_back({id, handle, callback, context});
        // The caller owns the registration; destroying it removes the entry, so it must go before
        // these services do.
        return std::make_unique<CRegistration>(*this, id);
    }

    // Serves until done() holds; false when it did not within a generous time.
    bool ServeUntil(const std::function<bool()>& done)
    {
        const DWORD start = GetTickCount();
        while (!done()) {
            // Unsigned subtraction survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 gives
            // 32 ms.
            if (GetTickCount() - start > kPatienceMs)
                return false;
            // Short slices let done() be asked again even when no handle is signalled.
            WaitWithDispatch(10);
        }
        return true;
    }

    static constexpr DWORD kPatienceMs = 30000;
    std::atomic<LONG> locks{0};

private:
    struct SEntry {
        int id;
        HANDLE handle;
        MainThreadCallback callback;
        LPVOID context;
    };

    class CRegistration final : public IMainThreadRegistration {
    public:
        CRegistration(CDispatchingServices& services, int id) : m_services(services), m_nId(id) {}
        ~CRegistration() override { m_services.Remove(m_nId); }

    private:
        CDispatchingServices& m_services;
        int m_nId;
    };

    bool IsRegistered(int id)
    {
        std::lock_guard lock(m_mutex);
        for (const SEntry& entry : m_entries)
            if (entry.id == id)
                return true;
        return false;
    }
    void Remove(int id)
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [id](const SEntry& entry) { return entry.id == id; });
    }

    std::mutex m_mutex;
    std::vector<SEntry> m_entries;
    int m_nextId = 0;
};

}  // namespace corvane::corvhw
