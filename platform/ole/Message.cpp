/*
 * Encodes message headers and cuts a byte stream back into messages, with kLayouts as the one
 * table of what each kind allows. Bytes enter through push and wait in m_buffer; next() judges the
 * header at m_start, copies out a complete message and moves m_start past it. A bad header, or a
 * stream that ends inside a message, makes the receiver drop its bytes and repeat the same error
 * from then on.
 */
#include "platform/ole/Message.h"

namespace ole {
namespace {

struct MessageLayout {
    MessageKind kind;
    std::uint32_t minLength;
    std::uint32_t maxLength;
    std::uint8_t maxDescriptors;
    bool request;
};

// A new kind needs a row here, or next() rejects it as UnknownKind and IsRequestKind answers
// false. A Reply's minimum of 4 is its HRESULT; rows with equal limits describe a fixed payload.
constexpr MessageLayout kLayouts[] = {
    {MessageKind::Call, 0, kMaxPayload, kMaxDescriptors, true},
    {MessageKind::Reply, 4, kMaxPayload, kMaxDescriptors, false},
    {MessageKind::Release, 0, kMaxPayload, 0, false},
    {MessageKind::QueryInterface, 0, kMaxPayload, 0, true},
    {MessageKind::HandOver, kHandOverLength, kHandOverLength, 1, true},
    {MessageKind::AddReference, kAddReferenceLength, kAddReferenceLength, 0, true},
};

// Takes the raw wire byte and answers null when no row lists it. next() copies the kind from the
// row, so the headers it delivers carry listed kinds only.
const MessageLayout* FindLayout(std::uint8_t kind)
{
    for (const MessageLayout& layout : kLayouts) {
        if (static_cast<std::uint8_t>(layout.kind) == kind)
            return &layout;
    }
    return nullptr;
}

}  // namespace

bool IsRequestKind(MessageKind kind)
{
    const MessageLayout* layout = FindLayout(static_cast<std::uint8_t>(kind));
    return layout && layout->request;
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendU64(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    // The low half goes first, which keeps all eight bytes little-endian.
    AppendU32(out, static_cast<std::uint32_t>(value));
    AppendU32(out, static_cast<std::uint32_t>(value >> 32));
}

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    // Runs from the highest byte down: 78 56 34 12 gives 0x12, 0x1234, 0x123456 and finally
    // 0x12345678.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
    return value;
}

std::uint64_t ReadU64(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // The upper half is widened before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    return ReadU32(bytes, offset) | (std::uint64_t{ReadU32(bytes, offset + 4)} << 32);
}

std::vector<std::uint8_t> EncodeMessageHeader(const MessageHeader& header)
{
    // The two zeros are the reserved bytes; next() rejects a header in which they are set.
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(header.kind), header.descriptors, 0, 0};
    AppendU32(out, header.id);
    AppendU32(out, header.length);
    return out;
}

const char* MessageErrorText(MessageError error)
{
    switch (error) {
    case MessageError::UnknownKind:
        return "unknown message kind";
    case MessageError::BadHeader:
        return "reserved header bytes not zero";
    case MessageError::Oversize:
        return "message longer than the maximum";
    case MessageError::WrongLength:
        return "wrong length for the message kind";
    case MessageError::TooManyDescriptors:
        return "too many descriptors for the message kind";
    case MessageError::Truncated:
        return "stream ended inside a message";
    }
    // Reached only for a value outside the enumerators, so that the result is still not null.
    return "unknown error";
}

void MessageReceiver::push(std::span<const std::uint8_t> bytes)
{
    if (m_rejected)
        return;
    // Consumed bytes are removed here and not in next(), so a batch of small messages shifts the
    // buffer once instead of after each message.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
    m_start = 0;
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

MessageResult MessageReceiver::reject(MessageError error)
{
    m_rejected = true;
    m_error = error;
    m_buffer.clear();
    m_start = 0;
    return {MessageResult::Status::Rejected, {}, error};
}

MessageResult MessageReceiver::next()
{
    if (m_rejected)
        return {MessageResult::Status::Rejected, {}, m_error};
    const std::span<const std::uint8_t> pending(m_buffer.data() + m_start, m_buffer.size() - m_start);
    // An empty result has the default status NeedMore. Nothing is consumed, so the next call
    // judges the header afresh.
    if (pending.size() < kMessageHeaderSize)
        return {};
    const MessageLayout* layout = FindLayout(pending[0]);
    if (!layout)
        return reject(MessageError::UnknownKind);
    if (pending[2] != 0 || pending[3] != 0)
        return reject(MessageError::BadHeader);
    MessageHeader header{layout->kind, pending[1], ReadU32(pending, 4), ReadU32(pending, 8)};
    // Comes before the check by kind, so a HandOver above kMaxPayload is Oversize, while one of 20
    // bytes instead of 16 is WrongLength.
    if (header.length > kMaxPayload)
        return reject(MessageError::Oversize);
    if (header.length < layout->minLength || header.length > layout->maxLength)
        return reject(MessageError::WrongLength);
    if (header.descriptors > layout->maxDescriptors)
        return reject(MessageError::TooManyDescriptors);
    // The subtraction cannot wrap, as the 12 header bytes are known to be there. With 20 bytes
    // buffered and a length of 16, only 8 payload bytes are in, so more are awaited.
    if (pending.size() - kMessageHeaderSize < header.length)
        return {};
    // The payload is copied, so the result stays valid when a later push shifts m_buffer.
    const auto body = pending.subspan(kMessageHeaderSize, header.length);
    MessageResult result{MessageResult::Status::Received, {header, {body.begin(), body.end()}}, {}};
    m_start += kMessageHeaderSize + header.length;
    return result;
}

MessageResult MessageReceiver::endOfStream()
{
    if (m_rejected)
        return {MessageResult::Status::Rejected, {}, m_error};
    // Whatever is left counts as a message cut short, even a complete one, which is why next()
    // must have been drained first.
    if (!hasBuffered())
        return {};
    return reject(MessageError::Truncated);
}

}  // namespace ole
