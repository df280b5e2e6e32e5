// CStructuredException: a hardware fault caught as a C++ exception, and the translator
// that throws it.
#pragma once

#include "platform/win32/StructuredExceptions.h"
#include "platform/win32/Types.h"

namespace corvane {

class CStructuredException {
public:
    CStructuredException(DWORD code, void* address, LONG accessKind, ULONG_PTR accessedAddress);
    CStructuredException(const CStructuredException& other);
    CStructuredException& operator=(const CStructuredException& other) = default;

    DWORD m_dwCode;
    void* m_pAddress;  // the faulting instruction; -1 when unknown
    // 0 a read, 1 a write; -1 when not an access violation with both parameters.
    LONG m_nAccessKind;
    // The address accessed; all ones (-1) when not an access violation. Pointer-wide, so a
    // 64-bit address is kept whole.
    ULONG_PTR m_accessedAddress;
};

// Installs the translator on the first call; later calls do nothing.
void InstallStructuredExceptionTranslator();

// The translator itself: throws CStructuredException from the code and the record.
[[noreturn]] void TranslateStructuredException(unsigned int code, EXCEPTION_POINTERS* pointers);

// Installed by a static initialiser before main in every program with code that includes
// this header (a catch of CStructuredException is enough).
inline const bool g_bStructuredExceptionTranslatorInstalled = (InstallStructuredExceptionTranslator(), true);

}  // namespace corvane
