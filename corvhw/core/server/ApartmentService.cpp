/*
 * Passes readiness of the apartment's endpoint from a watcher thread to the main thread, one
 * arrival at a time. The watcher polls the endpoint together with an eventfd that exists just to
 * end the poll. The two threads share m_bPending and m_bStopping under m_guard, and m_served tells
 * the watcher that either has changed.
 */
#include "corvhw/core/server/ApartmentService.h"

#include "platform/ole/Apartment.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace corvane::corvhw {

namespace {

int CreateStopDescriptor()
{
    const int descriptor = eventfd(0, EFD_CLOEXEC);
    if (descriptor < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    return descriptor;
}

}  // namespace

CApartmentService::CApartmentService(ole::Apartment& apartment)
    : m_apartment(apartment), m_stopDescriptor(CreateStopDescriptor())
{
    // The destructor does not run for an object whose constructor threw, so the descriptor is
    // closed here.
    try {
        m_watcher = std::thread(&CApartmentService::Watch, this);
    } catch (...) {
        close(m_stopDescriptor);
        throw;
    }
}

CApartmentService::~CApartmentService()
{
    {
        std::lock_guard lock(m_guard);
        m_bStopping = true;
    }
    m_served.notify_all();
    const std::uint64_t one = 1;
    // The watcher also checks the flag after each wait, so a failed write only delays it
    // until the endpoint's next traffic; eventfd writes of 1 do not fail in practice.
    [[maybe_unused]] const ssize_t written = write(m_stopDescriptor, &one, sizeof one);
    // The watcher polls the descriptor and calls Set, so it has to be gone before the event is
    // unregistered and the descriptor closed.
    m_watcher.join();
    Unregister();
    close(m_stopDescriptor);
}

void CApartmentService::OnSignalled()
{
    // Served before m_bPending is cleared: the watcher would otherwise poll an endpoint that is
    // still readable and signal again for the same calls.
    m_apartment.Dispatch();
    {
        std::lock_guard lock(m_guard);
        m_bPending = false;
    }
    m_served.notify_all();
}

void CApartmentService::Watch()
{
    pollfd watched[2] = {{m_apartment.GetEndpoint().Descriptor(), POLLIN, 0}, {m_stopDescriptor, POLLIN, 0}};
    for (;;) {
        if (poll(watched, 2, -1) < 0 && errno != EINTR)
            return;
        std::unique_lock lock(m_guard);
        if (m_bStopping || watched[1].revents)
            return;
        if (!watched[0].revents)
            continue;
        // Set before the event is signalled. The other way round, the main thread could clear the
        // flag first, and the watcher would then wait for a call already served.
        m_bPending = true;
        lock.unlock();
        Set();
        lock.lock();
        m_served.wait(lock, [this] { return !m_bPending || m_bStopping; });
        if (m_bStopping)
            return;
    }
}

}  // namespace corvane::corvhw
