// CDocumentSupervisor: a document's client of the system supervisor and the watcher thread
// that waits for the running supervisor's end. Part of CCorvDoc, which passes its members on
// to it. UI thread, except the watcher thread, which only waits and then clears its handles;
// the handles are guarded by m_watchLock on both threads.
#pragma once

#include "corv/core/SupervisorDriver.h"

#include "platform/win32/Types.h"

#include <memory>
#include <mutex>
#include <thread>

namespace corvane::corv {

class CCorvDoc;

class CDocumentSupervisor {
public:
    explicit CDocumentSupervisor(CCorvDoc& document) : m_document(document) {}
    CDocumentSupervisor(const CDocumentSupervisor&) = delete;
    CDocumentSupervisor& operator=(const CDocumentSupervisor&) = delete;

    // The supervisor client is made when a model-5 document goes on line from this computer
    // with two distinct controller ports.
    void StartSupervisorIfWanted();
    // The supervisor client while one exists; null otherwise.
    CSupervisorDriver* GetSupervisor() { return m_pSupervisor.get(); }
    // Lets go of the supervisor client and stops the watcher.
    void ReleaseSupervisor();
    // Starts the watcher of the running supervisor, unless one runs, the supervisor is not
    // running, or another document of any process watches it already.
    void WatchSupervisor();
    // TRUE while the watcher waits for the supervisor's end (any thread).
    BOOL IsWatchingSupervisor();
    // Joins the watcher thread once it has ended (after the supervisor ended or
    // ReleaseSupervisor stopped it).
    void WaitForWatcher();

private:
    // The handles of the supervisor watcher: the running supervisor's instance semaphore, the
    // semaphore that marks a watcher, and the stop event; null while no watcher waits.
    struct CWatcherHandles {
        HANDLE instance = nullptr;
        HANDLE watch = nullptr;
        HANDLE stop = nullptr;
    };
    BOOL WantsSupervisor() const;
    // The watcher thread's body.
    void WatchUntilEnded(HANDLE instance, HANDLE stop);
    // Closes the watcher's handles and clears them; inside m_watchLock.
    void CloseWatcherHandles();

    CCorvDoc& m_document;
    std::unique_ptr<CSupervisorDriver> m_pSupervisor;
    std::mutex m_watchLock;
    CWatcherHandles m_watcher;
    std::thread m_watcherThread;
};

}  // namespace corvane::corv
