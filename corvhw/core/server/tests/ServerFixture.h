// A live application on the test's thread, which is therefore the main thread, and an
// event whose handler the test supplies.
#pragma once

#include "corvhw/core/server/CorvHWApp.h"
#include "corvhw/core/server/DispatcherEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace corvane::corvhw {

inline void DrainQueue()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Generous: only a fault makes anything wait this long.
constexpr DWORD kPatienceMs = 30000;

class ServerFixture : public ::testing::Test {
protected:
    ServerFixture() { DrainQueue(); }
    ~ServerFixture() override { DrainQueue(); }

    static CCentralizedDispatcher& Dispatcher() { return *CCorvHWApp::GetDispatcher(); }

    // Serves on the main thread until done() holds; false when it never did.
    static bool ServeUntil(const std::function<bool()>& done)
    {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > kPatienceMs)
                return false;
            Dispatcher().WaitWithDispatch(10);
        }
        return true;
    }

    // Serves until the objects that hold the server are those that held it when the test
    // began: hardware documents end on the main thread once released.
    bool ServeUntilReleased()
    {
        return ServeUntil([&] { return CCorvHWApp::GetLockCount() == m_nInitialLocks; });
    }

    CCorvHWApp m_app;
    LONG m_nInitialLocks = CCorvHWApp::GetLockCount();
};

class CTestEvent : public CDispatcherEvent {
public:
    explicit CTestEvent(std::function<void()> onSignalled = {}) : m_onSignalled(std::move(onSignalled)) {}
    ~CTestEvent() override { Unregister(); }

    std::function<void()> m_onSignalled;

protected:
    void OnSignalled() override
    {
        if (m_onSignalled)
            m_onSignalled();
    }
};

}  // namespace corvane::corvhw
