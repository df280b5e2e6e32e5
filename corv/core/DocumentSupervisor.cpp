/*
 * Makes and drops the supervisor client, and runs one thread that waits until the supervisor ends
 * or ReleaseSupervisor signals the stop event. The handles in m_watcher are shared by both
 * threads: a stop handle that is not null means that a watcher waits, and the watcher clears them
 * as its last act. A finished thread still has to be joined, which WatchSupervisor does before it
 * starts another.
 */
#include "corv/core/DocumentSupervisor.h"

#include "corv/core/CorvDoc.h"

#include "platform/win32/Errors.h"
#include "platform/win32/Kernel.h"

#include <system_error>

namespace corvane::corv {

namespace {

// The model with a primary and a back-up controller, and a supervisor.
constexpr LONG kDualControllerModel = 5;

}  // namespace

void CDocumentSupervisor::StartSupervisorIfWanted()
{
    if (!WantsSupervisor())
        return;
    m_pSupervisor = CSupervisorDriver::Create();
    if (!m_pSupervisor)
        ReleaseSupervisor();
}

BOOL CDocumentSupervisor::WantsSupervisor() const
{
    const SHORT primary = m_document.GetOnLineSetup().GetComPort();
    const SHORT backUp = m_document.GetBackUpController().GetComPort();
    // Ports 1 and 2 qualify; 1 and 1, or 1 and 0, do not. An existing client also gives FALSE, so
    // a second start does not replace it.
    return m_document.GetSystemModel() == kDualControllerModel && m_document.IsControllerHostLocal() && primary != 0 &&
           backUp != 0 && primary != backUp && !m_pSupervisor;
}

void CDocumentSupervisor::ReleaseSupervisor()
{
    m_pSupervisor.reset();
    std::lock_guard lock(m_watchLock);
    // Only signalled here: the watcher may still be waiting on the handles, so it closes them
    // itself.
    if (m_watcher.stop != nullptr)
        SetEvent(m_watcher.stop);
}

void CDocumentSupervisor::WatchSupervisor()
{
    std::unique_lock lock(m_watchLock);
    if (m_watcher.stop != nullptr)
        return;
    // A watcher that saw its supervisor end has cleared its handles and is finishing; it is
    // joined without the lock, which it took last to clear them.
    lock.unlock();
    WaitForWatcher();
    lock.lock();
    HANDLE instance = OpenSemaphore(SYNCHRONIZE, FALSE, kSupervisorInstanceSemaphore);
    if (instance == nullptr)
        return;
    HANDLE watch = CreateSemaphore(nullptr, 0, 1, kSupervisorWatchSemaphore);
    // An existing name still yields a valid handle; only the error code, read at once, tells that
    // another watcher holds the mark.
    if (watch == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) {
        if (watch != nullptr)
            CloseHandle(watch);
        CloseHandle(instance);
        return;
    }
    HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_watcher = {instance, watch, stop};
    if (stop == nullptr) {
        CloseWatcherHandles();
        return;
    }
    try {
        // The lock is held until the thread is assigned, so a watcher whose wait ends at once
        // cannot clear the handles earlier.
        m_watcherThread = std::thread(&CDocumentSupervisor::WatchUntilEnded, this, instance, stop);
    } catch (const std::system_error&) {
        CloseWatcherHandles();
    }
}

void CDocumentSupervisor::WatchUntilEnded(HANDLE instance, HANDLE stop)
{
    const HANDLE handles[] = {instance, stop};
    // Waits without the lock, which ReleaseSupervisor needs to signal stop. Either handle ends the
    // wait, and the clean-up is the same.
    WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    std::lock_guard lock(m_watchLock);
    CloseWatcherHandles();
}

void CDocumentSupervisor::CloseWatcherHandles()
{
    for (HANDLE* handle : {&m_watcher.stop, &m_watcher.watch, &m_watcher.instance}) {
        if (*handle != nullptr)
            CloseHandle(*handle);
        *handle = nullptr;
    }
}

BOOL CDocumentSupervisor::IsWatchingSupervisor()
{
    std::lock_guard lock(m_watchLock);
    return m_watcher.stop != nullptr;
}

void CDocumentSupervisor::WaitForWatcher()
{
    if (m_watcherThread.joinable())
        m_watcherThread.join();
}

}  // namespace corvane::corv
