/*
 * Carries a hardware fault from Windows into C++ exception handling: the translator is registered
 * once, then gathers what the exception record tells and throws it as a CStructuredException.
 */
#include "shared/StructuredException.h"

#include <atomic>

namespace corvane {

namespace {

constexpr LONG kNoAccessKind = -1;
constexpr ULONG_PTR kNoAddress = static_cast<ULONG_PTR>(-1);

// Constant-initialised, so it already holds false when the header's static initialiser calls the
// installer before main, whichever source file is initialised first.
std::atomic<bool> g_translatorInstalled{false};

}  // namespace

CStructuredException::CStructuredException(DWORD code, void* address, LONG accessKind, ULONG_PTR accessedAddress)
    : m_dwCode(code), m_pAddress(address), m_nAccessKind(accessKind), m_accessedAddress(accessedAddress)
{
}

CStructuredException::CStructuredException(const CStructuredException& other) = default;

void InstallStructuredExceptionTranslator()
{
    if (g_translatorInstalled.exchange(true))
        return;
    _set_se_translator(&TranslateStructuredException);
}

void TranslateStructuredException(unsigned int code, EXCEPTION_POINTERS* pointers)
{
    LONG accessKind = kNoAccessKind;
    ULONG_PTR accessedAddress = kNoAddress;
    void* address = reinterpret_cast<void*>(kNoAddress);
    if (pointers && pointers->ExceptionRecord) {
        const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
        code = record.ExceptionCode;
        address = record.ExceptionAddress;
        if (code == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
            accessKind = record.ExceptionInformation[0] != 0 ? 1 : 0;
            accessedAddress = record.ExceptionInformation[1];
        }
    }
    // Floating-point flags left pending would outlive the throw and could raise the fault again at
    // a later floating-point instruction.
    _clearfp();
    throw CStructuredException(code, address, accessKind, accessedAddress);
}

}  // namespace corvane
