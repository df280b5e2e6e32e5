// MirroringTableTransferCheckDigestBase: the sink that collects one table's configuration
// digest from the primary and from the back-up controller while the document mirrors, and
// tells its derived checker what the comparison found: kSwitcherErrorBase when both
// digests are equal (nothing to copy), 0 when they differ, or the failure that stopped it.
// Every digest DISPID of a diagnostic object answers here, all through OnDigest.
//
// Heap only (reference counted by the class library, one reference at creation); the
// transfer operation it serves keeps it until OnDigestsCompared. Main thread only.
#pragma once

#include "platform/mfc/CmdTarget.h"

#include <optional>

namespace corvane::corvhw {

class MirroringTableTransferCheckDigestBase : public CCmdTarget {
public:
    // The request ids of the two controllers' answers, which are their bits of the pending
    // mask.
    static constexpr LONG kPrimaryId = 1;
    static constexpr LONG kBackUpId = 2;

    MirroringTableTransferCheckDigestBase();

    // Asks the diagnostic object of each controller for the digest of the table whose digest
    // code is tableCode (0x10 ... 0xD0), the primary first, with this object as the sink.
    // Without either object, or for a code no digest has: OnDigestsCompared (E_FAIL). A
    // request whose call fails counts as that controller's failed answer.
    void RequestDigests(IDispatch* primaryDiagnostics, IDispatch* backUpDiagnostics, BYTE tableCode);
    // The same for the digest of one sequence (SequenceDigest with sequence).
    void RequestSequenceDigests(IDispatch* primaryDiagnostics, IDispatch* backUpDiagnostics, LONG sequence);
    // One controller's answer. An id that is not pending is ignored. A failure is reported
    // at once and leaves the mask as it is; the second success compares the digests.
    void OnDigest(LONG id, SCODE status, LONG digest);

    DWORD GetPendingMask() const { return m_dwPending; }

protected:
    // The result of the check, once per failure or comparison.
    virtual void OnDigestsCompared(HRESULT result) = 0;
    // No answer is awaited any more: later ones are ignored.
    void ClearPendingMask() { m_dwPending = 0; }

    DECLARE_DISPATCH_MAP()

private:
    // Asks diagnostics for the digest under dispid with id, after argument when there is one;
    // a failed call is its answer.
    void Request(IDispatch* diagnostics, DISPID dispid, LONG id, std::optional<LONG> argument = std::nullopt);

    DWORD m_dwPending = kPrimaryId | kBackUpId;
    LONG m_nFirstDigest = 0;
};

// A copy's digest check: it hands the result to its copy (anything with a public
// OnDigestsCompared) until the copy lets it go.
template <class Copy>
class CForwardingDigestCheck final : public MirroringTableTransferCheckDigestBase {
public:
    explicit CForwardingDigestCheck(Copy& copy) : m_pCopy(&copy) {}

    // The copy ends: later answers reach nobody.
    void Detach() { m_pCopy = nullptr; }

protected:
    void OnDigestsCompared(HRESULT result) override
    {
        ClearPendingMask();
        if (m_pCopy)
            m_pCopy->OnDigestsCompared(result);
    }

private:
    Copy* m_pCopy;
};

}  // namespace corvane::corvhw
