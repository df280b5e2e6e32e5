// CHardwareDispatch: the handle through which the configuration server reaches the hardware
// server: the hardware document's centralized dispatcher, held with one reference.
//
// CHardwareDocumentProxy: the configuration document's handle on its hardware document.
//
// UI thread only, as every automation call of the configuration server.
#pragma once

#include "platform/ole/Dispatch.h"

class CHardwareDispatch {
public:
    CHardwareDispatch() = default;
    CHardwareDispatch(const CHardwareDispatch&) = delete;
    CHardwareDispatch& operator=(const CHardwareDispatch&) = delete;
    // Releases the dispatcher.
    ~CHardwareDispatch();

    // Takes over the caller's reference on dispatcher, releasing the one held before.
    void Bind(LPDISPATCH dispatcher);
    // Releases the dispatcher; nothing is reachable afterwards.
    void Unbind();

    LPDISPATCH GetDispatcher() const { return m_pDispatcher; }

private:
    LPDISPATCH m_pDispatcher = nullptr;
};

class CHardwareDocumentProxy {
public:
    CHardwareDispatch& GetHandle() { return m_handle; }
    // The hardware document's cookie; 0 while none is attached.
    LONG GetDocumentCookie() const { return m_nDocumentCookie; }
    void SetDocumentCookie(LONG cookie) { m_nDocumentCookie = cookie; }

private:
    CHardwareDispatch m_handle;
    LONG m_nDocumentCookie = 0;
};
