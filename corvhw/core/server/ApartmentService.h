// CApartmentService: serves the calls that other processes send to this process's apartment
// from the dispatcher's wait, so that the main thread sleeps in one place for kernel handles,
// messages and incoming calls alike. A watcher thread waits for the apartment's endpoint to
// become readable and signals the service's event; the main thread then serves what arrived,
// and only after that does the watcher look again.
#pragma once

#include "corvhw/core/server/DispatcherEvent.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace ole {
class Apartment;
}

namespace corvane::corvhw {

class CApartmentService : public CDispatcherEvent {
public:
    // On the main thread, with an application (its dispatcher) and the apartment opened by
    // CoInitialize on this thread; both must outlive the service. Throws the last error
    // (HRESULT, long) when the event cannot be made, std::system_error when the watcher
    // cannot be started.
    explicit CApartmentService(ole::Apartment& apartment);
    // Stops the watcher and unregisters; calls already served stay served.
    ~CApartmentService() override;

protected:
    void OnSignalled() override;

private:
    void Watch();

    ole::Apartment& m_apartment;
    int m_stopDescriptor;
    std::mutex m_guard;
    std::condition_variable m_served;
    bool m_bPending = false;
    bool m_bStopping = false;
    std::thread m_watcher;
};

}  // namespace corvane::corvhw
