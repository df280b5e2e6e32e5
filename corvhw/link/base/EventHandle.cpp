/*
 * Pairs creation with closing; when the constructor throws, the destructor does not run and no
 * handle is left open.
 */
#include "corvhw/link/base/EventHandle.h"

#include "shared/ErrorCodes.h"

namespace corvane::corvhw {

CEventHandle::CEventHandle(BOOL manualReset, BOOL initialState)
    : m_hEvent(CreateEvent(nullptr, manualReset, initialState, nullptr))
{
    if (m_hEvent == nullptr)
        ThrowLastError();
}

CEventHandle::~CEventHandle()
{
    CloseHandle(m_hEvent);
}

}  // namespace corvane::corvhw
