// Who an endpoint is, where its socket lives, and who may talk to it.
//
// Every process of the suite has one endpoint, a listening Unix-domain socket
// $CORVANE_ROOT/run/<pid>.<start time> (CORVANE_ROOT defaults to ~/.local/share/corvane).
// The start time keeps a reused pid from reaching a socket its earlier owner left behind.
#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ole {

struct EndpointId {
    std::int32_t pid = 0;
    std::uint64_t startTime = 0;

    bool operator==(const EndpointId&) const = default;

    // This process.
    static EndpointId Own();
    // The process that now runs under pid; startTime 0 when there is none.
    static EndpointId OfProcess(std::int32_t pid);
    // The id a socket file is named for, or none when the name is not one.
    static std::optional<EndpointId> FromSocketName(const std::string& name);

    std::string SocketName() const;
};

// $CORVANE_ROOT/run, or the default under the home folder.
std::string RunDirectory();

// Creates the run folder (mode 0700) when missing. False, with errno, when it cannot be made
// or is not a folder that only this user can enter.
bool PrepareRunDirectory(const std::string& path);

// Removes the sockets in the folder whose processes have ended.
void RemoveStaleSockets(const std::string& path);

// A peer may stay connected only when it runs as this process's user.
bool PeerCredentialsAcceptable(const ucred& peer, uid_t ownUid);

}  // namespace ole
