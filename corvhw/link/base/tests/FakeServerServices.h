// Server services for tests: records the waits asked for and answers them as told, without
// sleeping.
#pragma once

#include "corvhw/link/base/ServerServices.h"

#include <atomic>
#include <functional>
#include <vector>

namespace corvane::corvhw {

class CFakeServerServices final : public IServerServices {
public:
    CFakeServerServices() { SetServerServices(this); }
    ~CFakeServerServices() { SetServerServices(nullptr); }

    BOOL WaitWithDispatch(DWORD ms) override
    {
        waits.push_back(ms);
        return onWait ? onWait(static_cast<int>(waits.size())) : TRUE;
    }
    void LockServer() override { ++locks; }
    void UnlockServer() override { --locks; }
    LONG GetLockCount() override { return locks; }

    std::vector<DWORD> waits;
    // Given the number of the wait (from 1); its result is the wait's.
    std::function<BOOL(int)> onWait;
    std::atomic<LONG> locks{0};
};

}  // namespace corvane::corvhw
