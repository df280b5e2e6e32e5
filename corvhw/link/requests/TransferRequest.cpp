/*
 * Builds one step of a transfer and ties its fate to the operation, on which it holds a reference.
 * The payload is sized from the line speed, and the Put methods append at a cursor that the caller
 * carries from call to call, raising the used length as they go. They also record the last entry
 * covered, which Process passes to the operation's OnStep as the new position. A step destroyed
 * without having run Process reports itself lost instead, so the operation does not wait for it
 * forever.
 */
#include "corvhw/link/requests/TransferRequest.h"

#include "corvhw/link/requests/TransferOperation.h"
#include "corvhw/link/wire/FieldCodecs.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace corvane::corvhw {

IMPLEMENT_BLOCK_POOL(CTransferRequest)

namespace {

// How long the main thread may take to report a step lost on another thread.
constexpr DWORD kStepLostWaitMs = 2500;
constexpr DWORD kStepSeconds = 2;

}  // namespace

DWORD CTransferRequest::StepSize(const SLineSettings& settings)
{
    // The leading 1 is the start bit. At 9600 baud with 8 data bits, 1 stop bit and no parity a
    // character takes 10 bits, so two seconds carry 1920 bytes, unless kMaxStepSize is lower.
    const DWORD bitsPerCharacter = 1 + settings.dataBits + settings.stopBits + (settings.parity ? 1 : 0);
    return std::min(kStepSeconds * (settings.baud / bitsPerCharacter), kMaxStepSize);
}

CTransferRequest::CTransferRequest(CTransferOperation& operation, LONG position)
    : CRequestNode(nullptr, operation.GetId(), operation.GetTable(), StepSize(operation.GetTable().GetLineSettings())),
      m_operation(&operation), m_nPosition(position)
{
    SetLong(TRUE);
}

CTransferRequest::~CTransferRequest()
{
    if (m_bEnded)
        return;
    // Nothing may leave a destructor; the operation's sink is told what it can be told.
    try {
        if (GetOwner().IsMainThread()) {
            m_operation->OnStepLost();
            return;
        }
        // The work may run after the wait has timed out and this request is gone, so it captures
        // its own reference and not the member.
        CComPtr<CTransferOperation> operation = m_operation;
        GetOwner().RunOnMainThread([operation] { operation->OnStepLost(); }, kStepLostWaitMs);
    } catch (...) {
    }
}

void CTransferRequest::Process()
{
    // Set before OnStep, so that the destructor does not report a loss even if OnStep throws.
    m_bEnded = TRUE;
    m_operation->OnStep(m_nLastEntry, GetStatus());
}

// Turns the step into one that sends nothing: marked completed with S_OK, it has Submit run the
// completion directly. The last entry moves at least one past the position, 4 to 5 or -1 to 0,
// because OnStep ignores a step that does not advance.
void CTransferRequest::Reset()
{
    m_nLastEntry = std::max(m_nLastEntry, m_nPosition < 0 ? 0 : m_nPosition + 1);
    SetLength(0);
    SetStatus(S_OK);
    SetCompleted(TRUE);
}

void CTransferRequest::PutEntry(std::size_t& cursor, std::uint32_t number, std::size_t width)
{
    // Only the space behind the cursor is offered, so a number that does not fit gives an error
    // and the cursor stays where it was.
    const FieldResult result = PutEntryNumber({GetPayload() + cursor, GetSize() - cursor}, number, width);
    if (result.error != FieldError::None)
        throw std::length_error("transfer step full");
    cursor += result.count;
    SetLength(static_cast<DWORD>(cursor));
}

void CTransferRequest::PutRecord(std::size_t& cursor, std::span<const std::uint8_t> record, std::uint32_t recordEnd,
                                 std::optional<std::size_t> width)
{
    // With a width the record is preceded by its range, the first entry and recordEnd; without one
    // only the record's bytes are added.
    if (width)
        PutEntry(cursor, static_cast<std::uint32_t>(m_nPosition + 1), *width);
    m_nLastEntry = static_cast<LONG>(recordEnd);
    if (width)
        PutEntry(cursor, recordEnd, *width);
    // The cursor never passes the size here, so the subtraction cannot wrap, and the check comes
    // before the copy.
    if (record.size() > GetSize() - cursor)
        throw std::length_error("transfer step full");
    std::memcpy(GetPayload() + cursor, record.data(), record.size());
    cursor += record.size();
    SetLength(static_cast<DWORD>(cursor));
}

// Writes the first and last entry number of a range and returns the last. The range is limited by
// the room left for records and by a quarter of the table, but has at least one entry; recordSize
// must not be 0. With 1910 bytes of room, records of 20 bytes, 200 entries and position 100, 95
// would fit, the quarter allows 50, and the range is 101 to 150.
LONG CTransferRequest::PutNumberRange(std::size_t width, std::size_t& cursor, std::size_t recordSize,
                                      std::size_t reserve)
{
    const LONG count = m_operation->GetTable().GetCount();
    PutEntry(cursor, static_cast<std::uint32_t>(m_nPosition + 1), width);
    // The first number is already behind the cursor; width here keeps space for the last number,
    // and reserve for what the caller adds besides the records.
    const std::size_t used = cursor + width + reserve;
    const std::size_t room = used < GetSize() ? GetSize() - used : 0;
    const LONG fitting = static_cast<LONG>(std::min<std::size_t>(room / recordSize, kMaxStepSize));
    const LONG entries = std::max<LONG>(1, std::min(fitting, count / 4));
    m_nLastEntry = static_cast<LONG>(std::min<long long>(count, static_cast<long long>(m_nPosition) + entries));
    PutEntry(cursor, static_cast<std::uint32_t>(m_nLastEntry), width);
    return m_nLastEntry;
}

// The copy belongs to the same operation and carries the same last entry, so whichever of the two
// completes second is ignored by OnStep.
std::unique_ptr<CTransferRequest> CTransferRequest::CloneForOtherController() const
{
    auto clone = std::make_unique<CTransferRequest>(*m_operation, m_nPosition);
    // The clone's payload is sized from the line settings as they are now; SetLength throws if the
    // used bytes exceed it, before anything is copied.
    clone->SetLength(GetLength());
    std::memcpy(clone->GetPayload(), GetMessage().data(), GetLength());
    clone->SetStatus(GetStatus());
    clone->SetCompleted(IsCompleted());
    clone->SetForOtherController(!IsForOtherController());
    clone->m_nLastEntry = m_nLastEntry;
    return clone;
}

}  // namespace corvane::corvhw
