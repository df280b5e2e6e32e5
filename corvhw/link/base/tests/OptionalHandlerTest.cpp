/*
 * Checks the guard around calls to an optional handler object: when the call is made, and which
 * result comes back when it is not or when it fails. A table covers the ordinary outcomes, and a
 * separate case covers the thread-exit exception, which must not be swallowed.
 */
#include "corvhw/link/base/OptionalHandler.h"

#include "platform/mfc/Exceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace corvane::corvhw {

namespace {

enum class Outcome { Returns, Throws, ThrowsMfc };

TEST(CallOptionalHandler, CallsOnlyANamedObjectAndFallsBackWhenItFails)
{
    struct Case {
        const char* name;
        LONG handler;
        Outcome outcome;
        int result;
        std::vector<LONG> called;
    };
    const Case cases[] = {
        {"Named", 42, Outcome::Returns, 5, {42}},
        {"NoObject", 0, Outcome::Returns, -9, {}},
        {"NoObjectAllOnes", -1, Outcome::Returns, -9, {}},
        {"Throws", 42, Outcome::Throws, -9, {42}},
        {"ThrowsMfcException", 42, Outcome::ThrowsMfc, -9, {42}},
    };
    for (const Case& c : cases) {
        std::vector<LONG> called;
        const int result = CallOptionalHandler(
            "test", c.handler,
            [&](LONG handler) {
                // Recorded before anything is thrown, because a skipped call and a failed one both
                // give -9 and only this list tells them apart.
                called.push_back(handler);
                if (c.outcome == Outcome::Throws)
                    throw std::runtime_error("object failed");
                if (c.outcome == Outcome::ThrowsMfc)
                    AfxThrowMemoryException();
                return 5;
            },
            -9);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(called, c.called) << c.name;
    }
}

TEST(CallOptionalHandler, TheEndOfTheThreadPassesThrough)
{
    // The body has no return statement, so the lambda must name its int result itself.
    EXPECT_THROW(CallOptionalHandler(
                     "test", 3, [](LONG) -> int { ThrowThreadExit(1); }, 0),
                 CThreadExitCode);
}

}  // namespace

}  // namespace corvane::corvhw
