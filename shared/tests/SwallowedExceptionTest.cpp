/*
 * Checks what CallSwallowingExceptions does with each way a body can finish: a thrown exception
 * gives false and a log line, a normal end gives true and no line, and a thread's exit code passes
 * through. The log is searched through LoggedByThisProcess, and g_deleted counts destructor runs.
 */
#include "shared/SwallowedException.h"

#include "platform/log/tests/LogLines.h"
#include "platform/mfc/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace corvane {

namespace {

// Shared by the tests, so each one that throws a CCountedException sets it to zero first.
int g_deleted = 0;

class CCountedException : public CException {
public:
    ~CCountedException() override { ++g_deleted; }
};

struct SwallowCase {
    const char* name;
    std::function<void()> body;
    const char* logged;
};

class SwallowTest : public testing::TestWithParam<SwallowCase> {};

TEST_P(SwallowTest, LogsWhatItSwallowedUnderTheCallersCategory)
{
    g_deleted = 0;
    EXPECT_FALSE(CallSwallowingExceptions(LogCategory::Storage, GetParam().name, GetParam().body));
    // For the Standard case the pieces are "[storage] ", "Standard", ": exception swallowed: " and
    // "runtime_error: disk gone".
    EXPECT_TRUE(LoggedByThisProcess({"[storage] ", GetParam().name, ": exception swallowed: ", GetParam().logged}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SwallowTest,
    testing::Values(SwallowCase{"ClassLibrary", [] { throw new CCountedException; }, "CCountedException"},
                    SwallowCase{"Standard", [] { throw std::runtime_error("disk gone"); }, "runtime_error: disk gone"},
                    SwallowCase{"Other", [] { throw 3.5; }, "double"}),
    [](const testing::TestParamInfo<SwallowCase>& info) { return info.param.name; });

TEST(SwallowedException, AClassLibraryExceptionIsDeletedOnce)
{
    g_deleted = 0;
    CallSwallowingExceptions(LogCategory::Link, "deleting", [] { throw new CCountedException; });
    // 0 would mean a leaked exception, 2 a double deletion.
    EXPECT_EQ(g_deleted, 1);
}

TEST(SwallowedException, TheThreadsExitGoesOnUnlogged)
{
    EXPECT_THROW(CallSwallowingExceptions(LogCategory::Link, "exiting", [] { ThrowThreadExit(7); }), CThreadExitCode);
    // No other test here uses the name "exiting", so their lines cannot upset this search.
    EXPECT_FALSE(LoggedByThisProcess({"exiting: exception swallowed"}));
}

TEST(SwallowedException, ABodyThatEndsIsNotLogged)
{
    int runs = 0;
    EXPECT_TRUE(CallSwallowingExceptions(LogCategory::Link, "quiet", [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(LoggedByThisProcess({"quiet: exception swallowed"}));
}

}  // namespace

}  // namespace corvane
