/*
 * Runs the message traffic of one thread over Unix sockets: a single epoll set holds the listener,
 * a wake counter and the open connections, and each event's tag tells which one fired. A request
 * leaves an entry in the pending table, which a reply or the end of its connection completes.
 * Waiting for that serves whatever else arrives, so handlers can re-enter this code; connections
 * in use are therefore held by shared_ptr, and loops that may close one do not go on walking the
 * live map. Bytes taken in during a send raise no socket event and are served as a backlog.
 */
#include "platform/ole/Endpoint.h"

#include "platform/ole/WaitHook.h"

#include "platform/log/Log.h"
#include "platform/win32/Process.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <system_error>

namespace ole {
namespace {

// Connection serials start at 1 and count up, which leaves 0 and the all-ones value free to tag
// the listener and the wake descriptor in the same field.
constexpr std::uint64_t kListenerTag = 0;
constexpr std::uint64_t kWakeTag = ~std::uint64_t{0};
constexpr int kBacklog = 64;
constexpr int kEventsPerWait = 16;

// One hook for the whole process. It is atomic because SetWaitHook does not check its thread,
// while AwaitAny reads the hook on the serving thread.
std::atomic<WaitHook> g_waitHook{nullptr};

[[noreturn]] void ThrowErrno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit as well: with the 108 bytes of sun_path on Linux, the longest
    // path accepted has 107 characters.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool PeerCredentials(int socket, ucred& credentials)
{
    // The kernel supplies these values for the connected socket; they are not something the peer
    // sends in a message.
    socklen_t length = sizeof credentials;
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && length == sizeof credentials;
}

void LogClosed(const EndpointId& peer, const char* what)
{
    Log(LogCategory::Automation, LogLevel::Info, "transport: connection with process {} closed: {}", peer.pid, what);
}

// The numbers are borrowed: the UniqueFds must stay alive until the send that uses them has
// returned.
std::vector<int> RawDescriptors(const std::vector<UniqueFd>& descriptors)
{
    std::vector<int> raw;
    for (const UniqueFd& fd : descriptors)
        raw.push_back(fd.get());
    return raw;
}

}  // namespace

Endpoint::Endpoint(IncomingHandler& handler)
    : m_handler(handler), m_id(EndpointId::Own()), m_owner(std::this_thread::get_id())
{
    const std::string folder = RunDirectory();
    if (!PrepareRunDirectory(folder))
        ThrowErrno("run folder " + folder);
    RemoveStaleSockets(folder);
    m_path = folder + "/" + m_id.SocketName();
    sockaddr_un address{};
    if (!MakeAddress(m_path, address)) {
        // MakeAddress fails without setting errno, which ThrowErrno reports.
        errno = ENAMETOOLONG;
        ThrowErrno("endpoint " + m_path);
    }
    m_listener.reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!m_listener)
        ThrowErrno("endpoint socket");
    // bind fails on a path that exists, even when no process listens there any more.
    unlink(m_path.c_str());
    // The order matters: nobody can connect before listen, so the socket file has its final mode
    // by the time the first peer gets in.
    if (bind(m_listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(m_path.c_str(), 0600) != 0 || listen(m_listener.get(), kBacklog) != 0)
        ThrowErrno("endpoint " + m_path);
    m_poll.reset(epoll_create1(EPOLL_CLOEXEC));
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kListenerTag;
    if (!m_poll || epoll_ctl(m_poll.get(), EPOLL_CTL_ADD, m_listener.get(), &event) != 0)
        ThrowErrno("endpoint poll set");
    // Non-blocking, so that neither a write to a full counter nor a read of an empty one can hold
    // up the serving thread.
    m_wake.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    event.data.u64 = kWakeTag;
    if (!m_wake || epoll_ctl(m_poll.get(), EPOLL_CTL_ADD, m_wake.get(), &event) != 0)
        ThrowErrno("endpoint wake descriptor");
}

Endpoint::~Endpoint()
{
    // Uses Connection::Close, not CloseConnection, which would erase from the map being walked and
    // call the handler.
    for (auto& [serial, connection] : m_connections)
        connection->Close();
    unlink(m_path.c_str());
}

void Endpoint::Dispatch()
{
    // The backlog comes first because no socket event announces it. ServeBacklog handles one
    // connection per call, so it is repeated until nothing is left.
    while (ServeBacklog()) {
    }
    ServeEvents(0);
    Flush();
    WakeForBacklog();
}

HRESULT Endpoint::Request(const EndpointId& peer, MessageKind kind, std::span<const std::uint8_t> payload,
                          std::span<const int> descriptors, Reply& reply)
{
    std::uint32_t id = 0;
    if (const HRESULT started = Start(peer, kind, payload, descriptors, id); FAILED(started))
        return started;
    // Handlers run in here and may make Requests of their own. When the reply to this one arrives
    // during such an inner wait, its entry is marked done and is picked up once the inner Request
    // has returned.
    AwaitAny({&id, 1});
    return Finish(id, reply);
}

HRESULT Endpoint::Start(const EndpointId& peer, MessageKind kind, std::span<const std::uint8_t> payload,
                        std::span<const int> descriptors, std::uint32_t& id)
{
    if (!OnServingThread())
        return RPC_E_WRONG_THREAD;
    if (!IsRequestKind(kind) || payload.size() > kMaxPayload || descriptors.size() > kMaxDescriptors)
        return E_INVALIDARG;
    HRESULT failure = S_OK;
    std::shared_ptr<Connection> connection = ConnectionTo(peer, failure);
    if (!connection)
        return failure;
    // After 0xFFFFFFFF the counter wraps to 0, the id Notify gives to messages that get no answer,
    // so it moves on to 1.
    if (++m_nextId == 0)
        ++m_nextId;
    id = m_nextId;
    // The entry remembers the connection's serial, so that a reply counts only when it comes back
    // on the connection that carried the request.
    m_pending.emplace(id, Pending{connection->Serial(), false, false, RPC_E_DISCONNECTED, {}});
    if (!connection->Send(kind, id, payload, descriptors)) {
        // The caller gets no id to Finish after a failure; an entry left here would be marked done
        // by CloseConnection and stay in the table.
        m_pending.erase(id);
        CloseConnection(connection, "send failed");
        return RPC_E_DISCONNECTED;
    }
    return S_OK;
}

bool Endpoint::Answered(std::uint32_t id) const
{
    // An id that was never started or is already finished makes at throw std::out_of_range.
    return m_pending.at(id).done;
}

void Endpoint::AwaitAny(std::span<const std::uint32_t> ids)
{
    const auto answered = [&] {
        return std::any_of(ids.begin(), ids.end(), [this](std::uint32_t id) { return Answered(id); });
    };
    using Clock = std::chrono::steady_clock;
    const auto slice = std::chrono::milliseconds(kWaitHookSliceMs);
    // Counting from now lets a busy wait run for a full slice before its first hook call; a slice
    // without events leads to the hook directly.
    Clock::time_point hooked = Clock::now();
    while (!answered()) {
        // Read again in each round, so a hook set or removed meanwhile takes effect in the next
        // one. Without a hook the wait has no timeout and ends only with an event or a signal.
        const WaitHook hook = g_waitHook.load();
        if (hook == nullptr) {
            ServeOnce(-1);
            continue;
        }
        // A steady stream of messages must not starve the hook either.
        if (ServeOnce(kWaitHookSliceMs) && Clock::now() - hooked < slice)
            continue;
        // What was just served may have been the awaited reply, which should not be held up by the
        // hook.
        if (answered())
            return;
        hook();
        hooked = Clock::now();
    }
}

void SetWaitHook(WaitHook hook)
{
    g_waitHook.store(hook);
}

HRESULT Endpoint::Finish(std::uint32_t id, Reply& reply)
{
    // The id must still be in the table and be Answered; the entry is gone afterwards, so each id
    // can be finished once.
    const auto pending = m_pending.find(id);
    Pending answered = std::move(pending->second);
    m_pending.erase(pending);
    reply = std::move(answered.reply);
    // The wait ends as soon as its answer is there, which can leave other messages read but
    // unhandled; the caller's loop has to be woken for them.
    WakeForBacklog();
    return answered.result;
}

void Endpoint::Abandon(std::uint32_t id)
{
    const auto pending = m_pending.find(id);
    if (pending->second.done)
        m_pending.erase(pending);
    else
        pending->second.abandoned = true;
}

HRESULT Endpoint::Notify(const EndpointId& peer, MessageKind kind, std::span<const std::uint8_t> payload)
{
    if (!OnServingThread())
        return RPC_E_WRONG_THREAD;
    if (kind != MessageKind::Release || payload.size() > kMaxPayload)
        return E_INVALIDARG;
    HRESULT failure = S_OK;
    std::shared_ptr<Connection> connection = ConnectionTo(peer, failure);
    if (!connection)
        return failure;
    connection->Post(kind, 0, payload);
    return S_OK;
}

void Endpoint::Flush()
{
    if (!OnServingThread())
        return;
    // Collected first, because CloseConnection erases from m_connections and may run the handler,
    // either of which could invalidate an iterator of this loop.
    std::vector<std::shared_ptr<Connection>> posting;
    for (const auto& [serial, connection] : m_connections) {
        if (connection->HasPosted())
            posting.push_back(connection);
    }
    for (const std::shared_ptr<Connection>& connection : posting) {
        if (!connection->Flush())
            CloseConnection(connection, "send failed");
    }
    // A send that had to wait may have taken in bytes from its peer.
    if (!posting.empty())
        WakeForBacklog();
}

HRESULT Endpoint::Reach(const EndpointId& peer)
{
    if (!OnServingThread())
        return RPC_E_WRONG_THREAD;
    HRESULT failure = S_OK;
    return ConnectionTo(peer, failure) ? S_OK : failure;
}

void Endpoint::Close(const EndpointId& peer, const char* why)
{
    // There can be two connections when both processes connected at the same moment. Both are
    // collected before the first is closed, and OnPeerGone follows the last.
    std::vector<std::shared_ptr<Connection>> doomed;
    for (const auto& [serial, connection] : m_connections) {
        if (connection->Peer() == peer)
            doomed.push_back(connection);
    }
    for (const std::shared_ptr<Connection>& connection : doomed)
        CloseConnection(connection, why);
}

// The caller's loop learns through Descriptor() that Dispatch has work again.
void Endpoint::WakeForBacklog()
{
    const bool backlog = std::any_of(m_connections.begin(), m_connections.end(),
                                     [](const auto& entry) { return entry.second->HasUnread(); });
    if (!backlog)
        return;
    // A counter above zero makes the poll set, and with it Descriptor(), readable until
    // ServeEvents reads it back to zero.
    const std::uint64_t one = 1;
    const ssize_t written = write(m_wake.get(), &one, sizeof one);
    static_cast<void>(written);  // fails only when the counter is full: readable already
}

std::shared_ptr<Connection> Endpoint::ConnectionTo(const EndpointId& peer, HRESULT& failure)
{
    // The map is ordered by serial, so among several open connections with the peer the oldest one
    // is used.
    for (auto& [serial, connection] : m_connections) {
        if (connection->IsOpen() && connection->Peer() == peer)
            return connection;
    }
    return Connect(peer, failure);
}

std::shared_ptr<Connection> Endpoint::Connect(const EndpointId& peer, HRESULT& failure)
{
    failure = RPC_E_SERVER_UNAVAILABLE;
    const std::string path = RunDirectory() + "/" + peer.SocketName();
    sockaddr_un address{};
    if (!MakeAddress(path, address))
        return nullptr;
    // Still blocking at this point: a non-blocking connect on a Unix socket fails with EAGAIN when
    // the listener's queue is full, while this one waits for a place. O_NONBLOCK is set below,
    // before the connection is used.
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket)
        return nullptr;
    if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A refusal alone does not prove the file stale, since a live process between its bind and
        // its listen refuses as well. The start time tells the process meant from a later one that
        // got the same pid.
        if (errno == ECONNREFUSED && !win32::ProcessIsAlive(peer.pid, peer.startTime))
            unlink(path.c_str());  // left behind by a process that died
        return nullptr;
    }
    ucred credentials{};
    // The path only says which process should be listening; the kernel's credentials say which one
    // is.
    if (!PeerCredentials(socket.get(), credentials) || !PeerCredentialsAcceptable(credentials, getuid()) ||
        credentials.pid != peer.pid) {
        LogClosed(peer, "the socket belongs to another user or process");
        return nullptr;
    }
    const int flags = fcntl(socket.get(), F_GETFL);
    if (flags < 0 || fcntl(socket.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return nullptr;
    return Adopt(std::move(socket), peer);
}

std::shared_ptr<Connection> Endpoint::Adopt(UniqueFd socket, const EndpointId& peer)
{
    const std::uint64_t serial = m_nextSerial++;
    epoll_event event{};
    event.events = EPOLLIN;
    // Tagged by serial rather than by descriptor, because the system reuses descriptor numbers: an
    // event still in a batch after its connection closed then finds no entry, instead of a newer
    // connection.
    event.data.u64 = serial;
    if (epoll_ctl(m_poll.get(), EPOLL_CTL_ADD, socket.get(), &event) != 0)
        return nullptr;
    auto connection = std::make_shared<Connection>(std::move(socket), peer, serial);
    m_connections.emplace(serial, connection);
    return connection;
}

bool Endpoint::ServeOnce(int timeoutMs)
{
    // Must come before the wait, or the thread could sleep on a message it already holds. If the
    // Flush below takes in bytes, the wake it raises ends the wait at once.
    if (ServeBacklog())
        return true;
    // Nothing queued may wait while this thread sleeps.
    Flush();
    return ServeEvents(timeoutMs);
}

bool Endpoint::ServeEvents(int timeoutMs)
{
    epoll_event events[kEventsPerWait];
    const int count = epoll_wait(m_poll.get(), events, kEventsPerWait, timeoutMs);
    for (int i = 0; i < count; ++i) {
        // A copy: epoll_event is packed, and a reference to its misaligned field is undefined.
        const std::uint64_t tag = events[i].data.u64;
        if (tag == kListenerTag) {
            AcceptPending();
            continue;
        }
        if (tag == kWakeTag) {
            std::uint64_t count = 0;
            const ssize_t drained = read(m_wake.get(), &count, sizeof count);
            static_cast<void>(drained);  // the backlog itself is served by ServeBacklog
            continue;
        }
        auto found = m_connections.find(tag);
        if (found == m_connections.end())
            continue;  // closed while serving an earlier event of this batch
        std::shared_ptr<Connection> connection = found->second;
        // The result is not needed: ProcessConnection first handles what arrived before an end and
        // then asks Ended().
        connection->ReadAvailable();
        ProcessConnection(connection);
    }
    // A wait broken off by a signal returns -1 and counts as no event; AwaitAny then goes round
    // again.
    return count > 0;
}

// Bytes that a Send read while waiting to write do not make the socket readable again.
bool Endpoint::ServeBacklog()
{
    for (auto& [serial, connection] : m_connections) {
        if (connection->HasUnread()) {
            // Needs its own shared_ptr: CloseConnection may erase the map entry, and a reference
            // into it would dangle. The return that follows is needed for the same reason, as the
            // loop's iterator may no longer be valid.
            ProcessConnection(std::shared_ptr<Connection>(connection));
            return true;
        }
    }
    return false;
}

void Endpoint::AcceptPending()
{
    // One event can stand for several waiting peers, so this accepts until accept4 fails, normally
    // with EAGAIN.
    for (;;) {
        UniqueFd socket(accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!socket)
            return;
        ucred credentials{};
        if (!PeerCredentials(socket.get(), credentials) || !PeerCredentialsAcceptable(credentials, getuid())) {
            Log(LogCategory::Automation, LogLevel::Warning,
                "transport: refused a connection from process {} of user {}", credentials.pid, credentials.uid);
            continue;
        }
        Adopt(std::move(socket), EndpointId::OfProcess(credentials.pid));
    }
}

void Endpoint::ProcessConnection(const std::shared_ptr<Connection>& connection)
{
    // Checked before each message, since handling one may close the connection. A handler that
    // makes a Request can also get here again for the same connection and take its later messages
    // while the earlier one is still being served; ids, not order, match the replies.
    while (connection->IsOpen()) {
        Message message;
        std::string why;
        switch (connection->NextMessage(message, why)) {
        case Connection::Take::None:
            // Asked only once no complete message is left, so those sent just before the end are
            // still handled. An ordinary end passes no reason and is not logged.
            if (connection->Ended())
                CloseConnection(connection, nullptr);
            return;
        case Connection::Take::Damaged:
            CloseConnection(connection, why.c_str());
            return;
        case Connection::Take::Message:
            HandleMessage(connection, message);
            break;
        }
    }
}

void Endpoint::HandleMessage(const std::shared_ptr<Connection>& connection, Message& message)
{
    switch (message.kind) {
    case MessageKind::Reply:
        HandleReply(connection, message);
        return;
    case MessageKind::Release:
        m_handler.OnNotice(connection->Peer(), message);
        return;
    case MessageKind::Call:
    case MessageKind::QueryInterface:
    case MessageKind::HandOver:
    case MessageKind::AddReference:
        HandleRequest(connection, message);
        return;
    }
}

void Endpoint::HandleReply(const std::shared_ptr<Connection>& connection, Message& message)
{
    auto pending = m_pending.find(message.id);
    // An abandoned request still has its entry, so this catches unknown ids, second answers and
    // replies arriving on another connection.
    if (pending == m_pending.end() || pending->second.connection != connection->Serial() || pending->second.done) {
        CloseConnection(connection, "reply to no request");
        return;
    }
    Pending& call = pending->second;
    if (call.abandoned) {
        m_pending.erase(pending);
        return;
    }
    call.done = true;
    // The first four bytes are the status HandleRequest put there and the rest is the answer
    // itself: a payload of 12 bytes carries 8 bytes of result.
    call.result = static_cast<HRESULT>(ReadU32(message.payload, 0));
    call.reply.status = call.result;
    call.reply.payload.assign(message.payload.begin() + 4, message.payload.end());
    call.reply.descriptors = std::move(message.descriptors);
}

void Endpoint::HandleRequest(const std::shared_ptr<Connection>& connection, Message& message)
{
    Reply reply = Serve(connection->Peer(), message);
    if (!connection->IsOpen())
        return;  // ended while the request was served
    // Four bytes are kept for the status. An answer over the limits is replaced by a bare error,
    // so that the waiting peer still gets a reply.
    if (reply.payload.size() > kMaxPayload - 4 || reply.descriptors.size() > kMaxDescriptors) {
        Log(LogCategory::Automation, LogLevel::Error, "transport: the answer to process {} is too large to send",
            connection->Peer().pid);
        reply = Reply{E_OUTOFMEMORY, {}, {}};
    }
    std::vector<std::uint8_t> payload;
    AppendU32(payload, static_cast<std::uint32_t>(reply.status));
    payload.insert(payload.end(), reply.payload.begin(), reply.payload.end());
    const std::vector<int> descriptors = RawDescriptors(reply.descriptors);
    if (!connection->Send(MessageKind::Reply, message.id, payload, descriptors))
        CloseConnection(connection, "sending a reply failed");
}

Reply Endpoint::Serve(const EndpointId& peer, Message& message)
{
    if (message.kind == MessageKind::HandOver)
        return m_handOvers.Serve(peer, message);
    // An exception let through would unwind any Request of this thread that is waiting further up
    // the stack, and the peer would get no answer.
    try {
        return m_handler.OnRequest(peer, message);
    } catch (const std::exception& error) {
        Log(LogCategory::Automation, LogLevel::Error, "transport: a request of process {} failed: {}", peer.pid,
            error.what());
    }
    return Reply{E_FAIL, {}, {}};
}

void Endpoint::CloseConnection(const std::shared_ptr<Connection>& connection, const char* why)
{
    if (!connection->IsOpen())
        return;
    if (why)
        LogClosed(connection->Peer(), why);
    // Taken out of the poll set while the descriptor is still known, and out of the map before the
    // handler runs, so that re-entrant calls do not find the dying connection.
    epoll_ctl(m_poll.get(), EPOLL_CTL_DEL, connection->Descriptor(), nullptr);
    connection->Close();
    m_connections.erase(connection->Serial());
    // Nobody will collect abandoned requests, so they go now. The others stay until Finish, and
    // those already done keep the answer they received.
    std::erase_if(m_pending, [&](const auto& entry) {
        return entry.second.connection == connection->Serial() && entry.second.abandoned;
    });
    for (auto& [id, pending] : m_pending) {
        if (pending.connection == connection->Serial() && !pending.done) {
            pending.done = true;
            pending.result = RPC_E_DISCONNECTED;
        }
    }
    for (auto& [serial, other] : m_connections) {
        if (other->Peer() == connection->Peer())
            return;
    }
    // Comes before OnPeerGone, which is promised that handles not yet taken are already closed.
    m_handOvers.PeerGone(connection->Peer());
    m_handler.OnPeerGone(connection->Peer());
}

}  // namespace ole
