// CHardwareObjectProxy: the part of a configuration object that reaches its twin in the
// hardware server. Each proxy class wraps one interface of the hardware server, one typed
// member per call through the proxy's handle; this base answers the members every twin has
// by doing nothing, so that objects without a twin (never bound) are treated like the
// others. A proxy is a member of its object, lives and dies with it, and is never shared.
//
// UI thread only.
#pragma once

#include "shared/automation/HardwareDispatch.h"

namespace corvane::corv {

class CHardwareObjectProxy {
public:
    CHardwareObjectProxy() = default;
    CHardwareObjectProxy(const CHardwareObjectProxy&) = delete;
    CHardwareObjectProxy& operator=(const CHardwareObjectProxy&) = delete;
    virtual ~CHardwareObjectProxy() = default;

    // The twin's cookie as the twin reports it; 0 here.
    virtual LONG GetCookie() { return 0; }
    // Advises sink with id on the twin (here: nothing), which then tells the sink of its changes directly.
    virtual void Advise(LPDISPATCH /*sink*/, LONG /*id*/) {}
    virtual void Unadvise(LPDISPATCH /*sink*/, LONG /*id*/) {}
    // The twin replays its whole state to sink.
    virtual void SendAllHardwarePropertyChangeNotifications(LPDISPATCH /*sink*/, LONG /*id*/) {}
    // A collection twin's enumeration of its rows' cookies with a reference; null here.
    virtual LPUNKNOWN _NewEnum() { return nullptr; }

    CHardwareDispatch& GetHandle() { return m_handle; }

private:
    CHardwareDispatch m_handle;
};

}  // namespace corvane::corv
