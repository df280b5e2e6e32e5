#include "platform/ole/HandleCarrier.h"

#include "platform/ole/RpcErrors.h"
#include "platform/win32/HandleTransfer.h"
#include "platform/win32/Kernel.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace ole {
namespace {

enum class HandOverOp : std::uint8_t { Insert = 1, Fetch = 2 };
constexpr std::uint8_t kWritable = 1;
constexpr std::uint8_t kCloseSource = 2;

std::atomic<Endpoint*> g_endpoint{nullptr};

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
    std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(op), kind, flags, 0, 0, 0, 0, 0};
    AppendU64(payload, handle);
    return payload;
}

bool ValidKind(std::uint8_t kind)
{
    return kind == static_cast<std::uint8_t>(win32::TransferKind::Mapping) ||
           kind == static_cast<std::uint8_t>(win32::TransferKind::Event);
}

Reply Failure(DWORD error)
{
    return Reply{HRESULT_FROM_WIN32(error), {}, {}};
}

Reply ServeInsert(Message& request)
{
    const std::uint8_t kind = request.payload[1];
    if (!ValidKind(kind) || request.descriptors.size() != 1)
        return Reply{E_INVALIDARG, {}, {}};
    HANDLE handle = win32::ImportHandle(static_cast<win32::TransferKind>(kind), (request.payload[2] & kWritable) != 0,
                                        request.descriptors[0].release());
    if (!handle)
        return Failure(GetLastError());
    Reply reply;
    AppendU64(reply.payload, HandleValue(handle));
    return reply;
}

Reply ServeFetch(Message& request)
{
    HANDLE handle = HandleFromValue(ReadU64(request.payload, 8));
    win32::ExportedHandle exported;
    const bool found = win32::ExportHandle(handle, exported);
    const DWORD error = GetLastError();
    UniqueFd copy(found ? fcntl(exported.descriptor, F_DUPFD_CLOEXEC, 0) : -1);
    // As on Windows, the source goes even when the copy cannot be made.
    if ((request.payload[2] & kCloseSource) != 0)
        CloseHandle(handle);
    if (!found)
        return Failure(error);
    if (!copy)
        return Failure(ERROR_NO_SYSTEM_RESOURCES);
    Reply reply;
    reply.payload = {static_cast<std::uint8_t>(exported.kind),
                     static_cast<std::uint8_t>(exported.writable ? kWritable : 0)};
    reply.descriptors.push_back(std::move(copy));
    return reply;
}

// DuplicateHandle's last error for a transport failure.
DWORD ErrorOf(HRESULT result)
{
    if (result == RPC_E_WRONG_THREAD)
        return ERROR_INVALID_THREAD_ID;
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
    if (reply.payload.size() != 2 || !ValidKind(reply.payload[0]) || reply.descriptors.size() != 1)
        return Fail(ERROR_INVALID_DATA);
    HANDLE handle = win32::ImportHandle(static_cast<win32::TransferKind>(reply.payload[0]),
                                        (reply.payload[1] & kWritable) != 0, reply.descriptors[0].release());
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
    if (sourcePid == getpid())
        return Insert(*endpoint, source, targetPid, target);
    return Fetch(*endpoint, sourcePid, source, target, options);
}

}  // namespace

Reply ServeHandOver(Message& request)
{
    const std::span<const std::uint8_t> payload = request.payload;
    for (std::size_t i = 3; i < 8; ++i) {
        if (payload[i] != 0)
            return Reply{E_INVALIDARG, {}, {}};
    }
    switch (static_cast<HandOverOp>(payload[0])) {
    case HandOverOp::Insert:
        return ServeInsert(request);
    case HandOverOp::Fetch:
        return ServeFetch(request);
    }
    return Reply{E_INVALIDARG, {}, {}};
}

CrossProcessHandles::CrossProcessHandles(Endpoint& endpoint)
{
    g_endpoint.store(&endpoint);
    win32::SetCrossProcessDuplicator(&CarryHandle);
}

CrossProcessHandles::~CrossProcessHandles()
{
    win32::SetCrossProcessDuplicator(nullptr);
    g_endpoint.store(nullptr);
}

}  // namespace ole
