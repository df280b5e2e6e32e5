/*
 * Runs an ole::Endpoint in the test process against a real helper process and against raw sockets.
 * The fixture tests send the helper command words such as "echo", "back" or "hang", then check the
 * reply, the lines the helper prints and what RecordingHandler noted. Outside a request the
 * endpoint handles incoming traffic only while ServeUntil runs it, so tests that expect messages
 * or closed connections wait through that call. Later tests send malformed bytes, check folder and
 * socket permissions, connect as another user and leave socket files of ended processes behind.
 */
#include "TransportTestSupport.h"

#include "platform/ole/RpcErrors.h"
#include "platform/ole/WaitHook.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

using namespace transport_test;

namespace {

class EndpointWithHelper : public ::testing::Test {
protected:
    // The helper prints this line once it is up, so no test sends a request before then.
    void SetUp() override { ASSERT_EQ(helper.NextLine(), "ready"); }

    HRESULT Call(const std::string& text, ole::Reply& reply)
    {
        const Bytes payload = Text(text);
        return endpoint.Request(helper.id(), ole::MessageKind::Call, payload, {}, reply);
    }

    // The order of these members matters. The root comes first because the endpoint puts its
    // socket below it, and the handler precedes the endpoint that refers to it; destruction runs
    // the other way round.
    PrivateRoot root;
    RecordingHandler handler;
    ole::Endpoint endpoint{handler};
    HelperProcess helper;
};

TEST_F(EndpointWithHelper, RequestsAndRepliesGoBothWays)
{
    ole::Reply reply;
    ASSERT_EQ(Call("echo", reply), S_OK);
    EXPECT_EQ(AsText(reply.payload), "echo");

    // The helper answers, then sends a release and a request of its own the other way.
    ASSERT_EQ(Call("later", reply), S_OK);
    EXPECT_EQ(AsText(reply.payload), "ok");
    // No request is under way now, so the helper's own messages are handled only because
    // ServeUntil runs the endpoint.
    ASSERT_TRUE(ServeUntil(endpoint, [&] { return !handler.requests.empty(); }));
    // The helper sends the release before its request and waiting stops at the request, so the
    // notice must already be recorded here.
    EXPECT_EQ(handler.notices, std::vector<std::string>{"released"});
    EXPECT_EQ(handler.requests, std::vector<std::string>{"from helper"});
    EXPECT_EQ(helper.NextLine(), "later:answer to from helper");
}

TEST_F(EndpointWithHelper, PeerMayCallBackWhileItsCallerWaits)
{
    ole::Reply reply;
    // Request has to serve incoming calls while it waits, or both sides would wait for each other.
    // The helper gets "back", calls with "inner", receives "answer to inner" and only then replies
    // with "outer+answer to inner".
    ASSERT_EQ(Call("back", reply), S_OK);
    EXPECT_EQ(handler.requests, std::vector<std::string>{"inner"});
    EXPECT_EQ(AsText(reply.payload), "outer+answer to inner");
}

TEST_F(EndpointWithHelper, PeerKilledDuringACallFailsItAndIsReported)
{
    // This thread is blocked inside Call, so another one waits for the helper to report that the
    // call has arrived. Killing it earlier would test a failed connection and not a broken call.
    std::thread killer([&] {
        if (helper.NextLine() == "in-call")
            kill(helper.pid(), SIGKILL);
    });
    const ole::EndpointId peer = helper.id();
    ole::Reply reply;
    EXPECT_EQ(Call("hang", reply), RPC_E_DISCONNECTED);
    // The thread uses helper through a reference, so it has to end before the test does.
    killer.join();
    EXPECT_EQ(handler.gone, std::vector<ole::EndpointId>{peer});
}

// The wait hook of a thread with windows: it runs while the call waits for a peer that does not
// answer; here its second run ends the peer, which is the only way the call can return.
int g_hookRuns = 0;
// The hook is a plain function without arguments, so what it needs is passed in globals that the
// test sets before installing it.
pid_t g_hungPeer = 0;

void KillPeerOnSecondRun()
{
    // Waiting for the second run shows that the hook is called repeatedly during one wait and not
    // just once at its start.
    if (++g_hookRuns == 2)
        kill(g_hungPeer, SIGKILL);
}

TEST_F(EndpointWithHelper, WaitHookRunsWhileACallWaits)
{
    g_hookRuns = 0;
    g_hungPeer = helper.pid();
    ole::SetWaitHook(&KillPeerOnSecondRun);
    ole::Reply reply;
    const HRESULT result = Call("hang", reply);
    // Removed before the checks, so that later tests in this process do not run a hook that kills
    // a stale process number.
    ole::SetWaitHook(nullptr);
    EXPECT_EQ(result, RPC_E_DISCONNECTED);
    // At least two, because the hook may run again between the kill and the moment the endpoint
    // notices the lost connection.
    EXPECT_GE(g_hookRuns, 2);
}

TEST_F(EndpointWithHelper, OnlyTheServingThreadMayCall)
{
    // Starts as S_OK so that only a real refusal can give the expected value. It is read after
    // join, when the other thread can no longer write it.
    HRESULT result = S_OK;
    std::thread other([&] {
        ole::Reply reply;
        result = Call("echo", reply);
    });
    other.join();
    EXPECT_EQ(result, RPC_E_WRONG_THREAD);
}

TEST_F(EndpointWithHelper, OnlyRequestKindsAreRequests)
{
    ole::Reply reply;
    // A reply or a release does not ask for an answer, so Request must turn these kinds down at
    // once and not wait for one.
    for (ole::MessageKind kind : {ole::MessageKind::Reply, ole::MessageKind::Release})
        EXPECT_EQ(endpoint.Request(helper.id(), kind, {}, {}, reply), E_INVALIDARG);
}

// Ends the connection of whoever calls it, from inside the request.
class ClosingHandler : public RecordingHandler {
public:
    // Records the request through the base class, then closes the connection it came in on. The
    // reply returned afterwards has no connection left to travel on, and the endpoint must cope
    // with that.
    ole::Reply OnRequest(const ole::EndpointId& peer, ole::Message& request) override
    {
        RecordingHandler::OnRequest(peer, request);
        endpoint->Close(peer, "the test cuts its caller off");
        return ole::Reply{S_OK, Text("never sent"), {}};
    }

    // Not owned, and set after construction because the endpoint needs the handler first. It must
    // be set before the first request arrives.
    ole::Endpoint* endpoint = nullptr;
};

TEST(EndpointClose, HandlerCuttingOffItsCallerFailsTheRequestWaitingOnIt)
{
    PrivateRoot root;
    ClosingHandler handler;
    ole::Endpoint endpoint{handler};
    handler.endpoint = &endpoint;
    HelperProcess helper;
    ASSERT_EQ(helper.NextLine(), "ready");
    const ole::EndpointId peer = helper.id();

    // The helper calls back before it answers; that call-back is cut off.
    ole::Reply reply;
    const Bytes payload = Text("back");
    // The call-back and the outer request share one connection, so closing it inside the handler
    // also fails the outer request. The peer is reported as gone exactly once, although this side
    // did the closing.
    EXPECT_EQ(endpoint.Request(peer, ole::MessageKind::Call, payload, {}, reply), RPC_E_DISCONNECTED);
    EXPECT_EQ(handler.requests, std::vector<std::string>{"inner"});
    EXPECT_EQ(handler.gone, std::vector<ole::EndpointId>{peer});
}

// ---- damaged messages ----------------------------------------------------------------------

struct DamagedCase {
    const char* name;
    Bytes bytes;
};

// Takes the kind as a plain number so that a case can use one outside the enumeration, such as 9.
Bytes Header(std::uint8_t kind, std::uint8_t descriptors, std::uint32_t id, std::uint32_t length)
{
    return ole::EncodeMessageHeader({static_cast<ole::MessageKind>(kind), descriptors, id, length});
}

Bytes Join(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Each entry is the exact byte sequence sent on a fresh connection. Oversize names one byte more
// than kMaxPayload and sends none of it; TruncatedPayload promises 100 bytes and sends 10.
// ReservedBytesSet is built by hand, since Header has no argument for its third byte.
const DamagedCase kDamaged[] = {
    {"UnknownKind", Header(9, 0, 1, 0)},
    {"ReservedBytesSet", Join(Bytes{1, 0, 7, 0}, Bytes(8, 0))},
    {"Oversize", Header(1, 0, 1, ole::kMaxPayload + 1)},
    {"ReplyTooShortForItsStatus", Join(Header(2, 0, 1, 2), Bytes{0, 0})},
    {"HandOverOfWrongLength", Join(Header(5, 0, 1, 4), Bytes(4, 0))},
    {"DescriptorsNamedButNotSent", Header(1, 2, 1, 0)},
    {"TruncatedPayload", Join(Header(1, 0, 1, 100), Bytes(10, 0))},
    {"TruncatedHeader", Bytes{1, 0, 0}},
    {"ReplyToNoRequest", Join(Header(2, 0, 77, 4), Bytes(4, 0))},
};

class DamagedMessage : public ::testing::TestWithParam<DamagedCase> {
protected:
    PrivateRoot root;
    RecordingHandler handler;
    ole::Endpoint endpoint{handler};
};

TEST_P(DamagedMessage, EndsOnlyItsOwnConnection)
{
    HelperProcess helper;
    ASSERT_EQ(helper.NextLine(), "ready");
    ole::Reply reply;
    const Bytes echo = Text("e1");
    // Sets up the helper's connection before the damage is done, so the second echo below shows
    // that an existing connection survived.
    ASSERT_EQ(endpoint.Request(helper.id(), ole::MessageKind::Call, echo, {}, reply), S_OK);

    // A bare socket is used because Endpoint itself would not send such bytes.
    ole::UniqueFd hostile(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, endpoint.SocketPath().c_str());
    // Connect and send succeed before the endpoint serves anything, since the kernel queues both
    // for a listening socket. One thread can therefore play both sides.
    ASSERT_EQ(connect(hostile.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const Bytes& bytes = GetParam().bytes;
    ASSERT_EQ(send(hostile.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    shutdown(hostile.get(), SHUT_WR);  // a truncated message stays truncated

    bool closedByEndpoint = false;
    ASSERT_TRUE(ServeUntil(endpoint, [&] {
        pollfd ready{hostile.get(), POLLIN, 0};
        char byte = 0;
        // A receive of 0 bytes is the end of the stream, meaning the endpoint closed its side. The
        // poll has no timeout, so the check returns at once and ServeUntil can go on serving.
        closedByEndpoint = poll(&ready, 1, 0) == 1 && recv(hostile.get(), &byte, 1, MSG_DONTWAIT) == 0;
        return closedByEndpoint;
    }));
    EXPECT_TRUE(handler.requests.empty());
    EXPECT_EQ(endpoint.Request(helper.id(), ole::MessageKind::Call, echo, {}, reply), S_OK)
        << "the helper's connection lives";
    // The damaged connection may or may not be listed as gone; only the helper must not be.
    EXPECT_TRUE(std::none_of(handler.gone.begin(), handler.gone.end(),
                             [&](const ole::EndpointId& gone) { return gone == helper.id(); }));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedMessage, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) {
                             // gtest uses this text in the test's name, so names in kDamaged must
                             // be unique and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// ---- who may connect -------------------------------------------------------------------------

TEST(EndpointAccess, FolderAndSocketAreTheUsersAlone)
{
    PrivateRoot root;
    RecordingHandler handler;
    ole::Endpoint endpoint(handler);
    struct stat folder {};
    struct stat socket {};
    ASSERT_EQ(stat(root.run().c_str(), &folder), 0);
    ASSERT_EQ(stat(endpoint.SocketPath().c_str(), &socket), 0);
    // The mask drops the file type bits that st_mode also holds and leaves only the permissions.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(socket.st_mode & 0777, 0600u);
}

TEST(EndpointAccess, RunFolderOpenToOthersIsRefused)
{
    PrivateRoot root;
    ASSERT_EQ(mkdir(root.run().c_str(), 0777), 0);
    // mkdir's mode is reduced by the umask, for example to 0755 with 022, so chmod sets the full
    // 0777.
    ASSERT_EQ(chmod(root.run().c_str(), 0777), 0);
    RecordingHandler handler;
    // The constructor must throw and not quietly tighten or use a folder that others can write to.
    EXPECT_THROW(ole::Endpoint endpoint(handler), std::system_error);
}

TEST(EndpointAccess, ConnectionFromAnotherUserIsClosed)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    PrivateRoot root;
    RecordingHandler handler;
    ole::Endpoint endpoint(handler);
    // Let the other user reach the socket at all, so that only the credential check stops it.
    ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
    // Opened up only after the endpoint exists, because its constructor refuses a run folder that
    // is open to others.
    ASSERT_EQ(chmod(root.run().c_str(), 0755), 0);
    ASSERT_EQ(chmod(endpoint.SocketPath().c_str(), 0777), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, endpoint.SocketPath().c_str());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, since after setuid the process no longer has the right to do
        // so. The child leaves through _exit throughout, so it does not run the parent's cleanup
        // or the rest of the tests.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            _exit(2);
        const Bytes call = Join(Header(1, 0, 1, 1), Bytes{'e'});
        send(fd, call.data(), call.size(), MSG_NOSIGNAL);  // may find the socket closed already
        char byte = 0;
        // Blocks until the endpoint answers or closes. The exit code tells the parent which: 0 for
        // closed, 1 for an answer or another error, 2 for no connection and 3 for a failed change
        // of user.
        const ssize_t got = read(fd, &byte, 1);
        _exit(got == 0 || (got < 0 && errno == ECONNRESET) ? 0 : 1);  // 0: closed without an answer
    }
    int status = -1;
    // The child waits for the endpoint, so the parent has to keep serving. A blocking waitpid here
    // would leave both waiting; WNOHANG only looks, and collects the child once it has ended.
    ASSERT_TRUE(ServeUntil(endpoint, [&] { return waitpid(child, &status, WNOHANG) == child; }));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(handler.requests.empty());
}

// ---- sockets left by dead processes --------------------------------------------------------

// An id of a process that has ended, with a socket file left at its name.
ole::EndpointId LeaveStaleSocket(const std::string& folder)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    // Taken before waitpid, because until the child is collected its process number cannot be
    // given to another process.
    const ole::EndpointId id = ole::EndpointId::OfProcess(child);
    waitpid(child, nullptr, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, (folder + "/" + id.SocketName()).c_str());
    ole::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM, 0));
    // bind creates the socket file, and closing the descriptor on return does not remove it. What
    // remains is a name with nobody listening.
    bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return id;
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

TEST(StaleSockets, AreRemovedWhenAnEndpointStarts)
{
    PrivateRoot root;
    // The folder is made beforehand so that both files are in place when the constructor looks for
    // leftovers.
    ASSERT_EQ(mkdir(root.run().c_str(), 0700), 0);
    const ole::EndpointId dead = LeaveStaleSocket(root.run());
    // The parent process is certain to be another one than this, and it is running. A plain file
    // under its socket name is enough, since only the file's survival is checked.
    const std::string live = root.run() + "/" + ole::EndpointId::OfProcess(getppid()).SocketName();
    ASSERT_TRUE(Exists(root.run() + "/" + dead.SocketName()));
    ASSERT_EQ(close(creat(live.c_str(), 0600)), 0);

    RecordingHandler handler;
    ole::Endpoint endpoint(handler);
    EXPECT_FALSE(Exists(root.run() + "/" + dead.SocketName()));
    EXPECT_TRUE(Exists(live)) << "a live process's socket stays";
}

TEST(StaleSockets, AreRemovedWhenAConnectionFindsThem)
{
    PrivateRoot root;
    RecordingHandler handler;
    ole::Endpoint endpoint(handler);
    // Left after the endpoint has started, so its clean-up at start cannot have removed it. The
    // failed request has to find the file, report the server as unavailable and delete it.
    const ole::EndpointId dead = LeaveStaleSocket(root.run());
    ole::Reply reply;
    EXPECT_EQ(endpoint.Request(dead, ole::MessageKind::Call, {}, {}, reply), RPC_E_SERVER_UNAVAILABLE);
    EXPECT_FALSE(Exists(root.run() + "/" + dead.SocketName()));
}

}  // namespace
