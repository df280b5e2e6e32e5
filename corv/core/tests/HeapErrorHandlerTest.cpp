// The heap library's error reports as the configuration server answers them.
#include "corv/core/HeapErrorHandler.h"

#include "platform/mfc/Exceptions.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvane::corv {

namespace {

// Hands CorvHeapErrorHandler one report per case and checks which way it answers: by returning 0
// or by throwing a CMemoryException. A released reserve returns; out of memory, the codes 0 and 7
// and a missing report throw.
struct ReportCase {
    std::optional<DWORD> code;  // nullopt: no report at all
    bool throwsMemoryException;
};

class HeapErrorHandlerTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(HeapErrorHandlerTest, OnlyAReleasedReserveLetsTheAllocationRetry)
{
    VodErrorReport report{GetParam().code.value_or(0)};
    // A missing code passes a null pointer, which keeps that case apart from a real report with
    // code 0.
    VodErrorReport* given = GetParam().code ? &report : nullptr;
    bool thrown = false;
    try {
        EXPECT_EQ(CorvHeapErrorHandler(given), 0);
    } catch (CMemoryException* e) {
        thrown = true;
        // MFC exceptions are thrown by pointer, and the handler that ends one has to free it with
        // Delete.
        e->Delete();
    }
    EXPECT_EQ(thrown, GetParam().throwsMemoryException);
}

INSTANTIATE_TEST_SUITE_P(Reports, HeapErrorHandlerTest,
                         ::testing::Values(ReportCase{kVodReserveReleased, false}, ReportCase{kVodOutOfMemory, true},
                                           ReportCase{0, true}, ReportCase{7, true}, ReportCase{std::nullopt, true}));

}  // namespace

}  // namespace corvane::corv
