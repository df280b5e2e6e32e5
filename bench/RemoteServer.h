// The automation side of the benchmarks across processes: a server object with a property and
// a method that calls the caller's sink back once before it returns, that sink, and the
// server's root object reached in a child process through this process's apartment.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/ole/Apartment.h"

#include "RoundTrip.h"

namespace bench {

inline constexpr DISPID kValue = 1;
inline constexpr DISPID kCallBack = 2;
inline constexpr DISPID kPing = 3;

class CBenchServer : public CCmdTarget {
public:
    CBenchServer() { EnableAutomation(); }

protected:
    LONG GetValue() { return 640; }
    void CallBack(LPDISPATCH sink);

    DECLARE_DISPATCH_MAP()
};

class CBenchSink : public CCmdTarget {
public:
    CBenchSink() { EnableAutomation(); }

protected:
    void Ping() {}

    DECLARE_DISPATCH_MAP()
};

// Publishes a CBenchServer, says so with one byte, and serves until the parent closes fd.
void ServeAutomation(int fd);

// The server's root object through this process's apartment.
class RemoteServer {
public:
    // The peer is forked before this process opens its endpoint, so that it inherits none of it.
    RemoteServer();
    IDispatch* Server() const { return m_server; }

private:
    Peer m_peer;
    ole::Apartment m_apartment;
    CComPtr<IDispatch> m_server;
};

}  // namespace bench
