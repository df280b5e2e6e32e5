#include "outside/heap/HeapLibrary.h"
#include "platform/mfc/Exceptions.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::vector<DWORD> g_codes;

// The configuration server's handler: the released reserve is answered with a retry, anything
// else gives the reserve back to the library and becomes the memory exception.
int ServerHandler(VodErrorReport* report)
{
    g_codes.push_back(report->code);
    if (report->code == kVodReserveReleased)
        return 0;
    VodRestoreReserve();
    AfxThrowMemoryException();
}

int AlwaysRetry(VodErrorReport* report)
{
    g_codes.push_back(report->code);
    return 0;
}

int Refuse(VodErrorReport* report)
{
    g_codes.push_back(report->code);
    return 1;
}

enum class Outcome { Retry, BadAlloc, MemoryException };

// What one failed allocation does after the new handler ran.
Outcome FailOnce()
{
    try {
        std::get_new_handler()();
        return Outcome::Retry;
    } catch (const std::bad_alloc&) {
        return Outcome::BadAlloc;
    } catch (CMemoryException* e) {
        e->Delete();
        return Outcome::MemoryException;
    }
}

struct FailureCase {
    const char* name;
    VodErrorHandler handler;
    std::vector<Outcome> outcomes;  // of successive failures
    std::vector<DWORD> codes;       // the reports the handler saw
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class HeapLibraryTest : public ::testing::TestWithParam<FailureCase> {
protected:
    void TearDown() override
    {
        VodSetErrorHandler(nullptr);
        std::set_new_handler(nullptr);
        g_codes.clear();
    }
};

TEST_P(HeapLibraryTest, SuccessiveFailuresReachTheHandler)
{
    const FailureCase& c = GetParam();
    EXPECT_EQ(VodSetErrorHandler(c.handler), nullptr);
    std::vector<Outcome> outcomes;
    for (std::size_t i = 0; i < c.outcomes.size(); ++i)
        outcomes.push_back(FailOnce());
    EXPECT_EQ(outcomes, c.outcomes);
    EXPECT_EQ(g_codes, c.codes);
}

using enum Outcome;

INSTANTIATE_TEST_SUITE_P(
    Handlers, HeapLibraryTest,
    ::testing::Values(
        // Restoring the reserve before the exception makes the next failure start over.
        FailureCase{"Server",
                    ServerHandler,
                    {Retry, MemoryException, Retry, MemoryException},
                    {kVodReserveReleased, kVodOutOfMemory, kVodReserveReleased, kVodOutOfMemory}},
        // Retrying without a reserve would never end.
        FailureCase{"AlwaysRetry",
                    AlwaysRetry,
                    {Retry, BadAlloc, BadAlloc},
                    {kVodReserveReleased, kVodOutOfMemory, kVodOutOfMemory}},
        FailureCase{"Refuse", Refuse, {BadAlloc, BadAlloc}, {kVodReserveReleased, kVodOutOfMemory}},
        FailureCase{"None", nullptr, {BadAlloc}, {}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(HeapLibraryRegistration, AnswersThePreviousHandler)
{
    EXPECT_EQ(VodSetErrorHandler(Refuse), nullptr);
    EXPECT_EQ(VodSetErrorHandler(ServerHandler), Refuse);
    EXPECT_EQ(VodSetErrorHandler(nullptr), ServerHandler);
    std::set_new_handler(nullptr);
}

// gcc tells of the address sanitizer by __SANITIZE_ADDRESS__, clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZER 1
#endif
#endif

#if !defined(ADDRESS_SANITIZER)
// The sanitizer's allocator reports a failed allocation itself instead of calling the new
// handler, so a real failure is tried only in the plain build.
TEST(HeapLibraryAllocation, AFailedNewBecomesTheMemoryException)
{
    VodSetErrorHandler(ServerHandler);
    volatile std::size_t tooMuch = std::numeric_limits<std::size_t>::max() / 4;
    bool thrown = false;
    try {
        ::operator delete(::operator new(tooMuch));
    } catch (CMemoryException* e) {
        e->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(g_codes, (std::vector<DWORD>{kVodReserveReleased, kVodOutOfMemory}));
    VodSetErrorHandler(nullptr);
    std::set_new_handler(nullptr);
    g_codes.clear();
}
#endif

}  // namespace
