// CEventHandle: owns one unnamed event for as long as it lives.
#pragma once

#include "platform/win32/Kernel.h"

namespace corvane::corvhw {

class CEventHandle {
public:
    // Throws the last error when the event cannot be made.
    CEventHandle(BOOL manualReset, BOOL initialState);
    CEventHandle(const CEventHandle&) = delete;
    CEventHandle& operator=(const CEventHandle&) = delete;
    ~CEventHandle();

    HANDLE Get() const { return m_hEvent; }

private:
    HANDLE m_hEvent;
};

}  // namespace corvane::corvhw
