// The peer process of the transport tests. It serves its endpoint on the main thread and
// answers requests whose first payload byte names what to do; lines on stdout tell the test
// where it is ("ready", "in-call", "waiting", "later:<reply>"). It ends when its first peer
// goes away, or at once when told to leave.
#include "platform/ole/Endpoint.h"
#include "platform/ole/HandleCarrier.h"
#include "platform/win32/Kernel.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    // Stdout into a pipe is buffered in blocks, so without the flush a test waiting for this line
    // would not see it in time.
    std::fflush(stdout);
}

HANDLE HandleArgument(const ole::Message& request)
{
    // Byte 0 is the request letter and bytes 1 to 8 hold the handle's value, so nine bytes are the
    // least that carry one. A shorter payload gives null, which makes the Win32 call that uses it
    // fail.
    if (request.payload.size() < 9)
        return nullptr;
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(ole::ReadU64(request.payload, 1)));
}

ole::Reply Answer(Bytes payload, HRESULT status = S_OK)
{
    return ole::Reply{status, std::move(payload), {}};
}

ole::Reply HandleValueReply(HANDLE handle)
{
    Bytes payload;
    ole::AppendU64(payload, reinterpret_cast<std::uintptr_t>(handle));
    return Answer(std::move(payload), handle ? S_OK : E_FAIL);
}

// Requests run inside Dispatch on the main thread, so one that blocks, as 'h' and 'w' do, keeps
// the loop from serving anything else. Work that has to follow an answer is only noted in
// m_callLater and done by RunLaterCall.
class Helper : public ole::IncomingHandler {
public:
    ole::Reply OnRequest(const ole::EndpointId& peer, ole::Message& request) override
    {
        // A peer already noted is kept, so later callers do not change whose going ends the
        // helper.
        m_firstPeer = m_firstPeer.value_or(peer);
        if (request.payload.empty())
            return Answer({}, E_INVALIDARG);
        switch (request.payload[0]) {
        case 'e':  // echo
            return Answer(request.payload);
        case 'b':  // call back into the caller before answering
            return CallBack(peer);
        case 'l':  // answer, then send the caller a release and a call from the loop
            m_callLater = peer;
            return Answer(Text("ok"));
        case 'h':  // never answer
            Say("in-call");
            for (;;)
                pause();
        case 'r':
            return ReadAndWriteMapping(request);
        case 's':
            return Answer({}, SetEvent(HandleArgument(request)) ? S_OK : E_HANDLE);
        case 'w':
            return WaitForEvent(request);
        case 'm':
            return MakeMapping();
        case 'v':
            return HandleValueReply(CreateEvent(nullptr, TRUE, FALSE, nullptr));
        case 'f':
            return HandOverMappings(peer, request);
        case 'x':  // leave without answering, as a peer that dies
            // _exit runs no destructors or exit handlers, so the endpoint gets no orderly shutdown
            // and the system closes its descriptors.
            _exit(0);
        default:
            return Answer({}, E_NOTIMPL);
        }
    }

    void OnNotice(const ole::EndpointId&, ole::Message&) override {}

    void OnPeerGone(const ole::EndpointId& peer) override
    {
        if (m_firstPeer && peer == *m_firstPeer)
            m_done = true;
    }

    bool Done() const { return m_done; }

    void RunLaterCall(ole::Endpoint& endpoint)
    {
        if (!m_callLater)
            return;
        // The note is cleared before the calls, so each one is carried out once, and an 'l' noted
        // meanwhile would stay for the next pass of the loop.
        const ole::EndpointId peer = *std::exchange(m_callLater, std::nullopt);
        const Bytes notice = Text("released");
        if (FAILED(endpoint.Notify(peer, ole::MessageKind::Release, notice)))
            Say("later:notice failed");
        ole::Reply reply;
        const Bytes payload = Text("from helper");
        const HRESULT result = endpoint.Request(peer, ole::MessageKind::Call, payload, {}, reply);
        Say("later:" + (SUCCEEDED(result) ? std::string(reply.payload.begin(), reply.payload.end()) : "failed"));
    }

    ole::Endpoint* endpoint = nullptr;

private:
    ole::Reply CallBack(const ole::EndpointId& peer)
    {
        ole::Reply inner;
        const Bytes payload = Text("inner");
        // This request goes out while the caller still waits for its own answer, so the caller has
        // to serve a nested call. If it replies "x", the final answer is "outer+x"; a failure
        // becomes the status of the outer answer.
        const HRESULT result = endpoint->Request(peer, ole::MessageKind::Call, payload, {}, inner);
        if (FAILED(result))
            return Answer({}, result);
        Bytes answer = Text("outer+");
        answer.insert(answer.end(), inner.payload.begin(), inner.payload.end());
        return Answer(std::move(answer));
    }

    static ole::Reply ReadAndWriteMapping(const ole::Message& request)
    {
        void* view = MapViewOfFile(HandleArgument(request), FILE_MAP_WRITE, 0, 0, 64);
        if (!view)
            return Answer({}, HRESULT_FROM_WIN32(GetLastError()));
        char* text = static_cast<char*>(view);
        // strnlen stops at the 64 bytes mapped, even if no NUL is found. The text is copied before
        // strcpy overwrites it, since the answer is what the caller had written.
        const std::string seen(text, strnlen(text, 64));
        std::strcpy(text, "written by helper");
        UnmapViewOfFile(view);
        return Answer(Text(seen));
    }

    static ole::Reply WaitForEvent(const ole::Message& request)
    {
        Say("waiting");
        // A timeout after 60 seconds and a bad handle both come back as E_FAIL, so a lost event
        // cannot block the helper for good.
        const DWORD result = WaitForSingleObject(HandleArgument(request), 60000);
        return Answer({}, result == WAIT_OBJECT_0 ? S_OK : E_FAIL);
    }

    static ole::Reply MakeMapping()
    {
        HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
        void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0) : nullptr;
        if (!view)
            return Answer({}, E_FAIL);
        std::strcpy(static_cast<char*>(view), "from helper");
        UnmapViewOfFile(view);
        // Only the view is closed; the mapping's handle stays open, so the value in the answer
        // still names it.
        return HandleValueReply(mapping);
    }

    // Hands the caller payload[1] handles of one mapping that holds "handed over"; answers
    // their values in the caller.
    static ole::Reply HandOverMappings(const ole::EndpointId& peer, const ole::Message& request)
    {
        if (request.payload.size() != 2)
            return Answer({}, E_INVALIDARG);
        HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
        void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0) : nullptr;
        HANDLE caller = OpenProcess(PROCESS_DUP_HANDLE, FALSE, static_cast<DWORD>(peer.pid));
        Bytes values;
        HRESULT status = view && caller ? S_OK : E_FAIL;
        if (view)
            std::strcpy(static_cast<char*>(view), "handed over");
        // A count of 0 succeeds with an empty payload, and 3 gives three values of eight bytes, 24
        // in all. The first failure ends the loop and becomes the status. Each duplicate belongs
        // to the caller, which has to close it.
        for (std::uint8_t i = 0; i < request.payload[1] && SUCCEEDED(status); ++i) {
            HANDLE theirs = nullptr;
            if (!DuplicateHandle(GetCurrentProcess(), mapping, caller, &theirs, 0, FALSE, DUPLICATE_SAME_ACCESS))
                status = HRESULT_FROM_WIN32(GetLastError());
            ole::AppendU64(values, reinterpret_cast<std::uintptr_t>(theirs));
        }
        if (view)
            UnmapViewOfFile(view);
        CloseHandle(caller);
        // The duplicates keep the mapping and its text alive after this handle is closed.
        CloseHandle(mapping);
        return Answer(std::move(values), status);
    }

    std::optional<ole::EndpointId> m_firstPeer;
    std::optional<ole::EndpointId> m_callLater;
    bool m_done = false;
};

}  // namespace

int main()
{
    Helper helper;
    ole::Endpoint endpoint(helper);
    ole::CrossProcessHandles handles(endpoint);
    // Has to be set before the first Dispatch, because CallBack uses the pointer unchecked. The
    // helper is declared before the endpoint and so outlives it.
    helper.endpoint = &endpoint;
    Say("ready");
    while (!helper.Done()) {
        pollfd ready{endpoint.Descriptor(), POLLIN, 0};
        poll(&ready, 1, -1);
        endpoint.Dispatch();
        // Runs after Dispatch has returned, when the answer to 'l' has been given; in the same
        // pass, since poll has no timeout and might not wake again.
        helper.RunLaterCall(endpoint);
    }
    return 0;
}
