/*
 * Drives real processor faults and hand-built records through the translator and checks the
 * CStructuredException that comes out. The kFaults rows trap in assembly, are caught by Catch and
 * judged by ExpectTranslated, on the test's own thread and on a new one. The kRecords rows skip
 * the fault and call TranslateStructuredException directly, so they can cover parameter
 * combinations the assembly does not produce. The death test takes the translator away in a child
 * process, so the other tests keep theirs.
 */
#include "shared/StructuredException.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <optional>
#include <thread>

namespace corvane {

namespace {

// All bits set marks "no address"; zero would not do, since it could be the address a fault really
// touched.
constexpr ULONG_PTR kNone = static_cast<ULONG_PTR>(-1);

// The faults are raised in assembly so that the sanitizers see no undefined behaviour and
// the processor itself traps.
CORVANE_MAY_FAULT void WriteToAddress(ULONG_PTR address)
{
    asm volatile("movl $1, (%0)" : : "r"(address) : "memory");
}

CORVANE_MAY_FAULT int DivideByZero(int dividend)
{
    // Register a carries the dividend in and would carry the quotient out.
    int quotient = dividend;
    int divisor = 0;
    // idivl divides the pair edx:eax, so cltd first spreads the dividend's sign into edx (7 gives
    // edx 0). Naming rdx as clobbered also keeps the compiler from placing the divisor there,
    // where cltd would overwrite it.
    asm volatile("cltd\n\tidivl %1" : "+a"(quotient) : "r"(divisor) : "rdx", "cc");
    return quotient;
}

CORVANE_MAY_FAULT int ReadFromAddress(ULONG_PTR address)
{
    int value;
    // volatile keeps the load even though the kFaults entry drops the result; without it the read
    // could be optimised away and nothing would trap.
    asm volatile("movl (%1), %0" : "=r"(value) : "r"(address) : "memory");
    return value;
}

struct Fault {
    const char* name;
    void (*raise)();
    DWORD code;
    // 1 for a write, 0 for a read, -1 when the fault is no access violation.
    LONG accessKind;
    ULONG_PTR accessedAddress;
};

// The first row must stay a plain translatable fault: later tests use kFaults[0] directly.
const Fault kFaults[] = {
    {"WriteTo0x10", [] { WriteToAddress(0x10); }, EXCEPTION_ACCESS_VIOLATION, 1, 0x10},
    {"ReadFrom0x20", [] { ReadFromAddress(0x20); }, EXCEPTION_ACCESS_VIOLATION, 0, 0x20},
    {"IntegerDivideByZero", [] { DivideByZero(7); }, EXCEPTION_INT_DIVIDE_BY_ZERO, -1, kNone},
};

// Runs the fault and returns what was caught.
std::optional<CStructuredException> Catch(void (*raise)())
{
    try {
        raise();
    } catch (const CStructuredException& e) {
        // Returns a copy, because the caught object ends with the handler.
        return e;
    }
    return std::nullopt;
}

void ExpectTranslated(const Fault& fault, const std::optional<CStructuredException>& result)
{
    // ASSERT leaves this function on an empty result, so the dereference below is not reached.
    ASSERT_TRUE(result.has_value());
    const CStructuredException& caught = *result;
    EXPECT_EQ(caught.m_dwCode, fault.code);
    EXPECT_EQ(caught.m_nAccessKind, fault.accessKind);
    EXPECT_EQ(caught.m_accessedAddress, fault.accessedAddress);
    // The faulting instruction's address is not known beforehand, so only the two values that mean
    // "none" are ruled out.
    EXPECT_NE(caught.m_pAddress, nullptr);
    EXPECT_NE(caught.m_pAddress, reinterpret_cast<void*>(kNone));
}

class FaultTest : public testing::TestWithParam<Fault> {};

TEST_P(FaultTest, BecomesStructuredExceptionOnTheFaultingThread)
{
    ExpectTranslated(GetParam(), Catch(GetParam().raise));
}

TEST_P(FaultTest, BecomesStructuredExceptionOnAnotherThread)
{
    std::optional<CStructuredException> caught;
    // Catch runs inside the worker because an exception leaving a thread's function would end the
    // whole process. The join makes the result visible here before it is read.
    std::thread worker([&] { caught = Catch(GetParam().raise); });
    worker.join();
    ExpectTranslated(GetParam(), caught);
}

TEST_P(FaultTest, RepeatsAfterAnEarlierFault)
{
    // The first result is dropped; what counts is that the same thread can fault and be translated
    // again.
    Catch(GetParam().raise);
    ExpectTranslated(GetParam(), Catch(GetParam().raise));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

TEST(StructuredExceptionTranslator, ClearsTheFloatingPointStatus)
{
    // Raises two flags beforehand, so a status of zero at the end shows that they were cleared on
    // the way.
    std::feraiseexcept(FE_INEXACT | FE_OVERFLOW);
    Catch(kFaults[0].raise);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

TEST(StructuredExceptionTranslator, SecondInstallationKeepsTheFirst)
{
    InstallStructuredExceptionTranslator();
    ExpectTranslated(kFaults[0], Catch(kFaults[0].raise));
}

struct RecordCase {
    const char* name;
    DWORD code;
    // How many parameters the record claims to have; both array values are stored in it
    // regardless.
    DWORD parameterCount;
    ULONG_PTR parameters[2];
    LONG accessKind;
    ULONG_PTR accessedAddress;
};

// Kind 8 is expected to come out as 1, as any write does. With a count of 1 the values {1, 0x40}
// are present, but the address is not counted, so the result is -1 and kNone.
const RecordCase kRecords[] = {
    {"WriteViolation", EXCEPTION_ACCESS_VIOLATION, 2, {1, 0x1234}, 1, 0x1234},
    {"ExecuteViolationCountsAsWrite", EXCEPTION_ACCESS_VIOLATION, 2, {8, 0x40}, 1, 0x40},
    {"ReadViolation", EXCEPTION_ACCESS_VIOLATION, 2, {0, 0x40}, 0, 0x40},
    {"ViolationWithOneParameter", EXCEPTION_ACCESS_VIOLATION, 1, {1, 0x40}, -1, kNone},
    {"OtherCodeIgnoresParameters", EXCEPTION_IN_PAGE_ERROR, 2, {1, 0x40}, -1, kNone},
};

class TranslatorRecordTest : public testing::TestWithParam<RecordCase> {};

TEST_P(TranslatorRecordTest, TakesCodeAddressAndAccessFromTheRecord)
{
    const RecordCase& c = GetParam();
    // Only its address matters, as a recognisable ExceptionAddress.
    int anchor = 0;
    EXCEPTION_RECORD record{};
    record.ExceptionCode = c.code;
    record.ExceptionAddress = &anchor;
    record.NumberParameters = c.parameterCount;
    record.ExceptionInformation[0] = c.parameters[0];
    record.ExceptionInformation[1] = c.parameters[1];
    EXCEPTION_POINTERS pointers{&record, nullptr};
    try {
        // The code argument differs from the code in each row, so a match below proves that the
        // record's code wins.
        TranslateStructuredException(0x12345678, &pointers);
        FAIL() << "nothing thrown";
    } catch (const CStructuredException& e) {
        EXPECT_EQ(e.m_dwCode, c.code);
        EXPECT_EQ(e.m_pAddress, &anchor);
        EXPECT_EQ(e.m_nAccessKind, c.accessKind);
        EXPECT_EQ(e.m_accessedAddress, c.accessedAddress);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, TranslatorRecordTest, testing::ValuesIn(kRecords),
                         [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

TEST(StructuredExceptionTranslator, WithoutPointersKeepsTheGivenCode)
{
    try {
        TranslateStructuredException(EXCEPTION_INT_OVERFLOW, nullptr);
        FAIL() << "nothing thrown";
    } catch (const CStructuredException& e) {
        EXPECT_EQ(e.m_dwCode, EXCEPTION_INT_OVERFLOW);
        EXPECT_EQ(e.m_pAddress, reinterpret_cast<void*>(kNone));
        EXPECT_EQ(e.m_nAccessKind, -1);
        EXPECT_EQ(e.m_accessedAddress, kNone);
    }
}

TEST(StructuredExceptionTranslatorDeathTest, FaultCrashesOnceTheTranslatorIsRemoved)
{
    // The threadsafe style runs the test program afresh for the child instead of going on from a
    // fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            _set_se_translator(nullptr);
            WriteToAddress(0x10);
        },
        "");
}

}  // namespace

}  // namespace corvane
