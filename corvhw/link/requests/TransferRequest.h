// CTransferRequest: one step of a transfer operation, a payload sized to about two seconds
// of line time. Its completion hands (last entry put in, status) to the operation's OnStep.
#pragma once

#include "corvhw/link/requests/RequestNode.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace corvane::corvhw {

class CTransferOperation;

class CTransferRequest : public CRequestNode {
public:
    DECLARE_BLOCK_POOL();

    static constexpr DWORD kMaxStepSize = 4095;
    // The last entry before anything was put in.
    static constexpr LONG kNothingPut = static_cast<LONG>(0x80000000);

    // Bytes of one step: two seconds of characters at the line's settings, at most
    // kMaxStepSize.
    static DWORD StepSize(const SLineSettings& settings);

    // A long request of the operation's table, StepSize of its line settings. position is
    // the step's first entry number minus one.
    CTransferRequest(CTransferOperation& operation, LONG position);
    // A step that ends without having completed (on any thread) fails its operation.
    ~CTransferRequest() override;

    // Main thread.
    void Process() override;

    // Nothing to send: the step completes with status 0 as soon as it is submitted.
    void Reset();
    // Appends one record ending at entry recordEnd; with an entry-number width first the
    // numbers position + 1 and recordEnd. Throws std::length_error when it does not fit.
    void PutRecord(std::size_t& cursor, std::span<const std::uint8_t> record, std::uint32_t recordEnd,
                   std::optional<std::size_t> width);
    // Writes the range position + 1 to the returned last entry as two entry numbers: as many
    // records of recordSize as fit in the rest of the payload less reserve bytes, at most a
    // quarter of the table, at least one, never past the table's count.
    LONG PutNumberRange(std::size_t width, std::size_t& cursor, std::size_t recordSize, std::size_t reserve);
    // The same payload and state for the other controller (mirroring).
    std::unique_ptr<CTransferRequest> CloneForOtherController() const;

    LONG GetPosition() const { return m_nPosition; }
    LONG GetLastEntry() const { return m_nLastEntry; }

private:
    void PutEntry(std::size_t& cursor, std::uint32_t number, std::size_t width);

    CComPtr<CTransferOperation> m_operation;
    LONG m_nPosition;
    LONG m_nLastEntry = kNothingPut;
    BOOL m_bEnded = FALSE;
};

}  // namespace corvane::corvhw
