// CHardwareDocumentProxy: the configuration document's handle on its hardware document: the
// hardware document's centralized dispatcher, with the hardware document's cookie as target.
//
// UI thread only, as every automation call of the configuration server.
#pragma once

#include "corv/core/model/HardwareDispatch.h"

class CHardwareDocumentProxy {
public:
    CHardwareDispatch& GetHandle() { return m_handle; }
    // The hardware document's cookie; 0 while none is attached.
    LONG GetDocumentCookie() const { return m_handle.GetCookie(); }

private:
    CHardwareDispatch m_handle;
};
