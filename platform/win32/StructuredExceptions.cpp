// Hardware faults to structured exceptions, on POSIX signals.
#include "platform/win32/StructuredExceptions.h"

#include <atomic>
#include <cfenv>
#include <csignal>
#include <mutex>
#include <ucontext.h>

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

struct CodeMapping {
    int signal;
    int siCode;
    DWORD exceptionCode;
};

// si_code values without an entry take their signal's entry with siCode 0.
constexpr CodeMapping kCodes[] = {
    {SIGSEGV, 0, EXCEPTION_ACCESS_VIOLATION},
    {SIGBUS, BUS_ADRALN, EXCEPTION_DATATYPE_MISALIGNMENT},
    {SIGBUS, 0, EXCEPTION_IN_PAGE_ERROR},
    {SIGFPE, FPE_INTDIV, EXCEPTION_INT_DIVIDE_BY_ZERO},
    {SIGFPE, FPE_INTOVF, EXCEPTION_INT_OVERFLOW},
    {SIGFPE, FPE_FLTDIV, EXCEPTION_FLT_DIVIDE_BY_ZERO},
    {SIGFPE, FPE_FLTOVF, EXCEPTION_FLT_OVERFLOW},
    {SIGFPE, FPE_FLTUND, EXCEPTION_FLT_UNDERFLOW},
    {SIGFPE, FPE_FLTRES, EXCEPTION_FLT_INEXACT_RESULT},
    {SIGFPE, FPE_FLTSUB, EXCEPTION_ARRAY_BOUNDS_EXCEEDED},
    {SIGFPE, 0, EXCEPTION_FLT_INVALID_OPERATION},
    {SIGILL, ILL_PRVOPC, EXCEPTION_PRIV_INSTRUCTION},
    {SIGILL, 0, EXCEPTION_ILLEGAL_INSTRUCTION},
};

struct FpMapping {
    int fenvFlag;
    unsigned int statusBit;
};

constexpr FpMapping kFpFlags[] = {
    {FE_INEXACT, _SW_INEXACT},      {FE_UNDERFLOW, _SW_UNDERFLOW}, {FE_OVERFLOW, _SW_OVERFLOW},
    {FE_DIVBYZERO, _SW_ZERODIVIDE}, {FE_INVALID, _SW_INVALID},
};

// Atomic because OnFault reads it without g_installLock, which a signal handler cannot take.
std::atomic<_se_translator_function> g_translator{nullptr};
std::mutex g_installLock;
bool g_handlersInstalled = false;
// Entry i is the action that kFaultSignals[i] had before InstallHandlers.
struct sigaction g_previous[std::size(kFaultSignals)];

// The first match wins, so a signal's entry with siCode 0 must follow its specific ones. SIGBUS
// with BUS_ADRALN gives EXCEPTION_DATATYPE_MISALIGNMENT; with BUS_ADRERR it passes that entry and
// takes the next, EXCEPTION_IN_PAGE_ERROR.
DWORD ExceptionCodeOf(int signal, int siCode)
{
    for (const CodeMapping& mapping : kCodes) {
        if (mapping.signal == signal && (mapping.siCode == siCode || mapping.siCode == 0))
            return mapping.exceptionCode;
    }
    // Not reached for the four fault signals, as each has an entry with siCode 0.
    return EXCEPTION_ACCESS_VIOLATION;
}

const struct sigaction* PreviousActionOf(int signal)
{
    for (std::size_t i = 0; i < std::size(kFaultSignals); ++i) {
        if (kFaultSignals[i] == signal)
            return &g_previous[i];
    }
    return nullptr;
}

// Hands the signal on as if we had never been installed: a hardware fault repeats when
// the handler returns and meets the earlier action; a sent signal is raised again.
void PassOn(int signal, const siginfo_t* info)
{
    sigaction(signal, PreviousActionOf(signal), nullptr);
    // Codes of 0 and below come from a sender, such as SI_USER (0) from kill(). Nothing repeats
    // such a signal on return, unlike a fault with SEGV_MAPERR (1).
    if (info->si_code <= 0)
        raise(signal);
}

EXCEPTION_RECORD RecordOf(int signal, const siginfo_t* info, const ucontext_t* context)
{
    EXCEPTION_RECORD record{};
    record.ExceptionCode = ExceptionCodeOf(signal, info->si_code);
    // For a fault, the saved instruction pointer (x86-64) is that of the faulting instruction
    // itself.
    record.ExceptionAddress = reinterpret_cast<void*>(context->uc_mcontext.gregs[REG_RIP]);
    if (signal == SIGSEGV || signal == SIGBUS) {
        // Bit 1 of the page-fault error code is set for a write.
        const bool write = (context->uc_mcontext.gregs[REG_ERR] & 0x2) != 0;
        record.NumberParameters = 2;
        record.ExceptionInformation[0] = write ? 1 : 0;
        record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
    }
    return record;
}

void OnFault(int signal, siginfo_t* info, void* context)
{
    const _se_translator_function translator = g_translator.load();
    if (!translator || info->si_code <= 0) {
        PassOn(signal, info);
        return;
    }
    // The record and the pointers live in this frame, so a translator must copy what it wants to
    // keep beyond its throw.
    EXCEPTION_RECORD record = RecordOf(signal, info, static_cast<const ucontext_t*>(context));
    EXCEPTION_POINTERS pointers{&record, nullptr};
    translator(record.ExceptionCode, &pointers);
    // Reached only when the translator returns instead of throwing.
    PassOn(signal, info);
}

// The caller holds g_installLock. Installing twice would save OnFault as its own earlier action,
// and PassOn would then lead back to it; g_handlersInstalled prevents that.
void InstallHandlers()
{
    struct sigaction action {};
    action.sa_sigaction = &OnFault;
    // SA_NODEFER: the handler is left by a throw, not by sigreturn, so the signal must not
    // stay blocked.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kFaultSignals); ++i)
        sigaction(kFaultSignals[i], &action, &g_previous[i]);
    g_handlersInstalled = true;
}

void RestoreHandlers()
{
    for (std::size_t i = 0; i < std::size(kFaultSignals); ++i)
        sigaction(kFaultSignals[i], &g_previous[i], nullptr);
    g_handlersInstalled = false;
}

}  // namespace

_se_translator_function _set_se_translator(_se_translator_function translator)
{
    std::lock_guard<std::mutex> lock(g_installLock);
    // The translator is stored before the handlers go in, so the first fault finds it. On removal
    // it is already null while they are still in place, and a fault then goes to PassOn.
    const _se_translator_function previous = g_translator.exchange(translator);
    if (translator && !g_handlersInstalled)
        InstallHandlers();
    else if (!translator && g_handlersInstalled)
        RestoreHandlers();
    return previous;
}

// Flags are read before they are cleared. A division by zero and an inexact result give
// _SW_ZERODIVIDE | _SW_INEXACT, 0x8 | 0x1 = 0x9; _SW_DENORMAL has no entry in kFpFlags and is not
// reported.
unsigned int _clearfp()
{
    const int raised = std::fetestexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    unsigned int status = 0;
    for (const FpMapping& mapping : kFpFlags) {
        if (raised & mapping.fenvFlag)
            status |= mapping.statusBit;
    }
    return status;
}
