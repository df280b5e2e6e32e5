/*
 * Moves a handle between two processes by sending the object's file descriptor through an
 * endpoint. On the asking side, CrossProcessHandles installs CarryHandle, which chooses Insert or
 * Fetch; each sends one request and checks the reply before using it. On the answering side,
 * HandOvers::Serve passes the request to ServeInsert or ServeFetch, and m_holders records which
 * holder stands for which peer, so that PeerGone and the destructor can close what is left. Both
 * sides share the payload layout and flag bits, so they must change together.
 */
#include "platform/ole/HandleCarrier.h"

#include "platform/ole/Endpoint.h"
#include "platform/ole/RpcErrors.h"
#include "platform/win32/HandleTransfer.h"
#include "platform/win32/Kernel.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace ole {
namespace {

enum class HandOverOp : std::uint8_t { Insert = 1, Fetch = 2 };
// Both flags sit in byte 2 of a request. kWritable also comes back in byte 1 of a fetch reply.
constexpr std::uint8_t kWritable = 1;
constexpr std::uint8_t kCloseSource = 2;

std::atomic<Endpoint*> g_endpoint{nullptr};
// Never reused within the process, so that no later peer can close what an earlier one
// handed over.
std::atomic<win32::HandleHolder> g_nextHolder{1};

std::uint64_t HandleValue(HANDLE handle)
{
    return reinterpret_cast<std::uintptr_t>(handle);
}
HANDLE HandleFromValue(std::uint64_t value)
{
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value));
}

std::vector<std::uint8_t> HandOverPayload(HandOverOp op, std::uint8_t kind, std::uint8_t flags, std::uint64_t handle)
{
    // The five zeros fill bytes 3 to 7, which Serve insists on, and put the handle value at offset
    // 8, where ServeFetch reads it. An insert leaves the handle value 0.
    std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(op), kind, flags, 0, 0, 0, 0, 0};
    AppendU64(payload, handle);
    return payload;
}

bool ValidKind(std::uint8_t kind)
{
    // A kind from another process is checked here before it is cast to TransferKind, in requests
    // and in fetch replies.
    return kind == static_cast<std::uint8_t>(win32::TransferKind::Mapping) ||
           kind == static_cast<std::uint8_t>(win32::TransferKind::Event);
}

Reply Failure(DWORD error)
{
    return Reply{HRESULT_FROM_WIN32(error), {}, {}};
}

// DuplicateHandle's last error for a transport failure.
DWORD ErrorOf(HRESULT result)
{
    if (result == RPC_E_WRONG_THREAD)
        return ERROR_INVALID_THREAD_ID;
    // An HRESULT with upper half 0x8007 carries a Win32 error in its low 16 bits: E_INVALIDARG,
    // 0x80070057, becomes 87. The wrong-thread case is tested first because its code lacks that
    // upper half and would end up as server unavailable.
    if ((static_cast<std::uint32_t>(result) & 0xFFFF0000u) == 0x80070000u)
        return static_cast<DWORD>(result) & 0xFFFF;
    return RPC_S_SERVER_UNAVAILABLE;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL Insert(Endpoint& endpoint, HANDLE source, std::int32_t targetPid, LPHANDLE target)
{
    win32::ExportedHandle exported;
    if (!win32::ExportHandle(source, exported))
        return FALSE;
    const std::uint8_t flags = exported.writable ? kWritable : 0;
    const std::vector<std::uint8_t> payload = HandOverPayload(HandOverOp::Insert,
                                                              static_cast<std::uint8_t>(exported.kind), flags, 0);
    const int descriptors[] = {exported.descriptor};
    Reply reply;
    const HRESULT result = endpoint.Request(EndpointId::OfProcess(targetPid), MessageKind::HandOver, payload,
                                            descriptors, reply);
    if (FAILED(result))
        return Fail(ErrorOf(result));
    // The eight bytes are a handle value in the target's table, so *target means nothing as a
    // handle in this process.
    if (reply.payload.size() != 8)
        return Fail(ERROR_INVALID_DATA);
    *target = HandleFromValue(ReadU64(reply.payload, 0));
    return TRUE;
}

BOOL Fetch(Endpoint& endpoint, std::int32_t sourcePid, HANDLE source, LPHANDLE target, DWORD options)
{
    const std::uint8_t flags = (options & DUPLICATE_CLOSE_SOURCE) != 0 ? kCloseSource : 0;
    const std::vector<std::uint8_t> payload = HandOverPayload(HandOverOp::Fetch, 0, flags, HandleValue(source));
    Reply reply;
    const EndpointId peer = EndpointId::OfProcess(sourcePid);
    const HRESULT result = endpoint.Request(peer, MessageKind::HandOver, payload, {}, reply);
    if (FAILED(result))
        return Fail(ErrorOf(result));
    // The whole reply is checked before release() gives up the descriptor. If a check fails, reply
    // still owns the descriptor and closes it.
    if (reply.payload.size() != 2 || !ValidKind(reply.payload[0]) || reply.descriptors.size() != 1)
        return Fail(ERROR_INVALID_DATA);
    // Importing under kThisProcess makes the handle this process's own from the start; HeldFor
    // refuses that holder, so no peer can have it closed.
    HANDLE handle = win32::ImportHandle(static_cast<win32::TransferKind>(reply.payload[0]),
                                        (reply.payload[1] & kWritable) != 0, reply.descriptors[0].release(),
                                        win32::kThisProcess);
    if (!handle)
        return FALSE;
    *target = handle;
    return TRUE;
}

BOOL CarryHandle(std::int32_t sourcePid, HANDLE source, std::int32_t targetPid, LPHANDLE target, DWORD options)
{
    Endpoint* endpoint = g_endpoint.load();
    if (!endpoint)
        return Fail(ERROR_NOT_SUPPORTED);
    // The source pid alone decides the direction. A fetch needs no target pid, as its result lands
    // in this process.
    if (sourcePid == getpid())
        return Insert(*endpoint, source, targetPid, target);
    return Fetch(*endpoint, sourcePid, source, target, options);
}

}  // namespace

HandOvers::~HandOvers()
{
    for (const auto& [peer, holder] : m_holders)
        win32::RemoveHeldHandles(holder);
}

Reply HandOvers::Serve(const EndpointId& peer, Message& request)
{
    const std::span<const std::uint8_t> payload = request.payload;
    // The payload must already have its full 16 bytes, since this loop and the serving methods
    // read it by fixed index.
    for (std::size_t i = 3; i < 8; ++i) {
        if (payload[i] != 0)
            return Reply{E_INVALIDARG, {}, {}};
    }
    // The enum has a fixed underlying type, so casting an unknown byte is well defined; it matches
    // no case and ends in E_INVALIDARG below.
    switch (static_cast<HandOverOp>(payload[0])) {
    case HandOverOp::Insert:
        return ServeInsert(peer, request);
    case HandOverOp::Fetch:
        return ServeFetch(peer, request);
    }
    return Reply{E_INVALIDARG, {}, {}};
}

void HandOvers::PeerGone(const EndpointId& peer)
{
    const auto found = std::find_if(m_holders.begin(), m_holders.end(),
                                    [&](const auto& entry) { return entry.first == peer; });
    // A peer that has only fetched has no entry, as holders are made for inserts alone.
    if (found == m_holders.end())
        return;
    win32::RemoveHeldHandles(found->second);
    m_holders.erase(found);
}

Reply HandOvers::ServeInsert(const EndpointId& peer, Message& request)
{
    const std::uint8_t kind = request.payload[1];
    if (!ValidKind(kind) || request.descriptors.size() != 1)
        return Reply{E_INVALIDARG, {}, {}};
    // The holder passed here ties the new handle to the peer that sent it, which is what later
    // lets that peer close it or PeerGone clean it up.
    HANDLE handle = win32::ImportHandle(static_cast<win32::TransferKind>(kind), (request.payload[2] & kWritable) != 0,
                                        request.descriptors[0].release(), HolderOf(peer));
    if (!handle)
        return Failure(GetLastError());
    Reply reply;
    AppendU64(reply.payload, HandleValue(handle));
    return reply;
}

Reply HandOvers::ServeFetch(const EndpointId& peer, const Message& request)
{
    HANDLE handle = HandleFromValue(ReadU64(request.payload, 8));
    win32::HandleHolder holder = win32::kThisProcess;
    // The peek reports the holder without taking the handle, so a plain fetch leaves it held for
    // the same peer as before.
    std::shared_ptr<win32::KernelObject> object = win32::PeekHandle(handle, holder);
    if (!object)
        return Failure(ERROR_INVALID_HANDLE);
    if ((request.payload[2] & kCloseSource) != 0) {
        // The right to close is settled before anything is removed, so a refused request leaves
        // the handle as it was. After the removal, object keeps the kernel object alive for the
        // export below.
        if (!HeldFor(peer, holder))
            return Failure(ERROR_ACCESS_DENIED);
        // Fails only when this process took the handle since the peek.
        object = win32::RemoveHeldHandle(handle, holder);
        if (!object)
            return Failure(ERROR_ACCESS_DENIED);
    }
    // As on Windows, a source it may close goes even when the copy cannot be made.
    win32::ExportedHandle exported;
    if (!win32::ExportObject(object, exported))
        return Failure(GetLastError());
    // The reply closes its descriptor when it is destroyed, so it gets a duplicate and
    // exported.descriptor stays open.
    UniqueFd copy(fcntl(exported.descriptor, F_DUPFD_CLOEXEC, 0));
    if (!copy)
        return Failure(ERROR_NO_SYSTEM_RESOURCES);
    Reply reply;
    reply.payload = {static_cast<std::uint8_t>(exported.kind),
                     static_cast<std::uint8_t>(exported.writable ? kWritable : 0)};
    reply.descriptors.push_back(std::move(copy));
    return reply;
}

win32::HandleHolder HandOvers::HolderOf(const EndpointId& peer)
{
    for (const auto& [known, holder] : m_holders) {
        if (known == peer)
            return holder;
    }
    // fetch_add returns the value before the addition, so the first peer gets holder 1 and the
    // next one 2.
    m_holders.emplace_back(peer, g_nextHolder.fetch_add(1));
    return m_holders.back().second;
}

bool HandOvers::HeldFor(const EndpointId& peer, win32::HandleHolder holder) const
{
    // Peer and holder must match in the same entry; a holder that belongs to another peer is not
    // enough.
    return holder != win32::kThisProcess &&
           std::find(m_holders.begin(), m_holders.end(), std::pair{peer, holder}) != m_holders.end();
}

CrossProcessHandles::CrossProcessHandles(Endpoint& endpoint)
{
    // The endpoint is stored before the duplicator is installed, so CarryHandle finds it from the
    // first call. The destructor goes in reverse order, and a call that finds no endpoint fails
    // with ERROR_NOT_SUPPORTED.
    g_endpoint.store(&endpoint);
    win32::SetCrossProcessDuplicator(&CarryHandle);
}

CrossProcessHandles::~CrossProcessHandles()
{
    win32::SetCrossProcessDuplicator(nullptr);
    g_endpoint.store(nullptr);
}

}  // namespace ole
