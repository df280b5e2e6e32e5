// The process's automation endpoint: the listening socket other processes of the suite
// connect to, the connections to peers (one per peer, used both ways), and the serving of
// the messages that arrive on them.
//
// Threads: one thread serves the endpoint, the one that created it (the main thread, whose
// apartment the automation layer builds on it). Only that thread may call its members; a
// Request or Notify from another thread fails with RPC_E_WRONG_THREAD.
//
// Connections: a Request reuses any open connection with the peer, made or accepted. Two
// processes connecting to each other at the same moment keep both connections; the peer
// counts as gone when its last one ends.
//
// Re-entrancy: a Request waits for its reply by serving everything that arrives from any
// peer, so a peer may call back into this process while it waits, and a handler may make
// Requests of its own.
#pragma once

#include "platform/ole/Connection.h"
#include "platform/ole/EndpointId.h"
#include "platform/ole/HandleCarrier.h"
#include "platform/ole/Message.h"
#include "platform/ole/RpcErrors.h"
#include "platform/ole/UniqueFd.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace ole {

struct Reply {
    HRESULT status = S_OK;
    std::vector<std::uint8_t> payload;
    std::vector<UniqueFd> descriptors;
};

// What the owner of the endpoint does with incoming messages. Called on the serving thread,
// possibly nested inside a Request of that thread.
class IncomingHandler {
public:
    virtual ~IncomingHandler() = default;
    // A Call or QueryInterface; the reply goes back to the peer. A std::exception out of
    // it is logged and answers E_FAIL.
    virtual Reply OnRequest(const EndpointId& peer, Message& request) = 0;
    // A Release; nothing goes back.
    virtual void OnNotice(const EndpointId& peer, Message& notice) = 0;
    // The last connection to the peer ended (it exited, died, or sent something damaged):
    // whatever it held in this process is to be given up. The handles it handed over that
    // this process has not taken are closed already.
    virtual void OnPeerGone(const EndpointId& peer) = 0;
};

class Endpoint {
public:
    // Prepares the run folder, removes sockets of dead processes and listens at this
    // process's socket. The handler must outlive the endpoint. Throws std::system_error when
    // the folder or the socket cannot be set up.
    explicit Endpoint(IncomingHandler& handler);
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;
    // Closes every connection (without telling the handler), closes the handles peers handed
    // over that this process has not taken, and removes the socket.
    ~Endpoint();

    const EndpointId& Id() const { return m_id; }
    const std::string& SocketPath() const { return m_path; }

    // Readable whenever Dispatch has something to do; for the thread's loop to watch.
    int Descriptor() const { return m_poll.get(); }
    // Serves what has arrived (new peers, messages, ends) without blocking, then Flushes. What
    // arrives meanwhile keeps Descriptor() readable for the next round.
    void Dispatch();

    // Sends a request (Call, QueryInterface, HandOver, AddReference) with descriptors (borrowed)
    // and waits for its reply, serving incoming messages meanwhile. Connects to the peer first
    // when there is no connection. Returns the HRESULT the peer answered (reply filled in), or
    // E_INVALIDARG (kind is no request), RPC_E_WRONG_THREAD, RPC_E_SERVER_UNAVAILABLE (no
    // endpoint of the peer, or not one of this user), RPC_E_DISCONNECTED (the connection
    // ended before the reply came).
    HRESULT Request(const EndpointId& peer, MessageKind kind, std::span<const std::uint8_t> payload,
                    std::span<const int> descriptors, Reply& reply);
    // A request in two halves, so that requests to several peers can be under way at once. Start sends it
    // as Request does without waiting: S_OK, and id names it until Finish or Abandon, one of which must
    // follow; else as Request, and nothing follows.
    HRESULT Start(const EndpointId& peer, MessageKind kind, std::span<const std::uint8_t> payload,
                  std::span<const int> descriptors, std::uint32_t& id);
    // True once the reply of started request id came, or its connection ended.
    bool Answered(std::uint32_t id) const;
    // Serves incoming messages, as a Request waiting for its reply does, until one of the started requests
    // ids is Answered.
    void AwaitAny(std::span<const std::uint32_t> ids);
    // The answer of started request id once it is Answered, as Request answers it.
    HRESULT Finish(std::uint32_t id, Reply& reply);
    // Gives up started request id: its reply, when it comes, is dropped.
    void Abandon(std::uint32_t id);
    // Queues a Release: it goes out with the next message sent to peer, or, whichever comes
    // first, before this thread waits in a Request, at the end of Dispatch or at Flush. S_OK once
    // queued; else as Request (a failure of the later send ends the connection).
    HRESULT Notify(const EndpointId& peer, MessageKind kind, std::span<const std::uint8_t> payload);
    // Sends every queued Release now.
    void Flush();
    // Opens a connection with peer unless one is open, so that its end is heard (OnPeerGone)
    // even when it never sends anything. S_OK, else as Request.
    HRESULT Reach(const EndpointId& peer);

    // Ends every connection with peer, logging why, because it sent something that cannot be
    // trusted: its waiting Requests answer RPC_E_DISCONNECTED and the handler hears OnPeerGone
    // (inside this call). A handler may call it for the peer it serves; no reply then goes
    // back. Nothing happens when there is no connection with peer.
    void Close(const EndpointId& peer, const char* why);

private:
    struct Pending {
        std::uint64_t connection;
        bool done = false;
        bool abandoned = false;
        HRESULT result = RPC_E_DISCONNECTED;
        Reply reply;
    };

    bool OnServingThread() const { return std::this_thread::get_id() == m_owner; }
    std::shared_ptr<Connection> ConnectionTo(const EndpointId& peer, HRESULT& failure);
    std::shared_ptr<Connection> Connect(const EndpointId& peer, HRESULT& failure);
    std::shared_ptr<Connection> Adopt(UniqueFd socket, const EndpointId& peer);
    // Serves a backlog, or else flushes and waits up to timeoutMs for events and serves them.
    bool ServeOnce(int timeoutMs);
    // Waits up to timeoutMs for events and serves them; true when any came.
    bool ServeEvents(int timeoutMs);
    bool ServeBacklog();
    void AcceptPending();
    void ProcessConnection(const std::shared_ptr<Connection>& connection);
    void HandleMessage(const std::shared_ptr<Connection>& connection, Message& message);
    void HandleReply(const std::shared_ptr<Connection>& connection, Message& message);
    void HandleRequest(const std::shared_ptr<Connection>& connection, Message& message);
    Reply Serve(const EndpointId& peer, Message& message);
    void CloseConnection(const std::shared_ptr<Connection>& connection, const char* why);
    void WakeForBacklog();

    IncomingHandler& m_handler;
    EndpointId m_id;
    std::string m_path;
    std::thread::id m_owner;
    UniqueFd m_listener;
    UniqueFd m_poll;
    UniqueFd m_wake;  // in the poll set; made readable when a Send left bytes unserved
    std::uint64_t m_nextSerial = 1;
    std::uint32_t m_nextId = 0;
    std::map<std::uint64_t, std::shared_ptr<Connection>> m_connections;
    std::map<std::uint32_t, Pending> m_pending;
    HandOvers m_handOvers;
};

}  // namespace ole
