#include "platform/mfc/WinApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void DrainQueue()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Posts a message in its first idle phase and the quit message in its second one.
class CIdleRecorder : public CWinApp {
public:
    BOOL OnIdle(LONG count) override
    {
        counts.push_back(count);
        if (count < 1)
            return TRUE;
        if (++phases == 1)
            PostMessage(nullptr, WM_USER, 0, 0);
        else
            PostQuitMessage(5);
        return TRUE;
    }

    std::vector<LONG> counts;
    int phases = 0;
};

TEST(WinApp, RunRestartsIdleAfterEveryMessageAndEndsWithTheQuitCode)
{
    DrainQueue();
    CIdleRecorder app;
    EXPECT_EQ(app.Run(), 5);
    EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1, 0, 1}));
}

}  // namespace
