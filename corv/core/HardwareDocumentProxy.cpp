/*
 * Owns the dispatcher reference given to Bind, without adding one, and releases it on rebinding or
 * destruction.
 */
#include "corv/core/HardwareDocumentProxy.h"

CHardwareDispatch::~CHardwareDispatch()
{
    Unbind();
}

void CHardwareDispatch::Bind(LPDISPATCH dispatcher)
{
    Unbind();
    m_pDispatcher = dispatcher;
}

void CHardwareDispatch::Unbind()
{
    if (m_pDispatcher == nullptr)
        return;
    LPDISPATCH dispatcher = m_pDispatcher;
    // Cleared first, so a call arriving during Release finds nothing bound.
    m_pDispatcher = nullptr;
    dispatcher->Release();
}
