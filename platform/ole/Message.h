// The messages that processes exchange over their endpoints' connections, and the
// incremental receiver that cuts them out of a connection's byte stream.
//
// On the wire a message is a 12-byte header followed by its payload:
//   byte 0      kind (MessageKind)
//   byte 1      number of descriptors that travel with the message (SCM_RIGHTS)
//   bytes 2-3   reserved, 0
//   bytes 4-7   id: a request's sequence number, which its reply repeats
//   bytes 8-11  payload length
// Numbers are little-endian. The payload is opaque here, except that a reply starts with the
// HRESULT of the request (4 bytes) and a hand-over has its own fixed layout.
#pragma once

#include "platform/ole/UniqueFd.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ole {

enum class MessageKind : std::uint8_t {
    Call = 1,            // request: an automation call
    Reply = 2,           // the answer to a request with the same id
    Release = 3,         // one-way: reference counts given back
    QueryInterface = 4,  // request
    HandOver = 5,        // request: a kernel object carried to or fetched from the peer
    AddReference = 6,    // request: a reference the sender holds, counted for a third process too
};

constexpr std::size_t kMessageHeaderSize = 12;
constexpr std::uint32_t kMaxPayload = 1u << 22;
constexpr std::uint8_t kMaxDescriptors = 4;
// A hand-over's payload; its layout belongs to HandleCarrier.
constexpr std::uint32_t kHandOverLength = 16;
// An add-reference's payload: the object id (8), the new holder's pid (4) and start time (8).
constexpr std::uint32_t kAddReferenceLength = 20;

struct MessageHeader {
    MessageKind kind{};
    std::uint8_t descriptors = 0;
    std::uint32_t id = 0;
    std::uint32_t length = 0;

    bool operator==(const MessageHeader&) const = default;
};

struct Message {
    MessageKind kind{};
    std::uint32_t id = 0;
    std::vector<std::uint8_t> payload;
    std::vector<UniqueFd> descriptors;
};

// True for the kinds that expect a reply.
bool IsRequestKind(MessageKind kind);

// The header's 12 bytes. The caller keeps length and descriptors within the kind's limits.
std::vector<std::uint8_t> EncodeMessageHeader(const MessageHeader& header);

// Little-endian fields of payloads, written here once.
void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value);
void AppendU64(std::vector<std::uint8_t>& out, std::uint64_t value);
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset);  // offset + 4 <= size
std::uint64_t ReadU64(std::span<const std::uint8_t> bytes, std::size_t offset);  // offset + 8 <= size

// Why a connection's bytes were not a message; the connection ends with it.
enum class MessageError : std::uint8_t {
    UnknownKind,
    BadHeader,           // reserved bytes not 0
    Oversize,            // payload length above kMaxPayload
    WrongLength,         // payload length outside what the kind allows
    TooManyDescriptors,  // more descriptors than the kind allows
    Truncated,           // the stream ended inside a message
};

// A short English text; never null.
const char* MessageErrorText(MessageError error);

struct MessageFrame {
    MessageHeader header;
    std::vector<std::uint8_t> payload;
};

struct MessageResult {
    enum class Status : std::uint8_t { NeedMore, Received, Rejected };

    Status status = Status::NeedMore;
    MessageFrame frame;    // when Received
    MessageError error{};  // when Rejected
};

// One per connection; no I/O, not thread-safe. A header is judged as soon as its 12 bytes
// are in, so that a hostile length is refused before its payload is awaited. Once Rejected,
// the receiver stays rejected: a stream has no way to find the next message again.
class MessageReceiver {
public:
    void push(std::span<const std::uint8_t> bytes);
    // The next message, NeedMore, or Rejected. Call until it answers NeedMore.
    MessageResult next();
    // The peer closed its side (after next() answered NeedMore): Rejected(Truncated) when a
    // message had begun, else NeedMore.
    MessageResult endOfStream();
    // True while bytes wait that next() has not consumed.
    bool hasBuffered() const { return m_start < m_buffer.size(); }

private:
    MessageResult reject(MessageError error);

    std::vector<std::uint8_t> m_buffer;
    std::size_t m_start = 0;
    bool m_rejected = false;
    MessageError m_error{};
};

}  // namespace ole
