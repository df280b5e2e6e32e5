/*
 * Runs an automation server in a forked child and connects the parent to it. The child publishes
 * its object, sends one ready byte, then alternates between waiting and dispatching. The parent
 * blocks on that byte before it asks for the root object, so the lookup cannot overtake the
 * publishing.
 */
#include "RemoteServer.h"

#include "platform/mfc/DispatchMap.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>

namespace bench {

void CBenchServer::CallBack(LPDISPATCH sink)
{
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    sink->Invoke(kPing, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
}

BEGIN_DISPATCH_MAP(CBenchServer, CCmdTarget)
    DISP_PROPERTY_EX_ID(CBenchServer, "Value", kValue, GetValue, SetNotSupported, VT_I4)
    DISP_FUNCTION_ID(CBenchServer, "CallBack", kCallBack, CallBack, VT_EMPTY, VTS_DISPATCH)
END_DISPATCH_MAP()

BEGIN_DISPATCH_MAP(CBenchSink, CCmdTarget)
    DISP_FUNCTION_ID(CBenchSink, "Ping", kPing, Ping, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

void ServeAutomation(int fd)
{
    ole::Apartment apartment;
    CBenchServer* server = new CBenchServer;
    apartment.PublishRoot(server->GetIDispatch(FALSE));
    // Drops the reference that came with new; from here the object lives by the references others
    // hold.
    server->InternalRelease();
    const char ready = 1;
    if (write(fd, &ready, 1) != 1)
        return;
    for (;;) {
        pollfd watched[2] = {{apartment.GetEndpoint().Descriptor(), POLLIN, 0}, {fd, POLLIN, 0}};
        poll(watched, 2, -1);
        // The parent closing its end also lands here, because poll reports POLLHUP without being
        // asked.
        if (watched[1].revents != 0)
            return;
        apartment.Dispatch();
    }
}

RemoteServer::RemoteServer() : m_peer(ServeAutomation)
{
    char ready = 0;
    if (!ReadAll(m_peer.Descriptor(), &ready, 1) ||
        FAILED(m_apartment.GetRootObject(ole::EndpointId::OfProcess(m_peer.Pid()), IID_IDispatch,
                                         reinterpret_cast<void**>(&m_server))))
        std::abort();
}

}  // namespace bench
