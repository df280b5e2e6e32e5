// Structured exceptions: the shape of the Windows records and the run time's translator
// hook. Hardware faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL) raised by the process's own code
// are turned into an EXCEPTION_RECORD and handed to the installed translator, which is
// expected to throw a C++ exception. The tree is compiled with -fnon-call-exceptions and
// asynchronous unwind tables, so that throw unwinds out of the faulting frame.
#pragma once

#include "platform/win32/Types.h"

// Marks a function whose own instructions may fault, so that no caller is compiled on the proof
// that it cannot throw. clang has no noipa; it leaves a function that it does not optimise out of
// that proof.
#if defined(__clang__)
#define CORVANE_MAY_FAULT __attribute__((noinline, optnone))
#else
#define CORVANE_MAY_FAULT __attribute__((noipa))
#endif

constexpr DWORD EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;
constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008C;
constexpr DWORD EXCEPTION_FLT_DENORMAL_OPERAND = 0xC000008D;
constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091;
constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095;
constexpr DWORD EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;

constexpr DWORD EXCEPTION_MAXIMUM_PARAMETERS = 15;

struct EXCEPTION_RECORD {
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    EXCEPTION_RECORD* ExceptionRecord;
    void* ExceptionAddress;  // the faulting instruction
    DWORD NumberParameters;
    // Access violations and in-page errors: [0] 0 for a read, 1 for a write; [1] the
    // address accessed.
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};
using PEXCEPTION_RECORD = EXCEPTION_RECORD*;

// The machine context is not offered here: ContextRecord is always null.
struct CONTEXT;
using PCONTEXT = CONTEXT*;

struct EXCEPTION_POINTERS {
    PEXCEPTION_RECORD ExceptionRecord;
    PCONTEXT ContextRecord;
};
using PEXCEPTION_POINTERS = EXCEPTION_POINTERS*;

using _se_translator_function = void (*)(unsigned int code, EXCEPTION_POINTERS* pointers);

// Installs the translator and returns the previous one (null when none). Unlike Windows,
// where the hook is per thread, it is process-wide here: it serves faults on every thread.
// With a translator the fault handlers are installed (after any the sanitizers put in
// place, which they then pass unhandled faults to); with null they are taken out again, so
// a fault crashes (and dumps) as it would without them. A translator that returns instead
// of throwing, and any of these signals sent by kill(), get the same crash.
_se_translator_function _set_se_translator(_se_translator_function translator);

// Floating-point status bits returned by _clearfp.
constexpr unsigned int _SW_INEXACT = 0x00000001;
constexpr unsigned int _SW_UNDERFLOW = 0x00000002;
constexpr unsigned int _SW_OVERFLOW = 0x00000004;
constexpr unsigned int _SW_ZERODIVIDE = 0x00000008;
constexpr unsigned int _SW_INVALID = 0x00000010;
constexpr unsigned int _SW_DENORMAL = 0x00080000;

// Clears the calling thread's floating-point exception flags; returns those that were set.
unsigned int _clearfp();
